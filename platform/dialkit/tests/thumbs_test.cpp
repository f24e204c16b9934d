// The thumbnail browser: which files it lists, thumbnails from the file previews, plain tiles
// for files no reader shows, the selection read back, the open notification, and a folder of
// 200 files filling in while the window keeps answering.
#include <windows.h>
#include <commctrl.h>
#include <wincodec.h>

#include <gtest/gtest.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "jdialkit.h"
#include "jdraw.h"
#include "kvtest.h"

namespace {

// Path from the last open notification. It is cleared before the double click so that an older
// path can't satisfy the check.
std::string g_opened;

// The path is copied out because the record lives on notifyOpen's stack only while the message is
// being sent. The list's custom-draw WM_NOTIFY, passed on by the browser, falls through to
// DefWindowProcA, whose 0 asks for normal drawing.
LRESULT CALLBACK ownerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == JDBW_CTLNOTIFY) {
        const DbwOpenFile* r = reinterpret_cast<const DbwOpenFile*>(lParam);
        if (r->hdr.code == 1)
            g_opened = r->szPath;
        return 1;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

HWND makeOwner()
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ownerProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "DbwTestOwner";
    RegisterClassA(&wc);
    return CreateWindowExA(0, "DbwTestOwner", "thumbs", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                           nullptr, wc.hInstance, nullptr);
}

// A folder that already exists is used as it is. The tests check file counts for the whole folder,
// so each one uses a name of its own.
std::string tempFolder(const char* name)
{
    char dir[MAX_PATH * 2];
    WideCharToMultiByte(CP_ACP, 0, kvTempDir().c_str(), -1, dir, sizeof dir, nullptr, nullptr);
    std::string f = std::string(dir) + "\\" + name;
    CreateDirectoryA(f.c_str(), nullptr);
    return f;
}

// A 64 x 48 PNG, red on the left and blue on the right, through WIC.
bool writePng(const std::string& path)
{
    // WIC objects are made through COM, which must be initialised on this thread first. A repeated
    // call in the same mode succeeds with S_FALSE, so its result isn't needed.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IWICImagingFactory* f = nullptr;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void**>(&f))))
        return false;
    // Four bytes a pixel: a row is 64 * 4 = 256 bytes and the picture 256 * 48 = 12288.
    const UINT w = 64, h = 48, stride = w * 4;
    std::vector<BYTE> px(size_t(stride) * h);
    for (UINT y = 0; y < h; ++y)
        for (UINT x = 0; x < w; ++x) {
            // Byte order is blue, green, red, alpha. Columns 0 to 31 are red and 32 to 63 blue,
            // all opaque.
            BYTE* p = &px[size_t(y) * stride + x * 4];
            p[0] = x < w / 2 ? 0 : 255;
            p[1] = 0;
            p[2] = x < w / 2 ? 255 : 0;
            p[3] = 255;
        }
    wchar_t wpath[MAX_PATH * 2];
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wpath, MAX_PATH * 2);
    IWICStream* s = nullptr;
    IWICBitmapEncoder* e = nullptr;
    IWICBitmapFrameEncode* fr = nullptr;
    WICPixelFormatGUID fmt = GUID_WICPixelFormat32bppBGRA;
    // The order is the one WIC requires: stream, encoder, frame, then size and format before
    // pixels, and the frame committed before the encoder. The first failure ends the chain and
    // leaves the later pointers null, which is why the releases below test them.
    bool ok = SUCCEEDED(f->CreateStream(&s)) && SUCCEEDED(s->InitializeFromFilename(wpath, GENERIC_WRITE)) &&
              SUCCEEDED(f->CreateEncoder(GUID_ContainerFormatPng, nullptr, &e)) &&
              SUCCEEDED(e->Initialize(s, WICBitmapEncoderNoCache)) && SUCCEEDED(e->CreateNewFrame(&fr, nullptr)) &&
              SUCCEEDED(fr->Initialize(nullptr)) && SUCCEEDED(fr->SetSize(w, h)) &&
              SUCCEEDED(fr->SetPixelFormat(&fmt)) && SUCCEEDED(fr->WritePixels(h, stride, stride * h, px.data())) &&
              SUCCEEDED(fr->Commit()) && SUCCEEDED(e->Commit());
    if (fr)
        fr->Release();
    if (e)
        e->Release();
    if (s)
        s->Release();
    f->Release();
    return ok;
}

// A DGX document with one green rectangle on its paper.
bool writeDgx(const std::string& path)
{
    DrawGDBOpenInfo info = {};
    info.nMaxObjects = 100;
    info.nLayers = 1;
    info.fScaleX = info.fScaleY = 1.0f;
    HGDB gdb = jDrawGDBOpen(&info);
    if (!gdb)
        return false;
    const ViewPaper* p = jViewGetPaper(gdb);
    DrawVect* v = jdxVectOpen(8);
    jVectAddPoint(v, p->x, p->y, DPT_START);
    jVectAddPoint(v, p->x + p->w, p->y, DPT_LINE);
    jVectAddPoint(v, p->x + p->w, p->y + p->h, DPT_LINE);
    jVectAddPoint(v, p->x, p->y + p->h, DPT_LINE);
    // Four corners are enough, as closing the loop supplies the left side.
    jVectSetLoop(v);
    int id = jVectCreate(gdb, v);
    jdxVectClose(v);
    jEditSetPaint(gdb, id, 0, 1);
    jEditSetColorRGB(gdb, id, RGB(0, 200, 0));
    bool ok = jFileSave(gdb, 0x10, 0, path.c_str(), -1) == 1;
    jDrawGDBClose(gdb);
    return ok;
}

void writeText(const std::string& path, const std::string& text)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD done = 0;
    WriteFile(h, text.data(), DWORD(text.size()), &done, nullptr);
    CloseHandle(h);
}

// Empties the queue without waiting for more. The browser makes its thumbnails in posted messages
// on this thread, so loading advances only while messages are dispatched.
void pump()
{
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

// Zeroed first, so a window that doesn't answer reads as having no files and not loading.
DbwInfo infoOf(HWND dbw)
{
    DbwInfo i = {};
    SendMessageA(dbw, JDBW_GETINFO, 0, reinterpret_cast<LPARAM>(&i));
    return i;
}

// Loading shares this thread, so sleeping without pump() would never see it end. The unsigned
// difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
bool waitLoaded(HWND dbw, DWORD ms)
{
    DWORD t0 = GetTickCount();
    while (GetTickCount() - t0 < ms) {
        pump();
        if (!infoOf(dbw).bLoading)
            return true;
        Sleep(5);
    }
    return false;
}

// Returns the index into the image list; two rows with the same index show the same picture.
int imageOf(HWND list, int item)
{
    LVITEMA lv = {};
    lv.mask = LVIF_IMAGE;
    lv.iItem = item;
    SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&lv));
    return lv.iImage;
}

std::string textOf(HWND list, int item)
{
    char buf[MAX_PATH] = "";
    ListView_GetItemText(list, item, 0, buf, sizeof buf);
    return buf;
}

// The extensions must be in place before JDBW_SETFOLDER, because the browser filters while it
// lists. The new window is hidden and has no size until it is moved and shown here.
HWND makeBrowser(HWND owner)
{
    HWND dbw = jDbwCreate(owner, 372);
    for (const char* e : {"jpg", "jpeg", "bmp", "png", "tif", "dgx", "edx", "ai", "eps"})
        SendMessageA(dbw, JDBW_ADDEXT, reinterpret_cast<WPARAM>(e), 0);
    MoveWindow(dbw, 0, 0, 600, 440, TRUE);
    ShowWindow(dbw, SW_SHOW);
    return dbw;
}

}  // namespace

TEST(Thumbs, ListsAcceptedFilesWithPreviewsOrPlainTiles)
{
    std::string dir = tempFolder("thumbs1");
    ASSERT_TRUE(writePng(dir + "\\b.png"));
    ASSERT_TRUE(writeDgx(dir + "\\a.dgx"));
    writeText(dir + "\\c.eps", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n");  // no preview inside
    writeText(dir + "\\d.eps", "not even PostScript");
    writeText(dir + "\\e.txt", "not listed");
    CreateDirectoryA((dir + "\\sub.png").c_str(), nullptr);  // a folder is not a file

    HWND owner = makeOwner();
    HWND dbw = makeBrowser(owner);
    ASSERT_NE(nullptr, dbw);
    EXPECT_EQ(0, SendMessageA(dbw, JDBW_SETFOLDER, 0, 0)) << "no folder";
    ASSERT_EQ(1, SendMessageA(dbw, JDBW_SETFOLDER, reinterpret_cast<WPARAM>(dir.c_str()), 0));
    ASSERT_TRUE(waitLoaded(dbw, 10000));
    DbwInfo info = infoOf(dbw);
    // Six entries were made; the .txt file isn't an accepted type and sub.png is a directory,
    // which leaves four.
    ASSERT_EQ(4, info.nFiles);
    EXPECT_EQ(4, info.nDone);
    HWND list = info.hList;
    // Rows come sorted by name, not in order of creation: b.png was written before a.dgx.
    EXPECT_EQ("a.dgx", textOf(list, 0));
    EXPECT_EQ("b.png", textOf(list, 1));
    EXPECT_EQ("c.eps", textOf(list, 2));
    EXPECT_EQ("d.eps", textOf(list, 3));
    // Two unreadable EPS files share the plain EPS tile; the previews are pictures of their own.
    int dgx = imageOf(list, 0), png = imageOf(list, 1), eps1 = imageOf(list, 2), eps2 = imageOf(list, 3);
    EXPECT_EQ(eps1, eps2);
    EXPECT_NE(dgx, png);
    EXPECT_NE(dgx, eps1);
    EXPECT_NE(png, eps1);

    // The PNG's thumbnail is its picture: red left, blue right.
    HIMAGELIST il = ListView_GetImageList(list, LVSIL_NORMAL);
    int cx = 0, cy = 0;
    ImageList_GetIconSize(il, &cx, &cy);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen's DC. A bitmap compatible with the fresh memory DC would be monochrome
    // and lose the colours.
    HBITMAP canvas = CreateCompatibleBitmap(screen, cx, cy);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, canvas);
    ImageList_Draw(il, png, dc, 0, 0, ILD_NORMAL);
    // With 96-pixel thumbnails the samples are at x = 20 and x = 76, one on each side of the
    // middle at 48.
    COLORREF left = GetPixel(dc, 20, cy / 2), right = GetPixel(dc, cx - 20, cy / 2);
    SelectObject(dc, old);
    DeleteObject(canvas);
    DeleteDC(dc);
    // The mask drops the top byte. A failed GetPixel would become white and still miss both
    // colours.
    EXPECT_EQ(RGB(255, 0, 0), left & 0xFFFFFF);
    EXPECT_EQ(RGB(0, 0, 255), right & 0xFFFFFF);

    // Selection read back; an index past the selection gives nothing.
    ListView_SetItemState(list, 1, LVIS_SELECTED, LVIS_SELECTED);
    ListView_SetItemState(list, 3, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(2, SendMessageA(dbw, JDBW_GETSELNUM, 0, 0));
    char path[kDbwPathMax];
    // The index counts selected rows from the top, starting at 0. Rows 1 and 3 are selected, so
    // index 1 is row 3.
    ASSERT_EQ(1, SendMessageA(dbw, JDBW_GETSELPATH, 1, reinterpret_cast<LPARAM>(path)));
    EXPECT_EQ(dir + "\\d.eps", path);
    EXPECT_EQ(0, SendMessageA(dbw, JDBW_GETSELPATH, 2, reinterpret_cast<LPARAM>(path)));
    EXPECT_EQ(0, SendMessageA(dbw, JDBW_GETSELPATH, -1, reinterpret_cast<LPARAM>(path)));

    // A double click on an item tells the owner its path.
    RECT rc;
    // The double click must land on the icon itself; on empty space the list reports item -1 and
    // no path is sent.
    ListView_GetItemRect(list, 0, &rc, LVIR_ICON);
    g_opened.clear();
    SendMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2));
    pump();
    EXPECT_EQ(dir + "\\a.dgx", g_opened);

    // Size: small thumbnails are made again at their size.
    EXPECT_EQ(0, SendMessageA(dbw, JDBW_GETSIZE, 0, 0));
    SendMessageA(dbw, JDBW_SETSIZE, 1, 0);
    EXPECT_EQ(1, SendMessageA(dbw, JDBW_GETSIZE, 0, 0));
    ASSERT_TRUE(waitLoaded(dbw, 10000));
    // The image list is fetched again because changing the size destroyed the one held in il.
    ImageList_GetIconSize(ListView_GetImageList(list, LVSIL_NORMAL), &cx, &cy);
    EXPECT_LT(cx, 96);
    DestroyWindow(owner);
}

TEST(Thumbs, TwoHundredFilesFillInWhileTheWindowAnswers)
{
    std::string dir = tempFolder("thumbs200");
    // The sources end in .tmp, which isn't an accepted extension, so they stay out of the 200
    // files counted.
    std::string png = dir + "\\src.png.tmp", dgx = dir + "\\src.dgx.tmp";
    ASSERT_TRUE(writePng(png));
    ASSERT_TRUE(writeDgx(dgx));
    for (int i = 0; i < 100; ++i) {
        char name[64];
        snprintf(name, sizeof name, "\\p%03d.png", i);
        ASSERT_TRUE(CopyFileA(png.c_str(), (dir + name).c_str(), FALSE));
        snprintf(name, sizeof name, "\\d%03d.dgx", i);
        ASSERT_TRUE(CopyFileA(dgx.c_str(), (dir + name).c_str(), FALSE));
    }
    HWND owner = makeOwner();
    HWND dbw = makeBrowser(owner);
    LARGE_INTEGER freq, t0, t1;
    QueryPerformanceFrequency(&freq);
    QueryPerformanceCounter(&t0);
    ASSERT_EQ(1, SendMessageA(dbw, JDBW_SETFOLDER, reinterpret_cast<WPARAM>(dir.c_str()), 0));
    // The count is complete as soon as the folder is set: the rows are inserted at once with plain
    // tiles, before the first slice runs.
    EXPECT_EQ(200, infoOf(dbw).nFiles);
    // While the thumbnails are made, a message posted to the owner's queue is answered; the
    // longest wait is the figure, and some answers come while the folder is part done.
    double worst = 0;
    int answeredMidway = 0;
    const UINT ping = WM_APP + 77;
    // Posted messages are taken in order and at most one slice is queued at a time. A ping
    // therefore waits for the slice ahead of it, and the next slice lines up behind the ping.
    while (infoOf(dbw).bLoading) {
        LARGE_INTEGER a, b;
        QueryPerformanceCounter(&a);
        PostMessageA(owner, ping, 0, 0);
        MSG m;
        bool got = false;
        while (!got && GetMessageA(&m, nullptr, 0, 0) > 0) {
            // The ping ends the wait and isn't dispatched. Other messages must be, since the
            // slices are among them.
            if (m.message == ping && m.hwnd == owner)
                got = true;
            else
                DispatchMessageA(&m);
        }
        QueryPerformanceCounter(&b);
        double ms = 1000.0 * double(b.QuadPart - a.QuadPart) / double(freq.QuadPart);
        worst = ms > worst ? ms : worst;
        DbwInfo i = infoOf(dbw);
        // Both bounds are strict: an answer before the first thumbnail or after the last doesn't
        // show that the window answers during the work.
        if (i.nDone > 0 && i.nDone < i.nFiles)
            ++answeredMidway;
        pump();
    }
    QueryPerformanceCounter(&t1);
    double total = 1000.0 * double(t1.QuadPart - t0.QuadPart) / double(freq.QuadPart);
    EXPECT_EQ(200, infoOf(dbw).nDone);
    EXPECT_GT(answeredMidway, 0);
    printf("[ figure ] 200 thumbnails (100 PNG, 100 DGX) filled in %.0f ms; longest wait of a posted message %.1f ms\n",
           total, worst);
    // The times are only recorded, as they depend on the machine; the checks are on the counts.
    RecordProperty("fill_ms", int(total));
    RecordProperty("worst_wait_ms", int(worst));
    DestroyWindow(owner);
}
