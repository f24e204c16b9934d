// The status bar with its logo part, the mode tabs, the side tab bar and the placement
// functions the frame layout hands its rectangle to.
#include <windows.h>
#include <commctrl.h>

#include <string.h>

#include "bars.h"
#include "jknobset.h"
#include "kvapp.h"
#include "trans.h"
#include "util.h"

namespace {

// Right edges of the six parts, not widths: part 1 runs from 130 to 210 and is 80 pixels wide. The
// -1 stretches the last part to the end of the bar.
constexpr int kStatusParts[6] = {130, 210, 360, 510, 660, -1};
// The English kinds of a selection are longer ("Multiple selection"): part 1 is 40 pixels wider.
constexpr int kStatusPartsEnglish[6] = {130, 250, 400, 550, 700, -1};
// Size of the button arrays and the limit the two add functions check before they write.
constexpr int kMaxTabs = 50;

// The three side tabs: fixed tooltips, the same in both languages.
const char* const kSideTips[3] = {"編集", "画像ﾃﾝﾌﾟﾚｰﾄ", "取り込み"};

// Gives the defaults the add functions rely on: they do not set fsState for a tab, so without this
// the tabs would be disabled. iString is -1 because 0 would mean the first string in the bar's
// list.
void prefill(TBBUTTON* buttons, int n)
{
    for (int i = 0; i < n; ++i) {
        buttons[i] = TBBUTTON{};
        buttons[i].fsState = TBSTATE_ENABLED;
        buttons[i].iString = -1;
    }
}

// A mode tab (command 0: a separator), its text registered as a double-zero-ended list.
int modeTabAddButton(HWND bar, TBBUTTON* buttons, int* count, int* image, int cmd, const char* text)
{
    // A full array or a missing pointer leaves both counters as they were.
    if (!bar || !buttons || !count || !image || *count >= kMaxTabs)
        return 0;
    TBBUTTON& b = buttons[*count];
    if (!cmd) {
        b = TBBUTTON{};
        b.fsState = TBSTATE_ENABLED;
        b.fsStyle = TBSTYLE_SEP;
        b.iString = 0;
        // A separator uses up a button entry but no picture, so image stays and the next tab takes
        // the next frame.
        ++*count;
        return 1;
    }
    b.iBitmap = *image;
    b.idCommand = cmd;
    b.iString = -1;
    if (text) {
        char buf[256] = "";
        // TB_ADDSTRING reads strings until it meets two zeros. At most 254 bytes are copied, which
        // leaves the last two of the 256 for them.
        size_t n = strnlen(text, sizeof buf - 2);
        memcpy(buf, text, n);
        buf[n] = buf[n + 1] = '\0';
        // The message answers with the index of the added string, which is what iString expects.
        b.iString = SendMessageA(bar, TB_ADDSTRING, 0, reinterpret_cast<LPARAM>(buf));
    }
    ++*count;
    ++*image;
    return 1;
}

// Like modeTabAddButton, but the text comes from a string resource, and command 0 here is a real
// tab, not a separator. With stringId 0, or a string that cannot be loaded, the tab has no text.
int sideTabAddButton(HWND bar, TBBUTTON* buttons, int* count, int* image, HINSTANCE strings, int stringId)
{
    if (!bar || !buttons || !count || !image || *count >= kMaxTabs)
        return 0;
    TBBUTTON& b = buttons[*count];
    b.iBitmap = *image;
    b.idCommand = 0;
    b.iString = -1;
    if (stringId) {
        char buf[256] = "";
        // The limit of 254 includes the terminator, so n is at most 253 and the second zero at n +
        // 1 still fits in buf.
        int n = LoadStringA(strings, static_cast<UINT>(stringId), buf, 254);
        if (n > 0) {
            buf[n + 1] = '\0';
            b.iString = SendMessageA(bar, TB_ADDSTRING, 0, reinterpret_cast<LPARAM>(buf));
        }
    }
    ++*count;
    ++*image;
    return 1;
}

}  // namespace

// ---- status bar -------------------------------------------------------------------------------

HWND jStatusBarCreate(HWND parent, HINSTANCE instance, int id)
{
    // Registers the status bar class, which must exist before the window is created.
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_BAR_CLASSES};
    InitCommonControlsEx(&icc);
    // Created hidden and with no size; jStatusBarPlace gives it its place later.
    HWND bar = CreateWindowExA(0, STATUSCLASSNAMEA, "", WS_CHILD | SBARS_SIZEGRIP, 0, 0, 0, 0, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, NULL);
    if (!bar)
        return NULL;
    SendMessageA(bar, SB_SETPARTS, 6, reinterpret_cast<LPARAM>(jTransGetLang() == 1 ? kStatusParts : kStatusPartsEnglish));
    // Part 0 is left empty and without a border because the logo lies over it.
    SendMessageA(bar, SB_SETTEXTA, 0 | SBT_NOBORDERS, reinterpret_cast<LPARAM>(""));
    HWND logo = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_ICON | SS_CENTERIMAGE, 0, 0, 0, 0, bar,
                                NULL, instance, NULL);
    HANDLE icon = LoadImageA(instance, "IDI_COMPANY_LOGO", IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR);
    if (logo && icon) {
        SendMessageA(logo, STM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
        RECT part;
        SendMessageA(bar, SB_GETRECT, 0, reinterpret_cast<LPARAM>(&part));
        // Centres the 80 x 16 logo in part 0: for a part from 0 to 130, x is (130 - 80) / 2 = 25.
        // The logo is a child of the bar, so the part's coordinates can be used directly.
        int x = part.left + (part.right - part.left - 80) / 2;
        int y = part.top + (part.bottom - part.top - 16) / 2;
        SetWindowPos(logo, NULL, x, y, 80, 16, SWP_NOZORDER | SWP_NOREDRAW);
    } else if (logo) {
        // Without an icon the empty STATIC would merely cover the part, so it is removed; the bar
        // itself is still returned.
        DestroyWindow(logo);
    }
    return bar;
}

int jStatusBarPlace(HWND bar, RECT* area)
{
    if (!bar || !area)
        return 0;
    // On WM_SIZE a status bar puts itself at the bottom of its parent and picks its own height.
    // The height is therefore measured afterwards: a bar 22 pixels high turns a bottom of 600 into
    // 578.
    SendMessageA(bar, WM_SIZE, 0, MAKELPARAM(area->right, area->bottom));
    RECT r;
    GetWindowRect(bar, &r);
    area->bottom -= r.bottom - r.top;
    return 1;
}

int jStatusBarSetText(HWND bar, int part, const char* text)
{
    if (!bar)
        return 0;
    // part is passed on unchanged as wParam, so drawing flags such as SBT_NOBORDERS can be
    // combined with the part number. A NULL text clears the part.
    SendMessageA(bar, SB_SETTEXTA, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(text ? text : ""));
    return 1;
}

// ---- mode tabs -------------------------------------------------------------------------------------

HWND jModeTabCreate(HWND parent, HINSTANCE instance, int id)
{
    // The bar spans the width; the news bar lies over its right part, which it must not paint.
    HWND bar = jCreateWindowExTabbar(0, NULL, WS_CHILD | WS_CLIPSIBLINGS | 0x1104, 0, 0, 0, 0, parent, id, instance, NULL);
    if (!bar)
        return NULL;
    // The control must know the structure size before TB_ADDBUTTONS is sent.
    SendMessageA(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    // Width and height packed in one value: 0xE in both words, so 14 x 14 pixels.
    SendMessageA(bar, TB_SETBITMAPSIZE, 0, 0xE000E);
    TBBUTTON buttons[kMaxTabs];
    prefill(buttons, kMaxTabs);
    int count = 0, image = 0;
    if (jAppGetEdition() != 4) {
        // The three mode tabs share command 40190, so a handler cannot tell them apart by the
        // command alone.
        modeTabAddButton(bar, buttons, &count, &image, 40190, jTransText(NULL, "IDS_CMD_MODE_ADVANCE"));
        modeTabAddButton(bar, buttons, &count, &image, 40190, jTransText(NULL, "IDS_CMD_MODE_BEGINNER"));
    }
    if (jTransGetLang() == 1) {
        // Sets the picture to frame 2 even when edition 4 has skipped the first two tabs. In that
        // case count ends at 1 but image at 3, so the two must not be used for one another.
        image = 2;
        modeTabAddButton(bar, buttons, &count, &image, 40190, jTransText(NULL, "IDS_CMD_MODE_RJ"));
    }
    HBITMAP pictures = LoadBitmapA(instance, MAKEINTRESOURCEA(222));
    if (pictures) {
        // With a NULL instance, TBADDBITMAP takes a bitmap handle in place of a resource id.
        TBADDBITMAP ab = {NULL, reinterpret_cast<UINT_PTR>(pictures)};
        // wParam is the number of frames, for which image serves: it is one past the last frame
        // used.
        SendMessageA(bar, TB_ADDBITMAP, static_cast<WPARAM>(image), reinterpret_cast<LPARAM>(&ab));
    }
    SendMessageA(bar, TB_ADDBUTTONS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(buttons));
    // The position in this list is the position in the array handed to the control, so the order
    // must be kept. A bitmap that fails to load leaves NULL in its place.
    static const int kSkins[10] = {232, 229, 230, 224, 225, 231, 223, 226, 227, 228};
    HBITMAP skins[10];
    for (int i = 0; i < 10; ++i)
        skins[i] = LoadBitmapA(instance, MAKEINTRESOURCEA(kSkins[i]));
    SendMessageA(bar, JKS_TABSKIN, 10, reinterpret_cast<LPARAM>(skins));
    return bar;
}

int jModeTabPlace(HWND bar, RECT* area)
{
    if (!bar || !area)
        return 0;
    // The bar sizes itself for the area first; the height it really took is then measured and cut
    // from the top. Later bars get what remains, so the order of the placement calls decides the
    // layout.
    SendMessageA(bar, JKS_BARSIZE, reinterpret_cast<WPARAM>(area), 0);
    RECT r;
    GetWindowRect(bar, &r);
    area->top += r.bottom - r.top;
    return 1;
}

// ---- side tab bar ------------------------------------------------------------------------------------

const char* jSideTabTip(int tab)
{
    return tab >= 0 && tab < 3 ? kSideTips[tab] : NULL;
}

HWND jSideTabCreate(HWND parent, HINSTANCE instance, int id)
{
    HWND bar = jCreateWindowExTabbar(0, NULL, WS_CHILD | 0x1185, 0, 0, 0, 0, parent, id, instance, NULL);
    if (!bar)
        return NULL;
    SendMessageA(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    SendMessageA(bar, TB_SETBITMAPSIZE, 0, MAKELONG(32, 40));
    TBBUTTON buttons[kMaxTabs];
    prefill(buttons, kMaxTabs);
    int count = 0, image = 0;
    // Adds three tabs without text, with pictures 0 to 2.
    for (int i = 0; i < 3; ++i)
        sideTabAddButton(bar, buttons, &count, &image, NULL, 0);
    HIMAGELIST tabs = jmtImageListCreateBitmap(32, 40, ILC_COLOR24, instance, 333, 0);
    if (tabs)
        SendMessageA(bar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(tabs));
    SendMessageA(bar, TB_ADDBUTTONS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(buttons));
    // One list is given; the other nine entries are NULL through the initialiser, and the message
    // still passes ten.
    HIMAGELIST states[10] = {jmtImageListCreateBitmap(32, 40, ILC_COLOR24, instance, 335, 0)};
    SendMessageA(bar, JKS_TABSTATEIMAGES, 10, reinterpret_cast<LPARAM>(states));
    HIMAGELIST second = jmtImageListCreateBitmap(32, 40, ILC_COLOR24, instance, 334, 0);
    if (second)
        SendMessageA(bar, JKS_TABPICTURES2, 0, reinterpret_cast<LPARAM>(second));
    // A Unicode tooltip window: the tips are Shift-JIS in both interface languages, and an ANSI
    // window would read them through the system's code page (garbage under code page 1252).
    HWND tips = CreateWindowExW(0, TOOLTIPS_CLASSW, NULL, TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, bar, NULL, instance, NULL);
    if (tips) {
        for (int k = 0; k < 3; ++k) {
            // Tab k covers 32 x 40 pixels below the one before: k = 1 gives y from 40 to 80. These
            // numbers must follow the bitmap size set above, or the tips appear over the wrong
            // tab.
            RECT tab = {0, 40 * k, 32, 40 * (k + 1)};
            jTipAddToolSjis(tips, bar, static_cast<UINT_PTR>(k), &tab, kSideTips[k]);
        }
        // A maximum width also lets longer tips wrap on to several lines.
        SendMessageW(tips, TTM_SETMAXTIPWIDTH, 0, 80);
    }
    // Unlike the status bar and the mode tabs, this bar is made visible as soon as it is created.
    ShowWindow(bar, SW_SHOW);
    return bar;
}

int jSideTabPlace(HWND bar, RECT* area)
{
    if (!bar || !area)
        return 0;
    // Same steps as jModeTabPlace, but the bar stands at the left, so its width is taken from the
    // left edge.
    SendMessageA(bar, JKS_BARSIZE, reinterpret_cast<WPARAM>(area), 0);
    RECT r;
    GetWindowRect(bar, &r);
    area->left += r.right - r.left;
    return 1;
}

// ---- placement functions ---------------------------------------------------------------------------

namespace {

// The height of the caption strip a docked tool window keeps above its content.
int stripOf(HWND tw)
{
    // The strip is the full client height less the content height: 200 and 180 give 20. A NULL
    // window, or one without a content rectangle, counts as having no strip.
    RECT c, k;
    if (!tw || !GetClientRect(tw, &c) || !jTW_GetClientRect(tw, &k))
        return 0;
    return c.bottom - k.bottom;
}

}  // namespace

int jToolWinDock(HWND bar, RECT* area, int flag)
{
    if (!bar || !area)
        return 0;
    DWORD style = static_cast<DWORD>(GetWindowLongA(bar, GWL_STYLE));
    // Only the copy is shifted by the caption strip. area stays in the caller's coordinates, so
    // what is left of it can be passed to the next placement call.
    RECT copy = *area;
    if (flag == 1) {
        // The area counts in the content of the bar's tool window (below its caption strip);
        // the bar itself is placed in the tool window's client area.
        OffsetRect(&copy, 0, stripOf(GetParent(bar)));
    }
    if (jTW_IsTW(bar)) {
        SendMessageA(bar, JKS_BARSIZE, reinterpret_cast<WPARAM>(&copy), 0);
        RECT w;
        GetWindowRect(bar, &w);
        int h = w.bottom - w.top;
        // The mask takes in CCS_VERT (0x80) as well as the position bits, so the test holds for
        // CCS_BOTTOM on a horizontal bar and not for a vertical one at the right (0x83).
        if ((style & 0x83) == 3)
            area->bottom -= h;
        else
            area->top += h;
    } else {
        // The shift is vertical, so the width can come from area. With a strip of 20 and an area
        // starting at 0, the window lands at y = 20 while area's top also becomes 20, in content
        // coordinates.
        MoveWindow(bar, copy.left, copy.top, area->right - area->left, kPlainBarHeight, TRUE);
        area->top += kPlainBarHeight;
    }
    // A bar taller than what is left leaves an empty rectangle, never an inverted one.
    if (area->top > area->bottom) {
        // The edge that was just moved is pulled back to the other one. With top 90, bottom 100
        // and a height of 20, top goes to 110 and returns to 100.
        if ((style & 0x83) == 3)
            area->bottom = area->top;
        else
            area->top = area->bottom;
    }
    return 1;
}

int jToolWinPlace(HWND window, RECT* area, int flag)
{
    if (!window || !area)
        return 0;
    RECT in = {};
    // Asked before anything is moved, so a window that does not answer leaves both itself and area
    // untouched.
    if (!SendMessageA(window, JKS_FRAMEGETINSETS, 0, reinterpret_cast<LPARAM>(&in)))
        return 0;
    // Taken before area shrinks: the window fills the whole area, and the insets apply to what is
    // handed back.
    int w = area->right - area->left, h = area->bottom - area->top;
    if (flag == 1)
        jTW_SetWindowPos(window, NULL, area->left, area->top, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    else
        MoveWindow(window, area->left, area->top, w, h, FALSE);
    // An area of 0, 0, 300, 200 with insets 2, 24, 2, 2 becomes 2, 24, 298, 198.
    area->left += in.left;
    area->top += in.top;
    area->right -= in.right;
    area->bottom -= in.bottom;
    // Insets larger than the area leave it empty at the left or top edge, never inverted.
    if (area->right < area->left)
        area->right = area->left;
    if (area->bottom < area->top)
        area->bottom = area->top;
    // MoveWindow was told not to repaint, so the window is marked for painting here, without
    // erasing its background.
    InvalidateRect(window, NULL, FALSE);
    return 1;
}

int jSplitterPlace(HWND splitter, RECT* area)
{
    if (!splitter || !area)
        return 0;
    // Any answer but 1, including the 0 of a window that does not know the message, is treated as
    // a vertical splitter.
    if (SendMessageA(splitter, JKS_GETDIRECTION, 0, 0) == 1) {
        MoveWindow(splitter, area->left, area->top, area->right - area->left, kSplitterThickness, FALSE);
        area->top += kSplitterThickness;
        // The splitter keeps its 4 pixels even when less is left; area is then cut to empty.
        if (area->top > area->bottom)
            area->top = area->bottom;
    } else {
        MoveWindow(splitter, area->left, area->top, kSplitterThickness, area->bottom - area->top, FALSE);
        area->left += kSplitterThickness;
        if (area->left > area->right)
            area->left = area->right;
    }
    InvalidateRect(splitter, NULL, FALSE);
    return 1;
}

// r is in the parent's client coordinates for a child window and in screen coordinates for a
// top-level one. Unlike the splitter, the window is repainted by the move itself.
int jWinMoveToRect(HWND hwnd, const RECT* r)
{
    if (!hwnd || !r)
        return 0;
    MoveWindow(hwnd, r->left, r->top, r->right - r->left, r->bottom - r->top, TRUE);
    return 1;
}
