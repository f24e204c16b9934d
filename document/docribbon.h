// The ribbon preview drawing of a document (command 40358): the view hands every object
// flagged 0x20 to DocObjDrawProc, which draws what the two ribbons alone would print.
#pragma once

#include <windows.h>

#include "jdraw.h"

struct DocInfo;
struct RibbonState;

// 1 when it drew the object (kinds 1 to 3); 0 for other kinds or without user data.
int __cdecl DocObjDrawProc(DrawCtx* ctx, DrawObjRec* obj, void* user);
// A vector object: spot-colour fills and lines drawn, others blanked to the paper. 1 when drawn;
// 0 when a record, the frame record or the database is missing or the points are 100,000 or
// more; 1 at once for no points.
int docDrawSpotColor(DrawCtx* ctx, DrawVect* vect, DocInfo* di);
// A placed image painted white over its four corners. 1.
int docDrawPolygon(DrawCtx* ctx, const BmpPlace* corners);
// 1 when the name is not empty and equals the long name of cassette A's or B's ribbon.
int docIsSpotColorName(const RibbonState* rs, const char* name);
