// Pagelens: the web view. No browser engine is installed on this system, so the view shows the
// address it was given and, for a local page, the page's text with the markup taken out; what
// it cannot show it says so about in the view itself and answers 0.
#include <windows.h>

#include <ctype.h>
#include <string.h>

#include <new>
#include <string>
#include <vector>

#include "jbase.h"
#include "jpagelens.h"

namespace {

// Runs the view as a window class whose procedure keeps a ViewRec in a window property and lays a
// read-only edit over the client area. JPL_SHOWPAGE leads to showPage, which sorts the path into
// address, unsupported kind or local page, reads the file, picks its code page, strips the markup
// of .htm and .html, and puts one Unicode string into the edit. The stripper works on the raw
// bytes before conversion and feeds a PageText, which holds blanks back until a character follows
// them. DllMain stores the module handle that registration and window creation rely on.
constexpr char kViewClass[] = "jPAGELENS_View";
constexpr char kRecProp[] = "jPAGELENS_REC";
// 2,097,152 bytes; the bound also keeps the casts of page sizes to int in showPage within range.
constexpr DWORD kMaxFile = 2u * 1024u * 1024u;  // a larger page is shown up to here
constexpr int kEditId = 1;

HINSTANCE g_module;

// State of one view window. WM_CREATE allocates it zeroed, so JPL_GETINFO before the first page
// reports nShown 0 and an empty address; WM_DESTROY frees it.
struct ViewRec {
    PageLensInfo info;
    HFONT hFont;
};

// NULL for messages that arrive before WM_CREATE has stored the record or after WM_DESTROY has
// removed it, so callers check the result.
ViewRec* recOf(HWND hwnd)
{
    return static_cast<ViewRec*>(GetPropA(hwnd, kRecProp));
}

bool japanese()
{
    return jLangDecideJapanese() != 0;
}

// ---- HTML to text --------------------------------------------------------------------------------

bool startsWithNoCase(const char* p, const char* end, const char* word)
{
    // Only the text side is lowered, so word must be given in lower case. Text that ends before
    // word does is no match.
    for (; *word; ++word, ++p)
        if (p >= end || tolower(static_cast<unsigned char>(*p)) != *word)
            return false;
    return true;
}

// The tag name at p (just after '<' and an optional '/'), lower case, at most 15 letters.
std::string tagName(const char* p, const char* end)
{
    std::string name;
    while (p < end && name.size() < 15 && (isalnum(static_cast<unsigned char>(*p))))
        name += static_cast<char>(tolower(static_cast<unsigned char>(*p++)));
    return name;
}

// Expects the lower-case name that tagName returns. The longest entry, blockquote, has 10 letters
// and so fits under the 15-letter cut.
bool isBlockTag(const std::string& t)
{
    static const char* const kBlocks[] = {"br", "p", "div", "h1", "h2", "h3", "h4", "h5", "h6", "li", "tr",
                                          "table", "ul", "ol", "title", "hr", "pre", "blockquote", "dt", "dd"};
    for (const char* b : kBlocks)
        if (t == b)
            return true;
    return false;
}

// Output side of the stripper. Blanks are remembered in space and written just before the next
// character, so runs collapse to one and blanks at a line's start or end vanish.
struct PageText {
    char* out;
    int cap;
    int n = 0;
    bool space = false;  // a blank is pending
    int breaks = 2;      // line breaks just written (2 at the start: no leading break)

    // Drops what does not fit. n stops at cap - 1, which leaves room for the terminator the caller
    // writes at out[n].
    void put(char c)
    {
        if (n < cap - 1)
            out[n++] = c;
    }
    void text(char c)
    {
        // With breaks above 0 nothing stands on the current line yet, so a pending blank would be
        // a leading one and is dropped.
        if (space && breaks == 0)
            put(' ');
        space = false;
        breaks = 0;
        put(c);
    }
    // A block ends the line it is on; <br> breaks even an empty one (at most one empty line).
    void lineBreak(bool force)
    {
        space = false;
        // An unforced break after a break does nothing, so "</p><p>" gives one line end. With
        // force, "b<br><br><br>c" writes two breaks and ignores the third, which leaves one empty
        // line.
        if (breaks >= 2 || (!force && breaks > 0))
            return;
        put('\r');
        put('\n');
        ++breaks;
    }
};

// An entity at p ('&'); writes its character and returns the bytes taken, 0 when it is none.
int entity(const char* p, const char* end, PageText& o)
{
    static const struct {
        const char* name;
        char c;
    } kNamed[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&nbsp;", ' '}};
    for (const auto& e : kNamed) {
        size_t len = strlen(e.name);
        if (static_cast<size_t>(end - p) >= len && strncmp(p, e.name, len) == 0) {
            // &nbsp; is the one entry with a blank; it joins the pending blank and collapses with
            // its neighbours instead of being written at once.
            if (e.c == ' ')
                o.space = true;
            else
                o.text(e.c);
            return static_cast<int>(len);
        }
    }
    if (end - p >= 4 && p[1] == '#') {
        const char* q = p + 2;
        int v = 0, digits = 0;
        // Seven digits at most keep v at or below 9,999,999, so the sum cannot overflow. An eighth
        // digit stands where ';' is expected, and the text is then taken as no entity.
        while (q < end && isdigit(static_cast<unsigned char>(*q)) && digits < 7) {
            v = v * 10 + (*q++ - '0');
            ++digits;
        }
        if (digits > 0 && q < end && *q == ';') {
            // Only ASCII survives in the page's own code page; anything else shows as '?'.
            o.text(v >= 32 && v < 127 ? static_cast<char>(v) : '?');
            return static_cast<int>(q + 1 - p);
        }
    }
    // The caller then writes the '&' as an ordinary character, so "&unknown;" and "&#;" appear as
    // typed.
    return 0;
}

}  // namespace

// Scans bytes, not characters. That works for Shift-JIS because its trail bytes start at 0x40,
// above '<', '>' and '&', and for UTF-8 because its multibyte sequences hold no ASCII bytes.
KVAPI int jPAGELENS_HtmlToText(const char* html, int len, char* out, int cap)
{
    if (!out || cap <= 0)
        return 0;
    // Terminated before the input is checked, so a NULL or empty document still leaves a valid
    // empty string.
    out[0] = 0;
    if (!html || len <= 0)
        return 0;
    PageText o{out, cap};
    const char* p = html;
    const char* end = html + len;
    while (p < end) {
        char c = *p;
        if (c == '<') {
            if (startsWithNoCase(p, end, "<!--")) {
                const char* q = p + 4;
                while (q + 2 < end && !(q[0] == '-' && q[1] == '-' && q[2] == '>'))
                    ++q;
                // Skips the three bytes of "-->". A comment that is never closed, or that closes
                // at the very end, takes the rest of the input.
                p = q + 3 < end ? q + 3 : end;
                continue;
            }
            bool closing = p + 1 < end && p[1] == '/';
            std::string t = tagName(p + (closing ? 2 : 1), end);
            const char* q = static_cast<const char*>(memchr(p, '>', static_cast<size_t>(end - p)));
            // A tag without '>' swallows the rest, so "unclosed <tag" yields "unclosed".
            p = q ? q + 1 : end;
            if (!closing && (t == "script" || t == "style")) {
                // Their content is no text of the page.
                std::string close = "</" + t;
                // Stops at the closing tag without consuming it; the next round takes "</script"
                // as a normal closing tag. Tags quoted inside the script, such as '<p>', are
                // passed over here.
                while (p < end && !startsWithNoCase(p, end, close.c_str()))
                    ++p;
                continue;
            }
            // Opening and closing block tags both end the line. Other named tags leave a pending
            // blank within a line, so "<td>1</td><td>2</td>" gives "1 2". A name that is empty, as
            // for "<!DOCTYPE html>", changes nothing.
            if (isBlockTag(t))
                o.lineBreak(t == "br");
            else if (!t.empty())
                o.space = o.space || o.breaks == 0;
            continue;
        }
        if (c == '&') {
            int used = entity(p, end, o);
            if (used > 0) {
                p += used;
                continue;
            }
        }
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            o.space = true;
            ++p;
            continue;
        }
        o.text(c);
        ++p;
    }
    out[o.n] = 0;
    return o.n;
}

namespace {

// ---- showing ---------------------------------------------------------------------------------------

std::wstring widen(const char* s, int len, UINT cp)
{
    if (!s || len <= 0)
        return std::wstring();
    // The first call measures, the second fills. The length is passed explicitly, so no terminator
    // is counted and the result holds just the text.
    int n = MultiByteToWideChar(cp, 0, s, len, NULL, 0);
    if (n <= 0)
        return std::wstring();
    std::wstring w(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(cp, 0, s, len, &w[0], n);
    return w;
}

std::wstring widen(const char* s)
{
    return widen(s, s ? static_cast<int>(strlen(s)) : 0, CP_ACP);
}

// The code page a page is written in: a UTF-8 mark or a charset named in its first bytes,
// else Shift-JIS (the program's own pages).
UINT pageCodePage(const std::string& page)
{
    if (page.size() >= 3 && static_cast<unsigned char>(page[0]) == 0xEF &&
        static_cast<unsigned char>(page[1]) == 0xBB && static_cast<unsigned char>(page[2]) == 0xBF)
        return CP_UTF8;
    // Looks at the first 2,048 bytes, lower-cased so that "charset=UTF-8" matches too; a charset
    // named later has no effect.
    std::string head = page.substr(0, 2048);
    for (char& ch : head)
        ch = static_cast<char>(tolower(static_cast<unsigned char>(ch)));
    if (head.find("charset=utf-8") != std::string::npos || head.find("charset=\"utf-8") != std::string::npos)
        return CP_UTF8;
    // Both names map to code page 1252, which agrees with ISO-8859-1 on the printable characters.
    if (head.find("charset=iso-8859-1") != std::string::npos || head.find("charset=windows-1252") != std::string::npos)
        return 1252;
    return 932;
}

bool isAddress(const char* s)
{
    return strstr(s, "://") != NULL || _strnicmp(s, "www.", 4) == 0 || _strnicmp(s, "mailto:", 7) == 0;
}

// A dot before the last backslash belongs to a folder: "C:\a.b\page" has no extension. The result
// points into path or at an empty literal, so it is not NULL.
const char* extOf(const char* path)
{
    const char* dot = strrchr(path, '.');
    const char* cut = strrchr(path, '\\');
    return dot && (!cut || dot > cut) ? dot : "";
}

// A relative path counts from the program's folder, not from the current folder.
std::string resolve(const char* path)
{
    // Absolute means a drive letter with a colon, or a UNC path with two leading backslashes.
    bool absolute = (isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':') ||
                    (path[0] == '\\' && path[1] == '\\');
    if (absolute)
        return path;
    char module[MAX_PATH] = "";
    DWORD n = GetModuleFileNameA(NULL, module, MAX_PATH);
    // A return of MAX_PATH means the module path was cut; the path is then used as given, which
    // does count from the current folder.
    if (n == 0 || n >= MAX_PATH)
        return path;
    char folder[MAX_PATH] = "";
    jFilesSplitPath(module, folder, NULL);
    std::string full = folder;
    if (!full.empty() && full.back() != '\\')
        full += '\\';
    return full + path;
}

bool readFile(const std::string& path, std::string* out, bool* cut)
{
    HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (f == INVALID_HANDLE_VALUE)
        return false;
    DWORD hi = 0;
    // Only the low half of the size. hi has to be tested as well, because a file of exactly 4 GB
    // would otherwise look empty.
    DWORD size = GetFileSize(f, &hi);
    *cut = hi != 0 || size > kMaxFile;
    DWORD want = *cut ? kMaxFile : size;
    out->assign(want, '\0');
    DWORD got = 0;
    // An empty file succeeds without a read. A read that returns fewer bytes than wanted counts as
    // a failure, so no zero padding gets shown as text.
    bool ok = want == 0 || (ReadFile(f, &(*out)[0], want, &got, NULL) && got == want);
    CloseHandle(f);
    return ok;
}

// Picks the message: 0 goes above a shown page, 1 explains a refusal, and other values say the
// file is missing.
const char* note(int which)
{
    bool ja = japanese();
    switch (which) {
    case 0:
        return ja ? "ブラウザーエンジンがないため、ページの文字だけを表示しています。"
                  : "There is no browser engine on this system: only the page's text is shown.";
    case 1:
        return ja ? "このページはここでは表示できません。このシステムにはブラウザーエンジンがないため、"
                    "表示できるのはローカルのページ (.htm, .html, .txt) の文字だけです。"
                  : "This page cannot be shown here. There is no browser engine on this system: only the text "
                    "of a local page (.htm, .html, .txt) can be shown.";
    default:
        return ja ? "ファイルが見つかりません。" : "The file was not found.";
    }
}

int showPage(HWND view, ViewRec* rec, const char* path)
{
    HWND edit = GetDlgItem(view, kEditId);
    // Cleared first, so that a call without a path leaves no trace of the page shown before.
    rec->info.nShown = 0;
    rec->info.szAddress[0] = 0;
    if (!path || !path[0]) {
        if (edit)
            SetWindowTextW(edit, L"");
        return 0;
    }
    // Cuts to 259 bytes and terminates. The view itself shows the uncut path.
    lstrcpynA(rec->info.szAddress, path, sizeof rec->info.szAddress);
    std::wstring shown = widen(japanese() ? "アドレス: " : "Address: ") + widen(path) + L"\r\n\r\n";
    int result = 0;
    const char* ext = extOf(path);
    bool page = _stricmp(ext, ".htm") == 0 || _stricmp(ext, ".html") == 0;
    bool text = _stricmp(ext, ".txt") == 0;
    std::string content;
    bool cut = false;
    if (isAddress(path) || (!page && !text)) {
        shown += widen(note(1));
    } else if (!readFile(resolve(path), &content, &cut)) {
        shown += widen(note(2)) + L"\r\n" + widen(note(1));
    } else {
        UINT cp = pageCodePage(content);
        std::string body = content;
        if (cp == CP_UTF8 && body.size() >= 3 && static_cast<unsigned char>(body[0]) == 0xEF)
            body.erase(0, 3);
        if (page) {
            // The text never outgrows its markup: "<p>" is 3 bytes and gives at most the 2 of a
            // line break. The extra 16 leave room for the terminator, also for an empty page.
            std::vector<char> out(body.size() + 16);
            int n = jPAGELENS_HtmlToText(body.data(), static_cast<int>(body.size()), out.data(),
                                         static_cast<int>(out.size()));
            body.assign(out.data(), static_cast<size_t>(n));
        }
        shown += widen(note(0)) + L"\r\n\r\n" + widen(body.data(), static_cast<int>(body.size()), cp);
        if (cut)
            shown += japanese() ? widen("\r\n\r\n(ここから先は表示していません)") : L"\r\n\r\n(the rest is not shown)";
        result = 1;
    }
    rec->info.nShown = result;
    if (edit)
        SetWindowTextW(edit, shown.c_str());
    return result;
}

LRESULT CALLBACK viewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    ViewRec* rec = recOf(hwnd);
    switch (msg) {
    case WM_CREATE: {
        rec = new (std::nothrow) ViewRec{};
        if (!rec)
            return -1;
        SetPropA(hwnd, kRecProp, rec);
        // Made with the W call so that the edit holds Unicode; Japanese text then survives on a
        // system whose own code page lacks it, although the view's class is an ANSI one.
        HWND edit = CreateWindowExW(0, L"EDIT", L"",
                                    WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
                                    0, 0, 0, 0, hwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditId)),
                                    g_module, NULL);
        if (!edit)
            return -1;
        SendMessageW(edit, EM_SETLIMITTEXT, 0, 0);
        // A face with Japanese glyphs in either interface: pages hold both scripts.
        rec->hFont = CreateFontA(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS UI Gothic");
        if (rec->hFont)
            SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(rec->hFont), FALSE);
        return 0;
    }
    case WM_SIZE: {
        // The edit is created with no size and gets its extent here, whenever the host sizes the
        // view.
        HWND edit = GetDlgItem(hwnd, kEditId);
        if (edit)
            MoveWindow(edit, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    }
    // A read-only edit asks its parent with this message instead of WM_CTLCOLOREDIT. The brush
    // belongs to the system and must not be deleted.
    case WM_CTLCOLORSTATIC:
        // A read-only edit is drawn as a page, not as a disabled field.
        SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOW));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    case JPL_SHOWPAGE:
        return rec ? showPage(hwnd, rec, reinterpret_cast<const char*>(wParam)) : 0;
    case JPL_GETINFO:
        if (!rec || !wParam)
            return 0;
        *reinterpret_cast<PageLensInfo*>(wParam) = rec->info;
        return 1;
    case WM_DESTROY:
        if (rec) {
            // The property goes before the record, so messages that still follow find NULL instead
            // of freed memory.
            RemovePropA(hwnd, kRecProp);
            if (rec->hFont)
                DeleteObject(rec->hFont);
            delete rec;
        }
        break;
    default:
        // JPL_SHOWPAGE has the value of JPL_FIRST and its own case above, hence the test for
        // greater than.
        if (msg > JPL_FIRST && msg <= JPL_LAST)
            return 0;  // nothing a view without a browser engine can do
        break;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Runs on each creation but registers once. A class that exists already counts as success; other
// failures leave done unset, so the next creation tries again.
bool registerView()
{
    static bool done;
    if (done)
        return true;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = viewProc;
    wc.hInstance = g_module;
    wc.hCursor = LoadCursor(NULL, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kViewClass;
    if (!RegisterClassA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return false;
    done = true;
    return true;
}

}  // namespace

// Uses neither the instance nor the kind: class and window both go by the library's own module
// handle. The view starts with no size, so the host has to move it into place.
KVAPI HWND jPAGELENS_Create(HWND parent, HINSTANCE, int)
{
    if (!parent || !registerView())
        return NULL;
    return CreateWindowExA(WS_EX_CLIENTEDGE, kViewClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0,
                           parent, NULL, g_module, NULL);
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        g_module = instance;
    return TRUE;
}
