// Pagelens: the web view of the frame's web panel.
//
// There is no browser engine on this system. The view shows what it can without one: the
// address it was asked for and, for a local page (.htm, .html, .txt), that page's text with
// the markup taken out. For everything else (a web address, an office document, a missing
// file) it shows the address with a plain note that it cannot be shown here and answers 0.
#pragma once

#include <windows.h>

#include "kvapi.h"

enum : UINT {
    JPL_SHOWPAGE = 0x9101,  // wParam const char* path or address: 1 when its text is shown, else 0
    JPL_FIRST = 0x9101,
    JPL_LAST = 0x9105,      // 0x9102-0x9105: nothing this view can do; answered 0
    JPL_GETINFO = 0x91FF,   // wParam PageLensInfo*: what is shown (for tests); 1
};

// What the view shows.
struct PageLensInfo {
    int nShown;          // 1 a page's text is shown, 0 only the address and the note
    char szAddress[260]; // the address asked for (cut at 259 bytes)
};

// The web view: a child of the panel, or NULL. The third argument is the kind of view (1).
KVAPI HWND jPAGELENS_Create(HWND parent, HINSTANCE instance, int kind);

// The page text of an HTML document (markup taken out, entities decoded, block ends as line
// breaks, blanks collapsed) written into out as CR LF lines; returns its length. Bounded by cap.
KVAPI int jPAGELENS_HtmlToText(const char* html, int len, char* out, int cap);
