// The small helpers of the colour engine's dialogs: typed texts tidied, file dates in the
// caller's format, colours clamped, lines and rectangles really drawn.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "jbase.h"
#include "kvtest.h"

namespace {

// Each test drives one helper with small, hand-checkable input and compares the result exactly.
// Three of the helpers write their result back into the caller's own variables, so both the return
// value and the changed buffer or channel are checked. The drawing test needs no window: it paints
// on a memory bitmap and reads single pixels back.
TEST(BaseHelpers, StrCorrectTidiesTypedText)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"  title  ", "title"},
        {"a\tb\r\n", "ab"},
        {"\x81\x40\x93\xfa\x96\x7b\x81\x40", "\x93\xfa\x96\x7b"},  // double-byte blanks trimmed
        {"\x83\x40 ", "\x83\x40"},  // a trail byte 0x40 is not a blank
        {"", ""},
        {"   ", ""},
    };
    for (const Case& c : cases) {
        char buf[64];
        // The helper edits its argument in place, so the literal is copied to a writable buffer
        // first.
        strcpy(buf, c.in);
        EXPECT_EQ(1, jStrCorrect(buf));
        EXPECT_STREQ(c.out, buf) << c.in;
    }
    EXPECT_EQ(0, jStrCorrect(NULL));
}

TEST(BaseHelpers, FileTimeInTheCallersFormat)
{
    char path[MAX_PATH];
    WideCharToMultiByte(CP_ACP, 0, (kvTempDir() + L"\\dated.txt").c_str(), -1, path, sizeof path, NULL, NULL);
    HANDLE h = jFilesCreate(path);
    ASSERT_TRUE(h != NULL);
    FILETIME ft;
    // SYSTEMTIME puts the weekday third, so this is 7 March; SystemTimeToFileTime ignores the
    // weekday. Noon UTC keeps the same date in zones less than twelve hours away.
    SYSTEMTIME st = {2024, 3, 0, 7, 12, 0, 0, 0};
    SystemTimeToFileTime(&st, &ft);
    SetFileTime(h, NULL, NULL, &ft);
    jFilesClose(h);
    // The buffer is the format on entry and the date on return, so it must be filled again before
    // the second call.
    char buf[32] = "%04d/%02d/%02d";
    EXPECT_EQ(1, jFilesGetFileTime(path, buf));
    EXPECT_STREQ("2024/03/07", buf);
    strcpy(buf, "%04d/%02d/%02d");
    EXPECT_EQ(0, jFilesGetFileTime("Z:\\no\\such\\file.clb", buf));
    EXPECT_STREQ("", buf);
}

TEST(BaseHelpers, ColoursClampedInPlace)
{
    int r = -5, g = 300, b = 17;
    EXPECT_EQ(RGB(0, 255, 17), jRGBcorrect(&r, &g, &b));
    EXPECT_EQ(0, r);
    EXPECT_EQ(255, g);
    int c = 1, m = 2, y = 999, k = -1;
    // One byte per ink with C highest: 1, 2, 999 cut to 255, and -1 raised to 0 give 01 02 FF 00.
    EXPECT_EQ(0x0102FF00u, jCMYKcorrect(&c, &m, &y, &k));
}

TEST(BaseHelpers, LineAndRectangleDraw)
{
    HDC screen = GetDC(NULL);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen DC, since a new memory DC holds a monochrome bitmap and would yield one
    // without colours.
    HBITMAP bmp = CreateCompatibleBitmap(screen, 40, 40);
    ReleaseDC(NULL, screen);
    HGDIOBJ old = SelectObject(dc, bmp);
    RECT all = {0, 0, 40, 40};
    FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(1, jRectangle(dc, 2, 2, 20, 20, RGB(0, 0, 255), RGB(255, 0, 0), 0));
    EXPECT_EQ(RGB(0, 0, 255), GetPixel(dc, 2, 10));
    EXPECT_EQ(RGB(255, 0, 0), GetPixel(dc, 10, 10));
    EXPECT_EQ(1, jRectangle(dc, 22, 2, 38, 20, RGB(0, 0, 0), RGB(255, 0, 0), 1));
    EXPECT_EQ(RGB(255, 255, 255), GetPixel(dc, 30, 10));  // outline only
    EXPECT_EQ(1, jLine(dc, 0, 30, 39, 30, RGB(0, 128, 0), 0));
    EXPECT_EQ(RGB(0, 128, 0), GetPixel(dc, 20, 30));
    int dots = 0;
    EXPECT_EQ(1, jLine(dc, 0, 35, 39, 35, RGB(0, 0, 0), 2));
    for (int x = 0; x < 39; ++x)
        dots += GetPixel(dc, x, 35) == RGB(0, 0, 0);
    EXPECT_GT(dots, 5);
    EXPECT_LT(dots, 39);  // dotted, not solid
    // GDI does not delete a bitmap that is still selected, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
}

}  // namespace
