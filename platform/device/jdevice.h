// Device: printer machines, their device modules and band drawing.
#pragma once

#include <stddef.h>

#include "kvapi.h"

// A band pixel: bytes 0-3 the colour, byte 7 the kind; bytes 4-6 are not read.
enum {
    GDC_EMPTY = 0,
    GDC_CMYK = 254,  // bytes K, C, M, Y
    GDC_RGB = 255,   // bytes R, G, B, 0
};
struct GdcPixel {
    unsigned char c[4];
    unsigned char pad[3];
    unsigned char kind;
};
static_assert(sizeof(GdcPixel) == 8, "band pixels are 8 bytes");

// A rectangle in dots, right and bottom exclusive; the layout of a Win32 RECT.
struct GdcRect {
    int left, top, right, bottom;
};

// Renders one band: buffer of (r - l) x (b - t) pixels, first row = line b - 1, rows going up.
typedef int (*GdcBandFunc)(void* user, GdcPixel* buffer, int l, int t, int r, int b, int drawValue,
                           float dotsX, float dotsY);

// The drawing context handed to a device module with a print job.
struct GdcContext {
    unsigned nSize;       // sizeof(GdcContext)
    void* pUser;          // handed to pfnBand
    GdcBandFunc pfnBand;  // NULL: every band comes out as blank paper; a test may set its pattern
    float fDotsX, fDotsY; // set by jGdcSetup
    int nReserved[4];     // [0]: the drawing of jGdcSetDrawing
    int extent[4];        // the drawing in dots {left, top, right, bottom}, inclusive; all 0 = nothing
};
static_assert(offsetof(GdcContext, extent) == 36, "extent at 36");
static_assert(sizeof(GdcContext) == 52, "context record");

// A machine's paper / colour profile; file names are bare in lists, full paths in use.
struct ColorProfile {
    char szName[64];
    char szFile1[260];    // colour table of the paper
    char szFile2[260];    // calibration of the paper
    int bBuiltIn;         // built-in profiles cannot be edited or deleted
    int nColorMode;       // 254 = CMYK road, anything else RGB
    char szSepFunc[64];   // separation callback of the device module, "" = its default
    int nDrawValue;       // handed to jGdcDraw
    int nReserved[3];
};
static_assert(sizeof(ColorProfile) == 672, "profile record");

struct PrinterSettings;  // private to the device module

// One machine of the machine folder; owned by the caller.
struct MachineRecord {
    int nModel;
    char szName[64];
    char szModule[260];
    int nOne;
    int nDpiX, nDpiY;
    int bDirectUnit;
    PrinterSettings* pPrivate;
    int nSpoolMode;
    char szOutFile[260];
};
static_assert(offsetof(MachineRecord, szModule) == 68, "machine record");
static_assert(offsetof(MachineRecord, nOne) == 328, "machine record");
static_assert(offsetof(MachineRecord, pPrivate) == 344, "machine record");
static_assert(offsetof(MachineRecord, szOutFile) == 352, "machine record");
static_assert(sizeof(MachineRecord) == 612, "machine record");

// A print job handed to a device module: the drawing context it pulls its bands from, the
// machine, and the caller's progress and continue callbacks (continue: 1 = go on).
struct PrintJob {
    int lUser;
    char szDocName[64];
    GdcContext* pContext;
    MachineRecord* pMachine;
    int (*pfnOpenProgress)(int lUser);
    void (*pfnCloseProgress)(int handle);
    int nUnused;
    void (*pfnProgress)(int handle, int position, const char* text);
    int (*pfnContinue)(int handle);
};
static_assert(offsetof(PrintJob, szDocName) == 4, "job record");
static_assert(offsetof(PrintJob, pContext) == 68, "job record");
static_assert(offsetof(PrintJob, pMachine) == 72, "job record");
static_assert(offsetof(PrintJob, pfnOpenProgress) == 76, "job record");
static_assert(offsetof(PrintJob, pfnCloseProgress) == 80, "job record");
static_assert(offsetof(PrintJob, pfnProgress) == 88, "job record");
static_assert(offsetof(PrintJob, pfnContinue) == 92, "job record");
static_assert(sizeof(PrintJob) == 96, "job record");

// A machine that is a Windows printer rather than a device module's model: no module, the
// printer's name in szOutFile. The machine folder lists one for every installed printer.
enum { MCN_MODEL_WINPRINTER = 0x5750 };

struct LinkProfile;  // the colour engine's link
typedef int (*SepFunc)(int v[4]);

// Band drawing: later bands render at the scale set here.
KVAPI int jGdcSetup(GdcContext* context, float dotsX, float dotsY);
// Fills buffer with (r - l) x (b - t) pixels, first row = line b - 1, rows going up.
KVAPI int jGdcDraw(GdcContext* context, GdcPixel* buffer, GdcRect rect, int drawValue);

// The print job's drawing: the drawing database gdb (the drawing library's handle), its print
// area in mm {left, top, right, bottom} with y up. Page dots then count from the area's left and
// top edges, rightwards and downwards; the extent follows the scale of jGdcSetup. The context
// renders through the drawing library until jGdcEndDrawing.
KVAPI int jGdcSetDrawing(GdcContext* context, void* gdb, float left, float top, float right, float bottom);
KVAPI int jGdcEndDrawing(GdcContext* context);

// Colour profiles and their lists (.cpf, at most 50 a list).
KVAPI int jColorProfileInit(ColorProfile* profile);
KVAPI int jColorLoadProfiles(const char* path, ColorProfile* profiles, int max);
KVAPI int jColorSaveProfiles(const char* path, const ColorProfile* profiles, int count);
KVAPI int jColorProfileDlg(void* owner, ColorProfile* profile);
// Profile keys in the current directory of a settings handle.
KVAPI int jColorReadCpfParam(void* regs, ColorProfile* profile);
KVAPI int jColorWriteCpfParam(void* regs, const ColorProfile* profile);
// Colour transform of a profile through a separation callback, the paper's colour table
// (szFile1) and calibration (szFile2) applied when named; 0 on failure.
KVAPI LinkProfile* jColorCmsSetupEx(const ColorProfile* profile, SepFunc separation);
KVAPI int jColorCmsRelease(LinkProfile* transform);
// Why the last jColorCmsSetupEx failed, and the file it could not read (file may be NULL).
enum { CMS_ERROR_NONE = 0, CMS_ERROR_TABLE = 1, CMS_ERROR_CALIBRATION = 2, CMS_ERROR_MEMORY = 3 };
KVAPI int jColorCmsGetError(char file[260]);

// Machine records in the current directory of a settings handle.
KVAPI int jPdeviceWriteMachineParam(const MachineRecord* machine, void* regs);
KVAPI int jPdeviceReadMachineParam(MachineRecord* machine, void* regs);
// Machine calls, led to the device module named in szModule.
KVAPI int jPdeviceLoadMachine(MachineRecord* machine);
KVAPI int jPdeviceOpenMachine(MachineRecord* machine);
KVAPI int jPdeviceSetupParam(MachineRecord* machine, void* regs);
KVAPI int jPdeviceSaveMachine(MachineRecord* machine);
KVAPI int jPdeviceCloseMachine(MachineRecord* machine);
KVAPI int jPdeviceIsWinPrinter(const MachineRecord* machine);
// The machine's set-up dialog (the module's jPrintSetupMachine on an opened machine); 1 when the
// settings changed and were saved, 0 when cancelled or the module has none (see SetupEnable).
KVAPI int jPdeviceSetupMachine(MachineRecord* machine, void* owner);
KVAPI int jPdeviceSetupEnable(const MachineRecord* machine);
// Device (spooler printer) and port of the machine; 1 when at least one is known.
KVAPI int jPdeviceGetPort(MachineRecord* machine, char device[260], char port[260]);
// A job's calls, led to the machine's module (calling order: Setup, StartDoc, per page
// StartPage, DrawPage once or more, EndPage, then EndDoc).
KVAPI int jPdeviceSetup(PrintJob* job);
KVAPI int jPdeviceStartDoc(PrintJob* job);
KVAPI int jPdeviceStartPage(PrintJob* job, float x0, float y0, float x1, float y1);
KVAPI int jPdeviceDrawPage(PrintJob* job, float x0, float y0, float x1, float y1);
KVAPI int jPdeviceEndPage(PrintJob* job, int abort);
KVAPI int jPdeviceEndDoc(PrintJob* job);
