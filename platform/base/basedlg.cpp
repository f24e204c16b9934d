// Base: the file dialog, file dates and the tidying of typed texts.
#include <windows.h>

#include <commdlg.h>
#include <shlobj.h>
#include <stdio.h>
#include <string.h>

#include "jbase.h"

namespace {

// "label|pattern|label|pattern|" to the NUL-separated list of the common dialog; the
// separator is only looked for outside double-byte characters (a trail byte may be '|').
void buildFilter(const char* in, char* out, size_t cap)
{
    size_t n = 0;
    if (in) {
        for (const char* p = in; *p && n + 3 < cap; ++p) {
            if (jStrIsLead((unsigned char)*p) && p[1]) {
                if (n + 4 >= cap)
                    break;
                out[n++] = p[0];
                out[n++] = p[1];
                ++p;
                continue;
            }
            out[n++] = *p == '|' ? 0 : *p;
        }
    }
    out[n++] = 0;
    out[n++] = 0;
}

}  // namespace

KVAPI int jFilesOpen(HWND owner, int mode, char* path, const char* filter)
{
    if (!path)
        return -1;
    char filt[1024];
    buildFilter(filter, filt, sizeof filt);
    // The buffer holds a start folder (ending in "\" or naming a folder) or a start file.
    char folder[MAX_PATH] = "";
    char file[MAX_PATH] = "";
    size_t len = strnlen(path, MAX_PATH - 1);
    DWORD attr = GetFileAttributesA(path);
    if (len > 0 && (path[len - 1] == '\\' || (attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY)))) {
        memcpy(folder, path, len);
        folder[len] = 0;
    } else {
        memcpy(file, path, len);
        file[len] = 0;
    }
    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filt[0] ? filt : NULL;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrInitialDir = folder[0] ? folder : NULL;
    ofn.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
    BOOL ok;
    if (mode == 1) {
        ofn.Flags |= OFN_OVERWRITEPROMPT;
        ok = GetSaveFileNameA(&ofn);
    } else {
        ofn.Flags |= OFN_FILEMUSTEXIST;
        ok = GetOpenFileNameA(&ofn);
    }
    if (!ok)
        return -1;
    size_t n = strnlen(file, MAX_PATH - 1);
    memcpy(path, file, n);
    path[n] = 0;
    return 1;
}

KVAPI int jFilesGetFileTime(const char* path, char* buffer)
{
    if (!buffer)
        return 0;
    char format[32];
    size_t n = strnlen(buffer, sizeof format - 1);
    memcpy(format, buffer, n);
    format[n] = 0;
    buffer[0] = 0;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!path || !path[0] || !GetFileAttributesExA(path, GetFileExInfoStandard, &data))
        return 0;
    FILETIME local;
    SYSTEMTIME st;
    if (!FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) || !FileTimeToSystemTime(&local, &st))
        return 0;
    // Year, month, day (then hour, minute, second for a longer format); the result is cut
    // to the size of the format text's buffer the callers pass (32 bytes).
    snprintf(buffer, sizeof format, format[0] ? format : "%04d/%02d/%02d", st.wYear, st.wMonth, st.wDay, st.wHour,
             st.wMinute, st.wSecond);
    return 1;
}

KVAPI int jStrCorrect(char* text)
{
    if (!text)
        return 0;
    // Control characters go; leading and trailing blanks (ASCII and the double-byte blank
    // 0x81 0x40) are trimmed.
    size_t w = 0;
    for (size_t r = 0; text[r];) {
        unsigned char c = (unsigned char)text[r];
        if (jStrIsLead(c) && text[r + 1]) {
            text[w++] = text[r++];
            text[w++] = text[r++];
            continue;
        }
        if (jStrIsLead(c)) {  // a lead byte without its trail byte is dropped
            ++r;
            continue;
        }
        if (c < 0x20 || c == 0x7F) {
            ++r;
            continue;
        }
        text[w++] = text[r++];
    }
    text[w] = 0;
    size_t start = 0;
    for (;;) {
        if (text[start] == ' ')
            start += 1;
        else if ((unsigned char)text[start] == 0x81 && (unsigned char)text[start + 1] == 0x40)
            start += 2;
        else
            break;
    }
    // The end is found walking forward so that a trail byte 0x40 is never taken for a blank.
    size_t end = start, keep = start;
    while (text[end]) {
        if (jStrIsLead((unsigned char)text[end]) && text[end + 1]) {
            bool blank = (unsigned char)text[end] == 0x81 && text[end + 1] == 0x40;
            end += 2;
            if (!blank)
                keep = end;
        } else {
            bool blank = text[end] == ' ';
            end += 1;
            if (!blank)
                keep = end;
        }
    }
    memmove(text, text + start, keep - start);
    text[keep - start] = 0;
    return 1;
}

namespace {

int CALLBACK folderStart(HWND wnd, UINT msg, LPARAM, LPARAM data)
{
    if (msg == BFFM_INITIALIZED && data)
        SendMessageA(wnd, BFFM_SETSELECTIONA, TRUE, data);
    return 0;
}

}  // namespace

// The folder chooser on start (may be empty); non-zero when a folder was chosen, which then
// fills buffer (cut to size - 1 bytes at a character boundary).
KVAPI int jFilesGetFolderName(HWND owner, const char* start, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    char startCopy[MAX_PATH] = "";
    if (start)
        lstrcpynA(startCopy, start, MAX_PATH);
    char display[MAX_PATH] = "";
    BROWSEINFOA bi = {};
    bi.hwndOwner = owner;
    bi.pszDisplayName = display;
    bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    bi.lpfn = folderStart;
    bi.lParam = reinterpret_cast<LPARAM>(startCopy[0] ? startCopy : NULL);
    PIDLIST_ABSOLUTE pidl = SHBrowseForFolderA(&bi);
    if (!pidl)
        return 0;
    char path[MAX_PATH] = "";
    BOOL ok = SHGetPathFromIDListA(pidl, path);
    CoTaskMemFree(pidl);
    if (!ok || !path[0])
        return 0;
    // Never half a double-byte character at the cut.
    int n = 0, last = 0;
    while (path[n] && n < size - 1) {
        int step = IsDBCSLeadByte(static_cast<BYTE>(path[n])) && path[n + 1] ? 2 : 1;
        if (n + step > size - 1)
            break;
        n += step;
        last = n;
    }
    memcpy(buffer, path, static_cast<size_t>(last));
    buffer[last] = '\0';
    return 1;
}
