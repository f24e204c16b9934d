// Jobdock: the printer station. It takes the jobs waiting in the hot folder beside it:
// each .psx file is moved into the Done folder, so a dropped job is visibly taken.
#include <windows.h>

#include <string>

namespace {

std::wstring moduleFolder()
{
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(NULL, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return L".";
    std::wstring s(path, n);
    size_t cut = s.find_last_of(L'\\');
    return cut == std::wstring::npos ? L"." : s.substr(0, cut);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    std::wstring hot = moduleFolder() + L"\\HotFolder";
    std::wstring done = hot + L"\\Done";
    CreateDirectoryW(done.c_str(), NULL);
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((hot + L"\\*.psx").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    int taken = 0;
    do {
        std::wstring from = hot + L"\\" + fd.cFileName;
        std::wstring to = done + L"\\" + fd.cFileName;
        if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING))
            ++taken;
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    return taken;
}
