// QR codes: the dialog, the payload, the symbol's picture and its insertion.
#include "qrcode.h"

#include <commctrl.h>
#include <stdio.h>
#include <string.h>

#include <qrencode.h>

#include <string>

#include "dlgtext.h"
#include "jbase.h"
#include "jtessel.h"
#include "jviewmsg.h"
#include "kvapp.h"
#include "selection.h"
#include "serdlg.h"
#include "sertext.h"
#include "trans.h"
#include "util.h"
#include "winfind.h"

namespace {

// Appends text to out (size bytes, len used) at character boundaries; 0 when it did not all fit.
int append(char* out, int size, int* len, const char* text)
{
    // The count copied moves *len even when the text was cut, so a later piece goes on after what
    // did fit.
    size_t n = jStrCopyBounded(out + *len, static_cast<size_t>(size - *len), text);
    *len += static_cast<int>(n);
    return n == strlen(text) ? 1 : 0;
}

// ---- dialog ----------------------------------------------------------------------------------

struct QrDlgState {
    // The pages edit this copy; the caller's record behind target is written only when OK passes
    // the checks, so Cancel leaves it as it was.
    QrCodeInfo copy;
    QrCodeInfo* target;
    HWND page[2];
    int nCurrent;
    int nTextBytes;  // the text page's text as typed, in Shift-JIS bytes
};
// The text box takes more than a symbol holds, so that a longer text (pasted, say) is seen
// whole and refused with its length instead of being cut without a word.
constexpr int kQrEditLimit = 8 * 1024;
static_assert(sizeof(QrCodeInfo::szText) == kQrTextMax + 1, "the text record holds what a symbol takes");
// One state shared by the main dialog and both pages, so only one QR dialog can be open at a time.
QrDlgState g_qr;
DlgPlace g_place;

INT_PTR CALLBACK QrCodeTextDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    // NULL until WM_INITDIALOG has stored the record, hence the test of info before it is used
    // below.
    auto* info = reinterpret_cast<QrCodeInfo*>(GetWindowLongPtrW(dlg, DWLP_USER));
    if (msg == WM_INITDIALOG) {
        SetWindowLongPtrW(dlg, DWLP_USER, lp);
        info = reinterpret_cast<QrCodeInfo*>(lp);
        SendDlgItemMessageW(dlg, IDC_QR_TEXT, EM_LIMITTEXT, kQrEditLimit, 0);
        dlgSetItemText(dlg, IDC_QR_TEXT, info->szText);
        return TRUE;
    }
    if (msg == WM_COMMAND && LOWORD(wp) == IDOK && info) {
        const std::string text = dlgGetItemText(dlg, IDC_QR_TEXT);
        // The length is noted even when the text is too long to store. In that case szText keeps
        // its former content, and the main dialog refuses the text by this number. A text of
        // exactly kQrTextMax bytes is still stored, as szText has one byte more for the
        // terminator.
        g_qr.nTextBytes = static_cast<int>(text.size());
        if (text.size() < sizeof info->szText)
            jStrCopyBounded(info->szText, sizeof info->szText, text.c_str());
        return TRUE;
    }
    return FALSE;
}

INT_PTR CALLBACK QrCodeUrlDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    auto* info = reinterpret_cast<QrCodeInfo*>(GetWindowLongPtrW(dlg, DWLP_USER));
    if (msg == WM_INITDIALOG) {
        SetWindowLongPtrW(dlg, DWLP_USER, lp);
        info = reinterpret_cast<QrCodeInfo*>(lp);
        // The edit control counts characters while the record counts Shift-JIS bytes, two for a
        // full-width character, so the bounded copies on OK are still needed.
        SendDlgItemMessageW(dlg, IDC_QR_TITLE, EM_LIMITTEXT, 255, 0);
        SendDlgItemMessageW(dlg, IDC_QR_URL, EM_LIMITTEXT, 255, 0);
        dlgSetItemText(dlg, IDC_QR_TITLE, info->szTitle);
        dlgSetItemText(dlg, IDC_QR_URL, info->szUrl);
        CheckDlgButton(dlg, IDC_QR_BOOKMARK, info->bBookmark ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    }
    if (msg == WM_COMMAND && LOWORD(wp) == IDOK && info) {
        jStrCopyBounded(info->szTitle, sizeof info->szTitle, dlgGetItemText(dlg, IDC_QR_TITLE).c_str());
        jStrCopyBounded(info->szUrl, sizeof info->szUrl, dlgGetItemText(dlg, IDC_QR_URL).c_str());
        info->bBookmark = IsDlgButtonChecked(dlg, IDC_QR_BOOKMARK) == BST_CHECKED;
        return TRUE;
    }
    return FALSE;
}

void tabAdd(HWND tab, int index, const char* text)
{
    std::wstring w = dlgWide(jTransShown(text));
    // The tab message takes a writable, terminated buffer, so the terminator is made part of the
    // string itself. The control copies the text, and w may go when the function returns.
    w.push_back(L'\0');
    TCITEMW it = {};
    it.mask = TCIF_TEXT;
    it.pszText = &w[0];
    SendMessageW(tab, TCM_INSERTITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&it));
}

HWND pageCreate(HWND dlg, const char* name, DLGPROC proc)
{
    // The template name is looked up in the translations, so a language can bring its own page
    // layout; without an entry the given name is used.
    const char* res = jTransText(name, NULL);
    if (!res || !res[0])
        res = name;
    HINSTANCE inst = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(dlg, GWLP_HINSTANCE));
    return CreateDialogParamW(inst, dlgWide(res).c_str(), dlg, proc, reinterpret_cast<LPARAM>(&g_qr.copy));
}

// Runs the two pages under a tab control. A tab change sets nCurrent and sends IDC_QR_SHOWPAGE. OK
// makes both pages store their fields into the copy, checks those of the current page and then
// hands the copy to the caller; a failed check shows a message and keeps the dialog open.
INT_PTR CALLBACK QrCodeMainDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG: {
        g_qr.target = reinterpret_cast<QrCodeInfo*>(lp);
        // Must come before the pages are created, since their WM_INITDIALOG runs inside pageCreate
        // and fills the controls from the copy.
        g_qr.copy = *g_qr.target;
        g_qr.nTextBytes = 0;
        HWND tab = GetDlgItem(dlg, IDC_QR_TAB);
        tabAdd(tab, 0, "テキスト");
        tabAdd(tab, 1, "URL");
        g_qr.page[0] = pageCreate(dlg, "IDD_QRCODE_TEXT", QrCodeTextDlgProc);
        g_qr.page[1] = pageCreate(dlg, "IDD_QRCODE_URL", QrCodeUrlDlgProc);
        RECT rc;
        jWinGetRectInParent(tab, &rc);
        // Shrinks the tab control's rectangle to the area below its tabs. It is in the dialog's
        // coordinates because the pages have the dialog, not the tab control, as their parent.
        SendMessageW(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&rc));
        for (HWND p : g_qr.page)
            if (p)
                MoveWindow(p, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, FALSE);
        g_qr.nCurrent = g_qr.copy.nKind == 1 ? 1 : 0;
        SendMessageW(tab, TCM_SETCURSEL, static_cast<WPARAM>(g_qr.nCurrent), 0);
        // Posted, not sent, so the page is shown after the set-up here has ended.
        PostMessageW(dlg, WM_COMMAND, IDC_QR_SHOWPAGE, 0);
        jDlgPlaceRestore(dlg, &g_place);
        return TRUE;
    }
    case WM_NOTIFY: {
        auto* nm = reinterpret_cast<NMHDR*>(lp);
        if (nm->idFrom == IDC_QR_TAB && nm->code == TCN_SELCHANGE) {
            int sel = static_cast<int>(SendMessageW(nm->hwndFrom, TCM_GETCURSEL, 0, 0));
            if (sel >= 0)
                g_qr.nCurrent = sel;
            SendMessageW(dlg, WM_COMMAND, IDC_QR_SHOWPAGE, 0);
        }
        break;
    }
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        // HWND_TOP lifts the page above the tab control, which shares the same parent and could
        // otherwise cover it.
        case IDC_QR_SHOWPAGE:
            for (int i = 0; i < 2; ++i)
                if (g_qr.page[i])
                    SetWindowPos(g_qr.page[i], HWND_TOP, 0, 0, 0, 0,
                                 SWP_NOMOVE | SWP_NOSIZE | (i == g_qr.nCurrent ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
            return TRUE;
        case IDOK: {
            // Sent, not posted: the copy and nTextBytes must be up to date before the checks
            // below. The hidden page stores too, so what was typed there also reaches the caller.
            for (HWND p : g_qr.page)
                if (p)
                    SendMessageW(p, WM_COMMAND, IDOK, 0);
            const QrCodeInfo& c = g_qr.copy;
            // Comes before the test for an empty text. A text that is too long was not stored, so
            // szText may still be empty and would bring up the wrong message.
            if (g_qr.nCurrent == 0 && g_qr.nTextBytes > kQrTextMax) {
                char text[300];
                snprintf(text, sizeof text, jTransShown("テキストが長すぎます。QRコードに入るのは%dバイト（全角文字は1文字2バイト）までで、このテキストは%dバイトです。"),
                         kQrTextMax, g_qr.nTextBytes);
                dlgMessage(dlg, text, jAppGetTitle(), MB_OK | MB_ICONEXCLAMATION);
                return TRUE;
            }
            const char* problem = NULL;
            if (g_qr.nCurrent == 0 && !c.szText[0])
                problem = "テキストを入力してください。";
            else if (g_qr.nCurrent == 1 && !c.szTitle[0])
                problem = "タイトルを入力してください。";
            else if (g_qr.nCurrent == 1 && !c.szUrl[0])
                problem = "URLを入力してください。";
            if (problem) {
                dlgMessage(dlg, jTransShown(problem), jAppGetTitle(), MB_OK);
                return TRUE;
            }
            // The tab index serves as the kind, 0 for text and 1 for URL, the same numbers
            // qrBuildPayload tests. The order of the tabs must therefore not change.
            g_qr.copy.nKind = g_qr.nCurrent;
            *g_qr.target = g_qr.copy;
            EndDialog(dlg, 1);
            return TRUE;
        }
        case IDCANCEL:
            EndDialog(dlg, 0);
            return TRUE;
        default:
            break;
        }
        break;
    case WM_DESTROY:
        jDlgPlaceRemember(dlg, &g_place);
        g_qr.page[0] = g_qr.page[1] = NULL;
        break;
    default:
        break;
    }
    return FALSE;
}

}  // namespace

void qrCodeInfoReset(QrCodeInfo* info)
{
    if (!info)
        return;
    // Kind 0 makes the dialog open on the text page.
    memset(info, 0, sizeof *info);
    strcpy(info->szUrl, "http://");
}

int jQrCodeDlg(HWND owner, QrCodeInfo* info)
{
    if (!info)
        return 0;
    // Any result other than 1 counts as Cancel; the record has then not been written.
    return jDlgRunNamed(owner, "IDD_QRCODE_BASE", 1, QrCodeMainDlgProc, reinterpret_cast<LPARAM>(info)) == 1 ? 1 : 0;
}

int qrEscapeBookmark(const char* value, char* out, int size)
{
    if (!out || size < 1)
        return 0;
    int len = 0;
    out[0] = 0;
    for (const char* p = value ? value : ""; *p;) {
        const unsigned char c = static_cast<unsigned char>(*p);
        // A double-byte character is copied as a pair, because its second byte can equal a
        // backslash (0x5C), and escaping that would break the character.
        int step = jStrIsLead(c) && p[1] ? 2 : 1;
        bool esc = step == 1 && (c == ';' || c == ':' || c == '\\' || c == ',');
        // Keeps one byte for the terminator and never parts a backslash from its character. With
        // size 4, "a;b" becomes "a\;": the semicolon needs 2 bytes and brings len to 3, and b no
        // longer fits.
        if (len + step + (esc ? 1 : 0) > size - 1)
            break;
        if (esc)
            out[len++] = '\\';
        memcpy(out + len, p, static_cast<size_t>(step));
        len += step;
        p += step;
    }
    out[len] = 0;
    return len;
}

// Joins the text to be encoded and returns its length, or -1 for a missing argument or an unknown
// kind. Kind 0 is the text alone. Kind 1 has title and URL on lines of their own and, if asked
// for, a bookmark record after them.
int qrBuildPayload(const QrCodeInfo* info, char* out, int size)
{
    if (!info || !out || size < 1)
        return -1;
    out[0] = 0;
    int len = 0;
    if (info->nKind == 0) {
        append(out, size, &len, info->szText);
        return len;
    }
    if (info->nKind != 1)
        return -1;
    append(out, size, &len, info->szTitle);
    append(out, size, &len, "\r\n");
    append(out, size, &len, info->szUrl);
    append(out, size, &len, "\r\n\r\n");
    if (info->bBookmark) {
        char esc[600];
        append(out, size, &len, "-----docomo-----");
        append(out, size, &len, "MEBKM:");
        append(out, size, &len, "TITLE:");
        // A semicolon ends a field of the bookmark, so one inside the title has to be escaped:
        // "A;B" goes in as "A\;B". The plain lines above carry the title as typed.
        qrEscapeBookmark(info->szTitle, esc, sizeof esc);
        append(out, size, &len, esc);
        append(out, size, &len, ";");
        append(out, size, &len, "URL:");
        qrEscapeBookmark(info->szUrl, esc, sizeof esc);
        append(out, size, &len, esc);
        append(out, size, &len, ";;");
    }
    return len;
}

HDBMP qrMakeBitmap(const char* payload, int* modules)
{
    if (modules)
        *modules = 0;
    if (!payload || !payload[0])
        return NULL;
    // Version 0 lets the library choose the smallest symbol that holds the payload at level M. The
    // kanji hint makes it read Shift-JIS pairs as single characters, and the final 1 keeps upper
    // and lower case apart. It returns NULL when the payload does not fit.
    QRcode* qr = QRcode_encodeString(payload, 0, QR_ECLEVEL_M, QR_MODE_KANJI, 1);
    if (!qr)
        return NULL;
    const int w = qr->width;
    const int padded = w + 2 * kQrQuietZone;
    const int side = padded * kQrPixelsPerModule;
    HDBMP bmp = jDbmpCreate(side, side, 24, 0);
    if (bmp) {
        for (int r = 0; r < padded; ++r) {
            for (int c = 0; c < padded; ++c) {
                const int mr = r - kQrQuietZone, mc = c - kQrQuietZone;
                // The range tests come first because r and c also run over the quiet zone, where
                // mr or mc lies outside the symbol and must not index data. Bit 0 of a module's
                // byte is its colour; the other bits are the library's own marks.
                const bool dark = mr >= 0 && mr < w && mc >= 0 && mc < w && (qr->data[mr * w + mc] & 1);
                const DWORD rgb = dark ? RGB(0, 0, 0) : RGB(255, 255, 255);
                // The library's rows count from the top, as the symbol's do: row r is drawn as it
                // is, so the symbol is not mirrored.
                for (int y = r * kQrPixelsPerModule; y < (r + 1) * kQrPixelsPerModule; ++y)
                    for (int x = c * kQrPixelsPerModule; x < (c + 1) * kQrPixelsPerModule; ++x)
                        jDBmpSetColor(bmp, x, y, rgb);
            }
        }
        if (modules)
            *modules = w;
    }
    QRcode_free(qr);
    return bmp;
}

// Makes the symbol's picture, puts it into the document as a bitmap object and passes it on for
// placing. Returns the object's id, or -1 when there is no document, picture or object.
int qrInsert(HWND view, HGDB gdb, const char* payload, const char* undoLabel)
{
    if (!gdb)
        return -1;
    int w = 0;
    HDBMP bmp = qrMakeBitmap(payload, &w);
    if (!bmp)
        return -1;
    // One undo step, so that Undo takes back the symbol alone; none when nothing can be made.
    if (undoLabel && view)
        SendMessageA(view, JM_VIEW_BEGINUNDO, 0, reinterpret_cast<LPARAM>(undoLabel));
    jObjDownFlg(gdb, -1, DFLG_NEW);
    int id = jObjBmpCreate(gdb, -1, DPLACE_LAST, bmp);
    if (id < 0) {
        // Only this failed path deletes the bitmap; after success it is left to the object.
        jDBmpDelete(bmp);
        return -1;
    }
    HBOX box = jObjGetBox(gdb, id);
    auto* place = box ? static_cast<BmpPlace*>(jObjBOXGetPos(box)) : NULL;
    if (place) {
        // The side in mm counts the quiet zone on both sides, just as the bitmap does, so a module
        // comes out kQrModuleMm wide. A symbol of 21 modules gives (21 + 2 * kQrQuietZone) *
        // kQrModuleMm.
        const float s = (w + 2 * kQrQuietZone) * kQrModuleMm;
        place->pt[0] = {0, 0};
        place->pt[1] = {0, s};
        place->pt[2] = {s, s};
        place->pt[3] = {s, 0};
        // The corners were written straight into the box's data, so its limits have to be worked
        // out again.
        jObjBOXMinMaxReset(box);
    }
    jObjDownFlg(gdb, -1, DFLG_SELECTED);
    jSelPlaceNew(gdb, 3, view);
    return id;
}

// Goes from dialog to payload to insertion and stops at the first step that fails or is cancelled.
// It returns 0 on every path, after success too, so the result does not tell whether a symbol was
// made.
int qrCodeCreateIn(HWND owner, HWND view)
{
    // Asked for before the dialog, so nobody fills it in without a document to receive the symbol.
    HGDB gdb = serViewBegin(view);
    if (!gdb)
        return 0;
    QrCodeInfo info;
    qrCodeInfoReset(&info);
    if (!jQrCodeDlg(owner, &info))
        return 0;
    char payload[kQrPayloadMax];
    if (qrBuildPayload(&info, payload, sizeof payload) < 0)
        return 0;
    if (qrInsert(view, gdb, payload, jTransShown("QRｺｰﾄﾞ作成")) >= 0)
        serRedraw(view);
    return 0;
}

int jQrCodeCreate(HWND frame)
{
    return qrCodeCreateIn(frame, jFrameGetActiveView(frame));
}
