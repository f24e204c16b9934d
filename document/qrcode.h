// QR codes: a text or a titled URL (with an optional bookmark block) encoded with libqrencode
// and inserted as an image object of 0.6 mm per module, centred in the visible part of the view.
#pragma once

#include <windows.h>

#include "jdraw.h"

struct QrCodeInfo {
    int nKind;  // 0 text, 1 URL
    char szTitle[256];
    char szUrl[256];
    int bBookmark;
    char szText[1024];
};

enum : int {
    kQrTextMax = 1023,  // bytes of a text the symbol takes (szText with its end)
    kQrQuietZone = 4,
    kQrPixelsPerModule = 10,
    kQrPayloadMax = 2048,  // the longest URL payload with its bookmark block fits
};
constexpr float kQrModuleMm = 0.6f;

// Command 40451: 0 (the frame passes the command on).
int jQrCodeCreate(HWND frame);
int qrCodeCreateIn(HWND owner, HWND view);
// Resets the record as every command does.
void qrCodeInfoReset(QrCodeInfo* info);
// The two-page dialog on a copy of the record; 1 for OK (the record then holds the copy).
int jQrCodeDlg(HWND owner, QrCodeInfo* info);

// The payload of the record (bounded; out holds size bytes); its length, -1 for another kind.
int qrBuildPayload(const QrCodeInfo* info, char* out, int size);
// A bookmark value with ';', ':', '\' and ',' escaped by '\' (double-byte characters kept).
int qrEscapeBookmark(const char* value, char* out, int size);
// The symbol's picture: a 24-bit bitmap of (width + 8) x 10 pixels a side, rows from the top;
// *modules receives the symbol width. NULL when the payload cannot be encoded.
HDBMP qrMakeBitmap(const char* payload, int* modules);
// Inserts the picture of a payload into a view's drawing, placed and selected, in an undo step
// of that label (NULL: none); the object id or -1.
int qrInsert(HWND view, HGDB gdb, const char* payload, const char* undoLabel);
