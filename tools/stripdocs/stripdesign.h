// A strip design for trying StripRunner: a document of w x h mm holding a black rectangle 10 mm
// inside its edges, saved as a DGX file. The tool (stripdocs.cpp) writes the two that StripRunner
// is tried with by hand; StripRunner's tests and KVFRONT's hand-over test use the same design.
#pragma once

#include <string>

#include "jdraw.h"

inline bool stripDesignWrite(const std::string& path, float w, float h)
{
    DrawGDBOpenInfo info = {};
    info.nMaxObjects = 1000;
    info.nLayers = 4;
    info.fScaleX = info.fScaleY = 1.0f;
    HGDB gdb = jDrawGDBOpen(&info);
    if (!gdb)
        return false;
    ViewPaper* p = jdxGDB_GetPaper(gdb);
    p->x = p->ix = 0;
    p->y = p->iy = 0;
    p->w = p->iw = w;
    p->h = p->ih = h;
    DrawVect* v = jdxVectOpen(8);
    jVectAddPoint(v, 10, 10, DPT_START);
    jVectAddPoint(v, w - 10, 10, DPT_LINE);
    jVectAddPoint(v, w - 10, h - 10, DPT_LINE);
    jVectAddPoint(v, 10, h - 10, DPT_LINE);
    jVectSetLoop(v);
    int id = jVectCreate(gdb, v);
    jdxVectClose(v);
    jEditSetPaint(gdb, id, 0, 1);
    jEditSetColorRGB(gdb, id, RGB(0, 0, 0));
    bool ok = jFileSave(gdb, 0x10, 0, path.c_str(), -1) == 1;
    jDrawGDBClose(gdb);
    return ok;
}
