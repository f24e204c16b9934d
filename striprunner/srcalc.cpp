// StripRunner: command line, settings file, layout arithmetic and cost; no windows here.
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "jbase.h"
#include "jdevice.h"
#include "jregs.h"
#include "srapp.h"

StripAppInfo* g_sr;

namespace {

// The span of token n (the program name is token -1); false when there is none.
bool tokenSpan(const char* s, int n, const char** begin, size_t* len)
{
    if (!s)
        return false;
    for (int i = -1;; ++i) {
        while (*s == ' ' || *s == '\t')
            ++s;
        if (!*s)
            return false;
        const char* b;
        const char* e;
        if (*s == '"') {
            b = ++s;
            while (*s && *s != '"')
                ++s;
            e = s;
            if (*s == '"')
                ++s;
        } else {
            b = s;
            while (*s && *s != ' ' && *s != '\t')
                ++s;
            e = s;
        }
        if (i == n) {
            *begin = b;
            *len = static_cast<size_t>(e - b);
            return true;
        }
    }
}

}  // namespace

int srCmdToken(const char* cmdLine, int n, char* out, int size)
{
    if (n < 0) {
        int count = 0;
        const char* b;
        size_t len;
        while (tokenSpan(cmdLine, count, &b, &len))
            ++count;
        return count;
    }
    if (out && size > 0)
        out[0] = 0;
    const char* b;
    size_t len;
    if (!tokenSpan(cmdLine, n, &b, &len))
        return 0;
    if (!out || size <= 0 || len >= static_cast<size_t>(size))
        return -1;  // refused whole: a cut path would name another file
    memcpy(out, b, len);
    out[len] = 0;
    return 1;
}

int srCmdLandscape(const char* cmdLine, int keep)
{
    int count = srCmdToken(cmdLine, -1, NULL, 0);
    for (int i = 1; i < count; ++i) {
        const char* b;
        size_t len;
        if (!tokenSpan(cmdLine, i, &b, &len) || len < 2 || b[0] != '-' || b[1] != 'L')
            continue;
        // The digits after "-L"; none count as 0.
        long v = 0;
        for (size_t k = 2; k < len && b[k] >= '0' && b[k] <= '9' && v < 100000; ++k)
            v = v * 10 + (b[k] - '0');
        keep = v != 0 ? 1 : 0;
    }
    return keep;
}

float srLeadingFloat(const char* text)
{
    if (!text)
        return 0.0f;
    char* end = NULL;
    double v = strtod(text, &end);
    if (end == text || !isfinite(v))
        return 0.0f;
    return static_cast<float>(v);
}

void srDesignSize(const StripAppInfo* a, float* across, float* along)
{
    float w = a->x1 - a->x0, h = a->y1 - a->y0;
    if (a->bLandscape) {
        float t = w;
        w = h;
        h = t;
    }
    if (a->bRotate90) {
        float t = w;
        w = h;
        h = t;
    }
    *across = w;
    *along = h;
}

void srLayout(StripAppInfo* a)
{
    float across, along;
    srDesignSize(a, &across, &along);
    float u = jSrunvGetSrunWidth(&a->srunv);
    int n = jStripRunChk(u, across, a->srunv.fSpaceX);
    if (n == 0)
        n = 1;
    a->nPerRow = n;
    int copies = a->srunv.nCopies;
    a->nRows = (copies + n - 1) / n;
}

float srStripLength(const StripAppInfo* a)
{
    if (a->nPerRow <= 0)
        return 100.0f;
    float across, along;
    srDesignSize(a, &across, &along);
    return a->srunv.f36[0] + a->srunv.f24[1] +
           static_cast<float>((a->nRows - 1) * a->srunv.fSpaceY + a->nRows * along);
}

int srPageCount(int rows, int rowsPerPage)
{
    if (rowsPerPage <= 0 || rows <= 0)
        return 0;
    return (rows + rowsPerPage - 1) / rowsPerPage;
}

int srCostPerPage(float widthMm, float lengthMm, int price, int pages)
{
    float area = (lengthMm / 1000.0f) * (widthMm / 1000.0f);
    double cost = trunc(static_cast<double>(price) * area + 0.5);
    if (pages <= 0)
        return 0;
    return static_cast<int>(trunc(cost / pages + 0.5));
}

int srClampCount(int n)
{
    return n <= 0 ? 1 : n > 10000 ? 10000 : n;
}

float srClampSpacing(float v)
{
    if (!isfinite(v) || v < 0)
        return 0.0f;
    return v > 1000.0f ? 1000.0f : v;
}

void srFormatMm(float v, char* out, int size)
{
    snprintf(out, static_cast<size_t>(size), "%.2f", v);
    if (strcmp(out, "-0.00") == 0)
        snprintf(out, static_cast<size_t>(size), "0.00");
}

void srSettingsPath(const StripAppInfo* a, char* out, int size)
{
    snprintf(out, static_cast<size_t>(size), "%s\\%s.rgs", a->szModuleDir, a->szExeBase);
}

void srReadSettings(StripAppInfo* a)
{
    char path[600];
    srSettingsPath(a, path, sizeof path);
    if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES)
        return;
    RegsHandle r = jRegsOpen(path);
    if (!r)
        return;
    jRegsOpenDirectory(r, "\\APP");
    char buf[64];
    if (jRegsGetString(r, "MCNNAME", buf, sizeof buf))
        jStrCopyBounded(a->szMcnName, sizeof a->szMcnName, buf);
    char w[64];
    if (jRegsGetString(r, "PAPERW", w, sizeof w)) {
        float v = srLeadingFloat(w);
        if (v > 10.0f && v < 3000.0f)
            a->srunv.fRollWidth = v;
    }
    int cost = 0;
    if (jRegsGetInt(r, "SHOWCOST", &cost))
        a->bShowCost = cost != 0 ? 1 : 0;
    jRegsClose(r);
}

int srWriteSettings(const StripAppInfo* a)
{
    char path[600];
    srSettingsPath(a, path, sizeof path);
    RegsHandle r = jRegsOpen(path);
    if (!r)
        return 0;
    jRegsOpenDirectory(r, "\\APP");
    jRegsSetString(r, "MCNNAME", a->szMcnName);
    char w[64];
    snprintf(w, sizeof w, "%.2f", a->srunv.fRollWidth);
    jRegsSetString(r, "PAPERW", w);
    jRegsSetInt(r, "SHOWCOST", a->bShowCost);
    int ok = jRegsFlash(r);
    jRegsClose(r);
    return ok;
}

void srSavePrintFields(const SRUNV* v, SrPrintFields* o)
{
    memcpy(o->f24, v->f24, sizeof o->f24);
    memcpy(o->f36, v->f36, sizeof o->f36);
    o->f92 = v->f92;
    o->n96 = v->n96;
    o->n122 = v->n122;
}

void srPreparePrint(SRUNV* v)
{
    memset(v->f24, 0, sizeof v->f24);
    memset(v->f36, 0, sizeof v->f36);
    v->f92 = 0.0f;
    v->n122 = 0;
    v->n96 = 32;
}

void srRestorePrintFields(SRUNV* v, const SrPrintFields* o)
{
    memcpy(v->f24, o->f24, sizeof o->f24);
    memcpy(v->f36, o->f36, sizeof o->f36);
    v->f92 = o->f92;
    v->n96 = o->n96;
    v->n122 = o->n122;
}

int srIsStripMachine(const char* name)
{
    return name && (strstr(name, "Rolljet R40") || strstr(name, "Rolljet R50") || strstr(name, "Rolljet TQ-1"));
}

int srIsR40(const MachineRecord* m)
{
    if (!m)
        return 0;
    // RJR50's model rows: 0 R50, 1 R40, 2 R30. Another module tells by its model's name.
    const char* base = strrchr(m->szModule, '\\');
    base = base ? base + 1 : m->szModule;
    if (lstrcmpiA(base, "RJR50.dll") == 0)
        return m->nModel == 1;
    return strstr(m->szName, "Rolljet R40") != NULL;
}

int srMachineRgsPath(const MachineRecord* m, char* out, int size)
{
    if (!m || !out || size <= 0)
        return 0;
    char folder[260];
    jStrCopyBounded(folder, sizeof folder, m->szModule);
    char* slash = strrchr(folder, '\\');
    if (!slash)
        return 0;
    *slash = 0;
    int n = snprintf(out, static_cast<size_t>(size), "%s\\_%s.rgs", folder, m->szName);
    return n > 0 && n < size;
}

int srRollList(const char* name, const SrRoll** out)
{
    static const SrRoll tq1[] = {{L"896mm(915ロール)", 896},
                                 {L"831mm(850ロール)", 831},
                                 {L"709mm(B1ロール)", 709},
                                 {L"575mm(A1ロール)", 575},
                                 {L"401mm(A2ロール)", 401}};
    static const SrRoll other[] = {{L"865mm(915mmロール)", 865},
                                   {L"680mm(728mmロール)", 680},
                                   {L"550mm(594mmロール)", 550},
                                   {L"375mm(420mmロール)", 375}};
    if (name && strcmp(name, "Rolljet TQ-1") == 0) {
        *out = tq1;
        return 5;
    }
    *out = other;
    return 4;
}

void srWide(const char* sjis, wchar_t* out, int count)
{
    if (!out || count <= 0)
        return;
    out[0] = 0;
    if (sjis && !MultiByteToWideChar(932, 0, sjis, -1, out, count))
        out[count - 1] = 0;
}
