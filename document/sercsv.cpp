// CSV files for series texts: encoding decision, UTF-8 to Shift-JIS, bounded line reading.
#include "sercsv.h"

#include <string.h>

#include <vector>

#include "jbase.h"
#include "jdraw.h"

namespace {

constexpr int kCodePageSjis = 932;

// Continuation bytes a UTF-8 lead byte announces; -1 for a byte no valid sequence starts with.
int utf8Tail(unsigned char c)
{
    // C0 and C1 could start nothing but overlong forms of ASCII, and F5 upwards would lie beyond
    // U+10FFFF, so the ranges below begin at C2 and stop at F4. A continuation byte (80 to BF) in
    // lead position ends at -1 as well.
    if (c < 0x80)
        return 0;
    if (c >= 0xC2 && c <= 0xDF)
        return 1;
    if (c >= 0xE0 && c <= 0xEF)
        return 2;
    if (c >= 0xF0 && c <= 0xF4)
        return 3;
    return -1;
}

// Bytes of s (n of them) that end at a Shift-JIS character boundary at or below limit.
int sjisCut(const char* s, int n, int limit)
{
    // Walks from the start because a Shift-JIS trail byte can look like a lead or an ASCII byte,
    // so a boundary cannot be found from the end. Three two-byte characters with limit 5: i goes
    // 0, 2, 4, and 4 + 2 > 5 stops it, so 4 bytes are kept.
    int i = 0;
    while (i < n) {
        int step = jStrIsLead(static_cast<unsigned char>(s[i])) && i + 1 < n ? 2 : 1;
        if (i + step > limit)
            break;
        i += step;
    }
    return i;
}

// A character beyond the 16-bit range (a surrogate pair) is one character, which Shift-JIS
// lacks: it becomes one "?" where the code page would give one for each half. A lone half is
// a character of its own. The new length.
int oneCharEach(wchar_t* w, int n)
{
    // The rewrite is done in place: out cannot pass i, so no unit is overwritten before it is
    // read.
    int out = 0;
    for (int i = 0; i < n; ++i) {
        const wchar_t c = w[i];
        if (c >= 0xD800 && c <= 0xDFFF) {
            if (c <= 0xDBFF && i + 1 < n && w[i + 1] >= 0xDC00 && w[i + 1] <= 0xDFFF)
                ++i;
            w[out++] = L'?';
        } else {
            w[out++] = c;
        }
    }
    return out;
}

}  // namespace

// The state lives in d between calls, so a sequence or byte-order mark split over two pieces is
// still followed correctly. The pieces must come in file order.
void serCsvDetectFeed(SerCsvDetector* d, const unsigned char* b, size_t n)
{
    if (!d || !b)
        return;
    for (size_t i = 0; i < n; ++i, ++d->nSeen) {
        unsigned char c = b[i];
        if (d->nSeen < 3) {
            static const unsigned char kBom[3] = {0xEF, 0xBB, 0xBF};
            // bBom counts the mark's bytes matched so far and grows only when the earlier ones
            // matched too. EF BB 41 leaves it at 2, and only 3 counts as a mark.
            if (c == kBom[d->nSeen] && (d->nSeen == 0 || d->bBom == static_cast<int>(d->nSeen)))
                d->bBom = static_cast<int>(d->nSeen) + 1;
        }
        if (d->bInvalid)
            continue;
        if (d->nPending > 0) {
            if ((c & 0xC0) != 0x80)
                d->bInvalid = 1;
            else
                --d->nPending;
            continue;
        }
        // The Shift-JIS bytes 82 A0 fail here at once: 82 is no lead byte, so bInvalid is set and
        // stays set for the rest of the file.
        int tail = utf8Tail(c);
        if (tail < 0)
            d->bInvalid = 1;
        else if (tail > 0) {
            d->bNonAscii = 1;
            d->nPending = tail;
        }
    }
}

int serCsvDetectResult(const SerCsvDetector* d)
{
    if (!d)
        return kSerCsvSjis;
    // The mark is tested first, so it decides even when invalid bytes follow it.
    if (d->bBom == 3)
        return kSerCsvUtf8Bom;
    // A sequence cut by the end of the file still counts as UTF-8 when all before it was.
    return !d->bInvalid && d->bNonAscii ? kSerCsvUtf8 : kSerCsvSjis;
}

int serCsvDetect(const unsigned char* bytes, size_t size)
{
    SerCsvDetector d = {};
    serCsvDetectFeed(&d, bytes, size);
    return serCsvDetectResult(&d);
}

int serCsvUtf8ToSjis(const char* utf8, char* out, int maxBytes)
{
    if (!out || maxBytes < 0)
        return 0;
    out[0] = 0;
    if (!utf8)
        return 0;
    int n = static_cast<int>(strlen(utf8));
    // Drop a sequence the line cut left incomplete.
    int start = n;
    // Steps back over at most three continuation bytes to reach the last lead byte. For a line
    // ending in E3 81, start stops just after E3; that lead announces 2 bytes and 1 is there, so n
    // is set to exclude both.
    while (start > 0 && (static_cast<unsigned char>(utf8[start - 1]) & 0xC0) == 0x80 && n - start < 3)
        --start;
    if (start > 0) {
        int tail = utf8Tail(static_cast<unsigned char>(utf8[start - 1]));
        if (tail > 0 && n - start < tail)
            n = start - 1;
    }
    if (n == 0)
        return 0;
    int wn = MultiByteToWideChar(CP_UTF8, 0, utf8, n, NULL, 0);
    if (wn <= 0)
        return 0;
    std::vector<wchar_t> w(static_cast<size_t>(wn));
    MultiByteToWideChar(CP_UTF8, 0, utf8, n, w.data(), wn);
    // Must run between the two conversions, while a surrogate pair can still be recognised as one
    // character.
    wn = oneCharEach(w.data(), wn);
    int sn = WideCharToMultiByte(kCodePageSjis, 0, w.data(), wn, NULL, 0, NULL, NULL);
    if (sn <= 0)
        return 0;
    std::vector<char> s(static_cast<size_t>(sn));
    WideCharToMultiByte(kCodePageSjis, 0, w.data(), wn, s.data(), sn, NULL, NULL);
    int keep = sjisCut(s.data(), sn, maxBytes);
    memcpy(out, s.data(), static_cast<size_t>(keep));
    out[keep] = 0;
    return keep;
}

// Both the open and the CR state outlive a buffer, so a CR LF split over two reads still counts
// once. "a", CR, LF, "b" gives 2: one for the CR, none for the LF, one for the unfinished last
// line.
int serCsvCountLines(HANDLE file)
{
    if (!file || file == INVALID_HANDLE_VALUE)
        return 0;
    LARGE_INTEGER zero, start;
    zero.QuadPart = 0;
    if (!SetFilePointerEx(file, zero, &start, FILE_CURRENT))
        return 0;
    SetFilePointerEx(file, zero, NULL, FILE_BEGIN);
    int lines = 0;
    bool open = false, lastCr = false;
    char buf[16384];
    DWORD got = 0;
    while (ReadFile(file, buf, sizeof buf, &got, NULL) && got > 0) {
        for (DWORD i = 0; i < got; ++i) {
            char c = buf[i];
            if (c == '\n' && lastCr) {
                lastCr = false;
                continue;
            }
            lastCr = c == '\r';
            if (c == '\r' || c == '\n') {
                ++lines;
                open = false;
            } else {
                open = true;
            }
        }
    }
    if (open)
        ++lines;
    SetFilePointerEx(file, start, NULL, FILE_BEGIN);
    return lines;
}

// Goes through the file up to three times: once to decide the encoding, once to count lines if
// asked, once to fetch the lines. The caller frees the result with serCsvFree.
SerCsvLines* serCsvRead(const char* path, int maxLines, int maxBytes, int* lineCount)
{
    if (lineCount)
        *lineCount = 0;
    if (!path || maxLines < 1 || maxBytes < 1)
        return NULL;
    HANDLE f = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (f == INVALID_HANDLE_VALUE)
        return NULL;
    SerCsvDetector det = {};
    {
        // The whole file is scanned even when few lines are wanted, since one invalid byte near
        // its end changes how the first line is read.
        std::vector<unsigned char> buf(65536);
        DWORD got = 0;
        while (ReadFile(f, buf.data(), static_cast<DWORD>(buf.size()), &got, NULL) && got > 0)
            serCsvDetectFeed(&det, buf.data(), got);
    }
    const int code = serCsvDetectResult(&det);
    LARGE_INTEGER zero;
    zero.QuadPart = 0;
    SetFilePointerEx(f, zero, NULL, FILE_BEGIN);
    // The count puts the file position back, so the line reader below starts at the first byte
    // with or without it.
    if (lineCount)
        *lineCount = serCsvCountLines(f);
    // A UTF-8 character takes up to three bytes where Shift-JIS takes one or two.
    const int readBytes = code == kSerCsvSjis ? maxBytes : maxBytes * 3 + 3;
    // Must match the layout of the block jFileGetA returns, which is cast to it below.
    struct FileLines {
        int nCount;
        int nMaxBytes;
        char** ppText;
    };
    auto* raw = static_cast<FileLines*>(jFileGetA(f, 1, maxLines, readBytes));
    CloseHandle(f);
    if (!raw)
        return NULL;
    SerCsvLines* out = static_cast<SerCsvLines*>(jMemAlloc(sizeof(SerCsvLines)));
    char** texts = out ? static_cast<char**>(jMemAlloc(sizeof(char*) * static_cast<size_t>(raw->nCount))) : NULL;
    if (!texts) {
        jMemFree(out);
        jFileFreeA(raw);
        return NULL;
    }
    out->ppText = texts;
    out->nEncoding = code;
    out->nCount = 0;
    std::vector<char> conv(static_cast<size_t>(maxBytes) + 1);
    for (int i = 0; i < raw->nCount && i < maxLines; ++i) {
        const char* src = raw->ppText[i] ? raw->ppText[i] : "";
        // The mark belongs to the encoding, not to the text; left in, it would be converted as a
        // character in front of the first field. The extra 3 in readBytes make up for its bytes:
        // 2048 gives 6147, which leaves 6144 for the text.
        if (i == 0 && code == kSerCsvUtf8Bom && strncmp(src, "\xEF\xBB\xBF", 3) == 0)
            src += 3;
        if (code != kSerCsvSjis)
            serCsvUtf8ToSjis(src, conv.data(), maxBytes);
        else
            jStrCopyBounded(conv.data(), conv.size(), src);
        size_t n = strlen(conv.data());
        char* s = static_cast<char*>(jMemAlloc(n + 1));
        if (!s) {
            // Nothing half-made: all lines or none.
            jFileFreeA(raw);
            serCsvFree(out);
            return NULL;
        }
        memcpy(s, conv.data(), n + 1);
        // nCount grows only once a text is stored, so serCsvFree on the failure path above frees
        // exactly the lines made so far.
        out->ppText[out->nCount++] = s;
    }
    jFileFreeA(raw);
    return out;
}

void serCsvFree(SerCsvLines* lines)
{
    if (!lines)
        return;
    for (int i = 0; i < lines->nCount; ++i)
        jMemFree(lines->ppText[i]);
    jMemFree(lines->ppText);
    jMemFree(lines);
}
