// Module globals, the model table, machines and their settings files.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include "hueway.h"
#include "jbase.h"
#include "jregs.h"
#include "jspool.h"
#include "rjcore.h"

char g_rjModulePath[260];
char g_rjFolder[260];
int g_rjJapanese;
ModelEntry* g_rjModels;
void* g_rjInstance;
RjCalls g_rjCalls;
// Set by rjBindHueway and by rjSetCalls alike, so a call table handed in before first use is not
// overwritten by rjCallsReady.
static bool g_rjBound;

namespace {

// The row's index is the model number. The class name also names the model's defaults file,
// "<class>.rgs", so changing it changes which file jPrintLoadMachine falls back on.
struct ModelRow {
    const char* cls;
    const char* cpf;
};
// Rows 1 and 2 carry the full-width solidus, Shift-JIS 0x81 0x5E.
constexpr ModelRow kModels[RJ_MODEL_COUNT] = {
    {"Rolljet R50WIDE", "RJR50W.cpf"},
    {"Rolljet R40\x81\x5eR40WIDE", "RJR40W.cpf"},
    {"Rolljet R30\x81\x5eR30WIDE", "RJR30W.cpf"},
};

const char kTitle[] = "Kavira roll-printer machine settings";

// The character position after the last backslash (or the text itself), stepping over
// double-byte characters.
const char* bareName(const char* path)
{
    // The result points into the caller's text: "C:\dev\a.cpf" gives "a.cpf", and a path ending in
    // a separator gives the empty text.
    const char* name = path;
    for (const char* p = path; *p; ++p) {
        // The second byte of a Shift-JIS character may have the backslash's code, 0x5C; without
        // the skip a folder name could be split there. The test of p[1] keeps a lone lead byte at
        // the end from carrying the loop past the terminator.
        if (jStrIsLead(static_cast<unsigned char>(*p)) && p[1]) {
            ++p;
            continue;
        }
        if (*p == '\\' || *p == '/' || *p == ':')
            name = p + 1;
    }
    return name;
}

bool validModel(int model)
{
    return model >= 0 && model < RJ_MODEL_COUNT;
}

int clampInt(int v, int lo, int hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

bool fileExists(const char* path)
{
    DWORD a = GetFileAttributesA(path);
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// Needs g_rjFolder already set, because the profile file's path is built from it.
void buildRow(ModelEntry& row, int index)
{
    memset(&row, 0, sizeof row);
    jStrCopyBounded(row.szClass, sizeof row.szClass, kModels[index].cls);
    row.nModel = index;
    row.nDefRes = 0;
    // The horizontal and vertical dpi; nDefRes 0 makes this pair the resolution of a newly listed
    // machine and the replacement for an impossible stored one.
    row.res[0][0] = 297;
    row.res[0][1] = 299;
    row.nInk = 1;
    jStrCopyBounded(row.szCpf, sizeof row.szCpf, kModels[index].cpf);
    // Each slot is initialised before the file is read, so modelProfile can copy slot 0 even when
    // no profile was loaded.
    for (auto& p : row.prof)
        jColorProfileInit(&p);
    char path[260];
    if (jPrintGetCpfPath(static_cast<uintptr_t>(index), path)) {
        int n = jColorLoadProfiles(path, row.prof, RJ_MAX_PROFILES);
        // A negative answer counts as no profiles, and the count never exceeds the slots of the
        // row.
        row.nProf = clampInt(n, 0, RJ_MAX_PROFILES);
    }
}

// Profile at CPN of the machine's model, file names in the module folder.
void modelProfile(int model, int cpn, ColorProfile* out)
{
    *out = g_rjModels[model].prof[clampInt(cpn, 0, RJ_MAX_PROFILES - 1)];
    // Only the copy gets full paths; the table's own profile stays as it was loaded.
    rjRebuildProfilePaths(out);
}

void settingsPath(const MachineRecord* machine, char* out, size_t size)
{
    // Machine "Front" in C:\dev gives C:\dev\_Front.rgs. The underscore sets a machine's own file
    // apart from a model's defaults file.
    snprintf(out, size, "%s\\_%s.rgs", g_rjFolder, machine->szName);
}

void readProfileDir(void* regs, ColorProfile* profile)
{
    char here[260];
    // The directory is noted and reopened at the end, so the caller's next keys are still looked
    // up where it left off. Without a COLORPF directory the profile keeps the values it came with.
    jRegsGetDirectory(regs, here, sizeof here);
    if (jRegsDirExists(regs, "COLORPF")) {
        jRegsOpenDirectory(regs, "COLORPF");
        jColorReadCpfParam(regs, profile);
        profile->szName[63] = profile->szFile1[259] = profile->szFile2[259] = profile->szSepFunc[63] = 0;
        rjRebuildProfilePaths(profile);
    }
    jRegsOpenDirectory(regs, here);
}

}  // namespace

// Whatever folder a stored path names, only its file name is kept and the module folder put before
// it, so settings still find their profiles after the module has moved: D:\old\a.icc becomes
// C:\dev\a.icc when the module is in C:\dev. Running it again on a path that fitted changes
// nothing.
void rjRebuildProfilePaths(ColorProfile* profile)
{
    char* names[2] = {profile->szFile1, profile->szFile2};
    for (char* name : names) {
        name[259] = 0;
        char bare[260];
        // Copied out first, because the bare name lies inside the buffer that is rewritten below.
        jStrCopyBounded(bare, sizeof bare, bareName(name));
        if (!bare[0]) {
            name[0] = 0;  // no file stays no file
            continue;
        }
        char full[600];
        snprintf(full, sizeof full, "%s\\%s", g_rjFolder, bare);
        jStrCopyBounded(name, 260, full);
    }
}

// The counterpart of rjRebuildProfilePaths: it drops the folder, so the names no longer depend on
// where the module is.
void rjBareProfilePaths(ColorProfile* profile)
{
    char* names[2] = {profile->szFile1, profile->szFile2};
    for (char* name : names) {
        name[259] = 0;
        char bare[260];
        jStrCopyBounded(bare, sizeof bare, bareName(name));
        jStrCopyBounded(name, 260, bare);
    }
}

int rjValidModel(int model)
{
    return validModel(model) ? 1 : 0;
}

// Settings files are outside input: every number is brought into the range the set-up dialog
// gives, texts are copied bounded.
void rjReadPrinterKeys(PrinterSettings* ps, int model, void* regs)
{
    int v;
    // A resolution outside 1 to 4800 is ignored and the current one kept, while the numbers below
    // are clamped. A missing key leaves its setting as it was.
    if (jRegsGetInt(regs, "DPI_X", &(v = ps->dpiX)) && v >= 1 && v <= 4800)
        ps->dpiX = v;
    if (jRegsGetInt(regs, "DPI_Y", &(v = ps->dpiY)) && v >= 1 && v <= 4800)
        ps->dpiY = v;
    // The same range rjPageAlloc accepts: 0 gets the error row and noise of diffusion, 1 to 8 a
    // screen matrix.
    if (jRegsGetInt(regs, "DITHER", &v))
        ps->dither = clampInt(v, 0, 8);
    // Rounded down to 8 plus a multiple of 4: 23 gives 8 + 15 / 4 * 4 = 20. The result stays
    // within the 2 to 60 that rjPageAlloc demands of a screen.
    if (jRegsGetInt(regs, "MATSIZE", &v))
        ps->matSize = 8 + (clampInt(v, 8, 60) - 8) / 4 * 4;
    // Rounded down to a multiple of 15 degrees: 50 gives 45.
    if (jRegsGetInt(regs, "ANGLE", &v))
        ps->angle = clampInt(v, 0, 90) / 15 * 15;
    if (jRegsGetInt(regs, "STYLE", &v))
        ps->style = clampInt(v, 0, 1);
    if (jRegsGetInt(regs, "NOGAP", &v))
        ps->noGap = clampInt(v, 0, 1);
    if (jRegsGetInt(regs, "CUT", &v))
        ps->cut = clampInt(v, 0, 1);
    if (jRegsGetInt(regs, "EDGE", &v))
        ps->edge = clampInt(v, 0, 2);
    if (jRegsGetInt(regs, "CPOINT", &v))
        ps->cutPoint = clampInt(v, 0, 1000000);
    if (jRegsGetInt(regs, "OVADJ_X", &v))
        ps->ovAdjX = clampInt(v, 0, 16);
    if (jRegsGetInt(regs, "OVADJ_Y", &v))
        ps->ovAdjY = clampInt(v, 0, 8);
    if (jRegsGetInt(regs, "MODE", &v))
        ps->nMode = clampInt(v, 0, 2);
    if (jRegsGetInt(regs, "BSIZE", &v))
        ps->nBSize = clampInt(v, 0, 1000);
    jRegsGetString(regs, "TEMP", ps->szTemp, sizeof ps->szTemp);
    jRegsGetString(regs, "VRDEV", ps->szVrDev, sizeof ps->szVrDev);
    jRegsGetString(regs, "PORT", ps->szPort, sizeof ps->szPort);
    // The upper bound is the number of profiles really loaded for the model, with 0 when there are
    // none. This sets the number only; the profile itself comes from the COLORPF directory below.
    if (jRegsGetInt(regs, "CPN", &v)) {
        int count = validModel(model) ? g_rjModels[model].nProf : 0;
        ps->cpn = count > 0 ? clampInt(v, 0, count - 1) : 0;
    }
    readProfileDir(regs, &ps->cpf);
}

// Writes into whichever directory is open in regs, under the key names rjReadPrinterKeys looks up;
// a key added here needs its reader there. Values go out unchecked, since the ranges are applied
// on reading.
void rjWritePrinterKeys(const PrinterSettings* ps, void* regs)
{
    jRegsSetInt(regs, "DPI_X", ps->dpiX);
    jRegsSetInt(regs, "DPI_Y", ps->dpiY);
    jRegsSetInt(regs, "DITHER", ps->dither);
    jRegsSetInt(regs, "MATSIZE", ps->matSize);
    jRegsSetInt(regs, "ANGLE", ps->angle);
    jRegsSetInt(regs, "STYLE", ps->style);
    jRegsSetInt(regs, "NOGAP", ps->noGap);
    jRegsSetInt(regs, "CUT", ps->cut);
    jRegsSetInt(regs, "EDGE", ps->edge);
    jRegsSetInt(regs, "CPOINT", ps->cutPoint);
    jRegsSetInt(regs, "OVADJ_X", ps->ovAdjX);
    jRegsSetInt(regs, "OVADJ_Y", ps->ovAdjY);
    jRegsSetInt(regs, "MODE", ps->nMode);
    jRegsSetInt(regs, "BSIZE", ps->nBSize);
    jRegsSetString(regs, "TEMP", ps->szTemp);
    jRegsSetString(regs, "VRDEV", ps->szVrDev);
    jRegsSetString(regs, "PORT", ps->szPort);
    jRegsSetInt(regs, "CPN", ps->cpn);
    char here[260];
    jRegsGetDirectory(regs, here, sizeof here);
    jRegsOpenDirectory(regs, "COLORPF");
    jColorWriteCpfParam(regs, &ps->cpf);
    jRegsOpenDirectory(regs, here);
}

// ---- Module life ----------------------------------------------------------------------------

int rjBindHueway(void)
{
    // The colour engine's calls are imports, bound by the loader with the module.
    g_rjCalls.colToCmyk16 = jHuewayCOLtoCMYK16;
    g_rjCalls.rgbToCmyk = jColorRGBtoCMYK;
    g_rjCalls.cmykToRgb = jColorCMYKtoRGB;
    g_rjCalls.cmykToGray = jColorCMYKtoGRAY;
    g_rjCalls.cmykToGrayLine = jColorCMYKtoGRAYLine;
    g_rjCalls.cmsSetup = jColorCmsSetupEx;
    g_rjCalls.cmsRelease = jColorCmsRelease;
    g_rjBound = true;
    return 1;
}

// The table is copied, so the caller's need not outlive the call.
void rjSetCalls(const RjCalls* calls)
{
    g_rjCalls = *calls;
    g_rjBound = true;
}

int rjCallsReady(void)
{
    // Bound on first use, not while the loader runs the module's entry.
    if (!g_rjBound)
        rjBindHueway();
    const RjCalls& c = g_rjCalls;
    // cmykToGrayLine is not among the calls tested, so a yes here says nothing about it.
    return c.colToCmyk16 && c.rgbToCmyk && c.cmykToRgb && c.cmykToGray && c.cmsSetup && c.cmsRelease;
}

// The order matters: the folder must stand before the rows are built, as each row looks for its
// profile file there. An answer of 0 means there was no memory for the table.
int rjModuleInit(const char* modulePath, void* moduleHandle)
{
    g_rjInstance = moduleHandle;
    jStrCopyBounded(g_rjModulePath, sizeof g_rjModulePath, modulePath);
    jStrCopyBounded(g_rjFolder, sizeof g_rjFolder, modulePath);
    char* name = const_cast<char*>(bareName(g_rjFolder));
    // Cuts at the last separator: C:\dev\mod.dll leaves C:\dev. A path without one leaves an empty
    // folder.
    if (name > g_rjFolder)
        name[-1] = 0;
    else
        g_rjFolder[0] = 0;
    g_rjJapanese = jLangDecideJapanese();
    g_rjModels = static_cast<ModelEntry*>(jMemAlloc(sizeof(ModelEntry) * RJ_MODEL_ROOM));
    if (!g_rjModels)
        return 0;
    for (int i = 0; i < RJ_MODEL_COUNT; ++i)
        buildRow(g_rjModels[i], i);
    return 1;
}

void rjModuleTerm(void)
{
    jMemFree(g_rjModels);
    // With the pointer NULL, later calls to list, open, save or load machines answer 0 instead of
    // reading freed memory.
    g_rjModels = NULL;
}

int rjNetworkSetupPath(char* out, size_t size)
{
    // In the module folder, else in its parent (a shared machine folder on the network).
    char path[600];
    snprintf(path, sizeof path, "%s\\DEVICE.rgs", g_rjFolder);
    if (!fileExists(path)) {
        char parent[260];
        jStrCopyBounded(parent, sizeof parent, g_rjFolder);
        char* name = const_cast<char*>(bareName(parent));
        if (name > parent)
            name[-1] = 0;
        snprintf(path, sizeof path, "%s\\DEVICE.rgs", parent);
    }
    // The path is handed out even when the answer is 0; it is then the parent folder's candidate.
    jStrCopyBounded(out, size, path);
    return fileExists(path) ? 1 : 0;
}

// ---- Refusals of the settings reader --------------------------------------------------------

namespace {

struct FailureSink {
    RjFailureSink fn;
    void* context;
};
FailureSink g_rjSink;  // set by the caller before the readers run (one user-interface thread)

const char* failureText(int reason)
{
    switch (reason) {
    case RJF_NO_FILE: return "no settings file of the machine nor of its model";
    case RJF_STORE: return "the file cannot be read as a settings store";
    case RJF_RECORD: return "the file holds no readable machine record";
    case RJF_MODEL: return "the stored model is not one of this module's";
    case RJF_NAME: return "the stored record is another machine's";
    case RJF_NO_PRINTER: return "the stored machine has no printer settings";
    case RJF_MEMORY: return "memory ran out";
    default: return "refused";
    }
}

// Reports one refusal of the reader and gives 0 back.
int rjFail(int reason)
{
    // Without a sink the refusal is silent and the caller sees only the 0.
    if (g_rjSink.fn) g_rjSink.fn(reason, failureText(reason), g_rjSink.context);
    return 0;
}

}  // namespace

void rjSetFailureSink(RjFailureSink sink, void* context)
{
    g_rjSink.fn = sink;
    g_rjSink.context = sink ? context : NULL;
}

// ---- Machines -------------------------------------------------------------------------------

KVAPI int jPrintEnumMachine(EnumMachineFn callback)
{
    if (!g_rjModels)
        return 0;
    // A NULL callback skips the loop, so the call can be used just to ask for the number of
    // models.
    for (int i = 0; i < RJ_MODEL_COUNT && callback; ++i) {
        const ModelEntry& row = g_rjModels[i];
        // The record lives on the stack and is cleared for each model; a callback that wants to
        // keep it must copy it. Its pPrivate is NULL: the machine is listed, not open.
        MachineRecord rec;
        memset(&rec, 0, sizeof rec);
        rec.nModel = row.nModel;
        jStrCopyBounded(rec.szName, sizeof rec.szName, row.szClass);
        jStrCopyBounded(rec.szModule, sizeof rec.szModule, g_rjModulePath);
        rec.nOne = 1;
        rec.nDpiX = row.res[row.nDefRes][0];
        rec.nDpiY = row.res[row.nDefRes][1];
        callback(&rec);
    }
    return RJ_MODEL_COUNT;
}

KVAPI int jPrintOpenMachine(MachineRecord* machine)
{
    if (!machine || !g_rjModels || !validModel(machine->nModel))
        return 0;
    // Comes after the checks, so a refused record keeps its settings. Past this point the old
    // settings are gone, and if the allocation fails the machine is left closed.
    jPrintCloseMachine(machine);
    auto* ps = static_cast<PrinterSettings*>(jMemAlloc(sizeof(PrinterSettings)));
    if (!ps)
        return 0;
    ps->dpiX = machine->nDpiX;
    ps->dpiY = machine->nDpiY;
    ps->dither = 1;
    // The defaults lie on the steps the reader keeps, so they survive saving and loading: 12 is 8
    // plus one step of 4, and 45 is three steps of 15.
    ps->matSize = 12;
    ps->angle = 45;
    ps->style = 0;
    ps->noGap = 0;
    ps->cut = 1;
    ps->edge = 0;
    ps->cutPoint = 900;
    ps->ovAdjX = 8;
    ps->ovAdjY = 4;
    ps->cpn = 0;
    modelProfile(machine->nModel, 0, &ps->cpf);
    jSplGetPort(ps->szVrDev, ps->szPort);
    ps->nMode = machine->nSpoolMode;
    ps->nBSize = 0;
    jStrCopyBounded(ps->szTemp, sizeof ps->szTemp, g_rjFolder);
    machine->pPrivate = ps;
    return 1;
}

KVAPI int jPrintCloseMachine(MachineRecord* machine)
{
    if (!machine)
        return 0;
    // The page goes before the settings that hold it; freeing it also ends its helper threads. A
    // machine that is not open is simply answered with 1, so closing twice does no harm.
    if (PrinterSettings* ps = machine->pPrivate) {
        if (ps->bPage)
            rjPageFree(&ps->page);
        rjInkMemoFree(ps->memo);
        jMemFree(ps);
    }
    machine->pPrivate = NULL;
    return 1;
}

KVAPI int jPrintSaveMachine(MachineRecord* machine)
{
    if (!machine || !g_rjModels || !validModel(machine->nModel))
        return 0;
    char path[600];
    settingsPath(machine, path, sizeof path);
    RegsHandle regs = jRegsOpen(path);
    if (!regs)
        return 0;
    // Starting from an empty store keeps an earlier save's PRINTER directory from lingering:
    // jPrintLoadMachine takes that directory as the sign that the machine was open.
    jRegsClear(regs);
    jRegsOpenDirectory(regs, "\\DEVICE");
    jRegsSetString(regs, "TITLE", kTitle);
    jRegsSetString(regs, "VERSION", "1.0.0");
    jRegsSetInt(regs, "INKNUM", g_rjModels[machine->nModel].nInk);
    jRegsOpenDirectory(regs, "\\DEVICE\\MCNINFO");
    jPdeviceWriteMachineParam(machine, regs);
    // A machine that is not open is saved without printer settings, and loading it later is
    // refused with RJF_NO_PRINTER.
    if (machine->pPrivate) {
        jRegsOpenDirectory(regs, "\\DEVICE\\PRINTER");
        rjWritePrinterKeys(machine->pPrivate, regs);
    }
    int ok = jRegsFlash(regs);
    jRegsClose(regs);
    // The answer is that of the write to disk; the handle is closed either way.
    return ok;
}

KVAPI int jPrintLoadMachine(MachineRecord* machine)
{
    if (!machine || !g_rjModels)
        return 0;
    char path[600];
    settingsPath(machine, path, sizeof path);
    // The machine's own file comes first, then the defaults file of its model, which can only be
    // named when the model number is valid.
    if (!fileExists(path)) {
        if (!validModel(machine->nModel))
            return rjFail(RJF_NO_FILE);
        snprintf(path, sizeof path, "%s\\%s.rgs", g_rjFolder, g_rjModels[machine->nModel].szClass);
    }
    if (!fileExists(path))
        return rjFail(RJF_NO_FILE);
    RegsHandle regs = jRegsOpen(path);
    if (!regs)
        return rjFail(RJF_STORE);
    // Read into a local record, so a refusal over the record, model or name leaves the caller's
    // machine and its open settings untouched.
    MachineRecord stored;
    memset(&stored, 0, sizeof stored);
    jRegsOpenDirectory(regs, "\\DEVICE\\MCNINFO");
    int read = jPdeviceReadMachineParam(&stored, regs);
    jStrCopyBounded(stored.szModule, sizeof stored.szModule, machine->szModule);
    stored.szName[63] = stored.szOutFile[259] = 0;
    // The device library never hands on a stored pointer; stored private settings show as the
    // printer directory, which is written exactly when the machine was open.
    const bool hadPrivate = stored.pPrivate != NULL || jRegsDirExists(regs, "\\DEVICE\\PRINTER");
    stored.pPrivate = NULL;
    if (validModel(stored.nModel)) {
        // A resolution the printer cannot have (a hand-written defaults file without one reads
        // as 0) is the model's own: jobs scale by it.
        const ModelEntry& row = g_rjModels[stored.nModel];
        if (stored.nDpiX < 1 || stored.nDpiX > 4800)
            stored.nDpiX = row.res[row.nDefRes][0];
        if (stored.nDpiY < 1 || stored.nDpiY > 4800)
            stored.nDpiY = row.res[row.nDefRes][1];
    }
    // The comparison covers the length of the caller's name and ignores case; an empty name
    // therefore accepts any stored record.
    size_t len = strlen(machine->szName);
    int result = 0;
    if (!read)
        rjFail(RJF_RECORD);
    else if (!validModel(stored.nModel))
        rjFail(RJF_MODEL);
    else if (_strnicmp(stored.szName, machine->szName, len) != 0)
        rjFail(RJF_NAME);
    else {
        // The old settings are freed before the record is overwritten, or their only pointer would
        // be lost.
        jPrintCloseMachine(machine);
        *machine = stored;
        // The caller's record has already been replaced here, so both refusals below leave it with
        // the stored values but closed.
        if (!hadPrivate)
            rjFail(RJF_NO_PRINTER);
        else if (!jPrintOpenMachine(machine))
            rjFail(RJF_MEMORY);
        else {
            // Opening has just filled in the defaults; the keys found here replace them, and those
            // missing from the file keep them.
            jRegsOpenDirectory(regs, "\\DEVICE\\PRINTER");
            rjReadPrinterKeys(machine->pPrivate, machine->nModel, regs);
            result = 1;
        }
    }
    jRegsClose(regs);
    return result;
}

KVAPI int jPrintGetPort(MachineRecord* machine, char device[260], char port[260])
{
    PrinterSettings* ps = machine ? machine->pPrivate : NULL;
    // Both texts are emptied before the check, so a caller that ignores the 0 reads empty names.
    // Either pointer may be NULL.
    if (device)
        device[0] = 0;
    if (port)
        port[0] = 0;
    if (!ps)
        return 0;
    if (device)
        jStrCopyBounded(device, 260, ps->szVrDev);
    if (port)
        jStrCopyBounded(port, 260, ps->szPort);
    return 1;
}

// Changes the open settings only; the file follows with jPrintSaveMachine.
KVAPI int jPrintSetPort(MachineRecord* machine, const char* device, const char* port)
{
    PrinterSettings* ps = machine ? machine->pPrivate : NULL;
    if (!ps)
        return 0;
    jStrCopyBounded(ps->szVrDev, sizeof ps->szVrDev, device);
    jStrCopyBounded(ps->szPort, sizeof ps->szPort, port);
    return 1;
}

KVAPI int jPrintGetCpfPath(uintptr_t modelOrMachine, char out[260])
{
    if (!out)
        return 0;
    out[0] = 0;
    // One argument serves two kinds of caller: a value below 0x10000 is a model number, anything
    // else a record's address. Windows never maps the lowest 64 KB for a program, so no real
    // pointer falls in that range.
    int model = modelOrMachine < 0x10000 ? static_cast<int>(modelOrMachine)
                                         : reinterpret_cast<const MachineRecord*>(modelOrMachine)->nModel;
    if (!validModel(model))
        return 0;
    char path[600];
    // Taken from kModels, not from g_rjModels, because buildRow calls this while the table is
    // still being filled.
    snprintf(path, sizeof path, "%s\\%s", g_rjFolder, kModels[model].cpf);
    jStrCopyBounded(out, 260, path);
    return 1;
}

// The profile is returned by value, so changing it does nothing to the machine until jPrintSetCpf;
// a machine that is not open gives an initialised profile.
KVAPI ColorProfile jPrintGetCpf(MachineRecord* machine)
{
    ColorProfile p;
    if (machine && machine->pPrivate)
        p = machine->pPrivate->cpf;
    else
        jColorProfileInit(&p);
    return p;
}

KVAPI int jPrintSetCpf(MachineRecord* machine, ColorProfile profile)
{
    PrinterSettings* ps = machine ? machine->pPrivate : NULL;
    if (!ps)
        return 0;
    // The texts come from the caller, so each is ended within its buffer before it is kept.
    profile.szName[63] = profile.szFile1[259] = profile.szFile2[259] = profile.szSepFunc[63] = 0;
    ps->cpf = profile;
    return 1;
}

KVAPI int jPrintGetMcnClassName(MachineRecord* machine, char out[64])
{
    if (!out)
        return 0;
    out[0] = 0;
    if (!machine || !g_rjModels || !validModel(machine->nModel))
        return 0;
    jStrCopyBounded(out, 64, g_rjModels[machine->nModel].szClass);
    return 1;
}

namespace {

// A settings handle is memory beginning with the zero-terminated text "REGS"; the bytes are
// compared one by one so a short text parameter is never read past its end.
bool isRegsHandle(const void* param)
{
    const char* p = static_cast<const char*>(param);
    if (!p)
        return false;
    // The closing zero is compared too: a text such as "REGSTORE" fails at its fifth byte.
    const char tag[5] = {'R', 'E', 'G', 'S', 0};
    for (char t : tag)
        if (*p++ != t)
            return false;
    return true;
}

}  // namespace

KVAPI int jPrintSetupParam(MachineRecord* machine, void* param)
{
    PrinterSettings* ps = machine ? machine->pPrivate : NULL;
    if (!ps)
        return 0;
    int result = 0;
    if (isRegsHandle(param)) {
        rjReadPrinterKeys(ps, machine->nModel, param);
        result = 1;
    }
    // The record's resolution follows the settings even when param is no settings handle and the
    // answer is 0.
    machine->nDpiX = ps->dpiX;
    machine->nDpiY = ps->dpiY;
    return result;
}

// Writes into the directory the caller has open, without flushing or closing the handle; both stay
// with the caller.
KVAPI int jPrintGetParam(MachineRecord* machine, void* regs)
{
    PrinterSettings* ps = machine ? machine->pPrivate : NULL;
    if (!ps || !isRegsHandle(regs))
        return 0;
    rjWritePrinterKeys(ps, regs);
    return 1;
}
