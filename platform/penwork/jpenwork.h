// Penwork: the document view control. A child window that owns one drawing database (objects,
// layers, guides, undo history), shows it and lets the user edit it with mouse and keyboard.
// Its host talks to it with the JM_VIEW_* messages and hears from it by JM_DOC_* (jviewmsg.h).
#pragma once

#include <windows.h>

#include "jdraw.h"
#include "jviewmsg.h"
#include "kvapi.h"

#pragma pack(push, 1)

// Creation record of jCreatePenwork.
typedef struct PenworkCreate {
    HINSTANCE hInst;
    HWND hParent;
    float fViewScale;  // 1.0, or 2.0 for the fine display quality
    DWORD dwReserved;  // 0
} PenworkCreate;

// JM_DOC_NOTIFYDROP record (on the view's stack for the call).
typedef struct DropNotify {
    HWND hSender;
    UINT nId;
    UINT nCode;     // 0 files, 2 another kind
    UINT nMessage;  // WM_DROPFILES (0x233) or JM_DROP_OBJECTS
    HDROP hDrop;
} DropNotify;

// JM_DOC_RELAY record: pTarget points at a record whose first field is the target window.
typedef struct RelayInfo {
    const HWND* pTarget;
    DWORD dwValue;
} RelayInfo;

// JM_VIEW_FINDGUIDE record.
typedef struct GuideFind {
    int nKind;
    float fPos;
    int nIndex;  // sent -1, answered with the guide's index
} GuideFind;

// JM_VIEW_NUDGE offset: one step per unit, y upwards.
typedef struct NudgeOffset {
    int dx;
    int dy;
} NudgeOffset;

// JM_VIEW_GETTOOL answer: {JM_VIEW_ENDINPUT while a tool other than selection is on, 0, tool}.
typedef struct ViewToolRecord {
    int nState;
    int nReserved;
    int nTool;
} ViewToolRecord;

// JM_VIEW_SAVEFILE record (zero-filled by the caller).
typedef struct ViewSaveInfo {
    DWORD dwKindLo, dwKindHi;  // file kind, low half first
    char reserved[260];
    char szPath[260];  // @0x10C
    int nMinusOne;     // @0x210: -1
    int nZero;         // @0x214: 0
} ViewSaveInfo;

#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(PenworkCreate) == 16, "creation record");
static_assert(sizeof(DropNotify) == 20, "drop record");
static_assert(sizeof(RelayInfo) == 8, "relay record");
static_assert(sizeof(GuideFind) == 12, "guide-find record");
static_assert(sizeof(NudgeOffset) == 8, "nudge record");
static_assert(sizeof(ViewToolRecord) == 12, "tool record");
static_assert(sizeof(ViewSaveInfo) == 536 && offsetof(ViewSaveInfo, szPath) == 0x10C &&
                  offsetof(ViewSaveInfo, nMinusOne) == 0x210,
              "save record");
static_assert(sizeof(ViewRecord) == 64 && offsetof(ViewRecord, fScaleX) == 0x10 &&
                  offsetof(ViewRecord, fOriginX) == 0x18 && offsetof(ViewRecord, crBack) == 0x30,
              "view record");
static_assert(sizeof(ViewPaper) == 42, "view paper");
static_assert(sizeof(GridInfo) == 28 && offsetof(GridInfo, fSpaceX) == 8 && offsetof(GridInfo, cr) == 0x10 &&
                  offsetof(GridInfo, dwStyle) == 0x18,
              "grid record");
static_assert(sizeof(GuideStyle) == 8, "guide style");
static_assert(sizeof(GuideInfo) == 6, "guide record");
static_assert(sizeof(ResizeOptions) == 12, "resize options");
static_assert(sizeof(LayerRow) == 66, "layer row");
static_assert(sizeof(PAINTINFO) == 2792 && offsetof(PAINTINFO, fill) == 0x76, "paint record");
#endif

// Window class of the view.
#define PENWORK_CLASS "VELLO_PENWORK"

// Creates the view as a child of rec->hParent (hidden until the host shows it; the host sets
// the control id). Its HWND, or NULL.
KVAPI HWND jCreatePenwork(const PenworkCreate* rec);
// Hands the frame window to the library (owner of its dialogs).
KVAPI int jDC_SetWnd(HWND hFrame);
// Copies the label of an object onto the object that replaces it.
KVAPI int jDC_BoxLabelCopy(HBOX newBox, HBOX oldBox);

// Recording mode for callers' tests: jPenworkTestRecord(1) clears the log and records one line
// per view message to any view ("JM_VIEW_BEGINUNDO \"label\"", "JM_VIEW_NUDGE 0 1",
// "JM_VIEW_DELETE 0x0 0x0"); 0 stops. jPenworkTestLog copies the log (cut to the buffer) and
// returns its full length.
KVAPI int jPenworkTestRecord(int on);
KVAPI int jPenworkTestLog(char* out, int size);
