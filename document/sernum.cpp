// Serial numbers: IDD_SERIAL with its preview, and the create and edit commands.
#include "sernum.h"

#include <limits.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "dlgtext.h"
#include "jbase.h"
#include "jtessel.h"
#include "jviewmsg.h"
#include "kvapp.h"
#include "numfield.h"
#include "serdlg.h"
#include "sertext.h"
#include "trans.h"
#include "winfind.h"

namespace {

// Settings of new serial numbers, reached through serNumKept, which fills in the defaults while
// g_keptSet is 0.
SerialTextParam g_kept;
int g_keptSet;
DlgPlace g_place;

// Dialog state (one dialog at a time).
struct SerialDlgState {
    // The caller's struct, not a copy; set in WM_INITDIALOG and cleared in WM_DESTROY.
    SerialTextParam* param;
    NumField start, step, digits;
};
SerialDlgState g_dlg;

int formatOf(HWND dlg)
{
    if (IsDlgButtonChecked(dlg, IDC_SN_ZERO) == BST_CHECKED)
        return 1;
    if (IsDlgButtonChecked(dlg, IDC_SN_BLANK) == BST_CHECKED)
        return 2;
    return 0;
}

// Copies the dialog into the caller's struct. The numbers come from the NumField values, not from
// the edit controls, so jNumFieldUpdate has to run first for a field just typed in. It runs at
// each preview, so the struct changes before OK is pressed.
void take(HWND dlg)
{
    SerialTextParam* p = g_dlg.param;
    p->ser.nStart = g_dlg.start.value.i;
    p->ser.nStep = g_dlg.step.value.i;
    p->ser.nDigits = g_dlg.digits.value.i;
    p->ser.nFormat = formatOf(dlg);
    jStrCopyBounded(p->szPrefix, sizeof p->szPrefix, dlgGetItemText(dlg, IDC_SN_FRONT).c_str());
    jStrCopyBounded(p->szSuffix, sizeof p->szSuffix, dlgGetItemText(dlg, IDC_SN_BACK).c_str());
}

// Shows the number of the first sheet, without the front and back texts.
void preview(HWND dlg)
{
    take(dlg);
    char num[32];
    jSprintfInt(num, g_dlg.param->ser.nStart, g_dlg.param->ser.nFormat, g_dlg.param->ser.nDigits);
    dlgSetItemText(dlg, IDC_SN_PREVIEW, num);
}

// A run whose numbers leave the range before its last sheet is said before the dialog closes
// (those sheets show a mark, not a number); 1 when it fits or the user keeps it.
int runFitsOrKept(HWND dlg)
{
    // With start 2147483000 and step 1, 648 sheets have a number, so the message names sheet 649
    // as the first without one. The default button is No.
    const int numbered = serNumSheetsNumbered(&g_dlg.param->ser, kSerNumRunSheets);
    if (numbered >= kSerNumRunSheets)
        return 1;
    char text[512];
    snprintf(text, sizeof text,
             jTransShown("%d枚目から先は連番が扱える範囲（-2147483648から2147483647まで）を超えるため、番号の代わりに「#」が並びます。このままでよろしいですか？"),
             numbered + 1);
    return dlgMessage(dlg, text, jAppGetTitle(), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

INT_PTR CALLBACK SerialDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG: {
        // Set before any field is touched: the WM_COMMAND branch ignores notifications while param
        // is NULL.
        g_dlg.param = reinterpret_cast<SerialTextParam*>(lp);
        SerialTextParam* p = g_dlg.param;
        jNumFieldInitInt(dlg, IDC_SN_START, &g_dlg.start, 0, 0, 0, 0, p->ser.nStart);
        jNumFieldInitInt(dlg, IDC_SN_STEP, &g_dlg.step, 0, 0, 0, 0, p->ser.nStep);
        jNumFieldInitInt(dlg, IDC_SN_DIGITS, &g_dlg.digits, 1, 1, 1, 20, p->ser.nDigits);
        jNumFieldUpdate(dlg, IDC_SN_START, &g_dlg.start);
        jNumFieldUpdate(dlg, IDC_SN_STEP, &g_dlg.step);
        jNumFieldUpdate(dlg, IDC_SN_DIGITS, &g_dlg.digits);
        int fmtId = p->ser.nFormat == 1 ? IDC_SN_ZERO : p->ser.nFormat == 2 ? IDC_SN_BLANK : IDC_SN_PLAIN;
        // The range given here runs from PLAIN to ZERO, so the blank-padded choice gets its own
        // call.
        CheckRadioButton(dlg, IDC_SN_PLAIN, IDC_SN_ZERO, fmtId);
        CheckDlgButton(dlg, IDC_SN_BLANK, fmtId == IDC_SN_BLANK ? BST_CHECKED : BST_UNCHECKED);
        // IDC_SN_DIGITSTATE, IDC_SN_REFRESH and IDC_SN_TAKE are used as commands the dialog sends
        // to itself, so the same step can be run from several places.
        SendMessageW(dlg, WM_COMMAND, IDC_SN_DIGITSTATE, 0);
        // 39 characters and a terminator fit the 40-byte fields; take bounds the copy again by
        // bytes.
        SendDlgItemMessageW(dlg, IDC_SN_FRONT, EM_LIMITTEXT, 39, 0);
        SendDlgItemMessageW(dlg, IDC_SN_BACK, EM_LIMITTEXT, 39, 0);
        dlgSetItemText(dlg, IDC_SN_FRONT, p->szPrefix);
        dlgSetItemText(dlg, IDC_SN_BACK, p->szSuffix);
        dlgSetItemText(dlg, IDC_SN_FONTNAME, p->ti.szFont);
        // Has to come after the texts are set: the refresh runs take, which would otherwise copy
        // the still empty front and back fields over the caller's texts.
        SendMessageW(dlg, WM_COMMAND, IDC_SN_REFRESH, 0);
        jDlgPlaceRestore(dlg, &g_place);
        jFepControl(dlg, 0);
        return TRUE;
    }
    case WM_COMMAND: {
        const int id = LOWORD(wp);
        const int code = HIWORD(wp);
        if (!g_dlg.param)
            break;
        switch (id) {
        case IDC_SN_START:
        case IDC_SN_STEP:
        case IDC_SN_DIGITS:
            if (code == EN_SETFOCUS) {
                jFepControl(dlg, 0);
            } else if (code == EN_KILLFOCUS) {
                NumField* f = id == IDC_SN_START ? &g_dlg.start : id == IDC_SN_STEP ? &g_dlg.step : &g_dlg.digits;
                jNumFieldUpdate(dlg, id, f);
                // The preview shows the start value, which the step does not affect, so leaving
                // the step field needs no refresh.
                if (id != IDC_SN_STEP)
                    SendMessageW(dlg, WM_COMMAND, IDC_SN_REFRESH, 0);
            }
            return TRUE;
        case IDC_SN_PLAIN:
        case IDC_SN_ZERO:
        case IDC_SN_BLANK:
            if (code == BN_CLICKED) {
                // The three choices are one group even where the template splits them.
                CheckDlgButton(dlg, IDC_SN_PLAIN, id == IDC_SN_PLAIN ? BST_CHECKED : BST_UNCHECKED);
                CheckDlgButton(dlg, IDC_SN_ZERO, id == IDC_SN_ZERO ? BST_CHECKED : BST_UNCHECKED);
                CheckDlgButton(dlg, IDC_SN_BLANK, id == IDC_SN_BLANK ? BST_CHECKED : BST_UNCHECKED);
                SendMessageW(dlg, WM_COMMAND, IDC_SN_REFRESH, 0);
                SendMessageW(dlg, WM_COMMAND, IDC_SN_DIGITSTATE, 0);
            }
            return TRUE;
        case IDC_SN_DIGITSTATE: {
            int f = formatOf(dlg);
            // Digits matter for padding with zeros or blanks; the plain format leaves the field
            // disabled.
            EnableWindow(GetDlgItem(dlg, IDC_SN_DIGITS), f == 1 || f == 2);
            return TRUE;
        }
        case IDC_SN_REFRESH:
            preview(dlg);
            return TRUE;
        case IDC_SN_TAKE:
            take(dlg);
            return TRUE;
        case IDC_SN_FONT: {
            char* font = g_dlg.param->ti.szFont;
            int chosen = jFontSelectDlg(dlg, jFontGetFontNum(font));
            const char* name = jFontGetFontName(chosen);
            if (name && name[0]) {
                dlgSetItemText(dlg, IDC_SN_FONTNAME, name);
                jStrCopyBounded(font, 32, name);
            } else {
                dlgSetItemText(dlg, IDC_SN_FONTNAME, "");
            }
            return TRUE;
        }
        case IDOK:
            // Pressing Enter leaves the focus in an edit field. Moving it to OK makes that field
            // lose the focus, and the updates below then bring all three numbers up to date before
            // take reads them.
            SetFocus(GetDlgItem(dlg, IDOK));
            jNumFieldUpdate(dlg, IDC_SN_START, &g_dlg.start);
            jNumFieldUpdate(dlg, IDC_SN_STEP, &g_dlg.step);
            jNumFieldUpdate(dlg, IDC_SN_DIGITS, &g_dlg.digits);
            take(dlg);
            // On No the dialog stays open with the start field selected, so the run can be
            // changed.
            if (!runFitsOrKept(dlg)) {
                dlgSelectField(dlg, IDC_SN_START);
                return TRUE;
            }
            EndDialog(dlg, 1);
            return TRUE;
        case IDCANCEL:
            EndDialog(dlg, 0);
            return TRUE;
        default:
            break;
        }
        break;
    }
    case WM_DESTROY:
        // Done here because the window still exists and its rectangle can still be read.
        jDlgPlaceRemember(dlg, &g_place);
        g_dlg.param = NULL;
        break;
    default:
        break;
    }
    return FALSE;
}

// Builds a kind 0 record from the settings. The caller owns it until jObjBOXCreate has put it into
// an object, and must close it if that fails.
Dtxt* recordOf(const SerialTextParam* p)
{
    Dtxt* d = jDtxtOpen(0, NULL);
    if (!d)
        return NULL;
    jDtxtSetSER(d, &p->ser);
    jDtxtSetFBackText(d, 0, p->szPrefix);
    jDtxtSetFBackText(d, 1, p->szSuffix);
    jDtxtSetTextInfo(d, &p->ti);
    return d;
}

}  // namespace

int serNumSheetsNumbered(const SERINFO* ser, int sheets)
{
    if (!ser || sheets < 1)
        return 0;
    // A step of 0 repeats the start value, which is in range on each sheet; it would also divide
    // by zero below.
    if (ser->nStep == 0)
        return sheets;
    // Sheet i shows start + i x step; how far the range reaches from the start, in steps.
    const long long room = ser->nStep > 0 ? static_cast<long long>(INT_MAX) - ser->nStart
                                          : static_cast<long long>(ser->nStart) - INT_MIN;
    // 64-bit arithmetic, because neither INT_MAX minus a negative start nor the negated INT_MIN
    // fits an int.
    const long long step = ser->nStep > 0 ? ser->nStep : -static_cast<long long>(ser->nStep);
    // The 1 is the first sheet, which needs no step. Start 2147483640 with step 3: room is 7, 7 /
    // 3 + 1 = 3, for the numbers ending in 640, 643 and 646.
    const long long numbered = room / step + 1;
    return numbered < sheets ? static_cast<int>(numbered) : sheets;
}

// Returns the one shared instance, so changes the dialog makes to it are there again at the next
// create command.
SerialTextParam* serNumKept(void)
{
    if (!g_keptSet) {
        memset(&g_kept, 0, sizeof g_kept);
        g_kept.ser.nStart = 1;
        g_kept.ser.nStep = 1;
        g_kept.ser.nFormat = 0;
        g_kept.ser.nDigits = 6;
        jTextInfoInitDefault(&g_kept.ti);
        g_kept.ti.pszText = NULL;
        g_kept.ti.nTextMax = 0;
        g_keptSet = 1;
    }
    return &g_kept;
}

int jSerialDlg(HWND owner, HGDB gdb, SerialTextParam* param)
{
    if (!gdb || !param)
        return 0;
    return jDlgRunNamed(owner, "IDD_SERIAL", 1, SerialDlgProc, reinterpret_cast<LPARAM>(param)) == 1 ? 1 : 0;
}

// Creates the object without its visible text; serNumCreateIn follows with serFinishNew for that.
// Returns the object's id, or -1.
int jSerNumBuild(HGDB gdb, HBOX ref, int place, const SerialTextParam* param)
{
    if (!gdb || !ref || !param)
        return -1;
    Dtxt* d = recordOf(param);
    if (!d)
        return -1;
    HBOX box = jObjBOXCreate(gdb, reinterpret_cast<DOBJ>(ref), place, d, DOBJ_DTXT);
    if (!box) {
        jDtxtClose(d);
        return -1;
    }
    return jObjBOXGetId(box);
}

// Unlike jSerNumBuild this also creates the text. Once the object exists it holds the record, so a
// later failure deletes the object and does not close the record separately.
int jSerNumUpdate(HGDB gdb, HBOX ref, int place, const SerialTextParam* param)
{
    if (!gdb || !ref || !param)
        return -1;
    Dtxt* d = recordOf(param);
    if (!d)
        return -1;
    HBOX box = jObjBOXCreate(gdb, reinterpret_cast<DOBJ>(ref), place, d, DOBJ_DTXT);
    if (!box) {
        jDtxtClose(d);
        return -1;
    }
    if (!jDtxtObjTextCreate(gdb, box, DPLACE_LAST, d, 0)) {
        jEditDelete(gdb, reinterpret_cast<DOBJ>(box));
        return -1;
    }
    return jObjBOXGetId(box);
}

int serNumCreateIn(HWND owner, HWND view)
{
    HGDB gdb = serViewBegin(view);
    if (!gdb)
        return 0;
    SerialTextParam* p = serNumKept();
    // Text attributes are taken afresh from the current settings each time; what carries over from
    // the last use is the number, format and the front and back texts.
    serNewTextInfo(view, &p->ti);
    SendMessageA(view, JM_VIEW_CLEARFLAGS, DFLG_NEW, 0);
    jObjDownFlg(gdb, -1, DFLG_NEW);
    if (!jSerialDlg(owner, gdb, p))
        return 1;
    // The undo step begins after the dialog, so cancelling adds none.
    SendMessageA(view, JM_VIEW_BEGINUNDO, 0, reinterpret_cast<LPARAM>(jTransShown("連番作成")));
    int id = jSerNumBuild(gdb, jObjGetMainRootBox(gdb), DPLACE_LAST, p);
    HBOX box = id >= 0 ? jObjGetBox(gdb, id) : NULL;
    // serFinishNew returning 0 leaves an object without text, which is removed before the error is
    // shown.
    if (!box || !serFinishNew(view, gdb, box)) {
        if (box)
            jEditDelete(gdb, reinterpret_cast<DOBJ>(box));
        serRedraw(view);
        dlgMessage(owner, jTransShown("連番を作成できませんでした。"), jAppGetTitle(), MB_OK | MB_ICONERROR);
        return 1;
    }
    serRedraw(view);
    serStripRefresh();
    return 0;
}

int serNumEditIn(HWND owner, HWND view)
{
    HGDB gdb = serViewBegin(view);
    if (!gdb)
        return 0;
    HBOX old = serFindSelected(gdb, 0);
    auto* d = old ? static_cast<const Dtxt*>(jObjBOXGetPos(old)) : NULL;
    if (!d)
        return 0;
    // The dialog works on this local copy, so cancelling leaves the object's record as it was.
    SerialTextParam p;
    memset(&p, 0, sizeof p);
    jDtxtGetFBackText(d, p.szPrefix, 0);
    jDtxtGetFBackText(d, p.szSuffix, 1);
    jDtxtGetSER(d, &p.ser);
    jDtxtGetTextInfo(d, &p.ti);
    if (!jSerialDlg(owner, gdb, &p))
        return 1;
    SendMessageA(view, JM_VIEW_BEGINUNDO, 0, reinterpret_cast<LPARAM>(jTransShown("連番編集")));
    int id = jSerNumUpdate(gdb, old, DPLACE_AFTER, &p);
    if (id < 0)
        return 1;
    // Lays out the serial texts for the sheet now shown in the strip window; the frame is measured
    // afterwards, from the new text.
    jObjTreeDtxtRebuild(jObjGetMainRootBox(gdb), gdb, jTanzakuGetSheet(0), 0);
    jObjMinMaxReset(gdb, id);
    jObjUpFlg(gdb, id, DFLG_SELECTED);
    jEditDelete(gdb, reinterpret_cast<DOBJ>(old));
    serRedraw(view);
    serStripRefresh();
    return 0;
}

// The frame also serves as owner of the dialog. Without an active view serViewBegin gives NULL and
// the command ends with 0.
int jSerNumCreate(HWND frame)
{
    return serNumCreateIn(frame, jFrameGetActiveChildView(frame));
}

int jSerNumEdit(HWND frame)
{
    return serNumEditIn(frame, jFrameGetActiveChildView(frame));
}
