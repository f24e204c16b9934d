// RJR50: the Rolljet roll-printer device module.
//
// Loaded from the machine folder by the device and drawing libraries; drives the three models
// of the family through the jPrint interface: machines and their settings, print jobs rendered
// in bands, converted, halftoned and written as the printer's command stream.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "jdevice.h"
#include "kvapi.h"

// One row of the model table.
struct ModelEntry {
    char szClass[64];      // model class, also the machine name of enumeration
    int nModel;            // the row's index
    int nDefRes;           // index of the default resolution
    int res[3][2];         // {x, y} dots per inch; x 0 ends the list
    int nInk;              // INKNUM
    char szCpf[32];        // the model's profile list in the module folder
    ColorProfile prof[50]; // bare file names
    int nProf;
};

enum { RJ_MODEL_COUNT = 3, RJ_MODEL_ROOM = 5, RJ_MAX_PROFILES = 50 };

struct LinkProfile;
struct RjPool;
struct RjInkMemo;

enum { RJ_MAX_WORKERS = 4 };  // threads of one page's screened lines, the caller's included

// Page buffers of a job (halftoning state of one page).
struct RjPage {
    int width, height;          // page in dots
    int dither, matSize;
    short* grey;                // two ink amounts a pixel: even lines, odd lines
    unsigned char* dots;        // (width + 7) / 8 bytes, leftmost dot in the top bit
    unsigned char* runs;        // a raster line: its 5 command bytes, then the packed dots (two a dot-line byte)
    int* matrix;                // matSize x matSize thresholds (screens)
    short* err;                 // width + 2 error entries (diffusion)
    int carry;
    signed char* noise;         // 4,199 values -64 to 64
    int noisePos;
    int stripes;                // pieces of a screened line (rjPageStripes)
    RjPool* pool;               // their helper threads, NULL for none
    int rowThreads;             // threads the rows of a band are to have (made on first use)
};

// The module's private settings of an open machine (MachineRecord.pPrivate).
struct PrinterSettings {
    int dpiX, dpiY;   // DPI_X, DPI_Y
    int dither;       // DITHER: 0 error diffusion, 1-8 screens
    int matSize;      // MATSIZE: 8-60, step 4
    int angle;        // ANGLE: 0-90, step 15
    int style;        // STYLE: 0 standard, 1 margin cut
    int noGap;        // NOGAP
    int cut;          // CUT
    int edge;         // EDGE: 0 one cut a page, 1 two a page, 2 two a document
    int cutPoint;     // CPOINT
    int ovAdjX;       // OVADJ_X 0-16
    int ovAdjY;       // OVADJ_Y 0-8
    int cpn;          // CPN
    ColorProfile cpf; // COLORPF
    char szVrDev[260];
    char szPort[260];
    int nMode;        // MODE
    int nBSize;       // BSIZE
    char szTemp[260]; // TEMP
    // The running job.
    void* hSpool;
    int bJob;
    RjPage page;
    int bPage;            // page buffers allocated
    LinkProfile* transform;
    int hProgress;
    int rect[4];          // page in dots {x0, y0, x1, y1}
    int nLine;            // raster lines of the page, lead lines included
    int nPage;            // pages of the document
    int bFailed;          // a write of the job failed: its stream is not whole
    RjInkMemo* memo;      // ink amounts of the job's transform a colour, made with its first band
};

typedef void (*EnumMachineFn)(MachineRecord* machine);

// Machines and settings.
KVAPI int jPrintEnumMachine(EnumMachineFn callback);
KVAPI int jPrintOpenMachine(MachineRecord* machine);
KVAPI int jPrintCloseMachine(MachineRecord* machine);
KVAPI int jPrintSaveMachine(MachineRecord* machine);
KVAPI int jPrintLoadMachine(MachineRecord* machine);
KVAPI int jPrintGetPort(MachineRecord* machine, char device[260], char port[260]);
KVAPI int jPrintSetPort(MachineRecord* machine, const char* device, const char* port);
// A first argument below 0x10000 is a model index, else a MachineRecord*.
KVAPI int jPrintGetCpfPath(uintptr_t modelOrMachine, char out[260]);
KVAPI ColorProfile jPrintGetCpf(MachineRecord* machine);
KVAPI int jPrintSetCpf(MachineRecord* machine, ColorProfile profile);
KVAPI int jPrintGetMcnClassName(MachineRecord* machine, char out[64]);
KVAPI int jPrintSetupParam(MachineRecord* machine, void* param);
KVAPI int jPrintGetParam(MachineRecord* machine, void* regs);
// The set-up dialog of an open machine on a copy; on OK (result 1) the edited copy replaces
// the caller's record. 0 when the machine is not open.
KVAPI int jPrintSetupMachine(MachineRecord* machine, void* owner);

// Jobs; page units are millimetres unless the machine says otherwise.
KVAPI int jPrintSetup(PrintJob* job);
KVAPI int jPrintStartDoc(PrintJob* job);
KVAPI int jPrintStartPage(PrintJob* job, float x0, float y0, float x1, float y1);
KVAPI int jPrintDrawPage(PrintJob* job, float x0, float y0, float x1, float y1);
KVAPI int jPrintEndPage(PrintJob* job, int abort);
KVAPI int jPrintEndDoc(PrintJob* job);

// Colour transform of a profile, and the two separation callbacks it may name.
KVAPI LinkProfile* jPrintCmsSetup(const ColorProfile* profile);
// v = {R, G, B, K} on the sixteen-fold scale in, {C, M, Y, K} out.
KVAPI int RgbToCmykFunc16(int v[4]);
KVAPI int RgbToCmykFunc16_80(int v[4]);
