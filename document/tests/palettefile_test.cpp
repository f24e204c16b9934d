// Colour-list palette files and the machine combo box.
#include <gtest/gtest.h>

#include <windows.h>

#include <string.h>

#include <string>

#include "jdevice.h"
#include "jdraw.h"
#include "jdrawpaper.h"
#include "jdrawpdev.h"
#include "jtessel.h"
#include "kvtest.h"
#include "machinelist.h"
#include "palettefile.h"

namespace {

std::string narrow(const std::wstring& w)
{
    char buf[MAX_PATH];
    WideCharToMultiByte(CP_ACP, 0, w.c_str(), -1, buf, sizeof buf, NULL, NULL);
    return buf;
}

std::string tempFile(const char* name, const std::string& bytes)
{
    std::string path = narrow(kvTempDir()) + "\\" + name;
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    DWORD put = 0;
    WriteFile(h, bytes.data(), (DWORD)bytes.size(), &put, NULL);
    CloseHandle(h);
    return path;
}

TEST(PaletteFile, ColourLines)
{
    std::string path = tempFile("a.pal",
        "kind,alpha,c,m,y,k,name,spot,gray\r\n"
        "1,255,10,20,30,40,Cyan-ish,1,77\r\n"
        "0,128,255,128,1,999,\"Red, light\",0,12\r\n"
        "1,0,1,2,3,4,eight fields,0\r\n"
        "10,0,1,2,3,4,two chars,0,0\r\n"
        "x,0,300,-1,abc,0,wrapped,0,0,extra\r\n");
    HDPALETTE pal = jPalFileLoad(path.c_str());
    ASSERT_TRUE(pal != NULL);
    ASSERT_EQ(3, jPaletteGetNum(pal));
    const Cref2* c = jPaletteGetItem(pal, 0);
    EXPECT_EQ(1, jCref2GetFlg(c));
    EXPECT_EQ(0x0A141E28u, jCref2GetCMYK(c));
    EXPECT_STREQ("Cyan-ish", jCref2GetName(c));
    EXPECT_EQ(1, jCref2GetSpFlg(c));
    c = jPaletteGetItem(pal, 1);
    EXPECT_EQ(0, jCref2GetFlg(c));
    EXPECT_EQ(0x0180FFu, jCref2GetRGB(c));
    EXPECT_STREQ("Red, light", jCref2GetName(c));  // field 7, field 6 unread
    c = jPaletteGetItem(pal, 2);
    EXPECT_EQ((DWORD)(300 & 0xFF) | 0xFF00u, jCref2GetRGB(c));  // low eight bits; "abc" is 0
    jPaletteClose(pal);

    HDPALETTE header = jPalFileLoad(tempFile("h.pal", "header only\r\n").c_str());
    ASSERT_TRUE(header != NULL);
    EXPECT_EQ(0, jPaletteGetNum(header));
    jPaletteClose(header);
    EXPECT_EQ(NULL, jPalFileLoad(tempFile("e.pal", "").c_str()));
    EXPECT_EQ(NULL, jPalFileLoad((narrow(kvTempDir()) + "\\missing.pal").c_str()));
}

TEST(PaletteFile, SetFromList)
{
    HDPALETTE src = jPalFileLoad(tempFile("b.pal", "h\r\n0,0,1,2,3,0,a,0,0\r\n0,0,4,5,6,0,b,0,0\r\n").c_str());
    ASSERT_TRUE(src != NULL);
    HDPALETTE dst = jPaletteOpen();
    Cref2 c;
    jCref2Init(&c);
    for (int i = 0; i < 5; ++i)
        jPaletteSetItem(dst, -1, &c);
    jPalSetFromList(dst, src);
    ASSERT_EQ(2, jPaletteGetNum(dst));
    EXPECT_STREQ("b", jCref2GetName(jPaletteGetItem(dst, 1)));
    jPalSetFromList(dst, NULL);
    EXPECT_EQ(2, jPaletteGetNum(dst));
    jPaletteClose(dst);
    jPaletteClose(src);
}

MachineRecord machine(const char* name)
{
    MachineRecord m = {};
    strcpy(m.szName, name);
    m.nOne = 1;
    return m;
}

TEST(MachineCombo, ExclusionsItemDataAndSelection)
{
    std::string folder = narrow(kvTempDir()) + "\\printer";
    CreateDirectoryA(folder.c_str(), NULL);
    HMCNDIR dir = jdxPdevMcnOpenDir(folder.c_str(), PDEV_MCN_MODULES);
    ASSERT_TRUE(dir != NULL);
    for (const char* n : {"Rolljet 50", "Hidden", "Inkjet", "Rolljet 80"}) {
        MachineRecord m = machine(n);
        jdxPdevMcnAdd(dir, &m);
    }
    HTLN a = jmtTLN_Open();
    HTLN b = jmtTLN_Open();
    jmtTLN_SetText(a, -1, "Inkjet");
    jmtTLN_SetText(b, -1, "Hidden");
    HWND combo = CreateWindowA("COMBOBOX", "", CBS_DROPDOWNLIST | WS_POPUP, 0, 0, 200, 200, NULL, NULL, NULL, NULL);
    ASSERT_TRUE(combo != NULL);

    jMcnFillCombo(combo, dir, a, b, "Rolljet 80");
    ASSERT_EQ(2, SendMessageA(combo, CB_GETCOUNT, 0, 0));
    LRESULT sel = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    char text[64];
    SendMessageA(combo, CB_GETLBTEXT, (WPARAM)sel, (LPARAM)text);
    EXPECT_STREQ("Rolljet 80", text);
    EXPECT_EQ(3, SendMessageA(combo, CB_GETITEMDATA, (WPARAM)sel, 0));  // index in the folder

    jMcnFillCombo(combo, dir, a, b, "rolljet 80");  // exact names only: the first item
    EXPECT_EQ(0, SendMessageA(combo, CB_GETCURSEL, 0, 0));

    jmtTLN_SetText(a, -1, "Rolljet 50");
    jmtTLN_SetText(b, -1, "Rolljet 80");
    jMcnFillCombo(combo, dir, a, b, "Rolljet 80");
    EXPECT_EQ(0, SendMessageA(combo, CB_GETCOUNT, 0, 0));
    EXPECT_EQ(CB_ERR, SendMessageA(combo, CB_GETCURSEL, 0, 0));

    EXPECT_EQ(1, mcnNameInList(a, "Inkjet"));
    EXPECT_EQ(0, mcnNameInList(a, "inkjet"));
    EXPECT_EQ(0, mcnNameInList(NULL, "Inkjet"));

    McnInfo info = {};
    info.nSize = 71;
    EXPECT_EQ(0, jdxPdevMcnGetInfo(dir, 0, &info));  // the size word must be 72
    info.nSize = 72;
    EXPECT_EQ(1, jdxPdevMcnGetInfo(dir, 0, &info));
    EXPECT_STREQ("Rolljet 50", info.szName);
    EXPECT_EQ(NULL, jdxPdevMcnOpenDir((folder + "\\none").c_str(), 7));

    DestroyWindow(combo);
    jmtTLN_Close(a);
    jmtTLN_Close(b);
    jdxPdevMcnClose(dir);
}

}  // namespace

namespace {

struct Srun {
    STRIPRUN sr;
    unsigned char* bytes;
    // A run of copies over a roll of that width with margins of that size on both sides.
    Srun(int copies, float width, float gx, float gy, float margin = 0)
    {
        memset(&sr, 0, sizeof sr);
        sr.nCopies = copies;
        sr.fRollWidth = width;
        sr.fSpaceX = gx;
        sr.fSpaceY = gy;
        sr.f17[0] = sr.f17[1] = margin;
        bytes = reinterpret_cast<unsigned char*>(&sr);
    }
};

TEST(StripRunPreview, CopiesInRowsAndColumns)
{
    EXPECT_EQ(2, srunCopiesPerRow(100, 40, 10));   // 40 + 10 + 40
    EXPECT_EQ(1, srunCopiesPerRow(89, 40, 10));
    EXPECT_EQ(0, srunCopiesPerRow(30, 40, 10));
    EXPECT_EQ(0, srunCopiesPerRow(100, 0, 10));

    // A 120 mm roll with 10 mm margins: 100 mm to lay the copies on, from 10 mm in.
    Srun five(5, 120, 10, 5, 10);
    DPOINT off[10];
    ASSERT_EQ(5, srunPreviewLayout(five.bytes, 40, 20, off, 10));
    // Two a row: three rows, the last holding one copy; the first after the left margin.
    const float xs[] = {10, 60, 10, 60, 10}, ys[] = {0, 0, 25, 25, 50};
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_FLOAT_EQ(xs[k], off[k].x);
        EXPECT_FLOAT_EQ(ys[k], off[k].y);
    }
    // The margins are no room for copies: two would fit the raw 100 mm, one fits its 80 mm, as
    // the print lays them.
    Srun margins(3, 100, 10, 5, 10);
    ASSERT_EQ(3, srunPreviewLayout(margins.bytes, 40, 20, off, 10));
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_FLOAT_EQ(10, off[k].x);
        EXPECT_FLOAT_EQ(25.0f * k, off[k].y);
    }
    // Crop marks: their 10 mm of room before the first copy across and down, and at least 20 mm
    // between copies.
    Srun crop(3, 120, 10, 5, 10);
    crop.sr.nCrop = 0x20;
    ASSERT_EQ(3, srunPreviewLayout(crop.bytes, 30, 20, off, 10));
    const float cx[] = {20, 70, 20}, cy[] = {10, 10, 50};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_FLOAT_EQ(cx[k], off[k].x);
        EXPECT_FLOAT_EQ(cy[k], off[k].y);
    }
    // How far they reach: to the far crop-mark room of the widest row and of the last row, or
    // of the one row a page holds when the run prints page by page.
    float across = 0, along = 0;
    EXPECT_EQ(3, srunLayoutExtent(crop.bytes, 30, 20, &across, &along));
    EXPECT_FLOAT_EQ(20 + 50 + 30 + 10, across);
    EXPECT_FLOAT_EQ(10 + 40 + 20 + 10, along);
    crop.sr.dwFlags = (crop.sr.dwFlags & ~0xF0) | 0x20;
    EXPECT_EQ(3, srunLayoutExtent(crop.bytes, 30, 20, &across, &along));
    EXPECT_FLOAT_EQ(10 + 20 + 10, along);
    EXPECT_EQ(1, jStripRunChk(jSrunGetSrunWidth(&margins.sr), 40, 10));
    Srun narrow(5, 30, 10, 5);
    EXPECT_EQ(0, srunPreviewLayout(narrow.bytes, 40, 20, off, 10));  // nothing of the image
    EXPECT_EQ(0, srunLayoutExtent(narrow.bytes, 40, 20, &across, &along));
    EXPECT_FLOAT_EQ(40, across) << "the one copy shown past the roll's edge";
    EXPECT_FLOAT_EQ(20, along);

    // Objects other than images are left to the view.
    DrawObjRec rec = {};
    rec.wType = 1;
    DrawCtx ctx = {};
    EXPECT_EQ(0, SrunPreviewDrawProc(&ctx, &rec, five.bytes));
    EXPECT_EQ(0, SrunPreviewDrawProc(&ctx, &rec, NULL));
}

}  // namespace
