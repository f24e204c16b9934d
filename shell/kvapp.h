// Application globals and start-up of KVFRONT: instance, frame, title, edition, language,
// the mode file and the hand-over of a second start to the running program.
#pragma once

#include <windows.h>

#include <stddef.h>

#include "jtessel.h"

// Editions: title, file filters, list files, bitmaps and default colour profiles.
enum Edition {
    EDITION_PRO = 1,  // "Kavira Pro", also every value not listed
    EDITION_LT = 2,   // "Kavira Lumatune"
    EDITION_STD = 3,  // "Kavira"
    EDITION_RJ = 4,   // "Kavira III"
};

// Window class of the frame; the same text names its window property.
constexpr char kFrameClass[] = "KAVIRA30J";
// Product text the Base library must report.
constexpr char kProductName[] = "KaviraPro";
// Mode file below the program folder.
constexpr char kModeFileName[] = "ini\\KVFRONTmode.ini";
// Bytes of the mode file that are looked at.
constexpr size_t kModeFileBytes = 256;
// Longest command line a running frame takes over from a second start.
constexpr size_t kCopyDataMax = 1024;

// ---- globals ------------------------------------------------------------------------------
int jAppSetInstance(HINSTANCE instance);
HINSTANCE jAppGetInstance(void);
int jAppSetFrame(HWND frame);
HWND jAppGetFrame(void);
// Copies at most 63 characters (cut at a character boundary), always terminated; 1.
int jAppSetTitle(const char* title);
const char* jAppGetTitle(void);
// Stores the edition and sets the title by it; returns the previous edition.
int jAppSetEdition(int edition);
int jAppGetEdition(void);
// Version texts, copied bounded to size - 1 characters (nothing for a NULL buffer): the version
// ("1.03.02J"), the build code (the build date times 3) and the extra version text (empty).
int jAppGetVersion(char* out, int size);
int jAppGetBuildCode(char* out, int size);
int jAppGetVersionText(char* out, int size);
// In place: keeps the text up to its first "."; after it drops every "." and capital J
// ("1.03.02J" gives "1.0302").
int jUpdNormalizeVersion(char* text);
// The system's button-face colour, read each time.
COLORREF jAppGetFaceColor(void);
// Stores the face colour of the settings file (0xE6E6E6 until then); the previous one.
COLORREF jAppSetFaceColor(COLORREF colour);
// Sends the line to the frame's task log; 0 without a frame.
LRESULT jAppTaskLog(const char* line);
// Developer flag word, set only by the debug settings.
unsigned jAppGetDevFlags(void);
void jAppSetDevFlags(unsigned flags);
// Its "direct output only" value: the print road prints through the print device and never
// writes a hot-folder job.
constexpr unsigned kDevFlagDirectOnly = 2;
// 1 when the colour-mode name leaves colour to the printer driver.
int jColorModeIsDriver(const char* name);
// Class icon name ("IDI_APP" once WinMain has filled it).
const char* appGetIconName(void);
int appSetIconName(const char* name);
// Character index (Shift-JIS characters) of position inside text; -1 when either is NULL or
// position is not the start of a character of the text.
int mbsIndexOfChar(const unsigned char* text, const unsigned char* position);
