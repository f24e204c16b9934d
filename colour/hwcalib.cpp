// Calibration curves: the record, its initial curves, the .clb text's parser and formatter, the
// evaluation (smooth and linear) and the point and name editing functions. No windows here:
// the files are read and written in hwcalibfile.cpp.
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>

#include "hwcalib.h"
#include "hwfail.h"
#include "jbase.h"

namespace {

const char kDefaultFormat[] = "%.0f";

bool channelOk(const CalibCurve* cc, int channel)
{
    return cc && cc->nChannels >= 1 && cc->nChannels <= HW_CALIB_MAXCHANNELS && channel >= 0 &&
           channel < cc->nChannels;
}

// ---- evaluation ----

struct Pt {
    float x, y;
};

inline Pt pointOf(const CalibChannel& ch, int i)
{
    return Pt{ch.pt[i][0], ch.pt[i][1]};
}

// The straight line from a to b at x; b's output when the two inputs are equal.
inline float lineAt(Pt a, Pt b, float x)
{
    if (a.x == b.x)
        return b.y;
    return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
}

float linearAt(const CalibChannel& ch, float x)
{
    int n = ch.nPoints;
    if (n < 2 || !(x >= ch.pt[0][0] && x <= ch.pt[n - 1][0]))
        return 0.0f;
    for (int i = 0; i + 1 < n; ++i)
        if (ch.pt[i + 1][0] >= x)
            return lineAt(pointOf(ch, i), pointOf(ch, i + 1), x);
    return 0.0f;
}

// The cubic segment from P0 = point i-1 to P3 = point i with its two inner control points.
struct Segment {
    Pt p0, p1, p2, p3;
};

Segment segmentOf(const CalibChannel& ch, int i)
{
    int n = ch.nPoints;
    Segment s;
    s.p0 = pointOf(ch, i - 1);
    s.p3 = pointOf(ch, i);
    float x0 = s.p0.x, y0 = s.p0.y, x3 = s.p3.x, y3 = s.p3.y;
    float dx = x3 - x0;
    if (i == 1) {
        Pt q = pointOf(ch, 2);
        s.p2.y = y3 - (q.y - y0) * (x3 - x0) / (q.x - x0) / 4.0f;
        s.p2.x = x3 - dx / 4.0f;
        s.p1.y = (y0 + s.p2.y) / 2.0f;
        s.p1.x = (x0 + s.p2.x) / 2.0f;
    } else if (i == n - 1) {
        Pt q = pointOf(ch, n - 3);
        s.p1.y = y0 + (y3 - q.y) * dx / (x3 - q.x) / 4.0f;
        s.p1.x = x0 + dx / 4.0f;
        s.p2.y = (y3 + s.p1.y) / 2.0f;
        s.p2.x = (x3 + s.p1.x) / 2.0f;
    } else {
        Pt a = pointOf(ch, i - 2), b = pointOf(ch, i + 1);
        s.p1.y = y0 + (y3 - a.y) * dx / (x3 - a.x) / 4.0f;
        s.p2.y = y3 - (b.y - y0) * dx / (b.x - x0) / 4.0f;
        s.p1.x = x0 + dx / 4.0f;
        s.p2.x = x3 - dx / 4.0f;
    }
    return s;
}

// The point at parameter w = j / 256; the four weights sum to 1.
inline Pt segmentStep(const Segment& s, int j)
{
    float w = (float)j / 256.0f;
    float a = 1.0f - w, b = 1.0f - 2.0f * w;
    float w4 = 4.0f * w, ww = w * w;
    Pt r;
    r.x = a * (a * (b * s.p0.x + w4 * s.p1.x) + 4.0f * ww * s.p2.x) - ww * b * s.p3.x;
    r.y = a * (a * (b * s.p0.y + w4 * s.p1.y) + 4.0f * ww * s.p2.y) - ww * b * s.p3.y;
    return r;
}

// Walks the steps from *j on to the first whose input is at least x; the value there.
// Ascending inputs within one segment only ever move j forward, so a sweep reuses it.
float segmentValue(const Segment& s, float x, int* j, Pt* prev, Pt* cur)
{
    while (*j <= 256) {
        if (*j == 0)
            *cur = s.p0;
        else
            *cur = segmentStep(s, *j);
        if (cur->x >= x) {
            if (*j == 0)
                *prev = s.p0;
            return lineAt(*prev, *cur, x);
        }
        *prev = *cur;
        ++*j;
    }
    *j = 256;
    return s.p3.y;
}

float smoothAt(const CalibChannel& ch, float x)
{
    int n = ch.nPoints;
    if (n < 2 || !(x >= ch.pt[0][0] && x <= ch.pt[n - 1][0]))
        return 0.0f;
    if (n == 2)
        return lineAt(pointOf(ch, 0), pointOf(ch, 1), x);
    int i = 1;
    while (i < n - 1 && x > ch.pt[i][0])
        ++i;
    Segment s = segmentOf(ch, i);
    int j = 0;
    Pt prev = s.p0, cur = s.p0;
    return segmentValue(s, x, &j, &prev, &cur);
}

float clampLimit(const CalibCurve* cc, float v)
{
    if (!(v >= 0.0f))
        return 0.0f;
    if (v > (float)cc->nLimit)
        return (float)cc->nLimit;
    return v;
}

// ---- reading ----

bool keyIs(const char* line, const char* key, size_t n)
{
    return strlen(line) >= n && jStrCmpNI(line, key, (int)n) == 0;
}

// The value: from the 9th character on, after any run of "=" and blanks.
const char* valueOf(const char* line)
{
    if (strlen(line) < 8)
        return "";
    const char* v = line + 8;
    while (*v == '=' || *v == ' ' || *v == '\t')
        ++v;
    return v;
}

// One line as the reader sees it: cut at its first ";", NULL when nothing is left.
char* cutLine(char* line)
{
    char* semi = strchr(line, ';');
    if (semi)
        *semi = 0;
    return line[0] ? line : NULL;
}

// Channel number after a five-character key; -1 when it is not one of the set's.
int channelOfLine(const char* line, int count)
{
    int c = atoi(line + 5);
    return c >= 0 && c < count ? c : -1;
}

// Integers separated by blanks, commas or "="; a malformed number reads as 0.
const char* nextInt(const char* p, int* out)
{
    while (*p == ' ' || *p == '\t' || *p == ',' || *p == '=')
        ++p;
    *out = atoi(p);
    if (*p == '-' || *p == '+')
        ++p;
    while (*p >= '0' && *p <= '9')
        ++p;
    return p;
}

// Points of a file may come in any order and repeat an input, while editing and evaluation
// need ascending unique inputs (equal inputs would divide by zero in the smooth slopes):
// sort them by input and keep the last point given for each input. Non-finite numbers go.
void tidyPoints(CalibChannel* ch)
{
    struct P {
        float x, y;
        int order;
    };
    P tmp[HW_CALIB_MAXPOINTS];
    int n = 0;
    for (int i = 0; i < ch->nPoints; ++i)
        if (isfinite(ch->pt[i][0]) && isfinite(ch->pt[i][1]))
            tmp[n++] = P{ch->pt[i][0], ch->pt[i][1], i};
    std::sort(tmp, tmp + n, [](const P& a, const P& b) { return a.x < b.x || (a.x == b.x && a.order < b.order); });
    int m = 0;
    for (int i = 0; i < n; ++i) {
        if (m > 0 && tmp[m - 1].x == tmp[i].x)
            tmp[m - 1] = tmp[i];  // a later point with the same input wins
        else
            tmp[m++] = tmp[i];
    }
    memset(ch->pt, 0, sizeof ch->pt);
    for (int i = 0; i < m; ++i) {
        ch->pt[i][0] = tmp[i].x;
        ch->pt[i][1] = tmp[i].y;
    }
    ch->nPoints = m;
}

}  // namespace

// Two passes over the lines as the file reader hands them out (256-byte lines): the set's size
// first, then its texts and points.
CalibCurve* hwCalibParse(const char* data, size_t size, const char* path)
{
    char line[256];
    size_t pos = 0;
    int channels = 0, range = 0, limit = 0;
    while (jTextGets(data, size, &pos, line, sizeof line)) {
        char* l = cutLine(line);
        if (!l)
            continue;
        if (keyIs(l, "CHANNEL ", 8))
            channels = atoi(valueOf(l));
        else if (keyIs(l, "RANGE   ", 8))
            range = atoi(valueOf(l));
        else if (keyIs(l, "LIMIT   ", 8))
            limit = atoi(valueOf(l));
    }
    // A negative range or limit is treated as a missing one; a range the editor could not
    // draw step by step is no calibration file.
    if (range <= 0)
        range = 255;
    if (limit <= 0)
        limit = range;
    if (channels < 1 || channels > HW_CALIB_MAXCHANNELS || range > HW_CALIB_MAXRANGE || limit > HW_CALIB_MAXRANGE)
        return hwFailWith(HWF_CALIB_SIZE, (CalibCurve*)NULL);
    CalibCurve* cc = jPFCalibCreateCurve(channels, range, limit);
    if (!cc)
        return hwFailWith(HWF_MEMORY, (CalibCurve*)NULL);
    jStrCopyBounded(cc->szPath, sizeof cc->szPath, path);
    for (int i = 0; i < cc->nChannels; ++i) {
        cc->ch[i].nPoints = 0;
        memset(cc->ch[i].pt, 0, sizeof cc->ch[i].pt);
    }
    pos = 0;
    while (jTextGets(data, size, &pos, line, sizeof line)) {
        char* l = cutLine(line);
        if (!l)
            continue;
        const char* v = valueOf(l);
        if (keyIs(l, "TITLE   ", 8))
            jStrCopyBounded(cc->szTitle, sizeof cc->szTitle, v);
        else if (keyIs(l, "DESC    ", 8))
            jStrCopyBounded(cc->szDesc, sizeof cc->szDesc, v);
        else if (keyIs(l, "FORMAT_X", 8))
            jStrCopyBounded(cc->szFormatX, sizeof cc->szFormatX, v);
        else if (keyIs(l, "FORMAT_Y", 8))
            jStrCopyBounded(cc->szFormatY, sizeof cc->szFormatY, v);
        else if (keyIs(l, "CTYPE   ", 8))
            cc->nCType = atoi(v);
        else if (keyIs(l, "NAME ", 5)) {
            int c = channelOfLine(l, cc->nChannels);
            if (c >= 0)
                jStrCopyBounded(cc->ch[c].szName, sizeof cc->ch[c].szName, v);
        } else if (keyIs(l, "LRGB ", 5)) {
            int c = channelOfLine(l, cc->nChannels);
            if (c >= 0) {
                int r = 0, g = 0, b = 0;
                const char* p = nextInt(v, &r);
                p = nextInt(p, &g);
                nextInt(p, &b);
                cc->ch[c].lrgb = (uint32_t)(r & 0xFF) | (uint32_t)(g & 0xFF) << 8 | (uint32_t)(b & 0xFF) << 16;
            }
        } else if (keyIs(l, "TONE ", 5)) {
            int c = channelOfLine(l, cc->nChannels);
            if (c >= 0 && cc->ch[c].nPoints < HW_CALIB_MAXPOINTS) {
                float x = (float)atof(v);
                const char* comma = strchr(v, ',');
                float y = comma ? (float)atof(comma + 1) : 0.0f;
                CalibChannel& ch = cc->ch[c];
                ch.pt[ch.nPoints][0] = x;
                ch.pt[ch.nPoints][1] = y;
                ch.nPoints++;
            }
        }
    }
    for (int i = 0; i < cc->nChannels; ++i)
        tidyPoints(&cc->ch[i]);
    return cc;
}

namespace {

// ---- writing ----

struct Out {
    char* p;
    size_t cap, len;
    bool over;
};

void putLine(Out* o, const char* text)
{
    size_t n = strlen(text);
    if (o->over || o->len + n + 2 > o->cap) {
        o->over = true;
        return;
    }
    memcpy(o->p + o->len, text, n);
    o->p[o->len + n] = '\r';
    o->p[o->len + n + 1] = '\n';
    o->len += n + 2;
}

// The number part of a set's format for its point lines ("x%%%.1e" gives "%.1e"): a literal
// text around the number would not read back as one. A width or precision over 30 (a line the
// reader would cut) gives the default.
void pointFormat(const char* fmt, char out[16])
{
    const char* f = hwCalibFormat(fmt);
    const char* p = f;
    while (*p && !(p[0] == '%' && p[1] != '%'))
        p += p[0] == '%' ? 2 : 1;
    const char* begin = p;
    if (*p)
        ++p;
    while (*p && strchr("-+ #0", *p))
        ++p;
    int width = 0, precision = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        width = width < 100 ? width * 10 + (*p - '0') : width;
    if (*p == '.')
        for (++p; *p >= '0' && *p <= '9'; ++p)
            precision = precision < 100 ? precision * 10 + (*p - '0') : precision;
    const size_t len = *p ? (size_t)(p - begin) + 1 : 0;
    if (!len || width > 30 || precision > 30 || len >= 16) {
        memcpy(out, kDefaultFormat, sizeof kDefaultFormat);
        return;
    }
    memcpy(out, begin, len);
    out[len] = 0;
}

}  // namespace

int hwCalibFormatUsable(const char* fmt)
{
    if (!fmt)
        return 0;
    int conversions = 0;
    for (const char* p = fmt; *p; ++p) {
        if (*p != '%')
            continue;
        if (p[1] == '%') {
            ++p;
            continue;
        }
        ++p;
        while (*p && strchr("-+ #0", *p))
            ++p;
        while (*p >= '0' && *p <= '9')
            ++p;
        if (*p == '.') {
            ++p;
            while (*p >= '0' && *p <= '9')
                ++p;
        }
        if (*p != 'f' && *p != 'e' && *p != 'g')
            return 0;
        ++conversions;
    }
    return conversions == 1 ? 1 : 0;
}

const char* hwCalibFormat(const char* fmt)
{
    return hwCalibFormatUsable(fmt) ? fmt : kDefaultFormat;
}

int hwCalibSample(const CalibCurve* cc, int channel, float* out, int count)
{
    if (count < 0)
        return 0;
    return hwCalibSampleRange(cc, channel, out, 0, count - 1);
}

int hwCalibSampleRange(const CalibCurve* cc, int channel, float* out, int first, int last)
{
    if (!channelOk(cc, channel) || !out || first < 0)
        return 0;
    const CalibChannel& ch = cc->ch[channel];
    int n = ch.nPoints;
    bool smooth = cc->nCType == 1 && n > 2;
    int seg = 0;  // segment of the last input (smooth: index i of its upper point)
    Segment s{};
    int j = 0;
    Pt prev{}, cur{};
    for (int k = first; k <= last; ++k) {
        float x = (float)k;
        float v;
        if (n < 2 || !(x >= ch.pt[0][0] && x <= ch.pt[n - 1][0]))
            v = 0.0f;
        else if (!smooth)
            v = cc->nCType == 1 ? lineAt(pointOf(ch, 0), pointOf(ch, 1), x) : linearAt(ch, x);
        else {
            int i = seg < 1 ? 1 : seg;
            while (i < n - 1 && x > ch.pt[i][0])
                ++i;
            if (i != seg) {
                seg = i;
                s = segmentOf(ch, i);
                j = 0;
                prev = cur = s.p0;
            }
            v = segmentValue(s, x, &j, &prev, &cur);
        }
        out[k] = clampLimit(cc, v);
    }
    return 1;
}

size_t hwCalibFormatFile(const CalibCurve* cc, char* buf, size_t cap)
{
    if (!cc || !buf)
        return 0;
    Out o{buf, cap, 0, false};
    char line[512];
    putLine(&o, ";------------------------------------------------");
    putLine(&o, ";         CALIB CURVE file ver1.0");
    putLine(&o, ";------------------------------------------------");
    snprintf(line, sizeof line, "TITLE    = %s", cc->szTitle);
    putLine(&o, line);
    snprintf(line, sizeof line, "DESC     = %s", cc->szDesc);
    putLine(&o, line);
    snprintf(line, sizeof line, "CHANNEL  = %d", cc->nChannels);
    putLine(&o, line);
    snprintf(line, sizeof line, "RANGE    = %d", cc->nRange);
    putLine(&o, line);
    snprintf(line, sizeof line, "LIMIT    = %d", cc->nLimit);
    putLine(&o, line);
    snprintf(line, sizeof line, "CTYPE    = %d", cc->nCType);
    putLine(&o, line);
    snprintf(line, sizeof line, "FORMAT_X = %s", cc->szFormatX);
    putLine(&o, line);
    snprintf(line, sizeof line, "FORMAT_Y = %s", cc->szFormatY);
    putLine(&o, line);
    // Each channel's point line is printed with the number part of the set's own formats once
    // they are usable, so that it reads back.
    char toneFormat[64], fx[16], fy[16];
    pointFormat(cc->szFormatX, fx);
    pointFormat(cc->szFormatY, fy);
    snprintf(toneFormat, sizeof toneFormat, "TONE %%02d  = %s,%s", fx, fy);
    for (int i = 0; i < cc->nChannels && i < HW_CALIB_MAXCHANNELS; ++i) {
        const CalibChannel& ch = cc->ch[i];
        snprintf(line, sizeof line, "NAME %02d  = %s", i, ch.szName);
        putLine(&o, line);
        snprintf(line, sizeof line, "LRGB %02d  = %d,%d,%d", i, (int)(ch.lrgb & 0xFF), (int)(ch.lrgb >> 8 & 0xFF),
                 (int)(ch.lrgb >> 16 & 0xFF));
        putLine(&o, line);
        int n = ch.nPoints < 0 ? 0 : (ch.nPoints > HW_CALIB_MAXPOINTS ? HW_CALIB_MAXPOINTS : ch.nPoints);
        for (int k = 0; k < n; ++k) {
            snprintf(line, sizeof line, toneFormat, i, (double)ch.pt[k][0], (double)ch.pt[k][1]);
            putLine(&o, line);
        }
    }
    return o.over ? 0 : o.len;
}

KVAPI CalibCurve* jPFCalibCreateCurve(int channels, int range, int limit)
{
    if (channels < 1 || channels > HW_CALIB_MAXCHANNELS)
        return NULL;
    CalibCurve* cc = static_cast<CalibCurve*>(jMemAlloc(sizeof(CalibCurve)));
    if (!cc)
        return NULL;
    cc->nChannels = channels;
    cc->nRange = range;
    cc->nLimit = limit;
    cc->nCType = 1;
    jStrCopyBounded(cc->szFormatX, sizeof cc->szFormatX, kDefaultFormat);
    jStrCopyBounded(cc->szFormatY, sizeof cc->szFormatY, kDefaultFormat);
    for (int i = 0; i < channels; ++i) {
        snprintf(cc->ch[i].szName, sizeof cc->ch[i].szName, g_hwJapanese ? "チャンネル %d" : "Channel %d", i + 1);
        cc->ch[i].lrgb = 0;
    }
    jPFCalibInitCurve(cc);
    return cc;
}

KVAPI int jPFCalibInitCurve(CalibCurve* cc)
{
    if (!cc)
        return 0;
    for (int i = 0; i < cc->nChannels && i < HW_CALIB_MAXCHANNELS; ++i) {
        CalibChannel& ch = cc->ch[i];
        memset(ch.pt, 0, sizeof ch.pt);
        ch.pt[1][0] = (float)cc->nRange;
        ch.pt[1][1] = (float)cc->nRange;
        ch.nPoints = 2;
    }
    return 1;
}

KVAPI int jPFCalibGetCurveInfo(CalibCurve* cc, int* channels, int* range, int* limit)
{
    if (!cc)
        return 0;
    if (channels)
        *channels = cc->nChannels;
    if (range)
        *range = cc->nRange;
    if (limit)
        *limit = cc->nLimit;
    return 1;
}

KVAPI float jPFCalibGetToneValue(CalibCurve* cc, int channel, float input)
{
    if (!channelOk(cc, channel))
        return 0.0f;
    const CalibChannel& ch = cc->ch[channel];
    float v = cc->nCType == 1 ? smoothAt(ch, input) : linearAt(ch, input);
    return clampLimit(cc, v);
}

KVAPI int jPFCalibSetToneValue(CalibCurve* cc, int channel, float input, float output)
{
    if (!channelOk(cc, channel) || !(input >= 0.0f && input <= (float)cc->nRange) || !isfinite(output))
        return 0;
    if (output < 0.0f)
        output = 0.0f;
    if (output > (float)cc->nLimit)
        output = (float)cc->nLimit;
    CalibChannel& ch = cc->ch[channel];
    int n = ch.nPoints < 0 ? 0 : (ch.nPoints > HW_CALIB_MAXPOINTS ? HW_CALIB_MAXPOINTS : ch.nPoints);
    int i = 0;
    for (; i < n; ++i) {
        if (ch.pt[i][0] == input) {
            ch.pt[i][1] = output;
            return 1;
        }
        if (ch.pt[i][0] > input)
            break;
    }
    if (n >= HW_CALIB_MAXPOINTS)
        return 0;
    memmove(ch.pt[i + 1], ch.pt[i], (size_t)(n - i) * sizeof ch.pt[0]);
    ch.pt[i][0] = input;
    ch.pt[i][1] = output;
    ch.nPoints = n + 1;
    return 1;
}

KVAPI int jPFCalibDeleteToneValue(CalibCurve* cc, int channel, float input)
{
    if (!channelOk(cc, channel))
        return 0;
    CalibChannel& ch = cc->ch[channel];
    int n = ch.nPoints > HW_CALIB_MAXPOINTS ? HW_CALIB_MAXPOINTS : ch.nPoints;
    for (int i = 1; i < n - 1; ++i) {
        if (ch.pt[i][0] == input) {
            memmove(ch.pt[i], ch.pt[i + 1], (size_t)(n - 1 - i) * sizeof ch.pt[0]);
            ch.pt[n - 1][0] = ch.pt[n - 1][1] = 0.0f;
            ch.nPoints = n - 1;
            return 1;
        }
    }
    return 0;
}

KVAPI int jPFCalibSetTitle(CalibCurve* cc, const char* title, const char* desc)
{
    if (!cc)
        return 0;
    jStrCopyBounded(cc->szTitle, sizeof cc->szTitle, title);
    jStrCopyBounded(cc->szDesc, sizeof cc->szDesc, desc);
    return 1;
}

KVAPI int jPFCalibSetToneName(CalibCurve* cc, int channel, const char* name, uint32_t colour)
{
    if (!channelOk(cc, channel))
        return 0;
    jStrCopyBounded(cc->ch[channel].szName, sizeof cc->ch[channel].szName, name);
    cc->ch[channel].lrgb = colour;
    return 1;
}
