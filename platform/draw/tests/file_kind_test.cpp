// File kinds of paths and extensions, the format records and the DGX writer information.
#include <windows.h>

#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "jdraw.h"
#include "kvtest.h"

namespace {

// Writes exactly size bytes, so contents with embedded zeros arrive whole and a size of 0 leaves
// an empty file. The path returned is in the ANSI code page, as the functions under test take it.
std::string tempFile(const char* name, const void* bytes, size_t size)
{
    char dir[MAX_PATH * 2];
    WideCharToMultiByte(CP_ACP, 0, kvTempDir().c_str(), -1, dir, sizeof dir, nullptr, nullptr);
    std::string path = std::string(dir) + "\\" + name;
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD done = 0;
    WriteFile(h, bytes, DWORD(size), &done, nullptr);
    CloseHandle(h);
    return path;
}

}  // namespace

TEST(FileKind, PathsAndExtensionsGiveTheirKinds)
{
    struct Case {
        const char* path;
        DFKIND kind;
    } cases[] = {
        {"c:\\work\\sign.dgx", DFK_DGX},
        {"SIGN.DGX", DFK_DGX},
        {"c:\\a.b\\photo.JPG", DFK_JPEG},
        {"x.jpeg", DFK_JPEG},
        {"x.png", DFK_PNG},
        {"x.bmp", DFK_BMP},
        {"x.dib", DFK_BMP},
        {"x.tif", DFK_TIFF},
        {"x.tiff", DFK_TIFF},
        {"x.gif", DFK_TIFF},
        {"logo.eps", DFK_EPS},
        {"logo.ai", DFK_EPS},
        {"list.txt", DFK_TEXT},
        {"letter.doc", DFK_UNKNOWN},
        {"c:\\dir.dgx\\noext", DFK_UNKNOWN},  // the dot belongs to the folder
        {"trailing.", DFK_UNKNOWN},
        {"", DFK_UNKNOWN},
    };
    // These rows show the rules: case does not matter, only a dot after the last backslash counts,
    // and an empty extension has no kind. GIF shares the TIFF kind, and .ai shares EPS.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.kind, jDCL_FilePathToID(c.path));
    }
    EXPECT_EQ(DFK_UNKNOWN, jDCL_FilePathToID(nullptr));

    // Here the argument is the extension alone and must include its dot: "dgx" without one is
    // unknown. The overlong entry checks that length alone does no harm and simply finds no kind.
    struct Ext {
        const char* ext;
        DFKIND kind;
    } exts[] = {{".dgx", DFK_DGX}, {".PNG", DFK_PNG}, {".jpg", DFK_JPEG}, {".eps", DFK_EPS},
                {"dgx", DFK_UNKNOWN}, {".", DFK_UNKNOWN}, {".xyz", DFK_UNKNOWN},
                {".averyveryverylongextension", DFK_UNKNOWN}};
    for (const Ext& e : exts) {
        SCOPED_TRACE(e.ext);
        EXPECT_EQ(e.kind, jFileGetFtype(e.ext));
    }
    // The image kinds the image inlay accepts, as two halves.
    EXPECT_EQ(0x100u, DWORD(DFK_BMP));
    // DFK_TIFF lies wholly in the upper 32 bits, so code that keeps only the low DWORD sees 0. The
    // two halves must travel together.
    EXPECT_EQ(0x8u, DWORD(DFK_TIFF >> 32));
    EXPECT_EQ(0u, DWORD(DFK_TIFF));
}

// The .bin extension names no kind, so the contents must decide. Sizes are given explicitly
// because several signatures contain zero bytes, where strlen would stop early.
TEST(FileKind, UnknownExtensionsAreRecognisedByTheirFirstBytes)
{
    struct Case {
        const char* name;
        const char* bytes;
        size_t size;
        DFKIND kind;
    } cases[] = {
        {"png.bin", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16, DFK_PNG},
        {"jpeg.bin", "\xFF\xD8\xFF\xE0\0\x10JFIF\0", 11, DFK_JPEG},
        {"gif.bin", "GIF89a\x01\0\x01\0", 10, DFK_TIFF},
        {"eps.bin", "%!PS-Adobe-3.0 EPSF-3.0\n", 24, DFK_EPS},
        {"dgx.bin", "KVDGX\x1A\r\n\x01\0", 10, DFK_DGX},
        {"text.bin", "hello", 5, DFK_UNKNOWN},
        {"empty.bin", "", 0, DFK_UNKNOWN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = tempFile(c.name, c.bytes, c.size);
        EXPECT_EQ(c.kind, jDCL_FilePathToID(path.c_str()));
    }
}

TEST(FileKind, FormatRecordOfDgxCarriesTheFilterTheEditionSets)
{
    // The kind is again given as low and high halves; 16 is the 0x10 found in dwKindLo below. An
    // unlisted kind gives -1, so the index must be checked before use.
    int index = jFileGetFinfoNum(16, 0);
    ASSERT_GE(index, 0);
    EXPECT_EQ(-1, jFileGetFinfoNum(0x12345, 0));
    // 82 bytes are the 18 before the filter text plus its 64. The 0xCC fill ensures that a
    // terminator found afterwards was written by jFileGetFinfo.
    BYTE rec[82];
    memset(rec, 0xCC, sizeof rec);
    ASSERT_EQ(1, jFileGetFinfo(index, reinterpret_cast<FileFinfo*>(rec)));
    EXPECT_STREQ("Kavira (*.DGX)|*.dgx|", reinterpret_cast<char*>(rec + 18));
    EXPECT_EQ(0x10u, reinterpret_cast<FileFinfo*>(rec)->dwKindLo);

    // The system replaces the filter text at byte 18 and stores the record back.
    const char* pro = "Kavira Pro (*.DGX)|*.dgx|";
    // Clearing the field first removes the old text and supplies the terminator, since the copy
    // below leaves it out.
    memset(rec + 18, 0, 64);
    memcpy(rec + 18, pro, strlen(pro));
    ASSERT_EQ(1, jFileSetFinfo(index, reinterpret_cast<FileFinfo*>(rec)));
    BYTE back[82];
    ASSERT_EQ(1, jFileGetFinfo(index, reinterpret_cast<FileFinfo*>(back)));
    EXPECT_STREQ(pro, reinterpret_cast<char*>(back + 18));
    EXPECT_EQ(0x10u, reinterpret_cast<FileFinfo*>(back)->dwKindLo);

    // A filter of 64 bytes with no terminator is cut, never read past.
    memset(rec + 18, 'A', 64);
    ASSERT_EQ(1, jFileSetFinfo(index, reinterpret_cast<FileFinfo*>(rec)));
    ASSERT_EQ(1, jFileGetFinfo(index, reinterpret_cast<FileFinfo*>(back)));
    // 63 characters remain because the last of the 64 bytes must hold the terminator.
    EXPECT_EQ(63u, strlen(reinterpret_cast<char*>(back + 18)));
    EXPECT_EQ(0, jFileGetFinfo(99, reinterpret_cast<FileFinfo*>(back)));

    // Puts a proper terminated filter back, so the record is not left holding the row of A's. The
    // + 1 copies the terminator over the old fill.
    memcpy(rec + 18, pro, strlen(pro) + 1);
    ASSERT_EQ(1, jFileSetFinfo(index, reinterpret_cast<FileFinfo*>(rec)));
}

TEST(FileKind, DgxWriterInformationTakesTheCreatorText)
{
    BYTE rec[sizeof(DGXINFO)];
    // Reads the current record first and changes only the two texts, so the other fields, such as
    // dwSize, go back as they came.
    ASSERT_EQ(1, jFileGetDGXInfo(reinterpret_cast<DGXINFO*>(rec)));
    // The record is edited through raw byte offsets; reading it back through DGXINFO below proves
    // that 64 is szCreator and 156 is szComment. Moving either field breaks callers that use the
    // offsets.
    strcpy(reinterpret_cast<char*>(rec + 64), "Kavira 3.x");
    rec[156] = 0;
    ASSERT_EQ(1, jFileSetDGXInfo(reinterpret_cast<DGXINFO*>(rec)));
    DGXINFO back;
    ASSERT_EQ(1, jFileGetDGXInfo(&back));
    EXPECT_STREQ("Kavira 3.x", back.szCreator);
    EXPECT_STREQ("", back.szComment);
    EXPECT_EQ(sizeof(DGXINFO), back.dwSize);
    EXPECT_EQ(0, jFileSetDGXInfo(nullptr));
}
