// DGX documents: a drawing with every object type survives a save and a load object for
// object; damaged files load as clean failures with the drawing unchanged; inserts add.
#include <windows.h>

#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "dgx_codec.h"
#include "drawtest.h"
#include "jbase.h"
#include "jdraw.h"
#include "kvtest.h"

namespace {

// Size of the "kv29" block in all the tests here. The recording test expects it as the literal
// 40252 in its log text, and the first-layout fixture is read with it, so it can't be changed here
// alone.
constexpr int kTagSize = 40252;
// The two option sets given to jFileLoadDGX. With kPlain the file's content takes the place of
// what the drawing held; with kInsert the file's objects are added to it. The recorded log writes
// the first as "plain".
const int kPlain[5] = {0, 0, 2, 0, 0};
const int kInsert[5] = {0, 0, 0, -1, 0};

// Turns the wide temp folder into the ANSI code page, since the file calls under test take char
// paths. The buffer leaves two bytes for each of MAX_PATH characters, as a double-byte code page
// needs. Only the path is built; no file is made.
std::string tempPath(const char* name)
{
    char dir[MAX_PATH * 2];
    WideCharToMultiByte(CP_ACP, 0, kvTempDir().c_str(), -1, dir, sizeof dir, nullptr, nullptr);
    return std::string(dir) + "\\" + name;
}

// A file of the first layout kept beside the tests (written by the library's writer of then).
std::string fixture(const char* name)
{
    // The variable holds a Unix path, reached here through drive Z:, as under Wine.
    // GetEnvironmentVariableA returns 0 when the variable is unset and the needed size when the
    // buffer is too small, so both cases fall back to the current folder.
    char unixDir[MAX_PATH];
    DWORD n = GetEnvironmentVariableA("KV_DGX_FIXTURES", unixDir, MAX_PATH);
    std::string dir = n && n < MAX_PATH ? std::string("Z:") + unixDir : std::string(".");
    for (char& c : dir)
        if (c == '/')
            c = '\\';
    return dir + "\\" + name;
}

std::vector<uint8_t> readAll(const std::string& path)
{
    std::vector<uint8_t> v;
    dgxReadFile(path.c_str(), &v);
    return v;
}

// CREATE_ALWAYS cuts an existing file to nothing first, so one path can serve many cases in a row
// without the tail of a longer file staying behind.
void writeAll(const std::string& path, const std::vector<uint8_t>& bytes)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD done = 0;
    // An empty vector skips the write, as its data() may be null. The file is still created, with
    // length zero, which is the "empty" damage case.
    if (!bytes.empty())
        WriteFile(h, bytes.data(), DWORD(bytes.size()), &done, nullptr);
    CloseHandle(h);
}

void hex(std::string& s, const void* p, size_t n)
{
    // The bytes must be unsigned: a negative char would widen to ffffffxx and no longer fit the
    // two digits and terminator of t.
    const unsigned char* b = static_cast<const unsigned char*>(p);
    char t[4];
    for (size_t i = 0; i < n; ++i) {
        snprintf(t, sizeof t, "%02x", b[i]);
        s += t;
    }
}

// What testDump leaves out: pixels, series records, guides, grid and palette.
std::string dumpMore(HGDB gdb)
{
    // Values go in as raw hex, so two dumps are equal only when floats match bit for bit; a
    // rounding error on the way through a file would show.
    std::string s;
    char line[256];
    HBOXS list = jBoxsOpenFromGDB(gdb);
    for (int i = 0; i < jBoxsGetNum(list); ++i) {
        HBOX b = jBoxsGetBox(list, i);
        void* pos = jObjBOXGetPos(b);
        if (jObjBOXGetType(b) == DOBJ_IMAGE) {
            auto* p = static_cast<BmpPlace*>(pos);
            DbmpDetail d;
            if (jDbmpGetDetail(p->hBmp, &d)) {
                snprintf(line, sizeof line, "image %dx%d/%d ", d.nWidth, d.nHeight, d.nBits);
                s += line;
                // w0 serves as the number of bytes in a row, so whole rows are compared, including
                // whatever lies beyond the last pixel.
                hex(s, d.pBits, size_t(d.w0) * d.nHeight);
                s += "\n";
            }
        } else if (jObjBOXGetType(b) == DOBJ_DTXT) {
            auto* d = static_cast<Dtxt*>(pos);
            snprintf(line, sizeof line, "dtxt kind=%d front=%s back=%s index=%d ser=%d,%d,%d,%d lines=", d->nKind, d->szFront,
                     d->szBack, d->nIndex, d->ser.nStart, d->ser.nStep, d->ser.nFormat, d->ser.nDigits);
            s += line;
            // pLines may be null, as for a text without a list of lines. A null line is written as
            // (null), so that it differs from a stored empty string, which leaves only the bar.
            for (int k = 0; d->pLines && k < d->pLines->nCount; ++k) {
                s += d->pLines->ppText[k] ? d->pLines->ppText[k] : "(null)";
                s += "|";
            }
            // The first eight bytes of the TextInfo are left out and the rest is compared raw.
            // Moving members at the front of that struct changes what is skipped here.
            hex(s, reinterpret_cast<char*>(&d->ti) + 8, sizeof(TextInfo) - 8);
            hex(s, d->fMtx, sizeof d->fMtx);
            s += "\n";
        } else if (jObjBOXGetType(b) == DOBJ_TEXT || jObjBOXGetType(b) == DOBJ_TEXTFRAME) {
            hex(s, static_cast<TextRec*>(pos)->fMtx, sizeof(float) * 4);
            s += "\n";
        }
    }
    jBoxsClose(list);
    GuideList* g = jGDBPointXYG(gdb);
    s += "guides=";
    // Guides are written in list order, so a load that keeps their values but not their order
    // counts as a difference.
    hex(s, g->pItems, sizeof(GuideInfo) * g->nCount);
    s += "\ngrid=";
    hex(s, jGDBGetGrid(gdb), sizeof(GridInfo));
    s += "\npalette=";
    HDPALETTE pal = jGDBGetPalette(gdb);
    for (int i = 0; i < jPaletteGetNum(pal); ++i)
        hex(s, jPaletteGetItem(pal, i), sizeof(Cref2));
    s += "\n";
    return s;
}

// The yardstick for "the same drawing" in most tests. A load sets DFLG_NEW on what it creates, so
// the tests clear that flag before they compare a loaded drawing with a built one.
std::string dumpAll(HGDB gdb)
{
    return testDump(gdb) + dumpMore(gdb);
}

// A drawing holding every object type, a Japanese text, images, three layers, guides, a grid
// and a palette colour of its own.
void buildRichDrawing(HGDB gdb)
{
    // What is built here must stay the same as the drawing in rich-first-layout.dgx, because
    // another test compares the two dumps; a new object or a changed value here needs a matching
    // fixture. The ASSERT macros return from the function they stand in, which is why this helper
    // returns void.
    ASSERT_EQ(1, jViewSetLayerNum(gdb, 3));
    jViewSetLayerName(gdb, 0, "背景");
    jViewSetLayerName(gdb, 1, "文字");
    jViewSetLayerName(gdb, 2, "Top");
    jViewSetLayerFlg(gdb, 2, 0x19);
    ViewPaper paper = *jViewGetPaper(gdb);
    paper.w = 610.0f;
    paper.h = 1200.5f;
    paper.crPaper = RGB(250, 240, 230);
    jViewSetPaper(gdb, &paper);

    // Shape with a gradation fill and a dashed pen, on layer 0.
    int rect = testRect(gdb, 10, -50, 90, -10, RGB(255, 0, 0));
    FILLINFO fill;
    jFILLINFOInit(&fill);
    fill.dwKind = DFILL_GRAD;
    fill.fGradAngle = 30.0f;
    fill.nStops = 2;
    jCref2SetRGB(&fill.crFill, RGB(0, 128, 255));
    // The first stop is a named CMYK colour while the fill colour above is RGB, so both colour
    // forms and a colour name pass through the file. The second stop keeps what jFILLINFOInit gave
    // it.
    jCref2SetCMYK(&fill.crStops[0], 0x10203040);
    jCref2SetName(&fill.crStops[0], "特色1");
    fill.fStopPos[0] = 1.0f;
    jEditSetFillInfo(gdb, rect, &fill);
    PenChange pc{};
    pc.dwMask = DPEN_ALL;
    jPENINFOInit(&pc.pen);
    pc.pen.nLineType = 2;
    pc.pen.fWidth = 0.7f;
    pc.pen.fDash[0] = 3.0f;
    pc.pen.fDash[1] = 1.5f;
    jEditSetPenInfoEx(gdb, rect, &pc);

    // An open path with arcs.
    DrawVect* v = jdxVectOpen(10);
    jVectAddPoint(v, 0, 0, DPT_START);
    jVectAddPoint(v, 20, 10, DPT_ARCMID);
    jVectAddPoint(v, 40, 0, DPT_ARCEND);
    jVectAddPoint(v, 60, -5, DPT_LINE);
    int path = jVectCreate(gdb, v);
    // The point list is still the caller's after jVectCreate and is closed here, as the TextRec is
    // further down. Leaving either open would upset the block count checked in TearDown.
    jdxVectClose(v);
    ASSERT_NE(-1, path);

    // Texts: Japanese horizontal and vertical, on layer 1.
    int t1 = testText(gdb, "日本語のテキスト\r\n二行目", 20, -60, 8, 8, 0);
    int t2 = testText(gdb, "縦書き", 150, -20, 10, 10, 1);
    jObjSetLayer(gdb, t1, 1);
    jObjSetLayer(gdb, t2, 1);

    // Images: 24 bits, 32 bits with alpha, and a copy that shares the pixels.
    int img = testImage(gdb, 7, 5, RGB(10, 200, 30), 100, -100, 170, -50);
    auto* place = static_cast<BmpPlace*>(jObjGetPos(gdb, img));
    jDBmpSetColor(place->hBmp, 3, 2, RGB(255, 255, 0));
    HDBMP alpha = jDbmpCreate(3, 3, 32, 0);
    DbmpDetail d;
    jDbmpGetDetail(alpha, &d);
    // Each of the nine pixels gets its own alpha, 40 + 60x + y: 40 at (0,0), 100 at (1,0), 162 at
    // (2,2). Swapped rows or columns would therefore show in the dump, which a picture of one
    // colour could not reveal.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            jDIBitsSetColor(&d, x, y, x * 80, y * 80, 7, 40 + x * 60 + y);
    int img2 = jObjBmpCreate(gdb, -1, DPLACE_LAST, alpha);
    ASSERT_NE(-1, img2);
    HBOX copy = jEditCopy(gdb, img, 5, -5);
    ASSERT_NE(nullptr, copy);
    jObjSetLayer(gdb, img2, 2);

    // Text frame.
    TextRec* rec = jTextOpen(64);
    jTextSetText(rec, "枠の中の文章");
    rec->ti.bAutoWrap = 1;
    rec->ti.fFrameX0 = 0;
    rec->ti.fFrameY0 = -200;
    rec->ti.fFrameX1 = 80;
    rec->ti.fFrameY1 = -150;
    ASSERT_NE(-1, jTextBoxTreeCreate(gdb, -1, DPLACE_LAST, rec));
    jTextClose(rec);

    // Series text and serial number.
    int n = 3;
    // Unlike the point list and the TextRec, this Dtxt is not closed here: the box made from it
    // below keeps it and frees it with the drawing. The same goes for the serial number.
    Dtxt* series = jDtxtOpen(1, &n);
    jTLineSetText(series->pLines, 0, "一番");
    jTLineSetText(series->pLines, 1, "beta");
    // An empty line in the middle of the data is easily lost by a writer, so the list holds one on
    // purpose next to a Japanese and a plain one.
    jTLineSetText(series->pLines, 2, "");
    jDtxtSetFBackText(series, 0, "No.");
    jDtxtSetFBackText(series, 1, "号");
    HBOX sbox = jObjBOXCreate(gdb, -1, DPLACE_LAST, series, DOBJ_DTXT);
    ASSERT_NE(nullptr, sbox);
    ASSERT_NE(0, jDtxtObjTextCreate(gdb, sbox, DPLACE_LAST, series, 0));
    Dtxt* serial = jDtxtOpen(0, nullptr);
    SERINFO ser = {98, 2, 1, 4};
    jDtxtSetSER(serial, &ser);
    HBOX nbox = jObjBOXCreate(gdb, -1, DPLACE_LAST, serial, DOBJ_DTXT);
    ASSERT_NE(nullptr, nbox);
    ASSERT_NE(0, jDtxtObjTextCreate(gdb, nbox, DPLACE_LAST, serial, 0));

    // A group of the path and a text, and a mask of an image by a shape.
    int members[2] = {path, t2};
    ASSERT_NE(-1, jEditBuiltGroup(gdb, 2, members));
    int clip = testRect(gdb, 110, -90, 140, -60, 0);
    // Grouping takes object ids while jEditCopy returned a box, hence the id lookup. The masked
    // image is the copy, so a picture shared with an object outside the group is saved from inside
    // it too.
    int masked[2] = {jObjBOXGetId(copy), clip};
    int mask = jEditBuiltGroup(gdb, 2, masked);
    ASSERT_NE(-1, mask);
    ASSERT_EQ(1, jEditSetMask(gdb, mask, 2));

    // A hidden, locked object.
    int hidden = testRect(gdb, 0, 0, 5, 5, RGB(1, 2, 3));
    jObjDownFlg(gdb, hidden, DFLG_VISIBLE);
    jObjUpFlg(gdb, hidden, DFLG_LOCKED);

    jGDBGuideAdd(gdb, 0, 12.5f);
    jGDBGuideAdd(gdb, 1, -300.25f);
    jGDBGuideAdd(gdb, 0, 600.0f);
    GridInfo grid = *jGDBGetGrid(gdb);
    grid.fSpaceX = 5.0f;
    grid.fSpaceY = 7.5f;
    grid.cr = RGB(1, 2, 3);
    jGDBSetGrid(gdb, &grid);
    Cref2 own;
    jCref2Init(&own);
    jCref2SetRGB(&own, RGB(12, 34, 56));
    jCref2SetName(&own, "会社の色");
    jPaletteSetItem(jGDBGetPalette(gdb), -1, &own);

    // The id -1 stands for all objects. This must come last, after every object exists, so that
    // the flags set by creating and editing do not make the dump differ from that of a loaded
    // drawing.
    jObjDownFlg(gdb, -1, DFLG_NEW | DFLG_SELECTED);
}

// A linear congruential generator that wraps at 32 bits. The same seed gives the same bytes in
// every run, so a failing case can be repeated. Bits 16 to 23 are taken because the lowest bits of
// such a generator repeat after few steps.
std::vector<uint8_t> pattern(size_t n, uint32_t seed)
{
    std::vector<uint8_t> v(n);
    for (auto& b : v) {
        seed = seed * 1103515245u + 12345u;
        b = uint8_t(seed >> 16);
    }
    return v;
}

// Each test must end with as many live blocks as it began with, so every drawing it opens has to
// be closed. An ASSERT that leaves a test early also skips its closing calls, and then the count
// fails as a consequence of the first failure.
class DgxDocument : public testing::Test {
protected:
    void SetUp() override { live = jMemLiveCount(); }
    void TearDown() override { EXPECT_EQ(live, jMemLiveCount()) << "every block the test made is freed"; }
    int live = 0;
};

}  // namespace

TEST_F(DgxDocument, EveryObjectTypeLayersGuidesAndBlocksRoundTrip)
{
    HGDB a = testOpenGdb(4);
    ASSERT_NE(nullptr, a);
    buildRichDrawing(a);
    std::string path = tempPath("rich.dgx");
    // 0x10 is the DGX kind and -1 saves the whole drawing; an object id in its place saves that
    // object alone. The strip-run settings and the tag block go into a file that exists already,
    // so this save comes before them.
    ASSERT_EQ(1, jFileSave(a, 0x10, 0, path.c_str(), -1));
    STRIPRUN srun;
    // The whole struct is compared with memcmp further down, so members not set here and any
    // padding need a known value too.
    memset(&srun, 0, sizeof srun);
    srun.nCopies = 12;
    srun.fRollWidth = 1370.0f;
    srun.nRows = -1;
    srun.fSpaceX = 2.5f;
    srun.fSpaceY = 5.0f;
    srun.dwFlags = 0x20;
    ASSERT_NE(0, jFileSaveDGXSrun(path.c_str(), &srun));
    std::vector<uint8_t> tag = pattern(kTagSize, 29);
    ASSERT_EQ(1, jFileSaveDGXTag(path.c_str(), "kv29", tag.data(), kTagSize));

    // The argument is the number of layers. This drawing starts with one, so the three layers,
    // their names and their flags in its dump can only have come from the file.
    HGDB b = testOpenGdb(1);
    ASSERT_EQ(1, jFileLoadDGX(b, path.c_str(), kPlain));
    // Everything loaded is flagged just created; the caller clears that after placing.
    int n = 0;
    int* ids = jObjIDOpen(b, &n);
    // Makes sure the loop below really looks at a full drawing; with an empty list it would pass
    // without checking anything.
    ASSERT_GT(n, 15);
    for (int i = 0; i < n; ++i)
        EXPECT_TRUE(jObjGetFlg(b, ids[i]) & DFLG_NEW) << ids[i];
    jObjIDClose(ids);
    jObjDownFlg(b, -1, DFLG_NEW);
    EXPECT_EQ(dumpAll(a), dumpAll(b));
    EXPECT_EQ(1, jDrawCheck(b));

    STRIPRUN back;
    // Filled with a value other than the zeros in srun, so that a member the load leaves unwritten
    // fails the comparison.
    memset(&back, 0xEE, sizeof back);
    ASSERT_NE(0, jFileLoadDGXSrun(path.c_str(), &back));
    EXPECT_EQ(0, memcmp(&srun, &back, sizeof back));
    std::vector<uint8_t> tagBack(kTagSize);
    ASSERT_EQ(1, jFileLoadDGXTag(path.c_str(), "kv29", tagBack.data(), kTagSize));
    EXPECT_EQ(tag, tagBack);

    // Saving the loaded drawing again gives the same bytes (blocks aside).
    std::string again = tempPath("rich2.dgx");
    ASSERT_EQ(1, jFileSave(b, 0x10, 0, again.c_str(), -1));
    // The first drawing is saved afresh rather than compared through rich.dgx, because that file
    // has since been given the strip-run and tag blocks, which this save does not write.
    std::string first = tempPath("rich1.dgx");
    ASSERT_EQ(1, jFileSave(a, 0x10, 0, first.c_str(), -1));
    EXPECT_EQ(readAll(first), readAll(again));

    jDrawGDBClose(a);
    jDrawGDBClose(b);
}

// The document's chunks with those of one tag replaced by what make() writes.
std::vector<uint8_t> withChunk(const DgxDoc& doc, const char* tag, void (*make)(DgxOut*))
{
    // The chunks of doc point into the bytes it was parsed from, so those bytes must outlive it.
    // make() writes its chunk complete with tag, and the others are copied as they are and in the
    // same order. If doc has no chunk with the tag, make() is not called.
    DgxOut o;
    dgxOutBegin(&o);
    for (const DgxChunk& c : doc.chunks) {
        if (dgxTagIs(c, tag))
            make(&o);
        else
            dgxChunkRaw(&o, c.tag, c.pData, c.nLen);
    }
    dgxOutEnd(&o);
    return o.buf;
}

// Compact object chunks written by the writer itself from records with one value spoilt: the
// bytes are well formed, so the reader's checks of the values are what must refuse them.
struct CompactObjects {
    // One pen, fill, text record, matrix and point list serve all the objects, which hold pointers
    // to them. Spoiling pen.fWidth once therefore spoils it for each object that is written with a
    // pen.
    PENINFO pen{};
    FILLINFO fill{};
    TextInfo ti{};
    BmpPlace place{};
    float mtx[4] = {1, 0, 0, 1};
    VECTPT pts[3] = {{0, 0, DPT_START}, {10, 0, DPT_LINE}, {10, 10, DPT_LINE}};
    // These records point at the members above, so the struct must not be copied: the copy's
    // objects would still refer to the first one's pen, points and the rest.
    std::vector<DgxObject> objects;
    CompactObjects()
    {
        jPENINFOInit(&pen);
        jFILLINFOInit(&fill);
        jTextInfoInitDefault(&ti);
        ti.pszText = nullptr;
        ti.nTextMax = 0;
        auto object = [&](int type, int id) {
            DgxObject o;
            // Zeroing gives every member not named below a valid plain value. nBitmap 0, for one,
            // makes the image use the first picture of the file the chunk is put into.
            memset(&o, 0, sizeof o);
            o.nDepth = 1;
            o.nType = type;
            o.nId = id;
            o.dwFlg = DFLG_ALIVE | DFLG_VISIBLE;
            o.text = DgxSpan{"", 0};
            o.pen = &pen;
            o.fill = &fill;
            o.pts = pts;
            o.nPts = 3;
            o.ti = &ti;
            o.mtx = mtx;
            o.place = &place;
            o.front = o.back = "";
            o.ser = SERINFO{1, 1, 0, 3};
            return o;
        };
        // The objects stand in the order of the tree, parents before children. The cases below
        // address them by position: 0 shape, 1 text, 2 image, 3 series text, 4 group, 5 the
        // group's only child. Ids run one ahead of the positions, from 1 to 6.
        objects.push_back(object(DOBJ_SHAPE, 1));
        objects.push_back(object(DOBJ_TEXT, 2));
        objects.back().text = DgxSpan{"ok", 2};
        objects.push_back(object(DOBJ_IMAGE, 3));
        objects.push_back(object(DOBJ_DTXT, 4));
        objects.push_back(object(DOBJ_GROUP, 5));
        objects.back().nChildren = 1;
        objects.push_back(object(DOBJ_SHAPE, 6));
        objects.back().nDepth = 2;
    }
    void write(DgxOut* o)
    {
        std::unique_ptr<DgxEnc> e(new DgxEnc());
        dgxEncObjectsBegin(e.get(), o);
        for (const DgxObject& d : objects)
            dgxEncObject(e.get(), &d);
        dgxEncObjectsEnd(e.get());
    }
};

// withChunk takes a bare function pointer, which can carry no data of its own, so the objects to
// write are handed to writeSpoilt through this variable. It must be set before each such call.
CompactObjects* g_spoilt;

void writeSpoilt(DgxOut* o)
{
    g_spoilt->write(o);
}

TEST_F(DgxDocument, DamagedFilesFailCleanlyAndLeaveTheDrawingUnchanged)
{
    HGDB src = testOpenGdb(4);
    buildRichDrawing(src);
    std::string good = tempPath("good.dgx");
    ASSERT_EQ(1, jFileSave(src, 0x10, 0, good.c_str(), -1));
    jDrawGDBClose(src);

    // All damaged files are first built as byte vectors, then the loop at the end writes each to
    // disk and tries to load it. The name goes into the trace, so that a failure tells which
    // damage got through.
    struct Case {
        std::string name;
        std::vector<uint8_t> data;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});

    // The same damage to a file written now and to one of the first layout.
    struct Layout {
        const char* name;
        // The order matters: the chunk damage further down takes layouts[0] as the compact file
        // and layouts[1] as the first layout.
        std::vector<uint8_t> bytes;
    } layouts[] = {{"compact", readAll(good)}, {"first layout", readAll(fixture("rich-first-layout.dgx"))}};
    for (const Layout& L : layouts) {
        const std::vector<uint8_t>& bytes = L.bytes;
        const std::string pre = std::string(L.name) + ": ";
        DgxDoc doc;
        ASSERT_EQ(1, dgxParse(bytes.data(), bytes.size(), &doc)) << L.name;
        // Truncated at every chunk boundary and a little past each.
        for (const DgxChunk& c : doc.chunks) {
            // pData points just behind a chunk's head, so going back by the head size gives the
            // chunk's start. The cuts then fall at that start, seven bytes on within the head, and
            // halfway through the data. For a chunk of 50 bytes starting at 100, that is 100, 107
            // and 125 plus the head size.
            size_t head = size_t(c.pData - bytes.data()) - kDgxChunkHeadSize;
            for (size_t cut : {head, head + 7, head + kDgxChunkHeadSize + c.nLen / 2})
                cases.push_back({pre + "truncated at " + std::to_string(cut) + " (" + std::string(c.tag, 4) + ")",
                                 std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut)});
        }
        // END is a head without data, so taking one head size off the file removes just that.
        // Every other chunk is still whole, and the load must fail all the same.
        cases.push_back(
            {pre + "truncated before END", std::vector<uint8_t>(bytes.begin(), bytes.end() - kDgxChunkHeadSize)});
        {
            Case c{pre + "chunk length past the end", bytes};
            size_t head = size_t(doc.chunks[1].pData - bytes.data()) - kDgxChunkHeadSize;
            // The length follows the four tag bytes, lowest byte first, so this is its highest
            // byte. With 0x40 there the length is at least 1,073,741,824, far past the end of the
            // file.
            c.data[head + 7] = 0x40;
            cases.push_back(c);
        }
        {
            Case c{pre + "wrong checksum", bytes};
            size_t head = size_t(doc.chunks.back().pData - bytes.data()) - kDgxChunkHeadSize;
            c.data[head + 8] ^= 0xFF;
            cases.push_back(c);
        }
        // Flipped bytes all over the file.
        std::vector<uint8_t> where = pattern(64, 7);
        for (size_t i = 0; i < where.size(); ++i) {
            // The i term spreads the places even where the pattern repeats a byte. The largest sum
            // is 255 * 7919 + 63 * 104729 = 8,617,272, so it does not overflow a 32-bit size_t
            // before the remainder is taken.
            size_t at = (size_t(where[i]) * 7919u + i * 104729u) % bytes.size();
            Case c{pre + "byte " + std::to_string(at) + " flipped", bytes};
            // The mask lies between 1 and 255 and is never 0, so the byte really changes: 254
            // gives 255, and 255 gives 1.
            c.data[at] ^= uint8_t(1 + where[i] % 255);
            cases.push_back(c);
        }
    }

    // Damage inside chunks with their checksums made right again: the readers themselves
    // must refuse it. Each spoils a chunk of the layout that has it.
    const Layout& first = layouts[1];
    const Layout& compact = layouts[0];
    // Gives the named chunk's data to spoil() as a copy and writes all chunks out again. The check
    // that the tag exists matters: without such a chunk the file would come out undamaged and the
    // case would test nothing.
    auto rebuilt = [&](const Layout& L, const char* tag, std::vector<uint8_t> (*spoil)(std::vector<uint8_t>)) {
        DgxDoc doc;
        dgxParse(L.bytes.data(), L.bytes.size(), &doc);
        EXPECT_NE(nullptr, dgxFind(doc, tag)) << L.name << " has a " << tag << " chunk to spoil";
        DgxOut o;
        dgxOutBegin(&o);
        for (const DgxChunk& c : doc.chunks) {
            std::vector<uint8_t> p(c.pData, c.pData + c.nLen);
            if (dgxTagIs(c, tag))
                p = spoil(p);
            dgxChunkRaw(&o, c.tag, p.data(), p.size());
        }
        dgxOutEnd(&o);
        return o.buf;
    };
    // In the first layout the objects chunk opens with a four-byte count, so the first record
    // starts at offset 4, with its id in bytes 5 to 8. Writing 40 42 0F at its offset 14 gives
    // 0x0F4240, a million children. C0 7F in the top two bytes of a float makes it NaN.
    struct Inner {
        const char* name;
        const Layout* layout;
        const char* tag;
        std::vector<uint8_t> (*spoil)(std::vector<uint8_t>);
    } inner[] = {
        {"huge object count", &first, DGX_TAG_OBJECTS,
         [](std::vector<uint8_t> p) { p[0] = p[1] = p[2] = p[3] = 0xFF; return p; }},
        {"object count one more", &first, DGX_TAG_OBJECTS, [](std::vector<uint8_t> p) { p[0] += 1; return p; }},
        {"object count one less", &first, DGX_TAG_OBJECTS, [](std::vector<uint8_t> p) { p[0] -= 1; return p; }},
        {"first object claims a million children", &first, DGX_TAG_OBJECTS,
         [](std::vector<uint8_t> p) { p[4 + 14] = 0x40; p[4 + 15] = 0x42; p[4 + 16] = 0x0F; return p; }},
        {"first object's payload past the chunk", &first, DGX_TAG_OBJECTS,
         [](std::vector<uint8_t> p) { p[4 + 20] = 0x7F; return p; }},
        {"first object id 0", &first, DGX_TAG_OBJECTS,
         [](std::vector<uint8_t> p) { p[5] = p[6] = p[7] = p[8] = 0; return p; }},
        {"huge layer count", &first, DGX_TAG_LAYERS, [](std::vector<uint8_t> p) { p[3] = 0x7F; return p; }},
        {"no layers", &compact, DGX_TAG_LAYERS, [](std::vector<uint8_t> p) { p[0] = p[1] = p[2] = p[3] = 0; return p; }},
        {"write layer past the layers", &first, DGX_TAG_LAYERS, [](std::vector<uint8_t> p) { p[4] = 9; return p; }},
        {"huge guide count", &compact, DGX_TAG_GUIDES, [](std::vector<uint8_t> p) { p[2] = 0x10; return p; }},
        {"guide at NaN", &first, DGX_TAG_GUIDES,
         [](std::vector<uint8_t> p) { p[4 + 2 + 2] = 0xC0; p[4 + 2 + 3] = 0x7F; return p; }},
        {"huge bitmap count", &first, DGX_TAG_BITMAPS, [](std::vector<uint8_t> p) { p[3] = 0x10; return p; }},
        {"bitmap larger than its pixels", &first, DGX_TAG_BITMAPS,
         [](std::vector<uint8_t> p) { p[4] = 0xFF; p[5] = 0x7F; return p; }},
        {"bitmap of 16 bits", &first, DGX_TAG_BITMAPS, [](std::vector<uint8_t> p) { p[12] = 16; return p; }},
        {"paper of NaN width", &compact, DGX_TAG_PAPER,
         [](std::vector<uint8_t> p) { p[8] = 0; p[9] = 0; p[10] = 0xC0; p[11] = 0x7F; return p; }},
        {"paper record cut short", &first, DGX_TAG_PAPER, [](std::vector<uint8_t> p) { p.resize(20); return p; }},
        {"huge palette", &compact, DGX_TAG_PALETTE, [](std::vector<uint8_t> p) { p[2] = 0x10; return p; }},
        // The compact chunks: counts, then the pictures (u32 count; per picture u-var width,
        // u-var height, u8 bits, u8 packed, u-var length, bytes: the first is the 7 x 5 image).
        {"huge object count", &compact, DGX_TAG_OBJECTS_C,
         [](std::vector<uint8_t> p) { p[0] = p[1] = p[2] = p[3] = 0xFF; return p; }},
        {"object count one more", &compact, DGX_TAG_OBJECTS_C, [](std::vector<uint8_t> p) { p[0] += 1; return p; }},
        {"object count one less", &compact, DGX_TAG_OBJECTS_C, [](std::vector<uint8_t> p) { p[0] -= 1; return p; }},
        {"first object's payload past the chunk", &compact, DGX_TAG_OBJECTS_C,
         [](std::vector<uint8_t> p) {
             // Only the last byte goes. The counts at the front still claim every object, so the
             // reader comes to the end of the chunk before it has them all.
             p.resize(p.size() - 1);
             return p;
         }},
        {"huge picture count", &compact, DGX_TAG_BITMAPS_C, [](std::vector<uint8_t> p) { p[3] = 0x10; return p; }},
        {"picture of 16 bits", &compact, DGX_TAG_BITMAPS_C, [](std::vector<uint8_t> p) { p[6] = 16; return p; }},
        {"picture neither packed nor stored", &compact, DGX_TAG_BITMAPS_C, [](std::vector<uint8_t> p) { p[7] = 2; return p; }},
        {"picture far larger than its packed bytes could give", &compact, DGX_TAG_BITMAPS_C,
         [](std::vector<uint8_t> p) { p[4] = 0xFF; p.insert(p.begin() + 5, 0x7F); return p; }},
        {"picture's packed bytes damaged", &compact, DGX_TAG_BITMAPS_C, [](std::vector<uint8_t> p) {
             // The first sequence's distance (after its literal) made longer than the output.
             const size_t at = 9 + 1 + (p[9 + 0] >> 4);
             // Nine bytes come before the packed data: four of count, then one each for width,
             // height, bits, the packed mark and the length. Next are a token, whose upper four
             // bits give the number of literal bytes, and those literals. With three literals the
             // distance is at 9 + 1 + 3 = 13. It becomes 65535, more than all the pixels of a 7 x
             // 5 picture.
             p[at] = 0xFF;
             p[at + 1] = 0xFF;
             return p;
         }},
        {"picture stored with a length that is not its size", &compact, DGX_TAG_BITMAPS_C,
         [](std::vector<uint8_t> p) {
             // The mark now says stored while the length and bytes are still those of the packed
             // form, so the length no longer agrees with width, height and bits.
             p[7] = 0;
             return p;
         }},
    };
    for (const Inner& in : inner)
        cases.push_back({std::string(in.layout->name) + ": " + in.name, rebuilt(*in.layout, in.tag, in.spoil)});
    {
        // No object chunk at all: not a drawing.
        for (const Layout& L : layouts) {
            DgxDoc doc;
            dgxParse(L.bytes.data(), L.bytes.size(), &doc);
            DgxOut o;
            dgxOutBegin(&o);
            for (const DgxChunk& c : doc.chunks)
                if (!dgxTagIs(c, DGX_TAG_OBJECTS) && !dgxTagIs(c, DGX_TAG_OBJECTS_C))
                    dgxChunkRaw(&o, c.tag, c.pData, c.nLen);
            dgxOutEnd(&o);
            cases.push_back({std::string(L.name) + ": no objects chunk", o.buf});
        }
    }

    // Well-formed compact objects with a value the drawing cannot hold.
    struct Value {
        // Each case changes one set of records in place, by the positions fixed in CompactObjects.
        // The id 2 given to object 5 is already that of the text, and a group with two children
        // finds only one record after it.
        const char* name;
        void (*spoil)(CompactObjects*);
    } values[] = {
        {"id 0", [](CompactObjects* c) { c->objects[0].nId = 0; }},
        {"id past the largest", [](CompactObjects* c) { c->objects[1].nId = 1 << 30; }},
        {"two objects with one id", [](CompactObjects* c) { c->objects[5].nId = 2; }},
        {"layer 64", [](CompactObjects* c) { c->objects[2].nLayer = 64; }},
        {"point at NaN", [](CompactObjects* c) { c->pts[1].y = std::numeric_limits<float>::quiet_NaN(); }},
        {"pen of negative width", [](CompactObjects* c) { c->pen.fWidth = -1.0f; }},
        {"fill of 31 stops", [](CompactObjects* c) { c->fill.nStops = 31; }},
        {"text placement at infinity", [](CompactObjects* c) { c->mtx[2] = std::numeric_limits<float>::infinity(); }},
        {"text size at infinity", [](CompactObjects* c) { c->ti.fCharW = std::numeric_limits<float>::infinity(); }},
        {"image of a picture that is not there", [](CompactObjects* c) { c->objects[2].nBitmap = 99; }},
        {"group claims more children than follow", [](CompactObjects* c) { c->objects[4].nChildren = 2; }},
        {"child with no parent left", [](CompactObjects* c) { c->objects[4].nChildren = 0; c->objects.resize(5); c->objects[3].nChildren = 0; c->objects[4].nChildren = 7; }},
        {"series text of kind 2", [](CompactObjects* c) { c->objects[3].nKind = 2; }},
        {"serial number of no digits", [](CompactObjects* c) { c->objects[3].ser.nDigits = 0; }},
        {"nesting deeper than 200", [](CompactObjects* c) {
             // The chain is made by child counts alone: the groups with i from 0 to 199 have one
             // child each and the one with i = 200 has none. That gives 201 levels, one more than
             // the 200 allowed, with ids 1 to 201.
             DgxObject g = c->objects[4];
             g.nChildren = 1;
             c->objects.clear();
             for (int i = 0; i < 201; ++i) {
                 g.nId = i + 1;
                 g.nChildren = i < 200 ? 1 : 0;
                 c->objects.push_back(g);
             }
         }},
    };
    {
        DgxDoc doc;
        dgxParse(compact.bytes.data(), compact.bytes.size(), &doc);
        CompactObjects plain;
        g_spoilt = &plain;
        // Unspoilt, the same objects load: the cases below fail by their one value.
        std::string path = tempPath("compact-objects.dgx");
        writeAll(path, withChunk(doc, DGX_TAG_OBJECTS_C, writeSpoilt));
        HGDB probe = testOpenGdb(2);
        EXPECT_EQ(1, jFileLoadDGX(probe, path.c_str(), kPlain));
        EXPECT_EQ(6, jObjGetNum(probe));
        jDrawGDBClose(probe);
        for (const Value& v : values) {
            // Every case starts from fresh records, so one spoilt value does not carry over into
            // the next. withChunk writes the bytes at once, so it does no harm that c ends with
            // this round of the loop.
            CompactObjects c;
            v.spoil(&c);
            g_spoilt = &c;
            cases.push_back({std::string("compact objects: ") + v.name, withChunk(doc, DGX_TAG_OBJECTS_C, writeSpoilt)});
        }
        g_spoilt = nullptr;
    }

    HGDB gdb = testOpenGdb(2);
    // The drawing needs content of its own, objects as well as a guide, so that a failed load
    // which had already cleared or added something would show in the dump.
    testRect(gdb, 1, 1, 2, 2, RGB(9, 9, 9));
    testText(gdb, "keep", 0, 0, 5, 5, 0);
    jGDBGuideAdd(gdb, 0, 3.0f);
    jObjDownFlg(gdb, -1, DFLG_NEW);
    const std::string before = dumpAll(gdb);
    std::string path = tempPath("damaged.dgx");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeAll(path, c.data);
        // Both ways of loading are tried, since one replaces what is there and the other adds to
        // it, and a failure must leave no trace in either. The same drawing is used throughout, so
        // every case also shows that it survived those before it.
        EXPECT_EQ(0, jFileLoadDGX(gdb, path.c_str(), kPlain));
        EXPECT_EQ(0, jFileLoadDGX(gdb, path.c_str(), kInsert));
        EXPECT_EQ(before, dumpAll(gdb));
    }
    EXPECT_EQ(0, jFileLoadDGX(gdb, tempPath("nothing-here.dgx").c_str(), kPlain));
    EXPECT_EQ(before, dumpAll(gdb));
    jDrawGDBClose(gdb);
}

TEST_F(DgxDocument, FilesOfTheFirstLayoutLoadAsTheyWereSaved)
{
    // The rich drawing as the first layout's writer saved it, with its strip-run settings and
    // a "kv29" block of a known pattern.
    HGDB fresh = testOpenGdb(4);
    buildRichDrawing(fresh);
    std::string path = fixture("rich-first-layout.dgx");
    HGDB old = testOpenGdb(1);
    ASSERT_EQ(1, jFileLoadDGX(old, path.c_str(), kPlain)) << path;
    jObjDownFlg(old, -1, DFLG_NEW);
    EXPECT_EQ(dumpAll(fresh), dumpAll(old));
    EXPECT_EQ(1, jDrawCheck(old));
    STRIPRUN srun;
    memset(&srun, 0, sizeof srun);
    ASSERT_NE(0, jFileLoadDGXSrun(path.c_str(), &srun));
    EXPECT_EQ(12, srun.nCopies);
    EXPECT_FLOAT_EQ(1370.0f, srun.fRollWidth);
    EXPECT_EQ(-1, srun.nRows);
    std::vector<uint8_t> tag(kTagSize), want(kTagSize);
    // i * 7 alone repeats every 256 bytes. The second term adds one for each further 256, so byte
    // 0 is 0 while byte 256 is 1, and data moved by a multiple of 256 is noticed.
    for (size_t i = 0; i < want.size(); ++i)
        want[i] = uint8_t(i * 7 + (i >> 8));
    ASSERT_EQ(1, jFileLoadDGXTag(path.c_str(), "kv29", tag.data(), kTagSize));
    EXPECT_EQ(want, tag);

    // Saved again it takes the compact layout, smaller, and reads back the same.
    std::string again = tempPath("rich-again.dgx");
    ASSERT_EQ(1, jFileSave(old, 0x10, 0, again.c_str(), -1));
    std::vector<uint8_t> bytes = readAll(again);
    DgxDoc doc;
    ASSERT_EQ(1, dgxParse(bytes.data(), bytes.size(), &doc));
    EXPECT_NE(nullptr, dgxFind(doc, DGX_TAG_OBJECTS_C));
    EXPECT_EQ(nullptr, dgxFind(doc, DGX_TAG_OBJECTS));
    // The fixture also carries the "kv29" block, which the new save does not write. Adding its
    // size keeps the comparison from being won by the missing block alone.
    EXPECT_LT(bytes.size() + kTagSize, readAll(path).size());
    HGDB back = testOpenGdb(1);
    ASSERT_EQ(1, jFileLoadDGX(back, again.c_str(), kPlain));
    jObjDownFlg(back, -1, DFLG_NEW);
    EXPECT_EQ(dumpAll(fresh), dumpAll(back));
    jDrawGDBClose(fresh);
    jDrawGDBClose(old);
    jDrawGDBClose(back);
}

TEST_F(DgxDocument, InsertAddsNewObjectsAndKeepsPaperLayersAndGuides)
{
    HGDB src = testOpenGdb(2);
    testRect(src, 0, 0, 10, 10, RGB(255, 0, 0));
    testText(src, "挿入", 0, 20, 5, 5, 0);
    jGDBGuideAdd(src, 1, 99.0f);
    std::string saved = tempPath("insert.dgx");
    ASSERT_EQ(1, jFileSave(src, 0x10, 0, saved.c_str(), -1));
    // The same drawing saved by the first layout's writer inserts alike.
    for (const std::string& path : {saved, fixture("insert-first-layout.dgx")}) {
    SCOPED_TRACE(path);
    HGDB dst = testOpenGdb(3);
    ViewPaper paper = *jViewGetPaper(dst);
    paper.w = 123.0f;
    jViewSetPaper(dst, &paper);
    int own = testRect(dst, 50, 50, 60, 60, RGB(0, 0, 255));
    // Clears the flag on the object already there, so that DFLG_NEW afterwards marks just what the
    // insert brought.
    jObjDownFlg(dst, -1, DFLG_NEW);
    ASSERT_EQ(1, jFileLoadDGX(dst, path.c_str(), kInsert));
    // One object of its own and two from the file. The file's guide must not come along, and the
    // three layers and the paper width of 123 must stay, although the source was saved with two
    // layers.
    EXPECT_EQ(3, jObjGetNum(dst));
    EXPECT_EQ(0, jObjGetFlg(dst, own) & DFLG_NEW);
    int n = 0;
    int* ids = jObjIDOpen(dst, &n);
    int fresh = 0;
    for (int i = 0; i < n; ++i)
        if (jObjGetFlg(dst, ids[i]) & DFLG_NEW)
            ++fresh;
    jObjIDClose(ids);
    EXPECT_EQ(2, fresh);
    EXPECT_FLOAT_EQ(123.0f, jViewGetPaper(dst)->w);
    EXPECT_EQ(3, jViewGetLayerNum(dst));
    EXPECT_EQ(0, jGDBPointXYG(dst)->nCount);
    EXPECT_EQ(1, jDrawCheck(dst));

    // A file kind of DGX given to the generic loader inserts too.
    ASSERT_EQ(1, jFileLoad(dst, 0x10, 0, path.c_str()));
    // The generic loader adds the file's two objects to the three already there.
    EXPECT_EQ(5, jObjGetNum(dst));

    // One object alone.
    std::string one = tempPath("one.dgx");
    // With an object's id in place of -1 the file holds that object only, whatever else the
    // drawing has. The load after it passes null for the options, which is accepted as well.
    ASSERT_EQ(1, jFileSave(dst, 0x10, 0, one.c_str(), own));
    HGDB single = testOpenGdb(1);
    ASSERT_EQ(1, jFileLoadDGX(single, one.c_str(), nullptr));
    EXPECT_EQ(1, jObjGetNum(single));
    jDrawGDBClose(single);
    jDrawGDBClose(dst);
    }
    jDrawGDBClose(src);
}

// A load makes its objects in blocks of several hundred; whichever way they go (replaced by the
// next load, deleted all at once or one by one, detached and deleted last), nothing of them
// stays behind.
TEST_F(DgxDocument, LoadedObjectsLeaveNothingBehindWhenTheyGo)
{
    HGDB src = testOpenGdb(4);
    for (int i = 0; i < 1300; ++i) {  // more than two blocks
        float x = float(i % 50) * 4, y = -float(i / 50) * 4;
        if (i % 3 == 0)
            testRect(src, x, y, x + 3, y + 3, RGB(i % 256, 0, 0));
        else if (i % 3 == 1)
            testText(src, "\x8A\xC5\x94\xC2 K", x, y, 2, 2, i % 2);
        else
            testImage(src, 2, 2, RGB(0, i % 256, 0), x, y, x + 2, y + 2);
        if (i % 100 == 99) {
            // Every hundredth round groups the objects with ids i - 1 and i, so the file also
            // holds nested objects.
            int m[2] = {i - 1, i};
            jEditBuiltGroup(src, 2, m);
        }
    }
    std::string path = tempPath("many.dgx");
    ASSERT_EQ(1, jFileSave(src, 0x10, 0, path.c_str(), -1));
    jDrawGDBClose(src);

    HGDB b = testOpenGdb(4);
    // The drawing itself already has blocks, so the count is taken here, before the first load.
    // Each way of removing the objects must bring it back to exactly this number.
    const int empty = jMemLiveCount();
    ASSERT_EQ(1, jFileLoadDGX(b, path.c_str(), kPlain));
    const int loaded = jMemLiveCount();
    ASSERT_EQ(1, jFileLoadDGX(b, path.c_str(), kPlain));
    EXPECT_EQ(loaded, jMemLiveCount()) << "the replaced drawing is freed whole";
    ASSERT_EQ(1, jEditDelete(b, -1));
    EXPECT_EQ(empty, jMemLiveCount()) << "deleted all at once";

    ASSERT_EQ(1, jFileLoadDGX(b, path.c_str(), kPlain));
    HBOX kept = jObjBOXGetChild(jObjGetMainRootBox(b), 700);
    ASSERT_NE(nullptr, kept);
    // Detaching takes the box out of the tree but leaves it alive, so the loop below, which
    // deletes the root's first child until none is left, never reaches it. It has to be deleted by
    // itself.
    ASSERT_EQ(1, jObjBOXDetach(kept));
    while (HBOX first = jObjBOXGetChild(jObjGetMainRootBox(b), 0))
        ASSERT_EQ(1, jObjBOXDelete(first));
    EXPECT_GT(jMemLiveCount(), empty) << "the detached object is still there";
    ASSERT_EQ(1, jObjBOXDelete(kept));
    EXPECT_EQ(empty, jMemLiveCount()) << "deleted one by one, the detached one last";

    const int insert[5] = {0, 0, 0, -1, 0};
    // Inserting the same file twice brings in objects with the same saved ids both times;
    // jDrawCheck must still find the drawing sound. Closing it then has to free both sets.
    ASSERT_EQ(1, jFileLoadDGX(b, path.c_str(), insert));
    ASSERT_EQ(1, jFileLoadDGX(b, path.c_str(), insert));
    EXPECT_EQ(1, jDrawCheck(b));
    jDrawGDBClose(b);
    DeleteFileA(path.c_str());
}

TEST_F(DgxDocument, SaveIntoAFolderThatCannotBeWrittenKeepsTheOldFile)
{
    char unixDir[MAX_PATH];
    DWORD n = GetEnvironmentVariableA("KV_RO_FOLDER", unixDir, MAX_PATH);
    if (!n || n >= MAX_PATH)
        GTEST_SKIP() << "no read-only folder prepared";
    std::string dir = std::string("Z:") + unixDir;
    for (char& c : dir)
        if (c == '/')
            c = '\\';
    std::string path = dir + "\\doc.dgx";
    // The prepared folder must already hold a doc.dgx with content, or the comparison after the
    // failed save would prove nothing.
    std::vector<uint8_t> before = readAll(path);
    ASSERT_FALSE(before.empty());
    // A folder set up as read-only may still be writable, for instance for a privileged user, so a
    // trial file is created. If that works, the trial file is removed and the test is skipped, as
    // the save below could not be expected to fail.
    if (GetFileAttributesA((dir + "\\probe").c_str()) == INVALID_FILE_ATTRIBUTES) {
        HANDLE h = CreateFileA((dir + "\\probe").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
            DeleteFileA((dir + "\\probe").c_str());
            GTEST_SKIP() << "the file system cannot make the folder read-only";
        }
    }
    HGDB gdb = testOpenGdb(1);
    testRect(gdb, 0, 0, 1, 1, 0);
    EXPECT_EQ(0, jFileSave(gdb, 0x10, 0, path.c_str(), -1));
    EXPECT_EQ(before, readAll(path));
    jDrawGDBClose(gdb);
}

TEST_F(DgxDocument, RecordingModeLogsTheFileCalls)
{
    HGDB gdb = testOpenGdb(1);
    testRect(gdb, 0, 0, 1, 1, 0);
    std::string path = tempPath("rec.dgx");
    // Recording starts after the drawing is built and stops before the log is read, so the log
    // should hold the four file calls and nothing else. Their results are not checked, as only the
    // logged text and its order matter here.
    ASSERT_EQ(1, jDrawTestRecord(1));
    jFileSave(gdb, 0x10, 0, path.c_str(), -1);
    STRIPRUN s;
    memset(&s, 0, sizeof s);
    jFileLoadDGX(gdb, path.c_str(), kPlain);
    jFileLoadDGXSrun(path.c_str(), &s);
    std::vector<uint8_t> tag(kTagSize);
    jFileLoadDGXTag(path.c_str(), "kv29", tag.data(), kTagSize);
    jDrawTestRecord(0);
    char log[2048];
    jDrawTestLog(log, sizeof log);
    std::string want = "jFileSave 0x10 0 " + path + " -1\njFileLoadDGX " + path + " plain\njFileLoadDGXSrun " + path +
                       "\njFileLoadDGXTag " + path + " kv29 40252\n";
    EXPECT_EQ(want, std::string(log));
    jDrawGDBClose(gdb);
}

TEST_F(DgxDocument, JapaneseFolderAndFileNamesWithTrailBackslashBytes)
{
    // The names in this test are meant as double-byte characters of code page 932; under another
    // code page the same bytes would mean other characters and the test would prove nothing.
    if (GetACP() != 932)
        GTEST_SKIP() << "needs the Japanese code page";
    // "ソ" and "表" end in 0x5C, the backslash byte.
    std::string dir = tempPath("ソ表");
    // CreateDirectoryA fails when the folder exists, so the temp folder must not hold one left by
    // an earlier run.
    ASSERT_TRUE(CreateDirectoryA(dir.c_str(), nullptr));
    std::string path = dir + "\\看板ソ.dgx";
    // The byte before the dot is a 0x5C that belongs to a character. Code that looks for the last
    // backslash byte by byte would split the name there.
    EXPECT_EQ(DFK_DGX, jDCL_FilePathToID(path.c_str()));
    HGDB a = testOpenGdb(1);
    testText(a, "表示", 0, 0, 5, 5, 0);
    jObjDownFlg(a, -1, DFLG_NEW);
    ASSERT_EQ(1, jFileSave(a, 0x10, 0, path.c_str(), -1));
    // Adding a block has to open and rewrite the file under the same difficult name, so this goes
    // before the load, which then shows that the drawing is still whole.
    ASSERT_EQ(1, jFileSaveDGXTag(path.c_str(), "kv29", "abc", 3));
    HGDB b = testOpenGdb(1);
    ASSERT_EQ(1, jFileLoadDGX(b, path.c_str(), kPlain));
    jObjDownFlg(b, -1, DFLG_NEW);
    EXPECT_EQ(testDump(a), testDump(b));
    jDrawGDBClose(a);
    jDrawGDBClose(b);
}
