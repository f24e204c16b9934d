// Patchling: the updater. There is no network here, so it fetches nothing:
// - check form   "<updater>" *check "<address>" <version> "": the address must name a local
//   answer file (a path, or file:///...); its line "version=<n.nnnn>" is the version on offer.
//   Exit code 1 when that version is newer than <version>, -1 when it is not; a line
//   "exit=<n>" makes it end with n instead (for tests of the caller's roads). An address it
//   cannot read (a web address, a missing file) ends with 2 and says why in Patchling.log.
// - download form "<updater>" *download "<address>" 1.0000 "<program>": writes what it would
//   fetch and for which program into Patchling.log in its folder and ends with 0.
#include <windows.h>
#include <shellapi.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

namespace {

constexpr int kFailed = 2;

std::string narrow(const wchar_t* w)
{
    int n = WideCharToMultiByte(CP_ACP, 0, w, -1, NULL, 0, NULL, NULL);
    if (n <= 0)
        return std::string();
    std::string s(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, w, -1, &s[0], n, NULL, NULL);
    s.resize(static_cast<size_t>(n - 1));
    return s;
}

void logLine(const std::string& line)
{
    FILE* f = fopen("Patchling.log", "ab");
    if (!f)
        return;
    fprintf(f, "%s\r\n", line.c_str());
    fclose(f);
}

// A local file named by the address, "" when the address names none.
std::string localPath(const std::string& address)
{
    std::string a = address;
    if (_strnicmp(a.c_str(), "file:///", 8) == 0) {
        a = a.substr(8);
        for (char& c : a)
            if (c == '/')
                c = '\\';
    } else if (a.find("://") != std::string::npos) {
        return std::string();
    }
    return a;
}

int check(const std::string& address, const std::string& version)
{
    std::string path = localPath(address);
    if (path.empty()) {
        logLine("check " + address + ": not a local answer file; this system has no network, nothing was fetched");
        return kFailed;
    }
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) {
        logLine("check " + address + ": the answer file cannot be read");
        return kFailed;
    }
    char line[256];
    std::string offered;
    int forced = 0;
    bool haveForced = false;
    while (fgets(line, sizeof line, f)) {
        line[strcspn(line, "\r\n")] = 0;
        if (strncmp(line, "version=", 8) == 0)
            offered = line + 8;
        else if (strncmp(line, "exit=", 5) == 0) {
            forced = atoi(line + 5);
            haveForced = true;
        }
    }
    fclose(f);
    if (haveForced)
        return forced;
    char* end = NULL;
    double mine = strtod(version.c_str(), &end);
    bool mineOk = end && end != version.c_str();
    double theirs = strtod(offered.c_str(), &end);
    bool theirsOk = end && end != offered.c_str();
    if (!mineOk || !theirsOk) {
        logLine("check " + address + ": no version to compare (\"" + offered + "\" against \"" + version + "\")");
        return kFailed;
    }
    return theirs > mine ? 1 : -1;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv)
        return kFailed;
    int result = kFailed;
    if (argc >= 4 && wcscmp(argv[1], L"*check") == 0) {
        result = check(narrow(argv[2]), narrow(argv[3]));
    } else if (argc >= 5 && wcscmp(argv[1], L"*download") == 0) {
        logLine("download " + narrow(argv[2]) + " for " + narrow(argv[4]) +
                ": this system has no network, nothing was fetched or changed");
        result = 0;
    }
    LocalFree(argv);
    return result;
}
