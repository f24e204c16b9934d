// StripRunner: the settings file, layout arithmetic and cost; no windows here (the command
// line and the settings values: srparse.cpp).
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "jbase.h"
#include "jdevice.h"
#include "jregs.h"
#include "srapp.h"

// Holds the shared application record and does the strip's arithmetic, settings transfer, machine
// checks and text conversion. srDesignSize feeds srLayout, which stores copies across and rows in
// the record; srStripLength then reads both, so srLayout has to run again after a change of
// design, roll width, spacing or copies. The print fields go through srSavePrintFields,
// srPreparePrint and srRestorePrintFields in that order.
StripAppInfo* g_sr;

// The two exchanges cancel: a 100 x 200 design gives 100 across with both flags or neither, 200
// with just one.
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
    // At least one copy goes across even when none fits, which also keeps the row division below
    // off zero.
    if (n == 0)
        n = 1;
    a->nPerRow = n;
    int copies = a->srunv.nCopies;
    // Rounds up so a part-filled row counts: 10 copies at 3 across give 12 / 3 = 4 rows.
    a->nRows = (copies + n - 1) / n;
}

// Spacing falls between rows only: 3 rows of 100 mm with 5 mm spacing give 310 mm, plus f36[0] and
// f24[1]. Without a layout the answer is 100.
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

// Rounds twice, first the whole strip's cost, then the share per page: 1000 x 2000 mm at 500 costs
// 1000, so 333 per page over 3 pages.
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
    // NaN and both infinities become 0, so an infinite value is not clamped to 1000.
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
    // Seeded with the record's current values, so a field srSettingsRead leaves alone comes back
    // unchanged.
    SrSettings s;
    memcpy(s.szMcnName, a->szMcnName, sizeof s.szMcnName);
    s.fRollWidth = a->srunv.fRollWidth;
    s.bShowCost = a->bShowCost;
    srSettingsRead(r, &s);
    jRegsClose(r);
    memcpy(a->szMcnName, s.szMcnName, sizeof a->szMcnName);
    a->srunv.fRollWidth = s.fRollWidth;
    a->bShowCost = s.bShowCost;
}

int srWriteSettings(const StripAppInfo* a)
{
    char path[600];
    srSettingsPath(a, path, sizeof path);
    RegsHandle r = jRegsOpen(path);
    if (!r)
        return 0;
    SrSettings s;
    memcpy(s.szMcnName, a->szMcnName, sizeof s.szMcnName);
    s.szMcnName[sizeof s.szMcnName - 1] = 0;
    s.fRollWidth = a->srunv.fRollWidth;
    s.bShowCost = a->bShowCost;
    srSettingsWrite(r, &s);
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

// Overwrites what srSavePrintFields must already have copied. srStripLength adds f36[0] and
// f24[1], so a length taken before the restore lacks them.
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
    // For this module the model number alone decides, whatever the machine's name says; the file
    // name is compared without regard to case.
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

void srJobName(const StripAppInfo* a, char out[32])
{
    out[0] = 0;
    if (a->szDocName[0]) {
        jStrCopyBounded(out, 32, a->szDocName);
        return;
    }
    jStrFileTitle(out, 32, a->szDocPath);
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
    // An exact match, unlike the substring test of srIsStripMachine, so a longer name containing
    // this one gets the other list.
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
    // A text too long for out makes the conversion fail; the last element is then zeroed so the
    // buffer stays terminated.
    if (sjis && !MultiByteToWideChar(932, 0, sjis, -1, out, count))
        out[count - 1] = 0;
}
