// CMYK correction profiles over buffers: the raw table files' bytes (.lut, .amt) and the
// description text of the ICC form. No windows here (the parsers are fuzzed natively).
#include <stdio.h>
#include <string.h>

#include "hwcmyk.h"
#include "hwfail.h"
#include "jbase.h"

namespace {

const size_t kGridBytes = sizeof(((CmykProfile*)0)->grid);  // 4,743,684

const char kMarker[] = "_HUEWAY_10J";
const char kMarkerOld[] = "_QZCMS_IJP10J";

// The first `max` bytes of src up to its NUL, cut to fit dst with its NUL.
void copyBounded(char* dst, size_t dstSize, const char* src, size_t max)
{
    size_t n = 0;
    while (n < max && src[n]) ++n;
    if (n >= dstSize) n = dstSize - 1;
    memcpy(dst, src, n);
    dst[n] = 0;
}

// Length of the line that starts at p (up to LF or NUL).
size_t lineLength(const char* p)
{
    size_t n = 0;
    while (p[n] && p[n] != '\n') ++n;
    return n;
}

// The value of a "KEY:" line: from the second position after the colon to the line end.
const char* lineValue(const char* line, size_t keyLen, size_t* len)
{
    const size_t total = lineLength(line);
    if (total <= keyLen + 1) {
        *len = 0;
        return line + total;
    }
    *len = total - keyLen - 1;
    return line + keyLen + 1;
}

void readFlags(uint8_t* flags, const char* text, size_t len)
{
    size_t n = len < 65 ? len : 65;
    for (size_t i = 0; i < n; ++i) flags[i] = text[i] == '0' ? 0 : 1;
    if (n < 65) flags[n] = 1;
}

}  // namespace

void hwCmykIdentityCurve(CmykProfile* p, int n)
{
    for (int i = 0; i < 65; ++i) {
        p->curve[n][i] = (uint8_t)hwCmykSampleInput(i);
        p->ctrl[n][i] = (i == 0 || i == 64) ? 1 : 0;
    }
}

int hwCmykParseRawTable(CmykProfile* p, const char* bytes, size_t size, const char* path, uint32_t headBytes,
    uint32_t fileBytes, uint32_t commentAt, uint32_t commentMax)
{
    // A table of another size is not one of ours: reading it would leave part of the grid stale.
    if (!p || !bytes || (size_t)headBytes + kGridBytes != fileBytes || commentAt > headBytes ||
        commentMax > headBytes - commentAt)
        return 0;
    if (size != fileBytes) return hwFailWith(HWF_TABLE_SIZE, 0);
    copyBounded(p->szName, sizeof p->szName, bytes, commentAt);
    copyBounded(p->szComment, sizeof p->szComment, bytes + commentAt, commentMax);
    jStrCopyBounded(p->szPath, sizeof p->szPath, path);
    // Cells are little-endian words on file, as in memory here.
    memcpy(p->grid, bytes + headBytes, kGridBytes);
    for (int n = 0; n < 4; ++n) hwCmykIdentityCurve(p, n);
    return 1;
}

void hwCmykReadDescription(CmykProfile* p, const char* text)
{
    if (!p || !text) return;
    if (strncmp(text, kMarker, sizeof kMarker - 1) != 0 && strncmp(text, kMarkerOld, sizeof kMarkerOld - 1) != 0)
        return;
    int ctrl = 0, ctl2 = 0;
    for (const char* lf = strchr(text, '\n'); lf; lf = strchr(lf + 1, '\n')) {
        const char* line = lf + 1;
        size_t len = 0;
        if (strncmp(line, "NAME:", 5) == 0) {
            const char* v = lineValue(line, 5, &len);
            copyBounded(p->szName, sizeof p->szName, v, len);
        } else if (strncmp(line, "CTRL:", 5) == 0) {
            const char* v = lineValue(line, 5, &len);
            if (ctrl < 4) readFlags(p->ctrl[ctrl], v, len);
            ++ctrl;
        } else if (strncmp(line, "CTL2:", 5) == 0) {
            const char* v = lineValue(line, 5, &len);
            if (ctl2 < 4) readFlags(p->ctrl[4 + ctl2], v, len);
            ++ctl2;
        } else if (ctl2 == 4) {
            // The comment is the rest of the text: its own lines are not read as keys.
            jStrCopyBounded(p->szComment, sizeof p->szComment, line);
            return;
        }
    }
}

size_t hwCmykFormatDescription(const CmykProfile* p, char* desc, size_t descSize)
{
    if (!p || !desc || descSize == 0) return 0;
    // The name is one line: a line feed taken from a raw table's header would end it early and turn
    // the rest into keys of the description.
    const int nameLen = (int)strcspn(p->szName, "\n");
    size_t n = (size_t)snprintf(desc, descSize, "%s\nNAME: %.*s", kMarker, nameLen < 63 ? nameLen : 63, p->szName);
    for (int set = 0; set < 2; ++set)
        for (int c = 0; c < 4; ++c) {
            if (n >= descSize) return 0;
            n += (size_t)snprintf(desc + n, descSize - n, "\n%s", set ? "CTL2: " : "CTRL: ");
            for (int i = 0; i < 65 && n < descSize; ++i)
                n += (size_t)snprintf(desc + n, descSize - n, "%d", p->ctrl[set * 4 + c][i]);
        }
    if (n >= descSize) return 0;
    n += (size_t)snprintf(desc + n, descSize - n, "\n%.499s", p->szComment);
    return n < descSize ? n : 0;
}
