// Text-menu and tool commands of the command table that live in the documents' folder: series
// texts, serial numbers, the text layout edit and QR codes. Each answers what its operation
// answers (0 lets the command go on to the default frame procedure).
#include "cmd_int.h"
#include "cmd_step.h"
#include "qrcode.h"
#include "sernum.h"
#include "sertext.h"
#include "textlay.h"

int cmdTextSeriesNew(HWND frame, UINT, WPARAM, LPARAM)
{
    return jSerTextCreate(frame);
}

int cmdTextSeriesCsv(HWND frame, UINT, WPARAM, LPARAM)
{
    return jSerTextCreateFromCsv(frame);
}

int cmdTextSeriesEdit(HWND frame, UINT, WPARAM, LPARAM)
{
    return jSerTextEdit(frame);
}

int cmdTextSerialMenu(HWND frame, UINT, WPARAM, LPARAM)
{
    return jSerTextMenu(frame);
}

int cmdTextSerialMake(HWND frame, UINT, WPARAM, LPARAM)
{
    return jSerNumCreate(frame);
}

int cmdTextSerialEdit(HWND frame, UINT, WPARAM, LPARAM)
{
    return jSerNumEdit(frame);
}

int cmdTextLayout(HWND frame, UINT, WPARAM, LPARAM)
{
    return jTextLayEdit(frame);
}

int cmdToolQrCode(HWND frame, UINT, WPARAM, LPARAM)
{
    return jQrCodeCreate(frame);
}
