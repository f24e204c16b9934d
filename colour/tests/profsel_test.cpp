// Profile lists and the profile selection dialog. The dialog lists the profiles beside the
// library, so the test loads a copy of Hueway from a folder of test profiles, by full path.
#include <windows.h>

#include <gtest/gtest.h>

#include <string.h>

#include <set>
#include <string>
#include <vector>

#include "dlgdriver.h"
#include "hueway.h"
#include "hwres.h"
#include "hwtest.h"
#include "iccbytes.h"
#include "jbase.h"
#include "kvtest.h"

namespace {

using ListFn = int (*)(char*, int, const char*);
using SelectFn = int (*)(HWND, PfSettings*);

struct Library {
    HMODULE h = NULL;
    ListFn list = NULL;
    SelectFn select = NULL;
    std::string folder;
};

Library& lib()
{
    static Library l;
    if (l.h)
        return l;
    l.folder = hwTempPath("profiles");
    CreateDirectoryA(l.folder.c_str(), NULL);
    std::wstring copy = kvTempDir() + L"\\profiles\\Hueway.dll";
    CopyFileW(kvDistPath(L"Hueway.dll").c_str(), copy.c_str(), FALSE);
    auto put = [&](const char* name, const std::vector<uint8_t>& bytes) {
        hwWriteAll(l.folder + "\\" + name, bytes.data(), bytes.size());
    };
    put("a.icc", iccFile("RGB ", "XYZ ", {}));
    put("b.icc", iccFile("CMYK", "Lab ", {}));
    put("gray.icc", iccFile("GRAY", "XYZ ", {}));
    put("tiny.icc", std::vector<uint8_t>(50, 7));
    put("profile.ICM", iccFile("CMYK", "Lab ", {}));
    put("c.icm", iccFile("RGB ", "XYZ ", {}));
    CreateDirectoryA((l.folder + "\\folder.icc").c_str(), NULL);
    l.h = LoadLibraryExW(copy.c_str(), NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
    l.list = kvProc<ListFn>(l.h, "jColorLoadIccFileList");
    l.select = kvProc<SelectFn>(l.h, "jColorProfileSelectDlg");
    return l;
}

std::set<std::string> listOf(const std::string& pattern, const char* space, int max = 20)
{
    std::vector<char> buf((size_t)(max > 0 ? max : 1) * 260);
    strcpy(buf.data(), pattern.c_str());
    int n = lib().list(buf.data(), max, space);
    std::set<std::string> out;
    for (int i = 0; i < n; ++i) {
        std::string p = buf.data() + (size_t)i * 260;
        out.insert(p.substr(p.rfind('\\') + 1));
    }
    return out;
}

std::vector<std::string> comboItems(HWND dlg, int id)
{
    std::vector<std::string> out;
    int n = (int)SendDlgItemMessageA(dlg, id, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; ++i) {
        char buf[300] = "";
        SendDlgItemMessageA(dlg, id, CB_GETLBTEXT, i, (LPARAM)buf);
        out.push_back(buf);
    }
    return out;
}

std::wstring comboSelectedW(HWND dlg, int id)
{
    int i = (int)SendDlgItemMessageW(dlg, id, CB_GETCURSEL, 0, 0);
    wchar_t buf[300] = L"";
    if (i >= 0)
        SendDlgItemMessageW(dlg, id, CB_GETLBTEXT, i, (LPARAM)buf);
    return buf;
}

void choose(HWND dlg, int id, const char* item)
{
    int i = (int)SendDlgItemMessageA(dlg, id, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)item);
    SendDlgItemMessageA(dlg, id, CB_SETCURSEL, i, 0);
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), (LPARAM)GetDlgItem(dlg, id));
}

TEST(HuewayProfiles, LoadedByFullPath)
{
    ASSERT_TRUE(lib().h);
    ASSERT_TRUE(lib().list);
    ASSERT_TRUE(lib().select);
}

TEST(HuewayProfiles, ListsByColourSpace)
{
    const std::string icc = lib().folder + "\\*.icc", icm = lib().folder + "\\*.icm";
    // A file too short for a header is listed whatever the space; folders never.
    EXPECT_EQ((std::set<std::string>{"a.icc", "tiny.icc"}), listOf(icc, "RGB "));
    EXPECT_EQ((std::set<std::string>{"b.icc", "tiny.icc"}), listOf(icc, "CMYK"));
    EXPECT_EQ((std::set<std::string>{"a.icc", "b.icc", "gray.icc", "tiny.icc"}), listOf(icc, NULL));
    // "profile.ICM" is found by "*.icm".
    EXPECT_EQ((std::set<std::string>{"profile.ICM"}), listOf(icm, "CMYK"));
    EXPECT_EQ(2u, listOf(icc, NULL, 2).size());
    EXPECT_EQ(0u, listOf(icc, NULL, 0).size());
    EXPECT_EQ(0u, listOf(lib().folder + "\\*.none", NULL).size());
    // Full paths, one per 260 bytes.
    std::vector<char> buf(260 * 4);
    strcpy(buf.data(), icm.c_str());
    ASSERT_EQ(1, lib().list(buf.data(), 4, "RGB "));
    EXPECT_EQ(lib().folder + "\\c.icm", std::string(buf.data()));
}

// Each file goes by the colour space at its offset in the header, whatever the rest holds:
// junk that is long enough for a header goes into no list, a CMYK header over a damaged tag
// table into the CMYK list only, a header written in the host's order by its own space.
TEST(HuewayProfiles, ColourSpaceOfTheHeaderDecides)
{
    const std::string dir = lib().folder + "\\headers";
    CreateDirectoryA(dir.c_str(), NULL);
    std::vector<uint8_t> junk(300);
    uint32_t seed = 12345;
    for (uint8_t& b : junk) b = (uint8_t)((seed = seed * 1103515245u + 12345u) >> 16);
    hwWriteAll(dir + "\\junk.icc", junk.data(), junk.size());
    std::vector<uint8_t> damaged = iccFile("CMYK", "Lab ", {});
    damaged[128] = 0x7F;  // a tag count far beyond the file
    hwWriteAll(dir + "\\damaged.icc", damaged.data(), damaged.size());
    std::vector<uint8_t> host(132, 0);
    const uint32_t rgb = sig4("RGB "), magic = sig4("acsp");
    memcpy(&host[16], &rgb, 4);
    memcpy(&host[36], &magic, 4);
    hwWriteAll(dir + "\\host.icc", host.data(), host.size());
    const std::string all = dir + "\\*.icc";
    EXPECT_EQ((std::set<std::string>{"host.icc"}), listOf(all, "RGB "));
    EXPECT_EQ((std::set<std::string>{"damaged.icc"}), listOf(all, "CMYK"));
    EXPECT_EQ((std::set<std::string>{"junk.icc", "damaged.icc", "host.icc"}), listOf(all, NULL));
}

// A name whose full path would not fit into its 260-byte slot is left out, never cut.
TEST(HuewayProfiles, OverlongPathsAreLeftOut)
{
    if (lib().folder.size() > 200)
        GTEST_SKIP() << "the test folder is too deep already";
    std::string deep = lib().folder + "\\" + std::string(240 - lib().folder.size() - 1, 'd');
    if (!CreateDirectoryA(deep.c_str(), NULL))
        GTEST_SKIP() << "cannot make a folder of 240 characters here";
    std::wstring wdeep(deep.begin(), deep.end());
    std::wstring longName = L"\\\\?\\" + wdeep + L"\\" + std::wstring(30, L'n') + L".icc";
    HANDLE h = CreateFileW(longName.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        GTEST_SKIP() << "cannot make a path longer than 259 characters here";
    CloseHandle(h);
    hwWriteAll(deep + "\\s.icc", "x", 1);
    std::set<std::string> got = listOf(deep + "\\*.icc", NULL);
    EXPECT_EQ((std::set<std::string>{"s.icc"}), got);
}

TEST(HuewayProfiles, DialogListsTheLibraryFolder)
{
    const bool ja = jLangDecideJapanese() != 0;
    PfSettings pf = {};
    std::string a = lib().folder + "\\A.ICC";  // matched without regard to case
    strcpy(pf.szPfRgb, a.c_str());
    strcpy(pf.szPfCmyk, "C:\\elsewhere\\other.icc");
    pf.nPfIntent = 7;
    std::vector<std::string> rgb, cmyk;
    std::wstring rgbSel, cmykSel, intent, caption;
    int r = runDialog([&] { return lib().select(NULL, &pf); },
                      [&](HWND dlg) {
                          rgb = comboItems(dlg, IDC_PF_RGB);
                          cmyk = comboItems(dlg, IDC_PF_CMYK);
                          rgbSel = comboSelectedW(dlg, IDC_PF_RGB);
                          cmykSel = comboSelectedW(dlg, IDC_PF_CMYK);
                          intent = comboSelectedW(dlg, IDC_PF_INTENT);
                          caption = windowTextW(dlg);
                          choose(dlg, IDC_PF_CMYK, "profile.ICM");
                          clickButton(dlg, IDOK);
                      });
    EXPECT_EQ(1, r);
    ASSERT_EQ(4u, rgb.size());  // None, then the .icc files, then the .icm files
    EXPECT_EQ((std::set<std::string>{"a.icc", "tiny.icc"}), (std::set<std::string>{rgb[1], rgb[2]}));
    EXPECT_EQ("c.icm", rgb[3]);
    ASSERT_EQ(4u, cmyk.size());
    EXPECT_EQ("profile.ICM", cmyk[3]);
    EXPECT_EQ(L"a.icc", rgbSel);
    EXPECT_EQ(ja ? L"未設定" : L"None", cmykSel);  // a profile outside the folder is not kept
    EXPECT_EQ(ja ? L"視覚的" : L"Perceptual", intent);
    EXPECT_EQ(ja ? L"ﾌﾟﾛﾌｧｲﾙ設定" : L"Color Profile Setup", caption);
    EXPECT_STREQ(a.c_str(), pf.szPfRgb);  // kept as given: it names a listed file
    EXPECT_STREQ((lib().folder + "\\profile.ICM").c_str(), pf.szPfCmyk);
    EXPECT_EQ(0, pf.nPfIntent);
}

TEST(HuewayProfiles, CancelLeavesTheRecord)
{
    PfSettings pf = {};
    strcpy(pf.szPfRgb, "C:\\elsewhere\\x.icc");
    pf.nPfIntent = 2;
    PfSettings before = pf;
    int r = runDialog([&] { return lib().select(NULL, &pf); },
                      [&](HWND dlg) {
                          choose(dlg, IDC_PF_RGB, "c.icm");
                          SendDlgItemMessageA(dlg, IDC_PF_INTENT, CB_SETCURSEL, 3, 0);
                          SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_PF_INTENT, CBN_SELCHANGE),
                                       (LPARAM)GetDlgItem(dlg, IDC_PF_INTENT));
                          clickButton(dlg, IDCANCEL);
                      });
    EXPECT_EQ(0, r);
    EXPECT_EQ(0, memcmp(&before, &pf, sizeof pf));
    EXPECT_EQ(0, lib().select(NULL, NULL));
}

// More than 500 profiles of a space: the ".icc" files fill the list first, the ".icm" files the
// rest up to 500. (Last in this file: it fills the shared folder, and empties it again.)
TEST(HuewayProfiles, AtMost500PerList)
{
    std::vector<std::string> made;
    std::vector<uint8_t> rgb = iccFile("RGB ", "XYZ ", {});
    for (int i = 0; i < 497; ++i)
        made.push_back(lib().folder + "\\many" + std::to_string(i) + ".icc");
    for (int i = 0; i < 4; ++i)
        made.push_back(lib().folder + "\\more" + std::to_string(i) + ".icm");
    for (const std::string& p : made)
        ASSERT_TRUE(hwWriteAll(p, rgb.data(), rgb.size()));
    std::vector<std::string> items;
    PfSettings pf = {};
    runDialog([&] { return lib().select(NULL, &pf); },
              [&](HWND dlg) {
                  items = comboItems(dlg, IDC_PF_RGB);
                  clickButton(dlg, IDCANCEL);
              });
    for (const std::string& p : made)
        DeleteFileA(p.c_str());
    ASSERT_EQ(501u, items.size());  // "None" and 500 profiles
    int icm = 0;
    for (size_t i = 1; i < items.size(); ++i) {
        bool isIcm = items[i].size() > 4 && _stricmp(items[i].c_str() + items[i].size() - 4, ".icm") == 0;
        icm += isIcm;
        if (i <= 499)
            EXPECT_FALSE(isIcm) << i << " " << items[i];
    }
    EXPECT_EQ(1, icm);
}

}  // namespace
