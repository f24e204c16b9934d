// Why a document's file could not be read or written, in words the user reads: the system's own
// text for its error codes (in the interface language where the system has it), the program's
// rows for the drawing library's reasons, and the message that names the file and the reason.
#include "docfile.h"

#include <string.h>

#include <string>

#include "kvapp.h"
#include "trans.h"
#include "util.h"

namespace {

DWORD g_lastReason;

// The system's text of code in the language langId, in the ANSI code page, without its line end;
// 0 when the system has none in that language or it does not convert whole.
int systemText(DWORD code, WORD langId, char* out, size_t size)
{
    wchar_t wide[512] = L"";
    DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL, code, langId, wide,
                             sizeof wide / sizeof *wide, NULL);
    while (n && (wide[n - 1] == L'\r' || wide[n - 1] == L'\n' || wide[n - 1] == L' '))
        wide[--n] = 0;
    if (!n)
        return 0;
    char narrow[1024];
    BOOL lossy = FALSE;
    int got = WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow, sizeof narrow, NULL, &lossy);
    if (got <= 0 || lossy)
        return 0;
    jStrCopyN(out, narrow, static_cast<int>(size));
    return 1;
}

}  // namespace

void jDocReasonText(DWORD code, char* out, size_t size)
{
    if (!out || !size)
        return;
    out[0] = 0;
    const char* own = NULL;
    switch (code) {
    case 0: return;
    case DFE_DAMAGED: own = jTransText("ﾌｧｲﾙが壊れているか、読み込めない形式です", NULL); break;
    case DFE_NOPICTURE:
        own = jTransText("ﾌﾟﾚﾋﾞｭｰ画像がありません。文字や画像を含むEPSﾌｧｲﾙはﾌﾟﾚﾋﾞｭｰ画像で読み込みます", NULL);
        break;
    case DFE_TOOLARGE: own = jTransText("ﾌｧｲﾙが大きすぎます", NULL); break;
    }
    if (own) {
        jStrCopyN(out, own, static_cast<int>(size));
        return;
    }
    // The interface's language first; the system's own when it has no text in that one.
    const WORD lang = jTransGetLang() == 1 ? MAKELANGID(LANG_JAPANESE, SUBLANG_JAPANESE_JAPAN)
                                           : MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
    if (systemText(code, lang, out, size) || systemText(code, 0, out, size))
        return;
    snprintf(out, size, jTransText("ｼｽﾃﾑｴﾗｰ %lu", NULL), static_cast<unsigned long>(code));
}

void jDocFileFailed(HWND owner, const char* sentence, const char* path, DWORD reason)
{
    std::string text = jTransText(sentence, NULL);
    if (path && *path)
        text += std::string("\n") + path;
    char why[512];
    jDocReasonText(reason, why, sizeof why);
    if (why[0])
        text += std::string("\n") + why;
    MessageBoxA(owner, text.c_str(), jAppGetTitle(), MB_OK | MB_ICONSTOP);
}

DWORD jDocLastReason(void)
{
    return g_lastReason;
}

void docSetLastReason(DWORD code)
{
    g_lastReason = code;
}
