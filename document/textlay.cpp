// The text layout dialog and the text-edit command.
#include "textlay.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dlgtext.h"
#include "jbase.h"
#include "jpenwork.h"
#include "jtessel.h"
#include "jviewmsg.h"
#include "kvapp.h"
#include "numfield.h"
#include "selection.h"
#include "serdlg.h"
#include "sertext.h"
#include "trans.h"
#include "winfind.h"

namespace {

// Edits a selected text of a drawing in a modal dialog and puts the result back into the drawing.
// The edit command gets a text record from the selected box, runs the dialog on it and, on OK,
// either replaces the text object or updates the series text and creates its text child anew.
// Inside the dialog the controls feed a working copy at different times: check boxes on click,
// spacings on loss of focus, frame, letter size and justification at commit. Spacings are stored
// as percentages of the letter size; millimetres exist only while the dialog is open.
struct Justify {
    WORD code;
    int radio;
};
constexpr Justify kJustify[] = {
    {0x10, IDC_TX_JFRAME}, {0x20, IDC_TX_JFRONT}, {0x30, IDC_TX_JMIDDLE}, {0x40, IDC_TX_JBACK}, {0x50, IDC_TX_JEVEN},
};

// The dialog's record, hung on it while it is open: the caller's TextInfo, written only on OK,
// and the working copy every control edits. The place is kept for the run.
struct TextLayDlgRec {
    TextInfo* pCaller;
    // A plain struct copy: work.pszText points at the caller's buffer, not at a second one.
    // Writing text through it before OK would change the caller's text even if the user then
    // cancels.
    TextInfo work;
    NumField x, y, w, h, cw, ch, italic;
    int bMm;
    float mm[3];  // letter, phrase, line spacing in mm while bMm is 1
};
const char kRecProp[] = "VELLO_TEXTLAY";
DlgPlace g_place;

// Index 0 is letter, 1 phrase, 2 line, here as in kUnitIds, mm[], ratioOf and the which argument
// of the spacing functions. All of them must keep the same order.
constexpr int kSpacingIds[3] = {IDC_TX_LETTER, IDC_TX_PHRASE, IDC_TX_LINE};
constexpr int kUnitIds[3] = {IDC_TX_UNIT1, IDC_TX_UNIT2, IDC_TX_UNIT3};

TextLayDlgRec* recOf(HWND dlg)
{
    return static_cast<TextLayDlgRec*>(GetPropA(dlg, kRecProp));
}

// Returns a pointer so that the same lookup serves reading and writing. Any index other than 0 or
// 1 gives the line pitch.
float* ratioOf(TextInfo* ti, int which)
{
    return which == 0 ? &ti->fLetterPitch : which == 1 ? &ti->fPhrasePitch : &ti->fLinePitch;
}

// The number field of a control id, NULL for another id.
NumField* fieldOf(TextLayDlgRec* r, int id)
{
    switch (id) {
    case IDC_TX_X: return &r->x;
    case IDC_TX_Y: return &r->y;
    case IDC_TX_W: return &r->w;
    case IDC_TX_H: return &r->h;
    case IDC_TX_CHARW: return &r->cw;
    case IDC_TX_CHARH: return &r->ch;
    case IDC_TX_ITALIC: return &r->italic;
    default: return NULL;
    }
}

// Each id here needs a case in fieldOf, because the loops over this table pass its result on
// without a NULL check.
constexpr int kFieldIds[7] = {IDC_TX_X, IDC_TX_Y, IDC_TX_W, IDC_TX_H, IDC_TX_CHARW, IDC_TX_CHARH, IDC_TX_ITALIC};

void showUnits(HWND dlg, TextLayDlgRec* r)
{
    for (int i = 0; i < 3; ++i) {
        dlgSetItemText(dlg, kUnitIds[i], r->bMm ? "mm" : "%");
        char t[32];
        snprintf(t, sizeof t, "%.1f", r->bMm ? r->mm[i] : *ratioOf(&r->work, i));
        dlgSetItemText(dlg, kSpacingIds[i], t);
    }
}

void toMm(TextLayDlgRec* r)
{
    // Uses the letter size and direction now in the working copy, so both must be set before the
    // call.
    for (int i = 0; i < 3; ++i)
        r->mm[i] = textLaySpacingMm(&r->work, i, *ratioOf(&r->work, i));
}

void toRatios(TextLayDlgRec* r)
{
    for (int i = 0; i < 3; ++i)
        *ratioOf(&r->work, i) = textLaySpacingPercent(&r->work, i, r->mm[i]);
}

// Commit: the fields into the working copy. 0 when the text does not fit its buffer (nothing
// changed).
int commit(HWND dlg, TextLayDlgRec* r)
{
    TextInfo* ti = &r->work;
    std::string text;
    // The length is tested before anything is written, which is what leaves the working copy whole
    // on failure. The test is in bytes and leaves one for the terminator: nTextMax 10000 admits
    // 9999.
    if (ti->pszText && ti->nTextMax > 0) {
        text = dlgGetItemText(dlg, IDC_TX_TEXT);
        if (static_cast<int>(text.size()) > ti->nTextMax - 1)
            return 0;
    }
    for (int id : kFieldIds)
        jNumFieldUpdate(dlg, id, fieldOf(r, id));
    ti->fFrameX0 = r->x.value.f;
    ti->fFrameY0 = r->y.value.f;
    // The dialog shows origin and size, the record holds two corners: x 10 and width 50 are stored
    // as 10 and 60.
    ti->fFrameX1 = r->x.value.f + r->w.value.f;
    ti->fFrameY1 = r->y.value.f + r->h.value.f;
    ti->fCharW = r->cw.value.f;
    ti->fCharH = r->ch.value.f;
    ti->fItalic = r->italic.value.f;
    // Must follow the letter size assignments above. In mm mode the millimetres are what the user
    // fixed, so the percentages are worked out from the new size: 2 mm is 50 % of a 4 mm letter
    // but 40 % of a 5 mm one.
    if (r->bMm)
        toRatios(r);
    WORD code = 0x20;
    for (const Justify& j : kJustify)
        if (IsDlgButtonChecked(dlg, j.radio) == BST_CHECKED)
            code = j.code;
    // The whole word is replaced, so bits outside the justification code do not survive a commit.
    ti->wLayout = code;
    return 1;
}

// OK: the working copy, its text with it, becomes the caller's record.
int commitToCaller(HWND dlg, TextLayDlgRec* r)
{
    if (!commit(dlg, r))
        return 0;
    TextInfo* ti = &r->work;
    // commit has already checked that this text and its terminator fit, so the copy needs no test
    // of its own. The buffer belongs to the caller and is filled in place; the struct assignment
    // that follows hands back the same pointer.
    if (ti->pszText && ti->nTextMax > 0) {
        const std::string text = dlgGetItemText(dlg, IDC_TX_TEXT);
        memcpy(ti->pszText, text.c_str(), text.size() + 1);
    }
    *r->pCaller = *ti;
    return 1;
}

// A text file's lines into the text field (the record takes them at OK).
void loadFile(HWND dlg, const TextInfo* ti)
{
    if (!ti->pszText || ti->nTextMax < 1)
        return;
    char path[260] = "";
    DFKIND kind = jFileOpen(dlg, 1, 0x00100000, 0x80000000, path, 0, 0);
    if (kind == static_cast<DFKIND>(-1) || !path[0])
        return;
    // The file goes through a temporary buffer of the record's size, so a failed load leaves the
    // text field as it was and the caller's buffer is not touched.
    std::vector<char> buf(static_cast<size_t>(ti->nTextMax), 0);
    if (!textLayLoadFile(path, buf.data(), ti->nTextMax))
        return;
    dlgSetItemText(dlg, IDC_TX_TEXT, buf.data());
}

void initDialog(HWND dlg, TextLayDlgRec* r)
{
    TextInfo* ti = &r->work;
    jNumFieldInitFloat(dlg, IDC_TX_X, &r->x, 0, 0, 0, 0, 2, ti->fFrameX0);
    jNumFieldInitFloat(dlg, IDC_TX_Y, &r->y, 0, 0, 0, 0, 2, ti->fFrameY0);
    jNumFieldInitFloat(dlg, IDC_TX_W, &r->w, 1, 1.0f, 0, 0, 2, ti->fFrameX1 - ti->fFrameX0);
    jNumFieldInitFloat(dlg, IDC_TX_H, &r->h, 1, 1.0f, 0, 0, 2, ti->fFrameY1 - ti->fFrameY0);
    jNumFieldInitFloat(dlg, IDC_TX_CHARW, &r->cw, 1, 1.0f, 0, 0, 2, ti->fCharW);
    jNumFieldInitFloat(dlg, IDC_TX_CHARH, &r->ch, 1, 1.0f, 0, 0, 2, ti->fCharH);
    jNumFieldInitFloat(dlg, IDC_TX_ITALIC, &r->italic, 1, -85.0f, 1, 85.0f, 1, ti->fItalic);
    for (int id : kFieldIds)
        jNumFieldUpdate(dlg, id, fieldOf(r, id));
    r->bMm = 0;
    CheckDlgButton(dlg, IDC_TX_MM, BST_UNCHECKED);
    // Posted, so the spacing fields and unit labels are filled by showUnits once this
    // initialisation has returned. bMm has to be set before that, as it selects both number and
    // label.
    PostMessageW(dlg, WM_COMMAND, IDC_TX_UNITS, 0);
    CheckDlgButton(dlg, IDC_TX_FIT, ti->bFit ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dlg, IDC_TX_VERTICAL, ti->bVertical ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dlg, IDC_TX_WRAP, ti->bAutoWrap ? BST_CHECKED : BST_UNCHECKED);
    dlgSetItemText(dlg, IDC_TX_FONTNAME, ti->szFont);
    // Front stays selected when wLayout matches no table entry. The comparison is exact, which
    // works because jTextLayDlg strips the other bits first.
    int radio = IDC_TX_JFRONT;
    for (const Justify& j : kJustify)
        if (j.code == ti->wLayout)
            radio = j.radio;
    for (const Justify& j : kJustify)
        CheckDlgButton(dlg, j.radio, j.radio == radio ? BST_CHECKED : BST_UNCHECKED);
    if (ti->pszText && ti->nTextMax > 0) {
        // OK copies at most nTextMax - 1 bytes and the terminator.
        SendDlgItemMessageW(dlg, IDC_TX_TEXT, EM_LIMITTEXT, static_cast<WPARAM>(std::max(1, ti->nTextMax - 1)), 0);
        // The edit limit set above counts characters and applies to typing, not to text set by the
        // program. The byte check in commit is therefore still needed, for instance with
        // double-byte letters.
        dlgSetItemText(dlg, IDC_TX_TEXT, ti->pszText);
    } else {
        // Without a text buffer only the attributes can be edited; commit and loadFile test for
        // the same condition.
        EnableWindow(GetDlgItem(dlg, IDC_TX_TEXT), FALSE);
        EnableWindow(GetDlgItem(dlg, IDC_TX_LOAD), FALSE);
    }
    jDlgPlaceRestore(dlg, &g_place);
}

INT_PTR command(HWND dlg, TextLayDlgRec* r, int id, int code)
{
    TextInfo* ti = &r->work;
    switch (id) {
    case IDC_TX_UNITS:
        showUnits(dlg, r);
        return TRUE;
    case IDC_TX_MM:
        if (code == BN_CLICKED) {
            // Each switch converts the three values from the form that was valid until now, then
            // posts the redisplay. Only the active form is kept up to date by the spacing fields,
            // so skipping the conversion would bring back old numbers.
            r->bMm = IsDlgButtonChecked(dlg, IDC_TX_MM) == BST_CHECKED;
            if (r->bMm)
                toMm(r);
            else
                toRatios(r);
            PostMessageW(dlg, WM_COMMAND, IDC_TX_UNITS, 0);
        }
        return TRUE;
    case IDC_TX_LETTER:
    case IDC_TX_PHRASE:
    case IDC_TX_LINE:
        // The typed number goes to mm[] or to the percentage, whichever is active. The record
        // keeps the parsed value while the field is rewritten with one decimal.
        if (code == EN_KILLFOCUS) {
            int which = id == IDC_TX_LETTER ? 0 : id == IDC_TX_PHRASE ? 1 : 2;
            std::string t = dlgGetItemText(dlg, id);
            if (t.size() > 17)
                t.resize(17);
            float v = numParseFloat(t.c_str());
            if (r->bMm)
                r->mm[which] = v;
            else
                *ratioOf(ti, which) = v;
            char out[32];
            snprintf(out, sizeof out, "%.1f", v);
            dlgSetItemText(dlg, id, out);
        }
        return TRUE;
    case IDC_TX_X:
    case IDC_TX_Y:
    case IDC_TX_W:
    case IDC_TX_H:
    case IDC_TX_CHARW:
    case IDC_TX_CHARH:
    case IDC_TX_ITALIC:
        if (code == EN_KILLFOCUS)
            jNumFieldUpdate(dlg, id, fieldOf(r, id));
        return TRUE;
    case IDC_TX_FIT:
        ti->bFit = IsDlgButtonChecked(dlg, IDC_TX_FIT) == BST_CHECKED;
        return TRUE;
    case IDC_TX_VERTICAL:
        ti->bVertical = IsDlgButtonChecked(dlg, IDC_TX_VERTICAL) == BST_CHECKED;
        return TRUE;
    case IDC_TX_WRAP:
        ti->bAutoWrap = IsDlgButtonChecked(dlg, IDC_TX_WRAP) == BST_CHECKED ? 1 : 0;
        return TRUE;
    case IDC_TX_TEXT:
        if (code == EN_SETFOCUS)
            jFepControl(dlg, 1);
        else if (code == EN_KILLFOCUS)
            jFepControl(dlg, 0);
        return TRUE;
    case IDC_TX_FONT: {
        int chosen = jFontSelectDlg(dlg, jFontGetFontNum(ti->szFont));
        const char* name = jFontGetFontName(chosen);
        if (name && name[0]) {
            dlgSetItemText(dlg, IDC_TX_FONTNAME, name);
            jStrCopyBounded(ti->szFont, sizeof ti->szFont, name);
        } else {
            dlgSetItemText(dlg, IDC_TX_FONTNAME, "");
        }
        return TRUE;
    }
    case IDC_TX_LOAD:
        loadFile(dlg, ti);
        return TRUE;
    case IDC_TX_COMMIT:
        return commit(dlg, r);
    case IDOK:
        // Pressing Enter can trigger OK while an edit field still has the focus. Moving the focus
        // sends that field its EN_KILLFOCUS first, and this is the only point where a typed
        // spacing reaches the record.
        SetFocus(GetDlgItem(dlg, IDOK));
        if (!commitToCaller(dlg, r)) {
            dlgMessage(dlg, jTransShown("文字数が多すぎます。"), jAppGetTitle(), MB_OK | MB_ICONWARNING);
            // The dialog stays open with the user's text in place, so it can be shortened and
            // confirmed again.
            return TRUE;
        }
        jDlgPlaceRemember(dlg, &g_place);
        EndDialog(dlg, 1);
        return TRUE;
    case IDCANCEL:
        jDlgPlaceRemember(dlg, &g_place);
        EndDialog(dlg, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK TextLayDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG: {
        auto* r = static_cast<TextLayDlgRec*>(jMemAlloc(sizeof(TextLayDlgRec)));
        if (!r || !SetPropA(dlg, kRecProp, r)) {
            jMemFree(r);
            // Ends with the same result as Cancel, so the caller sees no change.
            EndDialog(dlg, 0);
            return TRUE;
        }
        memset(r, 0, sizeof *r);
        // lp is the address of a pointer to the record, not of the record itself, hence the double
        // step.
        r->pCaller = *reinterpret_cast<TextInfo**>(lp);
        r->work = *r->pCaller;
        initDialog(dlg, r);
        return TRUE;
    }
    case WM_COMMAND:
        // No record is attached before WM_INITDIALOG or after WM_DESTROY; commands arriving then
        // are ignored.
        if (TextLayDlgRec* r = recOf(dlg))
            return command(dlg, r, LOWORD(wp), HIWORD(wp));
        break;
    case WM_DESTROY:
        jDlgPlaceRemember(dlg, &g_place);
        // The one place that frees an attached record, whichever way the dialog closes. Taking the
        // property off at the same time keeps recOf from returning freed memory.
        jMemFree(RemovePropA(dlg, kRecProp));
        break;
    default:
        break;
    }
    return FALSE;
}

}  // namespace

float textLaySpacingMm(const TextInfo* ti, int which, float percent)
{
    if (!ti)
        return 0;
    float run = ti->bVertical ? ti->fCharH : ti->fCharW;
    float cross = ti->bVertical ? ti->fCharW : ti->fCharH;
    // Letter and phrase spacing run along the line, line spacing across it, and vertical text
    // swaps the two axes. For horizontal text 4 wide and 5 high, 25 % letter spacing is 1 mm and
    // 150 % line spacing is 7.5 mm.
    return (which == 2 ? cross : run) * percent / 100.0f;
}

float textLaySpacingPercent(const TextInfo* ti, int which, float mm)
{
    if (!ti)
        return 0;
    float run = ti->bVertical ? ti->fCharH : ti->fCharW;
    float cross = ti->bVertical ? ti->fCharW : ti->fCharH;
    float size = which == 2 ? cross : run;
    // Inverse of textLaySpacingMm: 7.5 mm on a size of 5 gives 150. A zero letter size gives 0
    // instead of a division by zero.
    return size != 0 ? mm / size * 100.0f : 0.0f;
}

int textLayLoadFile(const char* path, char* buffer, int size)
{
    if (!path || !buffer || size < 1)
        return 0;
    HANDLE f = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (f == INVALID_HANDLE_VALUE)
        return 0;
    // Leaves a terminated empty string even if no line is read.
    memset(buffer, 0, static_cast<size_t>(size));
    char line[1000];
    int len = 0;
    bool first = true;
    while (jFileGets(f, line, sizeof line, 1)) {
        for (char* p = line; *p; ++p)
            if (*p == '\r' || *p == '\n') {
                *p = 0;
                break;
            }
        int n = static_cast<int>(strlen(line));
        // Keeps room for a line break and the terminator. With size 10, len + n may reach 6; two
        // more for the break and one for the terminator make 9. Loading stops at the first line
        // that does not fit, and the function still returns 1.
        if (len + n >= size - 3)
            break;
        // Breaks go between lines, so the text does not end in one. A flag is used because len is
        // still 0 after an empty first line, which must be followed by a break too.
        if (!first) {
            buffer[len++] = '\r';
            buffer[len++] = '\n';
        }
        memcpy(buffer + len, line, static_cast<size_t>(n));
        len += n;
        buffer[len] = 0;
        first = false;
    }
    CloseHandle(f);
    return 1;
}

int jTextLayDlg(HWND parent, TextInfo* ti)
{
    if (!ti)
        return 0;
    // A text without a justification code (the chart labels) is front-justified. The record is
    // brought to the form the dialog edits before it opens: the field after bVertical cleared
    // and only the justification bits of wLayout kept (also when the dialog is cancelled).
    if ((ti->wLayout & 0xF0) == 0)
        ti->wLayout = static_cast<WORD>((ti->wLayout & ~0xF0) | 0x20);
    // These changes go to the caller's record itself, before the working copy is made. A layout of
    // 0x130 becomes 0x30.
    ti->wReserved = 0;
    ti->wLayout &= 0xF0;
    TextInfo* holder = ti;
    // holder is a local, which is enough because the dialog reads it while this call is still
    // running. Only OK ends with 1.
    return jDlgRunNamed(parent, "IDD_TEXTLAY", 1, TextLayDlgProc, reinterpret_cast<LPARAM>(&holder)) == 1 ? 1 : 0;
}

// Returns 0 on every path, so the result does not tell whether a text was changed.
int textLayEditIn(HWND owner, HWND view)
{
    HGDB gdb = serViewBegin(view);
    if (!gdb)
        return 0;
    HBOX box = jSelGetFirstBox(gdb);
    int type = box ? jObjBOXGetType(box) : 0;
    // A text the view's text tool made holds the same record as a text frame; it comes back as a
    // text frame laid out in it.
    if (type == DOBJ_TEXTFRAME || type == DOBJ_TEXT) {
        auto* src = static_cast<const TextRec*>(jObjBOXGetPos(box));
        // Length in bytes, without terminator; a NULL text counts as empty. A 20-byte text gets a
        // 10000-byte buffer, one of 12000 bytes gets 12001.
        int len = src && src->ti.pszText ? static_cast<int>(strlen(src->ti.pszText)) : 0;
        // Room for the whole text and for typing more.
        TextRec* rec = src ? jTextOpen(std::max(10000, len + 1)) : NULL;
        if (rec) {
            // The dialog works on this copy, so cancelling leaves the object in the drawing as it
            // was.
            jTextCopy(rec, src);
            if (jTextLayDlg(owner, &rec->ti)) {
                // The undo step opens only once there is a change to take back.
                SendMessageA(view, JM_VIEW_BEGINUNDO, 0, reinterpret_cast<LPARAM>(jTransText("文字変更", NULL)));
                int id = jTextBoxTreeCreate(gdb, -1, DPLACE_LAST, rec);
                // The new object is created first and the old one deleted last: if creation fails
                // the old text remains, and the label copy still needs the old box.
                if (id >= 0) {
                    jTextRelocate(gdb, id);
                    jObjUpFlg(gdb, id, DFLG_SELECTED);
                    jObjDownFlg(gdb, id, DFLG_NEW);
                    jDC_BoxLabelCopy(jObjGetBox(gdb, id), box);
                    jEditDelete(gdb, reinterpret_cast<DOBJ>(box));
                }
            }
            // Reached after OK, Cancel and a failed creation alike, as the record is a temporary
            // of this function.
            jTextClose(rec);
        }
    } else if (type == DOBJ_DTXT) {
        auto* d = static_cast<Dtxt*>(jObjBOXGetPos(box));
        TextInfo ti;
        memset(&ti, 0, sizeof ti);
        if (d && jDtxtGetTextInfo(d, &ti) && jTextLayDlg(owner, &ti)) {
            SendMessageA(view, JM_VIEW_BEGINUNDO, 0, reinterpret_cast<LPARAM>(jTransText("文字変更", NULL)));
            jDtxtSetTextInfo(d, &ti);
            // The present first child is noted by id before a new text is added at the end, so
            // that exactly the old one is deleted afterwards.
            HBOX child = jObjGetChild(box, 0);
            int childId = child ? jObjBOXGetId(child) : -1;
            // Zero is the failure of the text creation: the old text then stays.
            if (jDtxtObjTextCreate(gdb, box, DPLACE_LAST, d, 0) != 0) {
                if (childId >= 0)
                    jEditDelete(gdb, childId);
                jObjTreeDtxtRebuild(jObjGetMainRootBox(gdb), gdb, jTanzakuGetSheet(0), 0);
            }
        }
    }
    // Runs after a cancelled dialog as well.
    serRedraw(view);
    return 0;
}

int jTextLayEdit(HWND frame)
{
    // The frame serves both as the dialog's owner and as the source of the view to edit in.
    return textLayEditIn(frame, jFrameGetActiveView(frame));
}
