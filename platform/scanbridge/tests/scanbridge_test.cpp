// Scanbridge: the packed DIB a source hands over becomes an image object, the right way up;
// a damaged one is refused (-1) and leaves the drawing as it was.
#include <windows.h>

#include <string.h>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "dibread.h"
#include "jscanbridge.h"

namespace {

HGDB openGdb()
{
    DrawGDBOpenInfo info = {};
    info.nMaxObjects = 100;
    info.nLayers = 4;
    info.fScaleX = info.fScaleY = 1.0f;
    return jDrawGDBOpen(&info);
}

HGLOBAL toGlobal(const std::vector<uint8_t>& bytes)
{
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, bytes.empty() ? 1 : bytes.size());
    if (mem && !bytes.empty()) {
        memcpy(GlobalLock(mem), bytes.data(), bytes.size());
        GlobalUnlock(mem);
    }
    return mem;
}

void put32(std::vector<uint8_t>* d, size_t at, uint32_t v)
{
    memcpy(d->data() + at, &v, 4);
}

// A 3 x 2 picture of 24 bits, top row first: each pixel's bytes are (x, y, 9).
std::vector<uint8_t> picture()
{
    std::vector<uint8_t> px;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            px.insert(px.end(), {uint8_t(x), uint8_t(y), 9});
    return px;
}

class ScanbridgeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        jDrawOpen(NULL, NULL);
        gdb_ = openGdb();
        ASSERT_NE(nullptr, gdb_);
    }
    void TearDown() override
    {
        if (gdb_)
            jDrawGDBClose(gdb_);
        jDrawClose();
    }
    // The image id made of the bytes, -1 when refused.
    int create(const std::vector<uint8_t>& bytes)
    {
        HGLOBAL mem = toGlobal(bytes);
        MinMax r = {0, 0, 30, 20};
        int id = jTwainCreateImage(gdb_, mem, &r);
        GlobalFree(mem);
        return id;
    }
    HGDB gdb_ = nullptr;
};

TEST_F(ScanbridgeTest, BothRowOrdersComeInTheRightWayUp)
{
    const std::vector<uint8_t> px = picture();
    for (bool topDown : {false, true}) {
        int id = create(dibPack(3, 2, 24, topDown, 0, px.data()));
        ASSERT_NE(-1, id) << topDown;
        const BmpPlace* place = static_cast<const BmpPlace*>(jObjGetPos(gdb_, id));
        ASSERT_NE(nullptr, place);
        DbmpDetail d;
        ASSERT_TRUE(jDbmpGetDetail(place->hBmp, &d));
        ASSERT_EQ(3, d.nWidth);
        ASSERT_EQ(2, d.nHeight);
        // The library's rows are bottom-up: its first row is the picture's lower one (y = 1).
        for (int row = 0; row < 2; ++row)
            for (int x = 0; x < 3; ++x) {
                const BYTE* p = d.pBits + row * d.w0 + x * 3;
                EXPECT_EQ(x, p[0]) << topDown << " " << row << "," << x;
                EXPECT_EQ(1 - row, p[1]) << topDown << " " << row << "," << x;
            }
        jEditDelete(gdb_, -1);
    }
}

// Damaged DIBs as a source could hand them: each refused without touching the drawing.
TEST_F(ScanbridgeTest, DamagedDibsAreRefused)
{
    const std::vector<uint8_t> sound = dibPack(3, 2, 24, false, 0, picture().data());
    ASSERT_NE(-1, create(sound));
    jEditDelete(gdb_, -1);
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>*)> damage;
    } cases[] = {
        {"empty", [](std::vector<uint8_t>* d) { d->clear(); }},
        {"header cut", [](std::vector<uint8_t>* d) { d->resize(39); }},
        {"last row cut", [](std::vector<uint8_t>* d) { d->resize(d->size() - 1); }},
        {"header size past the end", [](std::vector<uint8_t>* d) { put32(d, 0, uint32_t(d->size() + 1)); }},
        {"header size too small", [](std::vector<uint8_t>* d) { put32(d, 0, 12); }},
        {"colour table past the end", [](std::vector<uint8_t>* d) { put32(d, 32, 1); }},
        {"colour table count huge", [](std::vector<uint8_t>* d) { put32(d, 32, 0xFFFFFFFFu); }},
        {"width huge", [](std::vector<uint8_t>* d) { put32(d, 4, 0x7FFFFFFF); }},
        {"width zero", [](std::vector<uint8_t>* d) { put32(d, 4, 0); }},
        {"width negative", [](std::vector<uint8_t>* d) { put32(d, 4, uint32_t(-3)); }},
        {"height huge", [](std::vector<uint8_t>* d) { put32(d, 8, 0x7FFFFFFF); }},
        {"height most negative", [](std::vector<uint8_t>* d) { put32(d, 8, 0x80000000u); }},
        {"height zero", [](std::vector<uint8_t>* d) { put32(d, 8, 0); }},
        {"8 bits", [](std::vector<uint8_t>* d) { (*d)[14] = 8; }},
        {"two planes", [](std::vector<uint8_t>* d) { (*d)[12] = 2; }},
        {"compressed", [](std::vector<uint8_t>* d) { put32(d, 16, 1); }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = sound;
        c.damage(&bytes);
        EXPECT_EQ(-1, create(bytes)) << c.what;
        EXPECT_EQ(0, jObjGetNum(gdb_)) << c.what;
    }
}

}  // namespace
