// Document windows: creation, layout of view, rulers and scroll bars, scrolling, the wheel,
// the save question on close, activation reports and keys handed to the frame.
#include "docwin.h"

#include <stdio.h>
#include <string.h>

#include "ctxmenu.h"
#include "docguides.h"
#include "docribbon.h"
#include "docstatus.h"
#include "docfile.h"
#include "jbase.h"
#include "jpenwork.h"
#include "kvapp.h"
#include "framerec.h"
#include "ruler.h"
#include "textattr.h"
#include "trans.h"
#include "util.h"
#include "winfind.h"

namespace {

// Set only once both classes are there, so a failed registration is tried again with the next
// window.
bool g_registered;
// The number for the next new document, shared by all document windows; it only goes up.
int g_newCounter = 1;

DocInfo* docAlloc(void)
{
    DocInfo* di = static_cast<DocInfo*>(jMemAlloc(sizeof(DocInfo)));
    if (!di)
        return NULL;
    // Must come before the defaults below. The zeros matter in themselves: a stamp that is not
    // valid tells jDocFileChanged that this document has no file to compare with yet.
    memset(di, 0, sizeof *di);
    jPrintInitStripRun(&di->srun);
    di->paper.fWidth = 100.0f;
    di->paper.fHeight = 100.0f;
    jPrintInitSettings(&di->print);
    return di;
}

// Releases the record alone. The window property that points at it has to be removed first, as
// docDestroy does.
int docFree(DocInfo* di)
{
    if (!di)
        return 0;
    jMemFree(di);
    return 1;
}

// Document windows of the MDI client translate their status texts; the single window not.
int isMdiDoc(HWND doc)
{
    // CreateMDIWindowA gives its windows this extended style; the plain class is created without
    // it.
    return (GetWindowLongA(doc, GWL_EXSTYLE) & WS_EX_MDICHILD) ? 1 : 0;
}

HWND frameOf(HWND doc)
{
    HWND frame = jAppGetFrame();
    if (frame)
        return frame;
    // Without a registered frame the MDI nesting is assumed: the parent is the client, and the
    // client's parent is the frame.
    HWND parent = GetParent(doc);
    return parent ? GetParent(parent) : NULL;
}

int registerClasses(HINSTANCE inst)
{
    if (g_registered)
        return 1;
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_BYTEALIGNCLIENT | CS_BYTEALIGNWINDOW;
    wc.hInstance = inst;
    wc.hIcon = LoadIconA(inst, appGetIconName());
    wc.hIconSm = LoadIconA(inst, "SMALL");
    wc.hCursor = LoadCursor(NULL, IDC_ARROW);
    wc.lpfnWndProc = MdiChildProc;
    wc.lpszClassName = kDocMdiClass;
    // A class that already exists counts as registered. This lets a second attempt succeed after a
    // first one that registered this class and failed on the next.
    if (!RegisterClassExA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return 0;
    // The same record serves the second class; only the procedure and the name differ.
    wc.lpfnWndProc = DocWndProc;
    wc.lpszClassName = kDocPlainClass;
    if (!RegisterClassExA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return 0;
    g_registered = true;
    return 1;
}

void failCreate(HWND hwnd, const char* text, const char* title)
{
    MessageBoxA(hwnd, text, title, MB_OK);
    // DestroyWindow runs WM_DESTROY before it returns, and docDestroy then frees the record. The
    // caller must not touch its DocInfo after this call.
    DestroyWindow(hwnd);
}

// WM_CREATE of both classes; 0 when the window was destroyed.
int docCreate(HWND hwnd, const DocCreateInfo* ci)
{
    DocInfo* di = docAlloc();
    if (!di) {
        failCreate(hwnd, "jDoc Open Error", "Error");
        return 0;
    }
    di->hWnd = hwnd;
    if (ci)
        di->create = *ci;
    // From here the window owns the record: jDocGetInfo finds it, and every later failure frees it
    // through docDestroy. It is set before the children are made so that helpers given only the
    // window can reach the record.
    SetPropA(hwnd, kDocProp, di);
    FrameInfo* fi = jFrameGetInfo(jAppGetFrame());
    if (!fi) {
        failCreate(hwnd, "FrameInfo Get Error", "Error");
        return 0;
    }
    di->pFrameInfo = fi;
    // A non-zero nParam1 leaves out the rulers and a non-zero nParam0 the scroll bars. Without a
    // record, as for MDI windows, both are made.
    if (!ci || !ci->nParam1)
        jDocScaleCreate(hwnd);
    if (!ci || !ci->nParam0)
        jDocScrollCreate(hwnd);
    PenworkCreate pc = {};
    pc.hInst = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(hwnd, GWLP_HINSTANCE));
    pc.hParent = hwnd;
    pc.fViewScale = (fi->pEnv && fi->pEnv->nVQualityNow == 1) ? 2.0f : 1.0f;
    HWND view = jCreatePenwork(&pc);
    if (!view) {
        failCreate(hwnd, "MdiChildProc WM_CREATE Error", "Debug Check");
        return 0;
    }
    // jDocGetView finds the view by this id, so it is set before docApplyDefaults and anything
    // else that starts from the document window.
    SetWindowLongPtrA(view, GWLP_ID, ID_VIEW);
    // The view gets the document's record as its user data; DocObjDrawProc draws nothing without
    // it.
    SendMessageA(view, JM_VIEW_SETUSERDATA, reinterpret_cast<WPARAM>(di), 0);
    SendMessageA(view, JM_VIEW_SETPREPAINTPROC, 0, reinterpret_cast<LPARAM>(&DocPrePaintProc));
    SendMessageA(view, JM_VIEW_SETPOSTPAINTPROC, 0, reinterpret_cast<LPARAM>(&DocPostPaintProc));
    // The ribbon preview: the view hands the objects flagged for it to the document.
    SendMessageA(view, JM_VIEW_SETOBJDRAWPROC, 0, reinterpret_cast<LPARAM>(&DocObjDrawProc));
    docApplyDefaults(hwnd);
    SendMessageA(view, JM_VIEW_REDRAWALL, 0, 0);
    InvalidateRect(view, NULL, FALSE);
    return 1;
}

void docDestroy(HWND hwnd)
{
    DocInfo* di = jDocGetInfo(hwnd);
    // The property goes before the memory, so a later jDocGetInfo returns NULL and not a freed
    // record. After a failed allocation there is no record, and docFree accepts that.
    RemovePropA(hwnd, kDocProp);
    docFree(di);
}

// The client rectangle is handed on: scroll bars first, then rulers, and the view fills what
// remains. The order decides who gets the corners and edges. Once nothing is left, the windows not
// yet placed keep their old position.
void docLayout(HWND hwnd)
{
    RECT r;
    GetClientRect(hwnd, &r);
    if (IsRectEmpty(&r))
        return;
    jDocScrollPlace(hwnd, &r);
    if (IsRectEmpty(&r))
        return;
    jDocScalePlace(hwnd, &r);
    if (IsRectEmpty(&r))
        return;
    HWND view = jDocGetView(hwnd);
    if (view)
        MoveWindow(view, r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
}

// Moves the drawing by a step of pixels (x to the right, y downwards on the screen).
void docScrollView(HWND view, HGDB gdb, int dx, int dy)
{
    const ViewRecord* live = jViewGetView(gdb);
    // Written as a negated comparison so that a NaN scale is refused as well as zero and negative
    // ones, before the divisions below.
    if (!live || !(live->fScaleX > 0.0f) || !(live->fScaleY > 0.0f))
        return;
    // The change is made on a copy and goes through the view's own message; the live record is not
    // written here.
    ViewRecord v = *live;
    // Pixels become drawing units through the scale: 50 pixels at a scale of 5 move the origin by
    // 10. The vertical part is subtracted because screen y runs downwards and the drawing's y
    // upwards.
    v.fOriginX += static_cast<float>(dx) / v.fScaleX;
    v.fOriginY -= static_cast<float>(dy) / v.fScaleY;
    SendMessageA(view, JM_VIEW_SETVIEWPOS, reinterpret_cast<WPARAM>(&v), 0);
}

LRESULT docScroll(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // A scroll message without a bar handle is still answered: the bar is then looked up by the
    // message's direction.
    HWND bar = reinterpret_cast<HWND>(lParam);
    if (!bar)
        bar = jWinFindChild(hwnd, msg == WM_HSCROLL ? ID_DOC_HSCROLL : ID_DOC_VSCROLL);
    SCROLLINFO si = {sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS, 0, 0, 0, 0, 0};
    if (!bar || !GetScrollInfo(bar, SB_CTL, &si))
        return 1;
    // The thumb position is read whole from the bar: ranges of long rolls pass 65,535.
    int step = jDocScrollStep(LOWORD(wParam), si.nMin, si.nMax, static_cast<int>(si.nPage), si.nPos, si.nTrackPos);
    // No movement means no refresh: neither the view nor the rulers are touched.
    if (step == 0)
        return 1;
    HWND view = jDocGetView(hwnd);
    HGDB gdb = view ? reinterpret_cast<HGDB>(SendMessageA(view, JM_VIEW_GETGDB, 0, 0)) : NULL;
    if (gdb) {
        if (msg == WM_VSCROLL)
            docScrollView(view, gdb, 0, step);
        else
            docScrollView(view, gdb, step, 0);
    }
    if (view) {
        // The view is refreshed after the origin moved, and the record it returns sets the rulers.
        // Only then are the bars updated and the view told, so all of them follow the same
        // position.
        const ViewRecord* vr = reinterpret_cast<const ViewRecord*>(SendMessageA(view, JM_VIEW_REFRESH, 0, 0));
        if (vr)
            jDocScaleSetView(hwnd, vr);
        jDocScrollUpdate(hwnd);
        SendMessageA(view, JM_VIEW_NOTIFYCHANGED, 0, 0);
        SendMessageA(view, JM_VIEW_SCROLLED, 0, 0);
    }
    return 1;
}

LRESULT docWheel(HWND hwnd, WPARAM wParam)
{
    HWND view = jDocGetView(hwnd);
    // While the view is busy the wheel is swallowed, so the drawing neither moves nor zooms under
    // a running operation.
    if (view && SendMessageA(view, JM_VIEW_ISBUSY, 0, 0))
        return 1;
    // Only the sign of the turn counts; a message with a larger delta still makes a single step.
    bool forward = GET_WHEEL_DELTA_WPARAM(wParam) > 0;
    WORD keys = GET_KEYSTATE_WPARAM(wParam);
    // Shift is tested first and wins when Control is held too.
    if (keys & MK_SHIFT)
        jDocSendScroll(hwnd, WM_HSCROLL, forward ? SB_LINEDOWN : SB_LINEUP);
    else if (keys & MK_CONTROL) {
        if (view)
            SendMessageA(view, forward ? JM_VIEW_ZOOMIN : JM_VIEW_ZOOMOUT, 0, 0);
    } else
        jDocSendScroll(hwnd, WM_VSCROLL, forward ? SB_LINEUP : SB_LINEDOWN);
    return 1;
}

// An MDI child has to be destroyed through its client, which keeps the list of children and the
// active window; DestroyWindow is for a window without a parent.
void mdiDestroy(HWND hwnd)
{
    HWND client = GetParent(hwnd);
    if (client)
        SendMessageA(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(hwnd), 0);
    else
        DestroyWindow(hwnd);
}

}  // namespace

// The save question: 1 when the window's changes are safe (not modified, "No", or "Yes" with
// this very window saved), 0 when it must stay (Cancel, a cancelled Save As, a failed save).
int jDocQuerySave(HWND hwnd)
{
    HWND view = jDocGetView(hwnd);
    // Without a view there is no drawing to lose, so the window may close.
    if (!view || !SendMessageA(view, JM_VIEW_ISMODIFIED, 0, 0))
        return 1;
    char caption[260] = "";
    GetWindowTextA(hwnd, caption, sizeof caption);
    char text[512];
    // The translated text is the format and must keep exactly one %s. A long caption is cut to the
    // buffer.
    snprintf(text, sizeof text, jTransText("%s への変更を保存しますか ?", NULL), caption);
    // Cancel is the default button, so a hasty Enter neither discards nor overwrites anything.
    int answer = MessageBoxA(hwnd, text, jAppGetTitle(), MB_YESNOCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON3);
    if (answer == IDCANCEL)
        return 0;
    if (answer == IDYES) {
        if (jDocSave(frameOf(hwnd), hwnd) != 1)
            return 0;
        // A save clears the modified flag. If it is still set, this window holds changes that are
        // not in the file, and it stays open.
        if (SendMessageA(view, JM_VIEW_ISMODIFIED, 0, 0))
            return 0;
    }
    return 1;
}

namespace {

// 0 when the user or a failed save kept the window open; 1 after it was destroyed, when hwnd is no
// longer valid.
LRESULT docClose(HWND hwnd)
{
    if (!jDocQuerySave(hwnd))
        return 0;
    mdiDestroy(hwnd);
    return 1;
}

void docActivated(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    DocActivated rec = {};
    rec.hdr.hwndFrom = hwnd;
    rec.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(hwnd));
    rec.hdr.code = 1;
    rec.wpDeactivated = wParam;
    rec.lpActivated = lParam;
    HWND frame = frameOf(hwnd);
    // Sent, not posted: the record lies on this stack and is gone once the function returns.
    if (frame)
        SendMessageA(frame, JM_DOCACTIVATED, rec.hdr.idFrom, reinterpret_cast<LPARAM>(&rec));
}

// Messages both procedures answer alike; *handled false passes the message on.
LRESULT docCommon(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool* handled)
{
    *handled = true;
    switch (msg) {
    case WM_CONTEXTMENU:
        return docContextMenu(hwnd, msg, wParam, lParam);
    case WM_DESTROY:
        // The record is released here, and the message still goes on to the default procedure.
        docDestroy(hwnd);
        *handled = false;
        return 0;
    case WM_SIZE:
        // Placed first, so the scroll ranges are worked out for the new size. The message is
        // passed on because the MDI default procedure needs WM_SIZE for maximised children.
        docLayout(hwnd);
        jDocScrollUpdate(hwnd);
        *handled = false;
        return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
        return docScroll(hwnd, msg, wParam, lParam);
    case WM_MOUSEWHEEL:
        return docWheel(hwnd, wParam);
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP: {
        HWND frame = frameOf(hwnd);
        // Posted to the frame and answered here, so keys reach the frame's message queue and the
        // default procedure does not act on them a second time.
        if (frame)
            PostMessageA(frame, msg, wParam, lParam);
        return 0;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
        return 0;
    case JM_DOC_UPDATERULERS:
        // A message without a view record changes nothing.
        if (lParam) {
            jDocScaleSetView(hwnd, reinterpret_cast<const ViewRecord*>(lParam));
            jDocScrollUpdate(hwnd);
        }
        return 0;
    case JM_DOC_NOTIFYCURSOR:
        if (lParam)
            jDocScaleSetCursor(hwnd, reinterpret_cast<const float*>(lParam));
        return 0;
    case JM_DOC_UPDATESTATUS: {
        DocInfo* di = jDocGetInfo(hwnd);
        // A window without a record reports preview mode 0.
        docStatusUpdate(hwnd, jDocGetView(hwnd), di ? di->nPreview : 0, isMdiDoc(hwnd));
        if (HWND frame = frameOf(hwnd)) {
            // The pen window follows the selection, whatever is selected (a refresh command: it
            // leaves a nudge run of the arrow keys going).
            SendMessageA(frame, WM_COMMAND, IDM_REFRESH_PEN, 0);
            SendMessageA(frame, JM_DOCSTATUS, 0, reinterpret_cast<LPARAM>(hwnd));
        }
        return 0;
    }
    case JM_DOC_GETTEXTINFO:
        // New and changed texts take the program's current attributes.
        return lParam ? jTextAttrGet(reinterpret_cast<TextInfo*>(lParam)) : 0;
    case JM_DOC_SETTEXTINFO:
        // The text being edited shows its attributes in the text window.
        if (!lParam)
            return 0;
        jFrameSetTextInfo(frameOf(hwnd), reinterpret_cast<const TextInfo*>(lParam), kTextKindFrame);
        return 1;
    case JM_SCALE_NOTIFY:
        return docScaleNotify(hwnd, reinterpret_cast<const ScaleNotify*>(lParam));
    case JM_DOC_SHOWCURSORPOS:
        docStatusCursor(hwnd, reinterpret_cast<const float*>(lParam), isMdiDoc(hwnd));
        return 0;
    case JM_DOC_SHOWPOSSIZE:
        docStatusPosSize(hwnd, reinterpret_cast<const float*>(lParam), isMdiDoc(hwnd));
        return 0;
    case JM_DOC_SHOWVALUE:
        docStatusAngle(hwnd, reinterpret_cast<const float*>(lParam), isMdiDoc(hwnd));
        return 0;
    }
    *handled = false;
    // This value is not used: both callers look at handled first and go to their own default
    // procedure.
    return 0;
}

}  // namespace

int jDocScrollStep(int code, int minimum, int maximum, int page, int pos, int track)
{
    int step;
    switch (code) {
    // Line steps are a twentieth of the page and page steps a quarter: a page of 200 gives 10 and
    // 50. The division drops the remainder, so a page below 20 gives a line step of 0.
    case SB_LINEUP: step = -(page / 20); break;
    case SB_LINEDOWN: step = page / 20; break;
    case SB_PAGEUP: step = -(page / 4); break;
    case SB_PAGEDOWN: step = page / 4; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: step = track - pos; break;
    // Codes without a step here, such as SB_ENDSCROLL, move nothing.
    default: return 0;
    }
    // Page and thumb steps stay inside the range; line steps may scroll past it.
    if (code != SB_LINEUP && code != SB_LINEDOWN) {
        if (step > 0) {
            // With a maximum of 1000, a page of 200 and position 780, a page step of 50 is cut to
            // 20. If line steps already went past the end, say to 850, room is -50 and the step
            // leads back into the range.
            int room = maximum - page - pos;
            if (step > room)
                step = room;
        } else if (step < minimum - pos) {
            // The same at the start: with minimum 0 and position 30, a step of -50 becomes -30.
            step = minimum - pos;
        }
    }
    return step;
}

const char* jDocNewFileText(void)
{
    // One buffer for all calls: the caller neither frees nor keeps it. New captions and the test
    // for untitled documents both use this text, so they agree on the same prefix.
    static char text[32];
    jStrCopyN(text, jTransText("新規図面", "IDS_CAPTION_NEWFILE"), sizeof text);
    return text;
}

int jDocIsUntitled(HWND doc)
{
    char caption[260] = "";
    if (!doc)
        return 0;
    GetWindowTextA(doc, caption, sizeof caption);
    const char* t = jDocNewFileText();
    size_t n = strlen(t);
    // Only the beginning is compared, as jDocTakeNumber puts a number after the text. An empty
    // text would match every caption and is therefore ruled out.
    return (n > 0 && strncmp(caption, t, n) == 0) ? 1 : 0;
}

// Returns a shown window or NULL. The settings in ci reach only the plain window; an MDI window
// takes its size and style from jDocGetMdiPlacement.
HWND jDocCreateWindow(HWND parent, HINSTANCE inst, BOOL bMdi, const DocCreateInfo* ci)
{
    if (!registerClasses(inst))
        return NULL;
    DocCreateInfo local;
    jDocInitCreateInfo(&local);
    if (ci)
        local = *ci;
    HWND hwnd;
    if (bMdi) {
        MdiPlacement pl;
        // parent is the MDI client here, and the placement is asked of the frame above it. If that
        // fails, Windows chooses the size.
        if (!jDocGetMdiPlacement(GetParent(parent), &pl)) {
            pl.dwStyle = 0;
            pl.nWidth = pl.nHeight = CW_USEDEFAULT;
        }
        hwnd = CreateMDIWindowA(kDocMdiClass, "New Document", pl.dwStyle, CW_USEDEFAULT, CW_USEDEFAULT, pl.nWidth,
                                pl.nHeight, parent, inst, 0);
    } else {
        // A pointer to local is enough: WM_CREATE runs inside this call, and docCreate copies the
        // record.
        hwnd = CreateWindowExA(0, kDocPlainClass, "", WS_CHILD, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, parent, NULL, inst, &local);
    }
    // When docCreate fails it destroys the window during WM_CREATE, so the handle is checked
    // before it is shown or returned.
    if (hwnd && IsWindow(hwnd))
        ShowWindow(hwnd, SW_SHOW);
    else
        hwnd = NULL;
    return hwnd;
}

HWND jDocNewWindow(HWND mdiClient)
{
    HINSTANCE inst = mdiClient ? reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(mdiClient, GWLP_HINSTANCE)) : NULL;
    return mdiClient ? jDocCreateWindow(mdiClient, inst, TRUE, NULL) : NULL;
}

void jDocTakeNumber(HWND doc)
{
    // The number is used up even without a window: if the second creation fails, the next document
    // is number 3.
    int number = g_newCounter++;
    if (doc) {
        char caption[64];
        snprintf(caption, sizeof caption, "%s%d", jDocNewFileText(), number);
        SetWindowTextA(doc, caption);
    }
}

HWND jDocNew(HWND mdiClient)
{
    HWND doc = jDocNewWindow(mdiClient);
    jDocTakeNumber(doc);  // counted also when creation failed
    return doc;
}

// Always 1, even when the user cancelled and the window is still open; the result does not tell
// whether it closed.
int jDocClose(HWND doc)
{
    SendMessageA(doc, WM_CLOSE, 0, 0);
    return 1;
}

// NULL before docCreate attached the record, after docDestroy removed it, and for windows that are
// not documents.
DocInfo* jDocGetInfo(HWND doc)
{
    return doc ? static_cast<DocInfo*>(GetPropA(doc, kDocProp)) : NULL;
}

HWND jDocGetView(HWND doc)
{
    return doc ? jWinFindChild(doc, ID_VIEW) : NULL;
}

HWND jDocGetParent(HWND doc)
{
    return GetParent(doc);
}

HGDB jDocGetGdb(HWND doc)
{
    HWND view = jDocGetView(doc);
    return view ? reinterpret_cast<HGDB>(SendMessageA(view, JM_VIEW_GETGDB, 0, 0)) : NULL;
}

// Copies the four values out; on 0 the caller's array is left as it was.
int jDocGetDataFrame(HWND doc, float out[4])
{
    DocInfo* di = jDocGetInfo(doc);
    if (!out || !di)
        return 0;
    memcpy(out, di->mmDataFrame, sizeof di->mmDataFrame);
    return 1;
}

int jDocSetDataFrame(HWND doc, const float in[4])
{
    DocInfo* di = jDocGetInfo(doc);
    if (!in || !di)
        return 0;
    memcpy(di->mmDataFrame, in, sizeof di->mmDataFrame);
    return 1;
}

void jDocInitCreateInfo(DocCreateInfo* ci)
{
    if (ci)
        ci->nParam0 = ci->nParam1 = 0;
}

// The active child decides first, then the stored MDI style, then the interface mode. On 0 nothing
// is written to out.
int jDocGetMdiPlacement(HWND frame, MdiPlacement* out)
{
    FrameInfo* fi = jFrameGetInfo(frame);
    HWND client = jFrameGetMdiClient(frame);
    if (!out || !fi || !client)
        return 0;
    RECT r;
    GetWindowRect(client, &r);
    // Five sevenths of the client window: 1400 pixels give 1000.
    out->nWidth = (r.right - r.left) * 5 / 7;
    out->nHeight = (r.bottom - r.top) * 5 / 7;
    out->dwStyle = fi->nUiMode != 0 ? WS_MAXIMIZE : 0;
    BOOL maximised = FALSE;
    HWND active = reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&maximised)));
    RECT a;
    if (active && IsWindow(active) && GetWindowRect(active, &a)) {
        // A maximised child passes on only its state. Its rectangle is that of the maximised
        // window, so the five-sevenths size stays as the normal size.
        if (maximised) {
            out->dwStyle = WS_MAXIMIZE;
        } else {
            out->dwStyle = 0;
            out->nWidth = a.right - a.left;
            out->nHeight = a.bottom - a.top;
        }
    } else if (fi->nMdiStyle == 0) {
        out->dwStyle = 0;
    } else if (fi->nMdiStyle == static_cast<int>(WS_MAXIMIZE)) {
        // Any other stored style leaves the choice made from the interface mode above.
        out->dwStyle = WS_MAXIMIZE;
    }
    return 1;
}

int jDocSendScroll(HWND doc, UINT msg, int code)
{
    if (!doc)
        return 0;
    HWND bar = jWinFindChild(doc, msg == WM_HSCROLL ? ID_DOC_HSCROLL : ID_DOC_VSCROLL);
    // Takes the same way as a click on the bar and is finished on return. If the bar is not found,
    // docScroll looks for it once more and then does nothing.
    SendMessageA(doc, msg, MAKEWPARAM(code, 0), reinterpret_cast<LPARAM>(bar));
    return 1;
}

LRESULT CALLBACK MdiChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        // No DocCreateInfo here: the creation parameter of an MDI child is the client's own
        // structure and must not be read as one.
        docCreate(hwnd, NULL);
        return 0;
    case WM_CLOSE:
        // Answered without the default procedure, which would destroy the window even after
        // Cancel.
        return docClose(hwnd);
    case JM_DOC_QUERYSAVE:
        return jDocQuerySave(hwnd);
    case WM_SETTEXT: {
        // The window menu lists the documents by caption: it is rebuilt from the new one, so
        // the list and the caption never differ (Wine's client keeps the creation title).
        LRESULT r = DefMDIChildProcA(hwnd, msg, wParam, lParam);
        HWND client = GetParent(hwnd);
        if (client && SendMessageA(client, WM_MDIREFRESHMENU, 0, 0))
            DrawMenuBar(GetParent(client));
        return r;
    }
    case WM_MDIACTIVATE:
        docActivated(hwnd, wParam, lParam);  // the frame also ends a nudge run on deactivation
        break;
    case JM_DOC_NOTIFYCHANGE:
        SendMessageA(hwnd, JM_DOC_UPDATESTATUS, 0, 0);
        break;
    case JM_DOC_RELAY: {
        // A value for another window, named by the first field of the record the view points at.
        const RelayInfo* ri = reinterpret_cast<const RelayInfo*>(lParam);
        // The record holds a pointer to the target's handle, so both the pointer and the window
        // are checked before the value is sent.
        if (ri && ri->pTarget && IsWindow(*ri->pTarget))
            SendMessageA(*ri->pTarget, JM_VIEW_RELAYED, 0, static_cast<LPARAM>(ri->dwValue));
        return 0;
    }
    case JM_DOC_SHIFTORIGIN:
        docShiftOrigin(hwnd, reinterpret_cast<const float*>(lParam));
        return 0;
    case JM_DOC_NOTIFYTOOL:
        if (HWND frame = frameOf(hwnd))
            SendMessageA(frame, msg, wParam, lParam);
        return 0;
    case JM_DOC_NOTIFYDROP: {
        const DropNotify* dn = reinterpret_cast<const DropNotify*>(lParam);
        if (!dn)
            break;
        if (dn->nCode == 0) {
            // Code 0 is a drop: files and dropped objects are taken and answered with 1, other
            // messages with 0. Code 2 goes to the frame, whose answer is returned; the remaining
            // codes reach the default procedure.
            if (dn->nMessage != WM_DROPFILES && dn->nMessage != JM_DROP_OBJECTS)
                return 0;
            docDropFiles(frameOf(hwnd), hwnd, dn->hDrop);
            return 1;
        }
        if (dn->nCode == 2) {
            HWND frame = frameOf(hwnd);
            return frame ? SendMessageA(frame, msg, wParam, lParam) : 0;
        }
        break;
    }
    default: {
        bool handled = false;
        LRESULT r = docCommon(hwnd, msg, wParam, lParam, &handled);
        if (handled)
            return r;
    }
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK DocWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE: {
        const CREATESTRUCTA* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        // The creation parameter is the settings record that jDocCreateWindow filled.
        docCreate(hwnd, cs ? static_cast<const DocCreateInfo*>(cs->lpCreateParams) : NULL);
        return 0;
    }
    // The single window keeps its origin and does not report tool changes; both messages end here.
    case JM_DOC_SHIFTORIGIN:
    case JM_DOC_NOTIFYTOOL:
        return 0;
    case JM_DOC_NOTIFYDROP: {
        // The frame hands the drop to the image inlay: it must see this window as the sender.
        if (DropNotify* dn = reinterpret_cast<DropNotify*>(lParam)) {
            dn->hSender = hwnd;
            dn->nId = static_cast<UINT>(GetDlgCtrlID(hwnd));
        }
        HWND parent = GetParent(hwnd);
        // The parent's answer goes back to the view unchanged; without a parent the drop counts as
        // not taken.
        return parent ? SendMessageA(parent, msg, wParam, lParam) : 0;
    }
    default: {
        bool handled = false;
        LRESULT r = docCommon(hwnd, msg, wParam, lParam, &handled);
        if (handled)
            return r;
    }
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}
