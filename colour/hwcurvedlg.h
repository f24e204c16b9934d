// The curve graph shared by the CMYK profile editor's tone page and the three tone-file
// editors: drawing, the current sample and its fields, dragging, right clicks, typed values.
#pragma once

#include <windows.h>

#include <string>

#include "hwcmyk.h"
#include "hwint.h"

struct CurveChannel {
    unsigned bit;
    COLORREF colour;
    int editId;   // value edit of the curve (0: none)
    int labelId;  // label showing the current sample's input (0: none)
};

enum { CE_PROFILE = 0, CE_TONE = 1 };

struct CurveEditor {
    HWND dlg;
    int kind;
    CmykProfile* prof;  // CE_PROFILE: the set's four curves are curve[set * 4 + c]
    int set;
    ToneCurve* tc;  // CE_TONE: curve c of the set
    int nSamples;   // 65 (inputs 4j - j/64) or 17 (inputs 16j - j/16)
    int nChannels;
    const CurveChannel* ch;
    unsigned mask;  // selected channels
    int current;    // current sample
    int dragging;
    int hitX;             // a sample is hit when |dx| < hitX and |dy| < 4
    int rightX;           // the same for a right click
    int scaleAll;         // contrast scales all 256 values (the K-correction table)
    COLORREF background;  // of the plot
    // Copy taken when a drag starts.
    uint8_t savedCurve[4][65], savedCtrl[4][65];
    short savedItems[6 * 512];
};

void ceInit(CurveEditor* ce, HWND dlg, int kind, int nSamples, int nChannels, const CurveChannel* ch);
int ceInput(const CurveEditor* ce, int j);
int ceValue(const CurveEditor* ce, int c, int j);
// Recomputes the curves from their control points (the curve rule).
void ceRecompute(CurveEditor* ce);
// Resets every curve to the identity with control points at both ends only.
void ceIdentity(CurveEditor* ce);
// Paints the plot and the two ramps, and refreshes the labels and value edits.
void cePaint(CurveEditor* ce);
void ceFields(CurveEditor* ce);
// Mouse messages of the dialog (x, y in its client area); 1 when handled.
int ceMouse(CurveEditor* ce, UINT msg, int x, int y);
// A value edit losing the focus.
void ceValueTyped(CurveEditor* ce, int channel);
// Milliseconds of the last drag step (recompute and repaint), for the speed figure.
double ceLastDragMs(void);

// Single-precision per-cent scales of the editors.
inline int cePercent(int v)
{
    return (int)((float)v * 0.39215687f + 0.5f);
}
inline int ceFromPercent(float number)
{
    int v = (int)(number * 2.55f + 0.5f);
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

// Japanese texts of the editors as UTF-16, so that they read right on any system.
int hwMessage(HWND owner, const wchar_t* text, const wchar_t* caption, UINT flags);
void hwSetCaption(HWND dlg, const wchar_t* format, const char* path);
// The folder and has-file rule of the editors: a path ending in '\' names a folder and is
// emptied; otherwise the folder is the path's folder part. Returns the has-file flag.
int hwEditorFolder(char* path, char* folder);
// A path that does not end in ext (compared without case) gets it appended; 0 when it would
// not fit.
int hwEnsureExtension(char* path, size_t size, const char* ext);
// Base's file dialog on path (mode 0 open, 1 save; -1 after Cancel). Its filter is text of the
// ANSI code page: the Japanese labels with the Japanese interface, the English ones otherwise
// (and wherever the code page cannot hold the Japanese), so that the file type reads right.
int hwFileDialog(HWND owner, int mode, char* path, const wchar_t* japanese, const char* english);
