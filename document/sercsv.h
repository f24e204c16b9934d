// CSV files for series texts, read as outside input: at most a given number of lines of a
// given number of bytes, every line as Shift-JIS text whatever the file was written in.
//
// Encoding: a file that starts with the UTF-8 byte-order mark is UTF-8 (what spreadsheet
// programs write as "CSV UTF-8"); a file without one is UTF-8 when all of it is valid UTF-8 and
// it holds at least one non-ASCII character (what spreadsheet programs write without a mark);
// anything else is Shift-JIS, the text of this system. UTF-8 lines are converted to Shift-JIS;
// a character Shift-JIS lacks becomes "?". Lines longer than the limit are cut at a character
// boundary and the rest of the line is dropped (it never becomes a line of its own).
#pragma once

#include <windows.h>

#include <stddef.h>

enum : int {
    kSerCsvMaxLines = 10000,
    kSerCsvMaxBytes = 2048,  // bytes of a line, without its terminator
    kSerCsvPreviewLines = 5,
};

enum SerCsvCode : int { kSerCsvSjis = 0, kSerCsvUtf8 = 1, kSerCsvUtf8Bom = 2 };

// Lines as read: nCount texts (each its own jMemAlloc block), in file order.
struct SerCsvLines {
    int nCount;
    int nEncoding;  // SerCsvCode
    char** ppText;
};

// The encoding of a whole file's bytes as the rule above decides (pure; for tests and the reader).
int serCsvDetect(const unsigned char* bytes, size_t size);
// Streaming form: feed the file in pieces; state starts zeroed.
struct SerCsvDetector {
    int nPending;  // continuation bytes still expected
    int bInvalid;
    int bNonAscii;
    int bBom;
    size_t nSeen;
};
void serCsvDetectFeed(SerCsvDetector* d, const unsigned char* bytes, size_t size);
int serCsvDetectResult(const SerCsvDetector* d);

// One UTF-8 line as Shift-JIS of at most maxBytes bytes (out holds maxBytes + 1), cut at a
// character boundary; an incomplete sequence at the end is dropped. Bytes written.
int serCsvUtf8ToSjis(const char* utf8, char* out, int maxBytes);

// Reads the first maxLines lines of a file (lines end at CR, LF or CR LF; an empty last line
// after a final line end is no line). NULL when the file cannot be opened or read, or holds no
// line; *lineCount (when given) receives the number of lines of the whole file.
SerCsvLines* serCsvRead(const char* path, int maxLines, int maxBytes, int* lineCount);
void serCsvFree(SerCsvLines* lines);
// Lines of an open file (CR, LF or CR LF end a line); the file position is restored.
int serCsvCountLines(HANDLE file);
