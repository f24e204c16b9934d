// The document-window tests of DocExtrasTest: one frame window for every case of the suite, a
// fresh A4 document for each, and the helpers more than one subject uses.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "bmpfx.h"
#include "doccmds.h"
#include "docfile.h"
#include "docribbon.h"
#include "doctwain.h"
#include "docguides.h"
#include "docwin.h"
#include "frame.h"
#include "frameinfo.h"
#include "frametest.h"
#include "choicedlg.h"
#include "imginlay.h"
#include "jpenwork.h"
#include "jscanbridge.h"
#include "kvapp.h"
#include "ltconv.h"
#include "ruler.h"
#include "selection.h"
#include "textattr.h"
#include "trans.h"
#include "winfind.h"
#include "kvdialog.h"
#include "kvtest.h"

namespace docextras {

inline void pump()
{
    MSG m;
    while (PeekMessageA(&m, NULL, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT)
            continue;
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

// The pointer put somewhere, as the mouse does it; waits until the system reports it there.
inline void moveCursor(int x, int y)
{
    for (int i = 0; i < 100; ++i) {
        SetCursorPos(x, y);
        pump();
        POINT pt;
        if (GetCursorPos(&pt) && pt.x == x && pt.y == y)
            return;
        Sleep(10);
    }
}

class DocExtrasTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        frame_ = kvTestFrameOpen(pump);
    }
    static void TearDownTestSuite()
    {
        kvTestFrameClose(frame_, pump);
    }
    void SetUp() override
    {
        ASSERT_NE(frame_, nullptr);
        PaperInfo p = {};
        p.fWidth = 210.0f;
        p.fHeight = 297.0f;
        doc_ = jDocNewFromPaper(frame_, &p);
        pump();
        ASSERT_NE(doc_, nullptr);
        view_ = jDocGetView(doc_);
        hRuler_ = jWinFindChild(doc_, ID_DOC_HSCALE);
        vRuler_ = jWinFindChild(doc_, ID_DOC_VSCALE);
        ASSERT_NE(hRuler_, nullptr);
        ASSERT_NE(vRuler_, nullptr);
        SendMessageA(view_, JM_VIEW_SETSHOWGUIDE, 1, 0);
    }
    void TearDown() override
    {
        jWinDestroyDocuments(jFrameGetMdiClient(frame_));
        pump();
    }
    int guideCount() { return static_cast<int>(SendMessageA(view_, JM_VIEW_GETGUIDECOUNT, 0, 0)); }
    GuideInfo guide(int i)
    {
        GuideInfo g = {};
        SendMessageA(view_, JM_VIEW_GETGUIDE, i, reinterpret_cast<LPARAM>(&g));
        return g;
    }
    static ScaleInfo info(HWND ruler)
    {
        ScaleInfo si = {};
        SendMessageA(ruler, JM_SCALE_GETINFO, 0, reinterpret_cast<LPARAM>(&si));
        return si;
    }
    std::string undoLabel()
    {
        const char* t = reinterpret_cast<const char*>(SendMessageA(view_, JM_VIEW_GETUNDOLABEL, 0, 0));
        return t ? t : "";
    }
    // A press at x0 and a release at x1 on the ruler, the pointer inside it at the release
    // (or outside, below the document, when off is set), as the mouse does it.
    void rulerGesture(HWND ruler, int x0, int x1, bool off = false)
    {
        RECT rc;
        GetWindowRect(ruler, &rc);
        int y = (rc.bottom - rc.top) / 2;
        moveCursor(rc.left + x0, rc.top + y);
        SendMessageA(ruler, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x0, y));
        int yUp = off ? y + 200 : y;
        moveCursor(rc.left + x1, rc.top + yUp);
        SendMessageA(ruler, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x1, yUp));
        SendMessageA(ruler, WM_LBUTTONUP, 0, MAKELPARAM(x1, yUp));
        pump();
    }
    static inline HWND frame_;
    HWND doc_ = NULL, view_ = NULL, hRuler_ = NULL, vRuler_ = NULL;
};

using Rgba = std::array<int, 4>;

// A small 24-bit picture file, w x h pixels; every byte 0x80, or low-contrast stripes.
inline std::string bmpBytes(int w, int h, bool stripes = false)
{
    int stride = (w * 3 + 3) & ~3;
    std::string b(54 + stride * h, '\0');
    auto put32 = [&](int at, int v) { memcpy(&b[at], &v, 4); };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, static_cast<int>(b.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, w);
    put32(22, h);
    b[26] = 1;
    b[28] = 24;
    put32(38, 2835);
    put32(42, 2835);
    for (size_t i = 54; i < b.size(); ++i)
        b[i] = static_cast<char>(stripes ? 100 + (i / 3) % 40 : 0x80);
    return b;
}

// What the shell hands over for a drop of these files.
inline HDROP makeDrop(const std::vector<std::string>& paths, POINT where)
{
    size_t chars = 1;
    for (const std::string& p : paths)
        chars += p.size() + 1;
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + chars);
    DROPFILES* df = static_cast<DROPFILES*>(GlobalLock(mem));
    df->pFiles = sizeof(DROPFILES);
    df->pt = where;
    char* at = reinterpret_cast<char*>(df + 1);
    for (const std::string& p : paths) {
        memcpy(at, p.c_str(), p.size() + 1);
        at += p.size() + 1;
    }
    GlobalUnlock(mem);
    return static_cast<HDROP>(mem);
}

// An image object of w x h pixels (32-bit) at 10 mm, 1 mm a pixel, selected alone.
inline int addImage(HGDB gdb, int w, int h, const std::function<Rgba(int, int)>& pixel)
{
    HDBMP bmp = jDbmpCreate(w, h, 32, 0);
    DbmpDetail d;
    if (!bmp || !jDbmpGetDetail(bmp, &d))
        return -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgba c = pixel(x, y);
            jDIBitsSetColor(&d, x, y, c[0], c[1], c[2], c[3]);
        }
    int id = jObjBmpCreate(gdb, -1, 7, bmp);
    if (id == -1)
        return -1;
    BmpPlace* p = static_cast<BmpPlace*>(jObjGetPos(gdb, id));
    p->pt[0] = {10.0f, 10.0f};
    p->pt[1] = {10.0f, 10.0f + h};
    p->pt[2] = {10.0f + w, 10.0f + h};
    p->pt[3] = {10.0f + w, 10.0f};
    jObjBOXMinMaxReset(jObjGetBox(gdb, id));
    jObjDownFlg(gdb, -1, 0x18);
    jObjUpFlg(gdb, id, 0x08);
    return id;
}

inline std::vector<Rgba> pixelsOf(HGDB gdb, int id)
{
    std::vector<Rgba> out;
    const BmpPlace* p = static_cast<const BmpPlace*>(jObjGetPos(gdb, id));
    DbmpDetail d;
    if (!p || !jDbmpGetDetail(p->hBmp, &d))
        return out;
    for (int y = 0; y < d.nHeight; ++y)
        for (int x = 0; x < d.nWidth; ++x) {
            Rgba c = {};
            jDIBitsGetColor(&d, x, y, &c[0], &c[1], &c[2], &c[3]);
            out.push_back(c);
        }
    return out;
}

inline std::vector<int> topLevelIds(HGDB gdb)
{
    int n = 0;
    int* ids = jObjIDOpen(gdb, &n);
    n = jObjSelectByScope(gdb, n, ids, -1, 2);
    std::vector<int> out(ids, ids + (n > 0 ? n : 0));
    jObjIDClose(ids);
    return out;
}

inline std::vector<Rgba> onlyImagePixels(HGDB gdb)
{
    std::vector<int> ids = topLevelIds(gdb);
    return ids.size() == 1 ? pixelsOf(gdb, ids[0]) : std::vector<Rgba>();
}

}  // namespace docextras
