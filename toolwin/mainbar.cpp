// The main tool bar (the command buttons of the interface and view mode) and the wizard bar
// (one button per installed wizard plug-in).
#include <windows.h>
#include <commctrl.h>

#include <string.h>

#include <vector>

#include "bars.h"
#include "jknobset.h"
#include "kvids.h"
#include "lists.h"
#include "trans.h"
#include "winfind.h"

namespace {

// Size of the array in fillMain and the limit tbMainAddButton checks. The longest set, kSet1, uses
// 20 entries including separators.
constexpr int kMaxButtons = 50;

// One entry of a button set. Image numbers are written out because the sets share pictures and
// skip some; pszKey is the key of the translated caption and stays NULL where the set has no
// texts.
struct MainBtn {
    int nImage;    // image counter before the button; -1 separator
    int nCmd;
    const char* pszKey;
};

constexpr MainBtn kSep = {-1, 0, NULL};

// Set I: icons only.
const MainBtn kSet1[] = {
    {0, 40002, NULL}, {1, 40022, NULL}, {2, 40102, NULL}, {3, 40024, NULL}, kSep, {4, 40080, NULL}, kSep,
    {5, 40039, NULL}, {6, 40040, NULL}, {7, 40041, NULL}, kSep, {8, 40036, NULL}, {9, 40037, NULL}, kSep,
    {10, 40052, NULL}, {11, 40053, NULL}, kSep, {12, 40003, NULL}, {13, 40032, NULL}, {14, 40033, NULL},
};
// Sets II to V: text buttons.
#define SET2_BUTTONS                                                                                   \
    {0, 40002, "IDS_CMD_FILE_NEW"}, {1, 40022, "IDS_CMD_FILE_OPEN"}, {2, 40102, "IDS_CMD_IMPORT_ALL"}, \
        {3, 40024, "IDS_CMD_FILE_SAVE"}, kSep, {4, 40080, "IDS_CMD_FILE_OUTPUT_PRINT"}, kSep,        \
        {5, 40003, "IDS_CMD_DISP_ALLVIEW"}, {6, 40032, "IDS_CMD_DISP_ZOOMIN"},                        \
        {7, 40033, "IDS_CMD_DISP_ZOOMOUT"}
const MainBtn kSet2[] = {SET2_BUTTONS};
// The common buttons, a separator, then three more whose pictures start at 11, so counting on from
// 7 would show the wrong ones.
const MainBtn kSet3[] = {SET2_BUTTONS,
                         kSep,
                         {11, 40450, "IDS_CMD_FILE_OUTPUT_PRINT_RJ"},
                         {12, 40451, "IDS_CMD_CREATE_QRCODE"},
                         {13, 469, "IDS_CMD_CREATE_DTXT"}};
#undef SET2_BUTTONS
// Uses the same picture strip as the other text sets, so its numbers pick pictures out of order
// from there.
const MainBtn kSet4[] = {{1, 40022, "IDS_CMD_FILE_OPEN"},      {3, 40025, "IDS_CMD_FILE_SAVE"},
                         kSep,
                         {5, 40003, "IDS_CMD_DISP_ALLVIEW"},   {6, 40032, "IDS_CMD_DISP_ZOOMIN"},
                         {7, 40033, "IDS_CMD_DISP_ZOOMOUT"},   kSep,
                         {9, 40430, "IDS_CMD_IMGINLAY_OK"},    {10, 40437, "IDS_CMD_IMGINLAY_CANCEL"}};
const MainBtn kSet5[] = {{1, 40022, "IDS_CMD_FILE_OPEN"}};

// Takes the array by reference, so the length is known at compile time and a plain pointer is
// rejected instead of giving a wrong count.
template <size_t N>
constexpr int countOf(const MainBtn (&)[N])
{
    return static_cast<int>(N);
}

// The state of filling one bar: the next free array entry and the picture for the next button. The
// array belongs to fillMain.
struct Adder {
    HWND bar;
    TBBUTTON* buttons;
    int count;
    int image;
};

// One button (command 0: a separator) after the template entries of the array; texts are
// registered with TB_ADDSTRING as a double-zero-terminated list.
int tbMainAddButton(Adder* a, int cmd, const char* text)
{
    if (!a || !a->buttons || a->count >= kMaxButtons)
        return 0;
    TBBUTTON& b = a->buttons[a->count];
    // The entry is reset completely because the template gave it a button style, which a separator
    // must not keep. The image counter stays put, as a separator uses no picture.
    if (!cmd) {
        b = TBBUTTON{};
        b.fsState = TBSTATE_ENABLED;
        b.fsStyle = TBSTYLE_SEP;
        b.iString = 0;
        a->count++;
        return 1;
    }
    // State and style are left as the template set them; only picture, command and text are filled
    // in.
    b.iBitmap = a->image;
    b.idCommand = cmd;
    b.iString = -1;
    if (text) {
        char buf[256] = "";
        // At most 254 bytes are taken, which leaves room for the two closing zeros in the 256-byte
        // buffer. The message returns the index of the new string, and that index becomes the
        // button's text.
        size_t n = strnlen(text, sizeof buf - 2);
        memcpy(buf, text, n);
        buf[n] = '\0';
        buf[n + 1] = '\0';
        b.iString = SendMessageA(a->bar, TB_ADDSTRING, 0, reinterpret_cast<LPARAM>(buf));
    }
    a->count++;
    a->image++;
    return 1;
}

// Sets up the bar in the order a tool bar expects: the structure size before any button is added
// and the picture size before the images. The buttons are collected in a local array and added
// with one message at the end.
void fillMain(HWND bar, HINSTANCE instance, int set)
{
    SendMessageA(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    SendMessageA(bar, TB_SETBUTTONSIZE, 0, MAKELONG(47, 42));
    SendMessageA(bar, TB_SETBITMAPSIZE, 0, set == 1 ? MAKELONG(16, 16) : MAKELONG(32, 22));
    const MainBtn* btns = kSet1;
    int n = countOf(kSet1);
    switch (set) {
    case 2: btns = kSet2; n = countOf(kSet2); break;
    case 3: btns = kSet3; n = countOf(kSet3); break;
    case 4: btns = kSet4; n = countOf(kSet4); break;
    case 5: btns = kSet5; n = countOf(kSet5); break;
    default: break;
    }
    TBBUTTON buttons[kMaxButtons];
    // The template: every entry starts enabled and without text, with a style chosen by set. Sets
    // 2 to 4 use BTNS_AUTOSIZE so that the width follows the translated caption.
    for (TBBUTTON& b : buttons) {
        b = TBBUTTON{};
        b.fsState = TBSTATE_ENABLED;
        b.fsStyle = static_cast<BYTE>(set == 1 ? TBSTYLE_BUTTON : set == 5 ? 0 : BTNS_AUTOSIZE);
        b.iString = -1;
    }
    Adder a = {bar, buttons, 0, 0};
    for (int i = 0; i < n; ++i) {
        const MainBtn& m = btns[i];
        if (m.nImage < 0) {
            tbMainAddButton(&a, 0, NULL);
            continue;
        }
        // The picture number is set afresh for each button, so the counting done in
        // tbMainAddButton does not carry over from one table entry to the next.
        a.image = m.nImage;
        if (set == 1) {
            // Icons only: no texts; the string index is the image index.
            tbMainAddButton(&a, m.nCmd, NULL);
            // The button just added is at count - 1, since tbMainAddButton has already moved the
            // counter on.
            buttons[a.count - 1].iString = m.nImage;
        } else {
            tbMainAddButton(&a, m.nCmd, jTransText(NULL, m.pszKey));
        }
    }
    // The grey given last becomes transparent. The cell size has to agree with TB_SETBITMAPSIZE
    // above: 16 x 16 for set 1 and 32 x 22 for the others.
    HIMAGELIST list = set == 1 ? jmtImageListCreateBitmap(16, 16, ILC_COLOR8 | ILC_MASK, instance, 140, RGB(192, 192, 192))
                               : jmtImageListCreateBitmap(32, 22, ILC_COLOR24 | ILC_MASK, instance, 237,
                                                          RGB(192, 192, 192));
    if (list)
        SendMessageA(bar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(list));
    SendMessageA(bar, TB_ADDBUTTONS, static_cast<WPARAM>(a.count), reinterpret_cast<LPARAM>(buttons));
}

// Tells the frame that the bar exists. For a floating bar GetParent returns its owner, so the same
// call serves both kinds. The header is on the stack, valid until SendMessage returns.
void reportOpened(HWND bar, int id)
{
    NMHDR hdr = {bar, static_cast<UINT_PTR>(id), TN_OPENED};
    SendMessageA(GetParent(bar), JM_TOOLNOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&hdr));
}

// Mode 2 makes a docked child, whose id is an ordinary control id. A popup has no control id, as
// that argument of window creation means a menu there, so 0 is passed and the id is stored with
// jTW_SetID.
HWND createBar(HWND parent, HINSTANCE instance, int id, int mode, DWORD dockedBits, DWORD floatBits,
               const char* title)
{
    HWND bar;
    if (mode == 2) {
        bar = jCreateWindowExToolbar(0, "", WS_CHILD | dockedBits, 0, 0, 0, 0, parent, id, instance, NULL);
    } else {
        bar = jCreateWindowExToolbar(0, jTransText(title, NULL), WS_POPUP | floatBits, 0, 0, 300, 300, parent, 0,
                                     instance, NULL);
        if (bar)
            jTW_SetID(bar, id);
        jWinToolbarTipsAlways(bar);  // a floating bar is never the active window
    }
    return bar;
}

}  // namespace

// Picks the button set, 1 to 5. The view mode goes first: uiMode 2 with viewMode 1 gives set 4,
// while uiMode 2 with viewMode 0 gives set 3. Any uiMode other than 0 and 2 gives set 2.
int jTbMainSet(int uiMode, int viewMode)
{
    if (viewMode == 1)
        return 4;
    if (viewMode == 2)
        return 5;
    switch (uiMode) {
    case 0: return 1;
    case 2: return 3;
    default: return 2;
    }
}

HWND jTbMainCreate(HWND parent, HINSTANCE instance, int id, int mode, int uiMode, int viewMode)
{
    HWND bar = createBar(parent, instance, id, mode, 0x904, 0x904, "ﾒｲﾝ");
    if (!bar)
        return NULL;
    fillMain(bar, instance, jTbMainSet(uiMode, viewMode));
    // Sent after the buttons are in place, so the bar is sized with its content present; the frame
    // is notified after that.
    if (mode == 1)
        SendMessageA(bar, JKS_BARSIZE, 0, 0);
    reportOpened(bar, id);
    return bar;
}

// Builds the bar from the plug-in list. A NULL list, or a failed image list, gives a bar without
// buttons that is still reported as opened and returned.
HWND jTbWizCreate(HMTBUF wizards, HWND parent, HINSTANCE instance, int id, int mode)
{
    HWND bar = createBar(parent, instance, id, mode, 0x1904, 0x1907, "ｳｨｻﾞｰﾄﾞ");
    if (!bar)
        return NULL;
    SendMessageA(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    SendMessageA(bar, TB_SETBUTTONSIZE, 0, MAKELONG(128, 128));
    SendMessageA(bar, TB_SETBITMAPSIZE, 0, MAKELONG(16, 16));
    SendMessageA(bar, TB_SETPADDING, 0, MAKELONG(6, 2));
    HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR8 | ILC_MASK, 16, 0);
    if (list) {
        // One button per plug-in, however many the list holds.
        int n = wizards ? jWizardListGetNum(wizards) : 0;
        std::vector<TBBUTTON> buttons;
        buttons.reserve(static_cast<size_t>(n > 0 ? n : 0));
        for (int i = 0; i < n; ++i) {
            const WizardInfo* w = jWizardListPointItem(wizards, i);
            // Items the list cannot supply are skipped, so the bar may have fewer buttons than n;
            // the vector's size is therefore what is sent, not n.
            if (!w)
                continue;
            TBBUTTON b = {};
            b.fsState = TBSTATE_ENABLED;
            b.fsStyle = BTNS_AUTOSIZE;
            b.idCommand = w->nCmdId;
            b.iBitmap = 0;
            b.iString = -1;
            if (w->hIcon) {
                // Index -1 appends a copy of the icon, and its place in the list becomes the
                // button's picture. When there is no icon or it cannot be added, the picture
                // number stays 0.
                int index = ImageList_ReplaceIcon(list, -1, w->hIcon);
                if (index >= 0)
                    b.iBitmap = index;
            }
            // The name field may be filled to its last byte without a closing zero, so the length
            // is bounded and one byte is added for the zero.
            char text[sizeof w->szName + 1];
            size_t len = strnlen(w->szName, sizeof w->szName);
            memcpy(text, w->szName, len);
            text[len] = '\0';
            // One byte more than the name buffer, for the second zero that ends the string list
            // passed to TB_ADDSTRING.
            char list2[sizeof text + 1];
            memcpy(list2, text, len + 1);
            list2[len + 1] = '\0';
            b.iString = SendMessageA(bar, TB_ADDSTRING, 0, reinterpret_cast<LPARAM>(list2));
            buttons.push_back(b);
        }
        if (!buttons.empty())
            SendMessageA(bar, TB_ADDBUTTONS, buttons.size(), reinterpret_cast<LPARAM>(buttons.data()));
        SendMessageA(bar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(list));
    }
    if (mode == 1)
        SendMessageA(bar, JKS_BARSIZE, 0, 0);
    reportOpened(bar, id);
    return bar;
}
