// Serial numbers: a type-13 object whose Dtxt record (kind 0) shows a front text, the number
// start + index x step in its format, and a back text. The settings dialog IDD_SERIAL and the
// create and edit commands.
#pragma once

#include <windows.h>

#include <stddef.h>

#include "jdraw.h"

#pragma pack(push, 1)
struct SerialTextParam {
    char szPrefix[40];  // front text, at most 39 characters
    char szSuffix[40];  // back text
    SERINFO ser;
    TextInfo ti;  // the dialog may change szFont
};
#pragma pack(pop)
static_assert(sizeof(SERINFO) == 16, "serial block");
static_assert(sizeof(TextInfo) == 2890, "text attributes");
static_assert(sizeof(SerialTextParam) == 2986 && offsetof(SerialTextParam, ser) == 80 &&
                  offsetof(SerialTextParam, ti) == 96,
              "serial parameter");

int jSerNumCreate(HWND frame);  // 40444: 0 made / no view, 1 nothing made
int jSerNumEdit(HWND frame);    // 40446: 0 edited / nothing to edit, 1 cancelled or failed
int serNumCreateIn(HWND owner, HWND view);
int serNumEditIn(HWND owner, HWND view);
// The most sheets a run of serial numbers shows: the strip window's list and StripRunner's
// copies end there.
constexpr int kSerNumRunSheets = 10000;
// How many of the first `sheets` sheets (sheet i showing start + i x step) have a number of the
// range (-2147483648 to 2147483647); the sheets after them show a mark in its place.
int serNumSheetsNumbered(const SERINFO* ser, int sheets);
// The kept settings of new serial numbers (defaults set at the first use).
SerialTextParam* serNumKept(void);

int jSerialDlg(HWND owner, HGDB gdb, SerialTextParam* param);
int jSerNumBuild(HGDB gdb, HBOX ref, int place, const SerialTextParam* param);
int jSerNumUpdate(HGDB gdb, HBOX ref, int place, const SerialTextParam* param);
