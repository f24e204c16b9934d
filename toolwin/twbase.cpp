// The tool-window base, the command/tool-window map and the tooltip labels.
#include "twbase.h"

#include <array>

#include "jbase.h"
#include "jknobset.h"
#include "kvids.h"
#include "trans.h"
#include "winfind.h"

namespace {

// Creates tool windows by subclassing a blank window and answers lookups between tool windows,
// commands and tooltip labels. Creation hangs a record holding the window's former procedure on it
// under this property, then installs the caller's procedure and sends it WM_INITDIALOG. Messages
// which that procedure passes to jToolWinDefProc find the record again through the property and go
// on to the former procedure, until WM_DESTROY frees the record. Opening and closing are reported
// to the parent as JM_TOOLNOTIFY messages, and the accessors start from that same parent. The
// lookups are linear searches of constant tables.
constexpr char kRecProp[] = "VELLO_TWB";

HWND g_testWin;

LRESULT CALLBACK testWinProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return jToolWinDefProc(hwnd, msg, wParam, lParam);
}

struct CmdPair {
    int nId;
    int nCmd;
};

// The size is written by hand: a surplus row fails to compile, but one missing row leaves a {0, 0}
// entry that the uniqueness check accepts and jToolWinCmdPairCount counts.
constexpr std::array<CmdPair, 21> kPairs = {{
    {ID_TBMAIN, IDM_WIN_TBMAIN},
    {ID_PALETTE, IDM_WIN_PALETTE},
    {ID_VECTFIX, IDM_WIN_VECTEDIT},
    {ID_LAYOUT, IDM_WIN_LAYOUT},
    {ID_LAYBOX, IDM_WIN_LAYBOX},
    {ID_LAYER, IDM_WIN_LAYER},
    {ID_DIRPRN, IDM_DIRPRNWIN},
    {ID_BROWSER, IDM_WIN_SRCBROWSER},
    {ID_TESTWIN, IDM_WIN_TESTWIN},
    {ID_SRCDIRECT, IDM_WIN_SRCSELECTOR},
    {ID_TBWIZ, IDM_WIN_TBWIZ},
    {ID_VECTDRAW, IDM_WIN_VECTDRAW},
    {ID_TEXT, IDM_WIN_TEXT},
    {ID_TBTOOL, IDM_WIN_TOOLS},
    {ID_SPOTCOLOR, IDM_WIN_RIBBON},
    {ID_PEN, IDM_WIN_PEN},
    {ID_SHAPE, IDM_WIN_SHAPE},
    {ID_SRCFINDER, IDM_WIN_SRCFINDER},
    {ID_PANEL_RIGHT, IDM_WIN_NEWSBAR},     // the news bar
    {ID_BOTTOMBAR, IDM_WIN_NETLINKBAR},    // the net-link bar
    {ID_TANZAKU, IDM_WIN_STRIP},
}};

struct TipLabel {
    int nCmd;
    const char* pszLabel;
};

// Two commands may share a label, as 286 and 287 do, so the table can only be searched by command.
constexpr std::array<TipLabel, 84> kTips = {{
    {106, "選択"}, {107, "ｽﾞｰﾑﾓｰﾄﾞ"}, {108, "四角"}, {109, "中心円"},
    {110, "切り出し"}, {111, "ﾊﾝﾄﾞｽｸﾛｰﾙ"}, {128, "直線"}, {129, "角丸四角"},
    {130, "多角形"}, {131, "爆弾"}, {132, "角棒"}, {133, "丸棒"},
    {134, "自由曲線"}, {135, "ﾗｲﾝ"}, {136, "ﾍﾞｼﾞｪ"}, {137, "円弧"},
    {138, "設定"}, {149, "文字作成"}, {203, "楕円"}, {257, "点選択"},
    {258, "図形選択"}, {259, "ﾊﾝﾄﾞﾙ選択"}, {260, "直角移動"}, {261, "水平移動"},
    {262, "垂直移動"}, {263, "点追加"}, {264, "選択点削除"}, {265, "折れ線化"},
    {266, "直線化"}, {267, "ﾍﾞｼﾞｪ化（円弧）"}, {268, "ﾍﾞｼﾞｪ化（区間）"}, {269, "円弧化"},
    {270, "折れ線化（方向指定）"}, {271, "直線化（方向指定）"}, {272, "３次ﾍﾞｼﾞｪ化"}, {273, "始点移動"},
    {274, "図形の分割・連結"}, {275, "角丸め"}, {276, "角落とし"}, {277, "ｽﾑｰｼﾞﾝｸﾞ"},
    {278, "選択反転"}, {279, "回転方向"}, {281, "閉図形化（移動）"}, {282, "閉図形化（連結）"},
    {283, "ｸﾛｽｶｰｿﾙ設定"}, {284, "元に戻す"}, {285, "やり直す"}, {286, "選択移動"},
    {287, "選択移動"}, {288, "設定"}, {289, "選択点回転"}, {40002, "新規作成"},
    {40003, "全体表示"}, {40022, "開く"}, {40024, "上書き保存"}, {40032, "ｽﾞｰﾑｲﾝ"},
    {40033, "ｽﾞｰﾑｱｳﾄ"}, {40036, "元に戻す"}, {40037, "やり直す"}, {40039, "切り取り"},
    {40040, "ｺﾋﾟｰ"}, {40041, "貼り付け"}, {40048, "最前面へ"}, {40049, "前面へ"},
    {40050, "背面へ"}, {40051, "最背面へ"}, {40052, "ｸﾞﾙｰﾌﾟ"}, {40053, "ｸﾞﾙｰﾌﾟ解除"},
    {40068, "線種"}, {40069, "ｸﾞﾗﾃﾞｰｼｮﾝ"}, {40076, "垂直等間隔"}, {40077, "水平等間隔"},
    {40080, "ﾌﾟﾘﾝﾄ"}, {40083, "左右反転"}, {40084, "上下反転"}, {40091, "下に整列"},
    {40093, "左に整列"}, {40094, "中央に整列"}, {40095, "右に整列"}, {40096, "上に整列"},
    {40097, "中央に整列"}, {40102, "配置"}, {40222, "用紙表示"}, {40450, "短冊ﾌﾟﾘﾝﾄ"},
}};

// Runs at compile time and compares ids and commands separately, because the table is searched in
// both directions and a repeat on either side would hide the later row.
constexpr bool pairsUnique()
{
    for (size_t i = 0; i < kPairs.size(); ++i)
        for (size_t j = i + 1; j < kPairs.size(); ++j)
            if (kPairs[i].nId == kPairs[j].nId || kPairs[i].nCmd == kPairs[j].nCmd)
                return false;
    return true;
}
static_assert(pairsUnique(), "each tool window has one toggle command");

}  // namespace

// Only the floating mode uses floatStyle. kTwModeSide gives WS_CHILD | 0x85 whatever is passed,
// and kTwModeHost falls through to 0.
DWORD jToolWinModeStyle(int mode, DWORD floatStyle)
{
    switch (mode) {
    case kTwModeFloat: return WS_POPUP | floatStyle;
    case kTwModeBar: return WS_CHILD;
    case kTwModeSide:
    case kTwModeSide2: return WS_CHILD | kTwDockBits;
    default: return 0;
    }
}

ToolWinRec* jToolWinRecAlloc(void)
{
    // The allocator hands memory out zero-filled: pfnPrev starts null.
    return static_cast<ToolWinRec*>(jMemAlloc(sizeof(ToolWinRec)));
}

int jToolWinRecFree(ToolWinRec* rec)
{
    if (!rec)
        return 0;
    jMemFree(rec);
    return 1;
}

HWND jToolWinCreateParam(HINSTANCE instance, HWND parent, DWORD style, int id, WNDPROC proc, LPARAM initParam)
{
    bool child = (style & WS_CHILD) != 0;
    // CreateWindowEx reads this argument as a control id for a child but as a real menu handle for
    // a popup, so a popup's id goes into its user data instead.
    HMENU menu = child ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)) : NULL;
    HWND hwnd = jTW_CreateWindowEx(0, "jTW_BlankWindow", "", style, 0, 0, 300, 300, parent, menu, instance, NULL);
    if (!hwnd)
        return NULL;
    // A popup's id is there before its procedure first runs, so that lookups by id work while
    // it builds its content.
    if (!child)
        SetWindowLongA(hwnd, GWL_USERDATA, id);
    ToolWinRec* rec = jToolWinRecAlloc();
    if (rec) {
        // Must be read before the procedure is replaced below; afterwards it would return the new
        // procedure, and forwarding would call itself.
        rec->pfnPrev = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hwnd, GWLP_WNDPROC));
        // The property has to be in place before the swap, since jToolWinDefProc finds the former
        // procedure only through it.
        if (SetPropA(hwnd, kRecProp, rec)) {
            if (proc)
                SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
            // Sent synchronously, so the content is built before the creator returns. The result
            // is ignored: a procedure refuses by destroying the window, which the IsWindow test
            // below detects.
            SendMessageA(hwnd, WM_INITDIALOG, 0, initParam);
        } else {
            jToolWinRecFree(rec);
        }
    }
    if (!IsWindow(hwnd))
        return NULL;  // the procedure gave up in WM_INITDIALOG
    // Written again because the procedure may have stored something else in the user data during
    // WM_INITDIALOG; any such value in a popup is lost here.
    if (!child)
        SetWindowLongA(hwnd, GWL_USERDATA, id);
    return hwnd;
}

HWND jToolWinCreate(HINSTANCE instance, HWND parent, DWORD style, int id, WNDPROC proc)
{
    return jToolWinCreateParam(instance, parent, style, id, proc, 0);
}

LRESULT CALLBACK jToolWinDefProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    WNDPROC prev = NULL;
    if (msg == WM_DESTROY) {
        ToolWinRec* rec = static_cast<ToolWinRec*>(GetPropA(hwnd, kRecProp));
        if (rec) {
            // Copied out before the record is freed, as both the restore and the final call still
            // need it.
            prev = rec->pfnPrev;
            jToolWinRecFree(rec);
        }
        RemovePropA(hwnd, kRecProp);
        // The class procedure sees its own WM_DESTROY and the rest of the window's life.
        if (prev)
            SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(prev));
    } else if (msg == WM_CLOSE) {
        int id = jTW_GetID(hwnd);
        NMHDR hdr = {hwnd, static_cast<UINT_PTR>(id), TN_CLOSED};
        // Sent rather than posted: hdr lives on this stack frame, and the parent can still query
        // the window while handling the notice.
        SendMessageA(GetParent(hwnd), JM_TOOLNOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&hdr));
        // The parent may already have destroyed the window in response. Otherwise DestroyWindow
        // re-enters this procedure with WM_DESTROY, which releases the record.
        if (IsWindow(hwnd))
            DestroyWindow(hwnd);
        return 0;
    } else {
        ToolWinRec* rec = static_cast<ToolWinRec*>(GetPropA(hwnd, kRecProp));
        if (rec)
            prev = rec->pfnPrev;
    }
    // Without a record there is nothing to forward to, so the message ends here with 0 and gets no
    // default handling.
    if (!prev)
        return 0;
    return CallWindowProcA(prev, hwnd, msg, wParam, lParam);
}

int jToolWinNotifyOpened(HWND tw, int id)
{
    if (!tw || !IsWindow(tw))
        return 0;
    NMHDR hdr = {tw, static_cast<UINT_PTR>(id), TN_OPENED};
    SendMessageA(GetParent(tw), JM_TOOLNOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&hdr));
    return 1;
}

HWND jToolWinGetParent(HWND tw)
{
    // GetParent yields the parent of a child window and the owner of a popup, so docked and
    // floating tool windows both lead to their frame.
    return tw && IsWindow(tw) ? GetParent(tw) : NULL;
}

HWND toolWinGetMdiClient(HWND tw)
{
    HWND frame = jToolWinGetParent(tw);
    return frame ? jFrameGetMdiClient(frame) : NULL;
}

HWND toolWinGetActiveChild(HWND tw)
{
    HWND frame = jToolWinGetParent(tw);
    return frame ? jFrameGetActiveChild(frame) : NULL;
}

HWND jToolWinGetActiveView(HWND tw)
{
    HWND frame = jToolWinGetParent(tw);
    return frame ? jFrameGetActiveChildView(frame) : NULL;
}

HWND jToolWinGetActiveViewUp(HWND dialog)
{
    // Climbs two levels from the dialog to the tool window; jToolWinGetActiveView then takes the
    // third step to the frame.
    HWND up = dialog ? GetParent(dialog) : NULL;
    HWND tw = up ? GetParent(up) : NULL;
    return tw ? jToolWinGetActiveView(tw) : NULL;
}

HWND jTestWinCreate(HINSTANCE instance, HWND frame, int id)
{
    HWND tw = jToolWinCreate(instance, frame, WS_POPUP, id, testWinProc);
    if (!tw)
        return NULL;
    SetWindowTextA(tw, jTransText("ﾃｽﾄ", NULL));
    ShowWindow(tw, SW_SHOW);
    // Replaces the initial 300 by 300 size. With no flags set, the call also moves the window to
    // 0,0, raises it and activates it.
    SetWindowPos(tw, NULL, 0, 0, 400, 200, 0);
    g_testWin = tw;
    return tw;
}

HWND jTestWinGetWnd(void)
{
    // The stored handle is not cleared on destruction, hence the IsWindow test.
    return g_testWin && IsWindow(g_testWin) ? g_testWin : NULL;
}

int jToolWinIdToCmd(int id)
{
    for (const CmdPair& p : kPairs)
        if (p.nId == id)
            return p.nCmd;
    return 0;
}

int jToolWinCmdToId(int cmd)
{
    for (const CmdPair& p : kPairs)
        if (p.nCmd == cmd)
            return p.nId;
    return 0;
}

const char* jToolTipLabel(int cmd)
{
    for (const TipLabel& t : kTips)
        if (t.nCmd == cmd)
            return t.pszLabel;
    return NULL;
}

void jToolTipGetText(HWND hwnd, WPARAM, NMHDR* hdr)
{
    // The code is tested before the cast because only this notification carries an NMTTDISPINFOA
    // behind its header.
    if (!hdr || hdr->code != static_cast<UINT>(TTN_NEEDTEXTA))
        return;
    NMTTDISPINFOA* tip = reinterpret_cast<NMTTDISPINFOA*>(hdr);
    const char* label = jToolTipLabel(static_cast<int>(hdr->idFrom));
    if (!label)
        return;
    tip->hinst = hwnd ? reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(hwnd, GWLP_HINSTANCE)) : NULL;
    // Only the pointer is handed over, so the translated text must stay valid after this function
    // returns.
    tip->lpszText = const_cast<char*>(jTransText(label, NULL));
}

int jToolWinCmdPairCount(void)
{
    return static_cast<int>(kPairs.size());
}

int jToolWinCmdPair(int index, int* id, int* cmd)
{
    // With 21 pairs, index 20 is the last one; 21 or a negative index returns 0 and leaves both
    // outputs untouched. Either output pointer may be null.
    if (index < 0 || index >= static_cast<int>(kPairs.size()))
        return 0;
    if (id)
        *id = kPairs[static_cast<size_t>(index)].nId;
    if (cmd)
        *cmd = kPairs[static_cast<size_t>(index)].nCmd;
    return 1;
}

int jToolTipLabelCount(void)
{
    return static_cast<int>(kTips.size());
}
