// Every export that Hueway.def lists is found by GetProcAddress in the library loaded by its
// full path, among them the profile dialog, calibration and colour picker functions.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "kvtest.h"

namespace {

// The names of the EXPORTS section ("name" or "name = internal"), comments skipped.
std::set<std::string> defExports(const char* path)
{
    std::set<std::string> names;
    std::ifstream in(path);
    std::string line;
    bool exports = false;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string first;
        if (!(words >> first) || first[0] == ';')
            continue;
        if (first == "EXPORTS") {
            exports = true;
            continue;
        }
        if (exports)
            names.insert(first.substr(0, first.find('=')));
    }
    return names;
}

TEST(HuewayExports, EveryDefExportIsFoundByName)
{
    std::set<std::string> names = defExports(HUEWAY_DEF);
    ASSERT_GT(names.size(), 50u) << HUEWAY_DEF;
    const char* mine[] = {"jColorProfileSelectDlg", "jColorLoadIccFileList", "jPFCalibCreateCurve",
                          "jPFCalibInitCurve", "jPFCalibLoadCurve", "jPFCalibSaveCurve", "jPFCalibGetCurveInfo",
                          "jPFCalibGetToneValue", "jPFCalibSetToneValue", "jPFCalibDeleteToneValue",
                          "jPFCalibSetTitle", "jPFCalibSetToneName", "jPFCalibEditCurveDlg", "jColorPickDlg"};
    for (const char* n : mine)
        EXPECT_EQ(1u, names.count(n)) << n << " is not in Hueway.def";
    std::wstring path = kvDistPath(L"Hueway.dll");
    HMODULE h = LoadLibraryExW(path.c_str(), NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
    ASSERT_TRUE(h != NULL);
    for (const std::string& n : names)
        EXPECT_TRUE(GetProcAddress(h, n.c_str()) != NULL) << n;
    FreeLibrary(h);
}

}  // namespace
