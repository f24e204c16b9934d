// Named blocks ("kv29"), the strip-run block and saves that never lose the old file.
#include <windows.h>

#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <string>
#include <vector>

#include "dgx_internal.h"
#include "drawtest.h"
#include "jbase.h"
#include "jdraw.h"
#include "kvtest.h"

namespace {

// The exact size of the block used in these tests; loading has to ask for this very number of
// bytes.
constexpr int kTagSize = 40252;

std::string ansi(const std::wstring& w)
{
    // The length -1 makes the conversion include the terminating null, so buf can be read as a C
    // string; a failed conversion gives an empty string.
    char buf[MAX_PATH * 2];
    int n = WideCharToMultiByte(CP_ACP, 0, w.c_str(), -1, buf, sizeof buf, nullptr, nullptr);
    return n ? std::string(buf) : std::string();
}

std::string tempPath(const char* name)
{
    return ansi(kvTempDir()) + "\\" + name;
}

std::vector<uint8_t> readAll(const std::string& path)
{
    std::vector<uint8_t> v;
    // The result of the read is not passed on, so a test that depends on the file being there has
    // to check that the bytes are not empty.
    dgxReadFile(path.c_str(), &v);
    return v;
}

int writeRaw(const std::string& path, const std::vector<uint8_t>& bytes)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    DWORD done = 0;
    // A write that stores fewer bytes than asked counts as failure too, and the handle is closed
    // before either answer is returned.
    BOOL ok = WriteFile(h, bytes.data(), DWORD(bytes.size()), &done, nullptr);
    CloseHandle(h);
    return ok && done == bytes.size();
}

// A small document with a chunk this library does not know, to see that rewrites keep it.
std::vector<uint8_t> sampleDoc()
{
    DgxOut o;
    dgxOutBegin(&o);
    dgxChunkBegin(&o, DGX_TAG_INFO);
    dgxPutStr(&o, "test");
    dgxChunkEnd(&o);
    dgxChunkRaw(&o, "XTRA", "keep me", 7);
    EXPECT_EQ(1, dgxOutEnd(&o));
    return o.buf;
}

std::vector<uint8_t> pattern(int size, int seed)
{
    std::vector<uint8_t> v(static_cast<size_t>(size));
    // Adding 1 keeps seed 0 from starting at zero. The same seed always gives the same bytes, so a
    // block can be compared after a round trip, while seeds 1 and 2 tell an old block from its
    // replacement.
    uint32_t x = 0x9E3779B9u * uint32_t(seed + 1);
    for (auto& b : v) {
        x = x * 1664525u + 1013904223u;
        // The top byte is taken because the lowest one of this generator repeats every 256 steps.
        b = uint8_t(x >> 24);
    }
    return v;
}

std::vector<std::string> chunkTags(const std::vector<uint8_t>& bytes)
{
    std::vector<std::string> tags;
    DgxDoc doc;
    // Bytes that do not parse give an empty list, which then fails the comparison with the
    // expected tags.
    if (dgxParse(bytes.data(), bytes.size(), &doc))
        for (const DgxChunk& c : doc.chunks)
            tags.push_back(std::string(c.tag, 4));
    return tags;
}

// Counts plain files only, so the folder entries "." and ".." do not add to it. The save tests use
// it to notice a temporary file left beside the document.
int countFiles(const std::wstring& dir)
{
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((dir + L"\\*").c_str(), &fd);
    int n = 0;
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    do {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            ++n;
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    return n;
}

STRIPRUN sampleSrun()
{
    STRIPRUN s;
    // Clearing the whole structure also sets any padding to zero, which matters because the tests
    // compare records with memcmp.
    memset(&s, 0, sizeof s);
    s.nCopies = 4;
    s.fRollWidth = 610.0f;
    s.nRows = -1;
    s.fSpaceX = s.fSpaceY = 5.0f;
    s.f21 = 10.0f;
    s.f22 = 0.4f;
    s.f23 = 30.0f;
    s.dwFlags = 0x10;
    s.n28 = 1;
    // Single bytes set inside the two arrays show whether these come back at the right offsets.
    s.b30[2] = 0xAB;
    s.b32[3] = 0xCD;
    return s;
}

}  // namespace

TEST(DgxTagBlock, SavesAndLoadsExactlyTheBytesUnderItsName)
{
    std::string path = tempPath("tag.dgx");
    ASSERT_TRUE(writeRaw(path, sampleDoc()));
    std::vector<uint8_t> block = pattern(kTagSize, 1);
    ASSERT_EQ(1, jFileSaveDGXTag(path.c_str(), "kv29", block.data(), kTagSize));

    std::vector<uint8_t> back(kTagSize, 0);
    ASSERT_EQ(1, jFileLoadDGXTag(path.c_str(), "kv29", back.data(), kTagSize));
    EXPECT_EQ(block, back);
    // The chunk this library does not know survives the rewrite, in its place.
    EXPECT_EQ((std::vector<std::string>{"INFO", "XTRA", "NTAG"}), chunkTags(readAll(path)));

    // Saving again replaces the block; another name is a block of its own.
    std::vector<uint8_t> second = pattern(kTagSize, 2);
    // A block of the same name is replaced, so after this save and the next there are two NTAG
    // chunks, one for each name, and not three.
    ASSERT_EQ(1, jFileSaveDGXTag(path.c_str(), "kv29", second.data(), kTagSize));
    ASSERT_EQ(1, jFileSaveDGXTag(path.c_str(), "other", "abc", 3));
    EXPECT_EQ((std::vector<std::string>{"INFO", "XTRA", "NTAG", "NTAG"}), chunkTags(readAll(path)));
    // Reading the first block again after the second name was added shows that the two do not get
    // mixed up.
    ASSERT_EQ(1, jFileLoadDGXTag(path.c_str(), "kv29", back.data(), kTagSize));
    EXPECT_EQ(second, back);
    char three[3] = {};
    ASSERT_EQ(1, jFileLoadDGXTag(path.c_str(), "other", three, 3));
    EXPECT_EQ(0, memcmp(three, "abc", 3));
}

TEST(DgxTagBlock, MissingOrOtherSizedBlockIsReportedAndLeavesTheBufferUntouched)
{
    std::string path = tempPath("tagsize.dgx");
    ASSERT_TRUE(writeRaw(path, sampleDoc()));
    // One byte longer than the block, so that the request for one byte more still fits in the
    // buffer; the filler 0xEE makes any stray write visible.
    std::vector<uint8_t> untouched(kTagSize + 1, 0xEE);
    std::vector<uint8_t> buf = untouched;

    EXPECT_EQ(0, jFileLoadDGXTag(path.c_str(), "kv29", buf.data(), kTagSize));  // no block yet
    EXPECT_EQ(untouched, buf);

    std::vector<uint8_t> block = pattern(kTagSize, 3);
    ASSERT_EQ(1, jFileSaveDGXTag(path.c_str(), "kv29", block.data(), kTagSize));
    struct Case {
        const char* what;
        const char* name;
        int size;
    } cases[] = {
        {"one byte short", "kv29", kTagSize - 1},
        {"one byte more", "kv29", kTagSize + 1},
        {"empty", "kv29", 0},
        {"other name", "kv28", kTagSize},
        {"name prefix", "kv2", kTagSize},
    };
    // The size has to match exactly, so 40,251, 40,253 and 0 are all refused for a block of 40,252
    // bytes. The name has to match as a whole: "kv2" does not find "kv29".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(0, jFileLoadDGXTag(path.c_str(), c.name, buf.data(), c.size));
        EXPECT_EQ(untouched, buf);
    }
    EXPECT_EQ(0, jFileLoadDGXTag(tempPath("nofile.dgx").c_str(), "kv29", buf.data(), kTagSize));
    EXPECT_EQ(untouched, buf);
}

TEST(DgxTagBlock, RefusesFilesThatAreNoDocumentAndLeavesThemAsTheyWere)
{
    std::string path = tempPath("notdgx.dgx");
    std::vector<uint8_t> text = {'h', 'e', 'l', 'l', 'o'};
    ASSERT_TRUE(writeRaw(path, text));
    EXPECT_EQ(0, jFileSaveDGXTag(path.c_str(), "kv29", "x", 1));
    EXPECT_EQ(text, readAll(path));
    // Saving a block needs an existing document; the next line checks that the failed call did not
    // create one.
    EXPECT_EQ(0, jFileSaveDGXTag(tempPath("absent.dgx").c_str(), "kv29", "x", 1));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(tempPath("absent.dgx").c_str()));
    EXPECT_EQ(0, jFileSaveDGXTag(path.c_str(), "", "x", 1));
    EXPECT_EQ(0, jFileSaveDGXTag(path.c_str(), nullptr, "x", 1));
}

TEST(DgxSrunBlock, RoundTripsAndMissingOrInsaneBlocksLeaveTheRecord)
{
    std::string path = tempPath("srun.dgx");
    ASSERT_TRUE(writeRaw(path, sampleDoc()));
    STRIPRUN keep;
    // A filler no valid record has, so that a load which fails but writes something is caught by
    // the memcmp.
    memset(&keep, 0x5C, sizeof keep);
    STRIPRUN got = keep;
    EXPECT_EQ(0, jFileLoadDGXSrun(path.c_str(), &got));
    EXPECT_EQ(0, memcmp(&keep, &got, sizeof got));

    STRIPRUN s = sampleSrun();
    ASSERT_NE(0, jFileSaveDGXSrun(path.c_str(), &s));
    // The named block is written after the strip-run block on purpose: when the latter is saved
    // again, the order SRUN, NTAG shows that it kept its place and was not moved to the end.
    ASSERT_EQ(1, jFileSaveDGXTag(path.c_str(), "kv29", "tag", 3));
    s.nCopies = 7;
    ASSERT_NE(0, jFileSaveDGXSrun(path.c_str(), &s));  // replaced in place, the tag stays
    EXPECT_EQ((std::vector<std::string>{"INFO", "XTRA", "SRUN", "NTAG"}), chunkTags(readAll(path)));
    ASSERT_NE(0, jFileLoadDGXSrun(path.c_str(), &got));
    EXPECT_EQ(0, memcmp(&s, &got, sizeof got));

    // Each case starts from the valid sample and spoils one field, so a refusal can only come from
    // that field.
    struct Case {
        const char* what;
        void (*spoil)(STRIPRUN*);
    } cases[] = {
        {"no copies", [](STRIPRUN* r) { r->nCopies = 0; }},
        {"too many copies", [](STRIPRUN* r) { r->nCopies = 101; }},
        {"NaN roll width", [](STRIPRUN* r) { r->fRollWidth = NAN; }},
        {"infinite float", [](STRIPRUN* r) { r->f23 = INFINITY; }},
        {"negative spacing", [](STRIPRUN* r) { r->fSpaceY = -1.0f; }},
        {"rows below -1", [](STRIPRUN* r) { r->nRows = -2; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        STRIPRUN bad = sampleSrun();
        c.spoil(&bad);
        // The save accepts the bad record; it is the load that checks the values and refuses them.
        ASSERT_NE(0, jFileSaveDGXSrun(path.c_str(), &bad));
        // Put back to the filler for each case, so that no case can pass on what an earlier one
        // left.
        got = keep;
        EXPECT_EQ(0, jFileLoadDGXSrun(path.c_str(), &got));
        EXPECT_EQ(0, memcmp(&keep, &got, sizeof got));
    }
}

TEST(DgxAtomicSave, EveryFailingStepKeepsTheOldFileAndLeavesNoTemporary)
{
    std::wstring dir = kvTempDir() + L"\\atomic";
    CreateDirectoryW(dir.c_str(), nullptr);
    std::string path = ansi(dir) + "\\doc.dgx";
    ASSERT_TRUE(writeRaw(path, sampleDoc()));
    const std::vector<uint8_t> old = readAll(path);
    // The index is the number of the step to fail; 0 means none and is therefore skipped by the
    // loop.
    const char* steps[] = {"", "temporary file", "write", "flush", "replace"};
    for (int step = 1; step <= 4; ++step) {
        SCOPED_TRACE(steps[step]);
        // The hook stays set until it is called with 0, so it is cleared right after the one save
        // that is meant to fail.
        jFilesAtomicTestFail(step);
        // A tag write rewrites the whole document.
        EXPECT_EQ(0, jFileSaveDGXTag(path.c_str(), "kv29", "abcdef", 6));
        jFilesAtomicTestFail(0);
        EXPECT_EQ(old, readAll(path));
        // Just the document itself: a temporary file left behind would make it two.
        EXPECT_EQ(1, countFiles(dir));
    }
    // The same call succeeds once the hook is off, which shows that the failures above came from
    // the chosen step and not from the arguments.
    EXPECT_NE(0, jFileSaveDGXTag(path.c_str(), "kv29", "abcdef", 6));
    EXPECT_NE(old, readAll(path));
    EXPECT_EQ(1, countFiles(dir));
}

TEST(DgxAtomicSave, TargetsThatCannotBeWrittenFailAndKeepTheOldFile)
{
    std::wstring dir = kvTempDir() + L"\\ro";
    CreateDirectoryW(dir.c_str(), nullptr);
    std::string path = ansi(dir) + "\\doc.dgx";
    ASSERT_TRUE(writeRaw(path, sampleDoc()));
    std::vector<uint8_t> before = readAll(path);

    // A read-only document is not replaced, neither by a tag write nor by a plain write.
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(0, jFileSaveDGXTag(path.c_str(), "kv29", "abc", 3));
    EXPECT_EQ(0, jFilesWriteAtomic(path.c_str(), "x", 1));
    EXPECT_EQ(before, readAll(path));
    EXPECT_EQ(1, countFiles(dir));
    // Windows refuses to overwrite or delete a read-only file, so the attribute is taken off again
    // once the checks are done.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);

    // A folder that does not exist, and a target that is a folder.
    EXPECT_EQ(0, jFilesWriteAtomic((ansi(dir) + "\\missing\\doc.dgx").c_str(), "x", 1));
    // The target is the existing folder itself, which a file must not replace; the document inside
    // it is compared once more below.
    EXPECT_EQ(0, jFilesWriteAtomic(ansi(dir).c_str(), "x", 1));
    EXPECT_EQ(before, readAll(path));
}

TEST(DgxAtomicSave, SaveIntoAFolderThatCannotBeWrittenKeepsTheOldFile)
{
    // The folder is made by the test run (tests/rofolder.sh): Unix path in KV_RO_FOLDER.
    char unixDir[MAX_PATH];
    DWORD n = GetEnvironmentVariableA("KV_RO_FOLDER", unixDir, MAX_PATH);
    // The call returns 0 when the variable is not set and the needed size when the buffer is too
    // small; in both cases there is no usable path and the test is skipped.
    if (!n || n >= MAX_PATH)
        GTEST_SKIP() << "no read-only folder prepared";
    // Wine maps drive Z: to the Unix root, so a folder /tmp/ro is reached as Z:\tmp\ro.
    std::string dir = std::string("Z:") + unixDir;
    for (char& c : dir)
        if (c == '/')
            c = '\\';
    std::string probe = dir + "\\probe.tmp";
    // Tries whether the folder really refuses new files. If the probe can be created, as for a
    // user whom permissions do not bind, the test would prove nothing, so the probe is removed and
    // the test skipped.
    HANDLE h = CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        CloseHandle(h);
        DeleteFileA(probe.c_str());
        GTEST_SKIP() << "the file system cannot make the folder read-only";
    }
    std::string path = dir + "\\doc.dgx";
    std::vector<uint8_t> before = readAll(path);
    // The document has to be in the folder beforehand; with nothing read, the comparison after the
    // save would hold even if no file existed.
    ASSERT_FALSE(before.empty());
    std::vector<uint8_t> fresh = sampleDoc();
    EXPECT_EQ(0, jFilesWriteAtomic(path.c_str(), fresh.data(), fresh.size()));
    EXPECT_EQ(before, readAll(path));
    // The path is widened character by character, which is right for plain ASCII paths.
    EXPECT_EQ(1, countFiles(std::wstring(dir.begin(), dir.end())));
}

// ---- the whole document in one replacement ------------------------------------------------------

namespace {

// A drawing of n rectangles and a text.
HGDB sampleDrawing(int n)
{
    HGDB gdb = testOpenGdb(2);
    // Squares of 3 mm on a 4 mm grid, 50 to a row, so they never overlap: number 53 lands in
    // column 3 of row 1, at (12, 4)-(15, 7). With the text the drawing holds n + 1 objects.
    for (int i = 0; i < n; ++i)
        testRect(gdb, float(i % 50) * 4, float(i / 50) * 4, float(i % 50) * 4 + 3, float(i / 50) * 4 + 3,
                 RGB(i % 256, 40, 200));
    testText(gdb, "SALE 50", 10, 280, 20, 20, 0);
    return gdb;
}

}  // namespace

// The document saved whole is byte for byte what the drawing's save and the two block saves
// leave one after the other: the file's layout is the same, whichever road wrote it.
// Each failed read or write says why: the system's reason when the file could not be opened
// or written, the library's own when the bytes were read and refused; a success says none.
TEST(DgxFileReason, EachFailedCallSaysWhy)
{
    HGDB gdb = sampleDrawing(3);
    const std::string dir = ansi(kvTempDir());
    const std::string doc = dir + "\\reason.dgx", readOnly = dir + "\\reason ro.dgx", damaged = dir + "\\reason bad.dgx",
                      eps = dir + "\\reason text.eps", gone = dir + "\\reason gone.dgx";
    ASSERT_EQ(1, jFileSaveDGXWhole(gdb, doc.c_str(), nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(0u, jFileGetLastError());
    SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);  // left by a run that stopped half-way
    ASSERT_EQ(1, jFileSaveDGXWhole(gdb, readOnly.c_str(), nullptr, nullptr, nullptr, 0));
    ASSERT_TRUE(SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
    std::vector<uint8_t> cut = readAll(doc);
    // Half a document can be opened and read but not parsed, which separates the library's own
    // reason from the system's.
    cut.resize(cut.size() / 2);
    ASSERT_TRUE(writeRaw(damaged, cut));
    const char text[] = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 50\n/Times-Roman findfont 12 scalefont setfont "
                        "10 10 moveto (SALE) show\nshowpage\n";
    // The terminating null of the literal is not part of the file, hence the size less one.
    ASSERT_TRUE(writeRaw(eps, std::vector<uint8_t>(text, text + sizeof text - 1)));
    HGDB into = testOpenGdb();
    const int plain[5] = {0, 0, 2, 0, 0};
    // The calls are lambdas without captures, so they fit a plain function pointer. Each gets both
    // drawings and uses one: the first is the one to save, the second the one to load into.
    struct Case {
        const char* what;
        int (*call)(HGDB gdb, HGDB into, const std::string& path);
        std::string path;
        bool hold;     // another program holds the file open, sharing nothing
        int failStep;  // Base's test hook: 2 the disk fills up while writing
        DWORD reason;
    } cases[] = {
        {"load: gone", [](HGDB, HGDB g, const std::string& p) { return jFileLoadDGX(g, p.c_str(), nullptr); }, gone,
         false, 0, ERROR_FILE_NOT_FOUND},
        {"load: in use", [](HGDB, HGDB g, const std::string& p) { return jFileLoadDGX(g, p.c_str(), nullptr); }, doc,
         true, 0, ERROR_SHARING_VIOLATION},
        {"load: damaged", [](HGDB, HGDB g, const std::string& p) { return jFileLoadDGX(g, p.c_str(), nullptr); },
         damaged, false, 0, DFE_DAMAGED},
        {"load any: damaged", [](HGDB, HGDB g, const std::string& p) { return jFileLoad(g, 0x10, 0, p.c_str()); },
         damaged, false, 0, DFE_DAMAGED},
        {"load any: EPS of text, no preview",
         [](HGDB, HGDB g, const std::string& p) { return jFileLoad(g, 0x40000, 0, p.c_str()); }, eps, false, 0,
         DFE_NOPICTURE},
        {"save: read-only",
         [](HGDB d, HGDB, const std::string& p) { return jFileSaveDGXWhole(d, p.c_str(), nullptr, nullptr, nullptr, 0); },
         readOnly, false, 0, ERROR_ACCESS_DENIED},
        {"save: folder gone",
         [](HGDB d, HGDB, const std::string& p) { return jFileSaveDGXWhole(d, p.c_str(), nullptr, nullptr, nullptr, 0); },
         dir + "\\no folder\\x.dgx", false, 0, ERROR_PATH_NOT_FOUND},
        {"save: in use",
         [](HGDB d, HGDB, const std::string& p) { return jFileSaveDGXWhole(d, p.c_str(), nullptr, nullptr, nullptr, 0); },
         doc, true, 0, ERROR_SHARING_VIOLATION},
        {"save: disk full",
         [](HGDB d, HGDB, const std::string& p) { return jFileSaveDGXWhole(d, p.c_str(), nullptr, nullptr, nullptr, 0); },
         doc, false, 2, ERROR_DISK_FULL},
        {"save drawing only: folder gone", [](HGDB d, HGDB, const std::string& p) { return jFileSave(d, 0x10, 0, p.c_str(), -1); },
         dir + "\\no folder\\x.dgx", false, 0, ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Sharing mode 0 makes every other attempt to open the file fail while this handle lives,
        // even from the same process.
        HANDLE hold = c.hold ? CreateFileA(c.path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr)
                             : INVALID_HANDLE_VALUE;
        // Stops the test if a file that should be held could not be opened, since the case would
        // then meet a different error.
        ASSERT_EQ(c.hold, hold != INVALID_HANDLE_VALUE);
        jFilesAtomicTestFail(c.failStep);
        EXPECT_EQ(0, c.call(gdb, into, c.path));
        jFilesAtomicTestFail(0);
        // The reason is read before any further file call of the library, because the load below
        // resets it.
        EXPECT_EQ(c.reason, jFileGetLastError());
        // Two cases hold the very document that is loaded next, so the handle has to go first.
        if (hold != INVALID_HANDLE_VALUE)
            CloseHandle(hold);
        // The next call that succeeds clears it.
        ASSERT_EQ(1, jFileLoadDGX(into, doc.c_str(), plain));
        EXPECT_EQ(0u, jFileGetLastError());
    }
    SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);
    // The read-only mark was taken off just before, as the deletion would otherwise be refused.
    for (const std::string& f : {doc, readOnly, damaged, eps})
        DeleteFileA(f.c_str());
    jDrawGDBClose(into);
    jDrawGDBClose(gdb);
}

TEST(DgxWholeSave, WritesWhatTheThreeSavesWrite)
{
    HGDB gdb = sampleDrawing(30);
    const STRIPRUN srun = sampleSrun();
    const std::vector<uint8_t> tag = pattern(kTagSize, 7);
    const std::string three = tempPath("three.dgx"), whole = tempPath("whole.dgx");
    ASSERT_TRUE(writeRaw(whole, sampleDoc()));  // an older file in its place is replaced whole
    // The order matters for the comparison: drawing first, then the strip-run block, then the
    // named block, which is the order the whole save has to reproduce.
    ASSERT_EQ(1, jFileSave(gdb, 0x10, 0, three.c_str(), -1));
    ASSERT_EQ(1, jFileSaveDGXSrun(three.c_str(), &srun));
    ASSERT_EQ(1, jFileSaveDGXTag(three.c_str(), "kv29", tag.data(), kTagSize));
    ASSERT_EQ(1, jFileSaveDGXWhole(gdb, whole.c_str(), &srun, "kv29", tag.data(), kTagSize));
    EXPECT_TRUE(readAll(three) == readAll(whole));
    // Without blocks: the drawing's save alone.
    ASSERT_EQ(1, jFileSave(gdb, 0x10, 0, three.c_str(), -1));
    ASSERT_EQ(1, jFileSaveDGXWhole(gdb, whole.c_str(), nullptr, nullptr, nullptr, 0));
    EXPECT_TRUE(readAll(three) == readAll(whole));
    // Refused: no drawing, no path, a block without its bytes.
    EXPECT_EQ(0, jFileSaveDGXWhole(nullptr, whole.c_str(), &srun, "kv29", tag.data(), kTagSize));
    EXPECT_EQ(0, jFileSaveDGXWhole(gdb, "", &srun, nullptr, nullptr, 0));
    EXPECT_EQ(0, jFileSaveDGXWhole(gdb, whole.c_str(), &srun, "kv29", nullptr, kTagSize));
    // The older file made by the separate save serves as reference: the refused calls must not
    // have touched the document.
    EXPECT_TRUE(readAll(three) == readAll(whole));
    jDrawGDBClose(gdb);
}

// A second copy of this program saves a document whole again and again, each save's strip-run
// copies and named block of one generation (KV_SAVE_TARGET; KV_SAVE_READY once the first is on
// disk), until it is killed.
TEST(DgxWholeSaveHolder, DISABLED_SaveUntilKilled)
{
    char target[MAX_PATH], ready[MAX_PATH];
    // The DISABLED_ prefix keeps this out of a normal run, where the two variables would be
    // missing; KilledSavesLeaveWholeDocuments starts it by name with disabled tests allowed.
    ASSERT_TRUE(GetEnvironmentVariableA("KV_SAVE_TARGET", target, sizeof target));
    ASSERT_TRUE(GetEnvironmentVariableA("KV_SAVE_READY", ready, sizeof ready));
    HGDB gdb = sampleDrawing(2000);
    STRIPRUN srun = sampleSrun();
    std::vector<uint8_t> tag(kTagSize);
    for (uint32_t generation = 1; generation < 100000; ++generation) {
        // Runs from 1 to 50 and so stays within the copies a load accepts: generation 49 gives 50,
        // generation 50 gives 1 again.
        srun.nCopies = int(1 + generation % 50);
        // The first four bytes of the block carry the generation, from which the reader works out
        // the copies that must go with it.
        memcpy(tag.data(), &generation, sizeof generation);
        ASSERT_EQ(1, jFileSaveDGXWhole(gdb, target, &srun, "kv29", tag.data(), kTagSize));
        // Written only after the first save has returned, so whoever sees this file knows that a
        // complete document is already in place.
        if (generation == 1)
            writeRaw(ready, {'1'});
    }
    jDrawGDBClose(gdb);
}

// Saves killed at random moments: every document the folder then holds opens with its drawing
// and both blocks, all three from one save.
TEST(DgxWholeSave, KilledSavesLeaveWholeDocuments)
{
    const std::wstring dir = kvTempDir() + L"\\killed";
    CreateDirectoryW(dir.c_str(), nullptr);
    const std::string target = ansi(dir) + "\\poster.dgx", ready = tempPath("saving.ready");
    // The saver finds its target and its ready file through these two variables, so they have to
    // be set before it is started.
    SetEnvironmentVariableA("KV_SAVE_TARGET", target.c_str());
    SetEnvironmentVariableA("KV_SAVE_READY", ready.c_str());
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(NULL, exe, MAX_PATH);
    // A fixed seed repeats the same delays in every run, though where in a save each kill lands
    // still depends on the machine.
    srand(20261224);
    for (int kill = 0; kill < 20; ++kill) {
        SCOPED_TRACE(kill);
        // A ready file from the round before would end the wait below at once, before the new
        // saver has saved anything.
        DeleteFileA(ready.c_str());
        KvProcess saver;
        ASSERT_TRUE(kvStart(saver, exe,
                            L"--gtest_also_run_disabled_tests --gtest_filter=DgxWholeSaveHolder.DISABLED_SaveUntilKilled",
                            L""));
        // Waits at most 400 times 50 ms, or 20 seconds. Waiting on the process does two jobs: it
        // paces the loop, and any answer other than a timeout means the saver ended by itself.
        for (int i = 0; i < 400 && GetFileAttributesA(ready.c_str()) == INVALID_FILE_ATTRIBUTES; ++i)
            ASSERT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(saver.pi.hProcess, 50)) << "the saver ended";
        // Between 0 and 119 ms more, so that the kills fall at different points of the repeated
        // saves.
        Sleep(DWORD(rand() % 120));
        ASSERT_TRUE(TerminateProcess(saver.pi.hProcess, 9));
        // TerminateProcess returns before the process is fully gone; waiting for its end makes
        // sure its file handles are closed before the documents are opened.
        WaitForSingleObject(saver.pi.hProcess, 10000);
        WIN32_FIND_DATAW fd;
        // Looks at whatever the folder holds under the document's extension, not just the target,
        // so a half-written file with that extension would be opened and fail too.
        HANDLE h = FindFirstFileW((dir + L"\\*.dgx").c_str(), &fd);
        ASSERT_NE(h, INVALID_HANDLE_VALUE) << "the document is gone";
        do {
            const std::string path = ansi(dir + L"\\" + fd.cFileName);
            SCOPED_TRACE(path);
            HGDB gdb = testOpenGdb(2);
            EXPECT_EQ(1, jFileLoadDGX(gdb, path.c_str(), nullptr));
            // The saver's 2,000 rectangles and its one text.
            EXPECT_EQ(2001, jObjGetNum(gdb));
            jDrawGDBClose(gdb);
            STRIPRUN srun = {};
            std::vector<uint8_t> tag(kTagSize);
            ASSERT_EQ(1, jFileLoadDGXSrun(path.c_str(), &srun));
            ASSERT_EQ(1, jFileLoadDGXTag(path.c_str(), "kv29", tag.data(), kTagSize));
            uint32_t generation = 0;
            memcpy(&generation, tag.data(), sizeof generation);
            // Copies and generation were stored in two different blocks, so a document put
            // together from two saves shows here: generation 137 must come with 1 + 37 = 38
            // copies.
            EXPECT_EQ(int(1 + generation % 50), srun.nCopies) << "the blocks of one save, generation " << generation;
        } while (FindNextFileW(h, &fd));
        FindClose(h);
    }
    DeleteFileA(ready.c_str());
}
