// The tool, drawing, layout and vector-edit bars: floating tool windows holding a row (or two)
// of 16-pixel picture buttons whose clicks are the frame's menu commands.
#include <windows.h>
#include <commctrl.h>

#include <array>

#include "bars.h"
#include "jknobset.h"
#include "trans.h"
#include "twbase.h"
#include "winfind.h"

namespace {

constexpr int kSep = -1;

// One entry of a bar, in display order. nFrame is the picture's index in the bar's bitmap and nCmd
// the command a click sends; a separator uses neither.
struct Btn {
    int nFrame;  // kSep for a separator
    int nCmd;
};

constexpr std::array<Btn, 7> kToolBtns = {{{0, 106}, {1, 107}, {2, 108}, {3, 203}, {4, 149}, {5, 110}, {6, 111}}};

constexpr std::array<Btn, 16> kDrawBtns = {{{0, 128}, {1, 108}, {2, 129}, {3, 203}, {4, 109}, {5, 130}, {6, 131},
                                            {7, 132}, {8, 133}, {9, 134}, {kSep, 0}, {10, 135}, {11, 136}, {12, 137},
                                            {kSep, 0}, {13, 138}}};

constexpr std::array<Btn, 16> kLayoutBtns = {{{0, 40048}, {1, 40049}, {2, 40050}, {3, 40051}, {kSep, 0},
                                              {4, 40093}, {5, 40094}, {6, 40095}, {7, 40096}, {8, 40097},
                                              {9, 40091}, {kSep, 0}, {10, 40077}, {11, 40076}, {12, 40083},
                                              {13, 40084}}};

constexpr std::array<Btn, 44> kVectBtns = {{
    {0, 257},  {1, 258},  {2, 259},  {kSep, 0}, {3, 260},  {4, 261},  {5, 262},  {kSep, 0}, {6, 263},
    {7, 264},  {kSep, 0}, {8, 265},  {9, 266},  {10, 267}, {11, 268}, {12, 269}, {kSep, 0}, {13, 270},
    {14, 271}, {kSep, 0}, {15, 272}, {kSep, 0}, {16, 273}, {17, 274}, {18, 275}, {19, 276}, {20, 277},
    {kSep, 0}, {21, 278}, {22, 279}, {23, 289}, {kSep, 0}, {24, 281}, {25, 282}, {kSep, 0}, {26, 283},
    {kSep, 0}, {27, 284}, {28, 285}, {kSep, 0}, {29, 286}, {30, 287}, {kSep, 0}, {31, 288},
}};

// All that sets one bar apart from the others. layout.nButtons counts the separators as well and
// must match the table behind pBtns, while layout.nFrames counts only the pictures: 16 and 14 for
// the drawing bar.
struct BarDef {
    PicBarLayout layout;
    const char* pszCaption;
    DWORD dwStyles;     // tool-bar styles added after filling
    const Btn* pBtns;
    bool bPassNotify;   // the tool bar also hands its notifications to the base
};

// Each button takes 24 pixels, its 16-pixel picture and 8 around it, and each gap adds a
// separator's width. Fourteen columns with two gaps of 8 give 24 * 14 + 2 * 8 = 352.
constexpr int contentW(int cols, int gaps, int sep) { return (16 + 8) * cols + sep * gaps; }
// The separator width also serves as the space between rows: two rows with 6 between them give 24
// * 2 + 6 = 54.
constexpr int contentH(int rows, int sep) { return (16 + 8) * rows + (rows - 1) * sep; }

// The order must follow BarIndex, because one index picks the entry here as well as the window in
// g_bar and g_toolbar.
const BarDef kBars[] = {
    {{349, 7, 0, 1, 8, contentW(7, 0, 8), contentH(1, 8), 7, 371, 7}, "ﾂｰﾙ", 0x844, kToolBtns.data(), true},
    {{346, 14, 2, 1, 8, contentW(14, 2, 8), contentH(1, 8), 16, 372, 14}, "作図", 0x844, kDrawBtns.data(), false},
    {{299, 14, 2, 1, 8, contentW(14, 2, 8), contentH(1, 8), 16, 131, 14}, "ﾚｲｱｳﾄ", 0x844, kLayoutBtns.data(), false},
    {{298, 16, 7, 2, 6, contentW(16, 7, 6), contentH(2, 6), 44, 149, 32}, "ﾍﾞｸﾄﾙ修正", 0xB44, kVectBtns.data(),
     false},
};
// A changed button size or gap stops the build here until these expected numbers are changed with
// it.
static_assert(contentW(7, 0, 8) == 168 && contentW(14, 2, 8) == 352 && contentW(16, 7, 6) == 426, "bar widths");
static_assert(contentH(1, 8) == 24 && contentH(2, 6) == 54, "bar heights");

enum BarIndex { kTool = 0, kDraw = 1, kLayout = 2, kVect = 3 };

// The windows of the four bars; their accessors hand them out only while they exist.
HWND g_bar[4];
// Like g_bar, filled by createBar and not cleared when a bar closes, so a handle has to pass
// through alive() before it is given out.
HWND g_toolbar[4];
HWND g_vectChild;

const BarDef* defOf(int id)
{
    for (const BarDef& d : kBars)
        if (d.layout.nId == id)
            return &d;
    return NULL;
}

// Gives -1 while a bar is still being created, since g_bar is set only after jToolWinCreate
// returns; barProc therefore tests the index before using it.
int indexOf(HWND bar)
{
    for (int i = 0; i < 4; ++i)
        if (g_bar[i] == bar)
            return i;
    return -1;
}

HWND alive(HWND w)
{
    return w && IsWindow(w) ? w : NULL;
}

int fillButtons(HINSTANCE instance, HWND tb, const BarDef& d)
{
    // The toolbar has to know the size of TBBUTTON before it is given buttons, and the picture
    // size before it is given a bitmap.
    SendMessageA(tb, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    SendMessageA(tb, TB_SETBITMAPSIZE, 0, MAKELONG(16, 16));
    SendMessageA(tb, TB_SETBUTTONSIZE, 0, MAKELONG(16, 16));
    // Room for the longest table, the 44 entries of the vector-edit bar; a longer table needs a
    // larger array.
    TBBUTTON buttons[44] = {};
    int n = d.layout.nButtons;
    for (int i = 0; i < n; ++i) {
        const Btn& b = d.pBtns[i];
        TBBUTTON& t = buttons[i];
        if (b.nFrame == kSep) {
            t.fsStyle = TBSTYLE_SEP;
            // For a separator iBitmap holds the width in pixels, not a picture index.
            t.iBitmap = d.layout.nSepWidth;
        } else {
            t.iBitmap = b.nFrame;
            t.idCommand = b.nCmd;
            t.fsState = TBSTATE_ENABLED;
            t.fsStyle = TBSTYLE_BUTTON;
        }
        t.iString = -1;
    }
    HBITMAP bmp = CreateMappedBitmap(instance, d.layout.nBitmap, 0, NULL, 0);
    if (bmp) {
        // With a NULL instance the second member is taken as a bitmap handle instead of a resource
        // id.
        TBADDBITMAP ab = {NULL, reinterpret_cast<UINT_PTR>(bmp)};
        SendMessageA(tb, TB_ADDBITMAP, static_cast<WPARAM>(d.layout.nFrames), reinterpret_cast<LPARAM>(&ab));
    }
    // Buttons are added even when the bitmap could not be loaded: the commands still work, only
    // the pictures are absent.
    SendMessageA(tb, TB_ADDBUTTONS, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(buttons));
    return 1;
}

// Shared by the four bars, which are told apart by their handle through indexOf, not by the
// wrapper that was called.
LRESULT barProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    int i = indexOf(hwnd);
    switch (msg) {
    case WM_MOUSEACTIVATE:
        // A click on a picture bar leaves the activation (and the keyboard) with the frame and
        // its document, like the tool palettes of other programs.
        return MA_NOACTIVATE;
    case WM_NOTIFY:
        jToolTipGetText(hwnd, wParam, reinterpret_cast<NMHDR*>(lParam));
        // Only the tool bar has bPassNotify set. The base's answer is dropped, and the
        // notification returns 0 either way.
        if (i >= 0 && kBars[i].bPassNotify)
            jToolWinDefProc(hwnd, msg, wParam, lParam);
        return 0;
    case WM_COMMAND:
        // The frame runs the command once the click has returned.
        PostMessageA(GetParent(hwnd), WM_COMMAND, wParam, lParam);
        return jToolWinDefProc(hwnd, msg, wParam, lParam);
    default:
        return jToolWinDefProc(hwnd, msg, wParam, lParam);
    }
}

// The four wrappers give each bar a window procedure of its own while the behaviour stays in
// barProc.
LRESULT CALLBACK tbToolProc(HWND h, UINT m, WPARAM w, LPARAM l) { return barProc(h, m, w, l); }
LRESULT CALLBACK vectDrawProc(HWND h, UINT m, WPARAM w, LPARAM l) { return barProc(h, m, w, l); }
LRESULT CALLBACK layoutBarProc(HWND h, UINT m, WPARAM w, LPARAM l) { return barProc(h, m, w, l); }
LRESULT CALLBACK vectFixProc(HWND h, UINT m, WPARAM w, LPARAM l) { return barProc(h, m, w, l); }

INT_PTR CALLBACK vectFixChildDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // "確定" (347) and "ｷｬﾝｾﾙ" (227) reach the frame through the bar.
    if (msg == WM_COMMAND)
        PostMessageA(GetParent(dlg), WM_COMMAND, wParam, lParam);
    return 0;
}

// Builds the bar hidden, then sizes it, places its content and shows it. It is a popup, so frame
// is its owner. Without a toolbar or child dialog the bar still opens, with that part empty.
HWND createBar(HINSTANCE instance, HWND frame, int id, int index, WNDPROC proc)
{
    const BarDef& d = kBars[index];
    HWND bar = jToolWinCreate(instance, frame, WS_POPUP, id, proc);
    if (!bar)
        return NULL;
    g_bar[index] = bar;
    SetWindowTextA(bar, jTransText(d.pszCaption, NULL));
    int dx = 0, dy = 0;
    jTW_ClientWndDiff(bar, &dx, &dy);
    HWND tb = jWinCreateToolbar(instance, bar, 0);
    g_toolbar[index] = tb;
    if (tb) {
        fillButtons(instance, tb, d);
        // The remaining styles go on only once the buttons are in, as BarDef says.
        jmtModifyStyle(tb, 0, d.dwStyles);
    }
    int extraW = 0;
    HWND child = NULL;
    // The vector-edit bar alone carries a child dialog to the right of its buttons. The dialog's
    // width is added to the bar, but not its height, which comes from the layout.
    if (index == kVect) {
        child = CreateDialogParamA(instance, jTransText("IDDF_VEDIT_CHILD", NULL), bar, vectFixChildDlgProc, 0);
        g_vectChild = child;
        if (child) {
            RECT rc;
            GetWindowRect(child, &rc);
            extraW = rc.right - rc.left;
        }
    }
    // dx and dy turn the content size into a window size: the tool bar's content is 168 x 24, so
    // its window becomes 168 + dx by 24 + dy.
    SetWindowPos(bar, NULL, 0, 0, d.layout.cx + extraW + dx, d.layout.cy + dy, SWP_NOMOVE | SWP_NOZORDER);
    if (tb)
        jTW_SetWindowPos(tb, NULL, 0, 0, d.layout.cx, d.layout.cy, SWP_NOZORDER);
    // The child begins where the buttons end, at x = 426 for this bar.
    if (child)
        jTW_SetWindowPos(child, NULL, d.layout.cx, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // Shown without taking the activation from the frame, which keeps the keyboard (some
    // window managers also raise an activated owner over the windows it owns).
    ShowWindow(bar, SW_SHOWNA);
    if (tb)
        ShowWindow(tb, SW_SHOW);
    if (child)
        ShowWindow(child, SW_SHOW);
    jToolWinNotifyOpened(bar, id);
    SetActiveWindow(frame);
    // The bar may have been closed during the opened notice, in which case the caller gets NULL.
    return alive(bar);
}

}  // namespace

// The pointer leads into the constant table: it stays valid, is not to be freed, and is NULL for
// an id that is not one of the four bars.
const PicBarLayout* jPicBarLayout(int id)
{
    const BarDef* d = defOf(id);
    return d ? &d->layout : NULL;
}

// n counts separators too, and either output may be NULL. For bar 346, n = 10 is a separator and
// gives frame -1 and command 0, while n = 11 gives frame 10 and command 135. An unknown id or an n
// out of range returns 0 and writes nothing.
int jPicBarButton(int id, int n, int* frame, int* command)
{
    const BarDef* d = defOf(id);
    if (!d || n < 0 || n >= d->layout.nButtons)
        return 0;
    if (frame)
        *frame = d->pBtns[n].nFrame;
    if (command)
        *command = d->pBtns[n].nCmd;
    return 1;
}

HWND jTbToolCreate(HINSTANCE instance, HWND frame, int id) { return createBar(instance, frame, id, kTool, tbToolProc); }
HWND jVectDrawCreate(HINSTANCE instance, HWND frame, int id)
{
    return createBar(instance, frame, id, kDraw, vectDrawProc);
}
HWND jLayoutBarCreate(HINSTANCE instance, HWND frame, int id)
{
    return createBar(instance, frame, id, kLayout, layoutBarProc);
}
HWND jVectFixCreate(HINSTANCE instance, HWND frame, int id)
{
    return createBar(instance, frame, id, kVect, vectFixProc);
}

HWND jTbToolGetWnd(void) { return alive(g_bar[kTool]); }
HWND jVectDrawGetWnd(void) { return alive(g_bar[kDraw]); }
HWND jLayoutBarGetWnd(void) { return alive(g_bar[kLayout]); }
HWND jVectFixGetWnd(void) { return alive(g_bar[kVect]); }
// Asks for the bar first, then checks the toolbar's own handle, so NULL comes back when either is
// gone.
HWND jVectFixGetToolbar(void) { return jVectFixGetWnd() ? alive(g_toolbar[kVect]) : NULL; }
