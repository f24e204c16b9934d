// Application globals: one set per process, reached through accessors.
#include <string.h>

#include "jbase.h"
#include "kvapp.h"
#include "kvids.h"
#include "trans.h"

namespace {

HINSTANCE g_instance;
HWND g_frame;
// Empty until a title or an edition is set, although g_edition already starts as EDITION_PRO.
char g_title[64];
int g_edition = EDITION_PRO;
char g_iconName[32];
unsigned g_devFlags;
COLORREF g_faceColor = 0xE6E6E6;  // the settings file's face colour; nothing reads it back

// The default branch serves EDITION_PRO and any unknown number.
const char* editionTitle(int edition)
{
    switch (edition) {
    case EDITION_LT:
        return "Kavira Lumatune";
    case EDITION_STD:
        return "Kavira";
    case EDITION_RJ:
        return "Kavira III";
    default:
        return "Kavira Pro";
    }
}

}  // namespace

int jAppSetInstance(HINSTANCE instance)
{
    g_instance = instance;
    return 1;
}

HINSTANCE jAppGetInstance(void)
{
    return g_instance;
}

int jAppSetFrame(HWND frame)
{
    g_frame = frame;
    return 1;
}

HWND jAppGetFrame(void)
{
    return g_frame;
}

int jAppSetTitle(const char* title)
{
    // Never split a double-byte character at the cut.
    jStrCopyBounded(g_title, sizeof g_title, title);
    return 1;
}

const char* jAppGetTitle(void)
{
    return g_title;
}

// Also replaces the title, so a title of one's own must be set after the edition. Returns the
// edition that was set before.
int jAppSetEdition(int edition)
{
    int previous = g_edition;
    g_edition = edition;
    jAppSetTitle(editionTitle(edition));
    return previous;
}

int jAppGetEdition(void)
{
    return g_edition;
}

// Asks the system at each call; a colour stored by jAppSetFaceColor has no effect here.
COLORREF jAppGetFaceColor(void)
{
    return GetSysColor(COLOR_BTNFACE);
}

COLORREF jAppSetFaceColor(COLORREF colour)
{
    const COLORREF previous = g_faceColor;
    g_faceColor = colour;
    return previous;
}

// Waits until the frame has handled the message, so line need only stay valid during the call.
// Without a frame the line is dropped and 0 returned.
LRESULT jAppTaskLog(const char* line)
{
    if (!g_frame)
        return 0;
    return SendMessageA(g_frame, JM_TASKLOG, 0, reinterpret_cast<LPARAM>(line));
}

unsigned jAppGetDevFlags(void)
{
    return g_devFlags;
}

void jAppSetDevFlags(unsigned flags)
{
    g_devFlags = flags;
}

// The translated driver text may stand anywhere in the name, while the other name must match
// exactly.
int jColorModeIsDriver(const char* name)
{
    if (!name)
        return 0;
    if (strstr(name, jTransText("ﾌﾟﾘﾝﾀﾄﾞﾗｲﾊﾞ", "")))
        return 1;
    return strcmp(name, "Ostara color") == 0 ? 1 : 0;
}

const char* appGetIconName(void)
{
    return g_iconName;
}

int appSetIconName(const char* name)
{
    lstrcpynA(g_iconName, name ? name : "", sizeof g_iconName);
    return 1;
}

// Counts characters, not bytes: after one double-byte character, text + 2 has index 1. A position
// on a trail byte, on the terminator or outside the text gives -1.
int mbsIndexOfChar(const unsigned char* text, const unsigned char* position)
{
    if (!text || !position)
        return -1;
    int index = 0;
    for (const unsigned char* p = text; *p; ++index) {
        if (p == position)
            return index;
        // A lead byte right before the terminator counts as one byte, so the walk cannot step over
        // the end.
        p += (jStrIsLead(*p) && p[1]) ? 2 : 1;
    }
    return -1;
}
