// The library's file dialog, driven as a user would: the filters it lists, the folder it
// starts in, typing a name and pressing OK or Cancel.
#include <windows.h>
#include <commdlg.h>

#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <thread>
#include <vector>

#include "jdraw.h"
#include "kvtest.h"

namespace {

// Control ids of the standard file dialog, as named in dlgs.h. The filter list's id also serves
// findDialog to tell a file dialog from other dialogs.
constexpr int kFileTypeCombo = 0x470;  // cmb1
constexpr int kFileNameCombo = 0x47C;  // cmb13
constexpr int kFileNameEdit = 0x480;   // edt1

std::string tempDirA()
{
    // Twice MAX_PATH because a character can take two bytes in a double-byte code page.
    char dir[MAX_PATH * 2];
    WideCharToMultiByte(CP_ACP, 0, kvTempDir().c_str(), -1, dir, sizeof dir, nullptr, nullptr);
    return dir;
}

// Creates an empty file, or empties one that is already there, so that the dialog has a file to
// open.
void touch(const std::string& path)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    CloseHandle(h);
}

// Written by the thread that answers the dialog and read by the test only after runDialog has
// joined it, so it needs no lock. found stays 0 if no dialog appeared.
struct Seen {
    std::vector<std::string> filters;
    int selected = -1;
    std::string folder;
    int found = 0;
};

struct FindParam {
    DWORD pid;
    HWND dlg;
};

// EnumWindows callback: returning FALSE ends the search at the first match, TRUE goes on to the
// next window.
BOOL CALLBACK findDialog(HWND h, LPARAM lp)
{
    FindParam* f = reinterpret_cast<FindParam*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    char cls[32] = {};
    GetClassNameA(h, cls, sizeof cls);
    // "#32770" is the window class of every standard dialog, so the process id, visibility and
    // filter list narrow it down. The process id keeps tests running side by side from answering
    // each other's dialogs.
    if (pid == f->pid && strcmp(cls, "#32770") == 0 && IsWindowVisible(h) && GetDlgItem(h, kFileTypeCombo)) {
        f->dlg = h;
        return FALSE;
    }
    return TRUE;
}

// Waits for the dialog, notes what it shows, types the name (NULL = Cancel) and closes it.
void answerDialog(Seen* seen, const char* name)
{
    HWND dlg = nullptr;
    // Looks every 50 ms, up to 200 times: about 10 seconds.
    for (int i = 0; i < 200 && !dlg; ++i) {
        FindParam f{GetCurrentProcessId(), nullptr};
        EnumWindows(findDialog, reinterpret_cast<LPARAM>(&f));
        dlg = f.dlg;
        if (!dlg)
            Sleep(50);
    }
    if (!dlg)
        return;
    // Let the dialog finish filling itself (slow when many tests share the machine).
    HWND combo = GetDlgItem(dlg, kFileTypeCombo);
    char probe[MAX_PATH] = {};
    // Ready means the filters are listed, one is selected and the folder is known. After 200
    // tries, about 5 seconds, it goes on with whatever is there.
    for (int i = 0; i < 200; ++i) {
        if (SendMessageA(combo, CB_GETCOUNT, 0, 0) > 0 && SendMessageA(combo, CB_GETCURSEL, 0, 0) >= 0 &&
            SendMessageA(dlg, CDM_GETFOLDERPATH, MAX_PATH, reinterpret_cast<LPARAM>(probe)) > 0)
            break;
        Sleep(25);
    }
    Sleep(100);
    seen->found = 1;
    int n = int(SendMessageA(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        char text[256] = {};
        if (SendMessageA(combo, CB_GETLBTEXTLEN, i, 0) < LRESULT(sizeof text))
            SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        // A text too long for the buffer is added as an empty string, so that positions in filters
        // still match those in the combo box and selected.
        seen->filters.push_back(text);
    }
    seen->selected = int(SendMessageA(combo, CB_GETCURSEL, 0, 0));
    char folder[MAX_PATH] = {};
    if (SendMessageA(dlg, CDM_GETFOLDERPATH, MAX_PATH, reinterpret_cast<LPARAM>(folder)) > 0)
        seen->folder = folder;
    if (!name) {
        // Posted, not sent, so this thread does not wait while the dialog closes.
        PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    // The name field is a combo box in some forms of the dialog and a plain edit in others.
    HWND edit = GetDlgItem(dlg, kFileNameCombo);
    if (!edit)
        edit = GetDlgItem(dlg, kFileNameEdit);
    SetWindowTextA(edit, name);
    PostMessageA(dlg, WM_COMMAND, IDOK, 0);
}

DFKIND runDialog(int mode, DFKIND set, DFKIND last, char* path, const char* answer, Seen* seen)
{
    // jFileOpen does not return until the dialog is closed, so the thread that answers it has to
    // be started first.
    std::thread t(answerDialog, seen, answer);
    HWND owner = CreateWindowA("STATIC", "owner", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    // The 64-bit kind sets are passed as two DWORDs, low half first.
    DFKIND k = jFileOpen(owner, mode, DWORD(set), DWORD(set >> 32), path, DWORD(last), DWORD(last >> 32));
    t.join();
    DestroyWindow(owner);
    return k;
}

// Paths on Windows ignore case, so both sides of a comparison go through this. It works on single
// bytes and may alter the trail byte of a double-byte character, which is harmless for comparing
// because both sides change alike.
std::string lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c + 32);
    return s;
}

// Changes only the filter text of the record and writes it back. The table belongs to the library
// and outlives the test, so tests that depend on this text set it themselves.
void setDgxFilter(const char* filter)
{
    int index = jFileGetFinfoNum(16, 0);
    FileFinfo rec;
    ASSERT_EQ(1, jFileGetFinfo(index, &rec));
    memset(rec.szFilter, 0, sizeof rec.szFilter);
    strcpy(rec.szFilter, filter);
    ASSERT_EQ(1, jFileSetFinfo(index, &rec));
}

}  // namespace

TEST(FileDialog, OpenOffersTheEditionsDocumentFilterAndReturnsItsKind)
{
    setDgxFilter("Kavira Pro (*.DGX)|*.dgx|");
    std::string dir = tempDirA();
    touch(dir + "\\doc.dgx");
    ASSERT_EQ(1, jFileSetPath(dir.c_str()));
    char path[260] = {};
    Seen seen;
    DFKIND k = runDialog(DFO_OPEN, DFK_DGX, 0, path, "doc.dgx", &seen);
    ASSERT_TRUE(seen.found);
    EXPECT_EQ((std::vector<std::string>{"Kavira Pro (*.DGX)"}), seen.filters);
    EXPECT_EQ(lower(dir), lower(seen.folder));
    EXPECT_EQ(DFK_DGX, k);
    EXPECT_EQ(lower(dir + "\\doc.dgx"), lower(path));
}

TEST(FileDialog, ImportListsEveryKindOfTheSetAndStartsOnTheLastChosen)
{
    setDgxFilter("Kavira Pro (*.DGX)|*.dgx|");
    std::string dir = tempDirA();
    touch(dir + "\\pic.png");
    jFileSetPath(dir.c_str());
    char path[260] = {};
    Seen seen;
    // 0x40710 has five bits set, one for each of entries 1 to 5. With an extra entry at 0 and "all
    // files" at 6, that makes the seven expected.
    DFKIND set = 0x40710 | DFK_ANY;
    DFKIND k = runDialog(DFO_OPEN, set, DFK_ANY, path, "pic.png", &seen);
    ASSERT_TRUE(seen.found);
    ASSERT_EQ(7u, seen.filters.size());
    EXPECT_EQ("Kavira Pro (*.DGX)", seen.filters[1]);
    EXPECT_EQ("Bitmap (*.BMP)", seen.filters[2]);
    EXPECT_EQ("PNG (*.PNG)", seen.filters[4]);
    EXPECT_EQ("EPS, Illustrator (*.EPS;*.AI)", seen.filters[5]);
    EXPECT_EQ(6, seen.selected);  // "all files", the kind passed as the last one
    // The kind follows the extension of the chosen file: the selected filter was "all files", yet
    // PNG comes back.
    EXPECT_EQ(DFK_PNG, k);
    EXPECT_EQ(lower(dir + "\\pic.png"), lower(path));
}

TEST(FileDialog, CancelReturnsAllBitsAndLeavesThePath)
{
    char path[260] = "untouched";
    Seen seen;
    EXPECT_EQ(DFK_UNKNOWN, runDialog(DFO_OPEN, DFK_DGX, 0, path, nullptr, &seen));
    EXPECT_TRUE(seen.found);
    EXPECT_STREQ("untouched", path);
}

TEST(FileDialog, SaveAddsTheDocumentExtension)
{
    std::string dir = tempDirA();
    jFileSetPath(dir.c_str());
    char path[260] = {};
    Seen seen;
    // The name is typed without an extension and no such file exists; saving accepts it and
    // returns the path with .dgx added.
    DFKIND k = runDialog(DFO_SAVE, DFK_DGX, 0, path, "newdoc", &seen);
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(1u, seen.filters.size());
    EXPECT_EQ(DFK_DGX, k);
    EXPECT_EQ(lower(dir + "\\newdoc.dgx"), lower(path));
}

TEST(FileDialog, TextFileModeOffersTextAndAllFiles)
{
    std::string dir = tempDirA();
    touch(dir + "\\lines.txt");
    jFileSetPath(dir.c_str());
    char path[260] = {};
    Seen seen;
    DFKIND k = runDialog(DFO_TEXT, DFK_TEXT | DFK_ANY, 0, path, "lines.txt", &seen);
    ASSERT_TRUE(seen.found);
    ASSERT_EQ(2u, seen.filters.size());
    EXPECT_EQ("Text (*.TXT)", seen.filters[0]);
    EXPECT_EQ(DFK_TEXT, k);
}

TEST(FileDialog, JapaneseFilterTextsKeepTheirTrailBytes)
{
    if (GetACP() != 932)
        GTEST_SKIP() << "needs the Japanese code page";
    // "ポ" is 83 7C in Shift-JIS: its trail byte is the filter separator '|'.
    setDgxFilter("ポスター (*.DGX)|*.dgx|");
    char path[260] = {};
    Seen seen;
    // Cancelled, because only the filter list matters here.
    runDialog(DFO_OPEN, DFK_DGX | DFK_ANY, 0, path, nullptr, &seen);
    ASSERT_TRUE(seen.found);
    ASSERT_EQ(2u, seen.filters.size());
    // Splitting byte by byte would end this text inside its first character and shift the entries
    // after it.
    EXPECT_EQ("ポスター (*.DGX)", seen.filters[0]);
    EXPECT_EQ("すべてのﾌｧｲﾙ (*.*)", seen.filters[1]);
    // Puts the plain filter back, since the changed table would stay for later tests in the same
    // process.
    setDgxFilter("Kavira Pro (*.DGX)|*.dgx|");
}
