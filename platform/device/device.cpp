// Device: printer machines, their device modules, colour profiles and band drawing.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include "jbase.h"
#include "jmodule.h"
#include "jdevice.h"
#include "jdraw.h"
#include "jregs.h"

// Forwards machine and print-job calls by name to a device module, a DLL whose path is in the
// machine record; machines that stand for a Windows printer are answered through the spooler
// instead. Loaded modules share the table g_modules: a successful load or open raises a module's
// count, a close lowers it, and the last close frees the DLL. Job calls do not touch that count,
// so the machine has to stay open for the whole job. Apart from this, jGdcDraw fills pixel bands
// for a context, either through its band callback, such as a drawing rendered by Draw.dll, or as
// white paper. The remaining functions move colour profiles and machine records to and from
// settings.
HINSTANCE g_deviceInstance = NULL;  // the library's own dialogs (profiledlg.cpp)

namespace {

HMODULE g_self = NULL;

// ---- Device modules, loaded once per path and kept for the process -------------------------

// Device modules loaded by machine path. A module stays loaded while a machine of it is open
// (jPdeviceLoadMachine/OpenMachine to CloseMachine) and goes when its last machine closes, so
// printing to many machine folders does not keep every module (and its tables) for good.
struct LoadedModule {
    char path[260];
    HMODULE module;
    // Successful opens not yet matched by a close. At zero the module may be freed by the next
    // releaseIdle, whichever call triggers it.
    int opens;
};
// An entry is in use exactly when its module is not NULL; path and opens mean something only then.
LoadedModule g_modules[16];

// Looks up without loading, so countMachine can ask for the entry after a call without bringing a
// module in.
LoadedModule* slotOf(const MachineRecord* machine)
{
    // The path is compared as a C string below, so a record whose field has no terminator is
    // turned away first.
    if (!machine || memchr(machine->szModule, 0, sizeof machine->szModule) == NULL)
        return NULL;
    for (auto& m : g_modules)
        if (m.module && lstrcmpiA(m.path, machine->szModule) == 0)
            return &m;
    return NULL;
}

HMODULE moduleOf(const MachineRecord* machine)
{
    if (!machine || !machine->szModule[0] || memchr(machine->szModule, 0, sizeof machine->szModule) == NULL)
        return NULL;
    // The comparison ignores case, so two records that spell the same path in different case share
    // one module and one count.
    for (auto& m : g_modules)
        if (m.module && lstrcmpiA(m.path, machine->szModule) == 0)
            return m.module;
    HMODULE h = jModuleLoad(machine->szModule);
    if (!h)
        return NULL;
    for (auto& m : g_modules)
        if (!m.module) {
            jStrCopyBounded(m.path, sizeof m.path, machine->szModule);
            // opens needs no reset here: both places that empty an entry leave it at zero.
            m.module = h;
            break;
        }
    return h;
}

// Finds an export of the machine's module, loading the module if need be; NULL when either is
// missing. Nothing checks F against the real export, so the function types in this library must
// match what the modules implement. The step through void* also lets jPdeviceSetupEnable ask with
// F = void*, just to learn whether the export exists.
template <class F>
F moduleProc(const MachineRecord* machine, const char* name)
{
    HMODULE h = moduleOf(machine);
    return h ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(h, name))) : NULL;
}

typedef int (*MachineFn)(MachineRecord*);
typedef int (*MachineParamFn)(MachineRecord*, void*);

// A missing module or export gives 0, the same as a refusal by the module, so callers cannot tell
// the two apart.
int callMachine(MachineRecord* machine, const char* name)
{
    MachineFn f = moduleProc<MachineFn>(machine, name);
    return f ? f(machine) : 0;
}

// Lets go of every module no open machine holds; a call that needed one without opening a
// machine (a port, a set-up check, a settings write) ends with it.
void releaseIdle()
{
    for (auto& m : g_modules)
        if (m.module && m.opens <= 0) {
            FreeLibrary(m.module);
            m.module = NULL;
            m.path[0] = 0;
            m.opens = 0;
        }
}

// Runs releaseIdle on every way out of a function, early returns included. It is declared first in
// its scope, so it acts after the last call into the module. Modules with an open machine are
// passed over.
struct IdleRelease {
    IdleRelease() = default;
    IdleRelease(const IdleRelease&) = delete;
    IdleRelease& operator=(const IdleRelease&) = delete;
    ~IdleRelease() { releaseIdle(); }
};

// Open (+1) and close (-1) of a machine of a module; the module is let go with its last one.
int countMachine(MachineRecord* machine, const char* name, int delta)
{
    // The call comes before the lookup because it may be what loads the module and creates the
    // entry.
    int r = callMachine(machine, name);
    LoadedModule* m = slotOf(machine);
    if (!m)
        return r;
    // Only an open that succeeded counts, while a close counts whatever the module answered. Two
    // machines opened on one module take opens to 2; the first close leaves 1 and the DLL loaded,
    // the second reaches 0 and frees it.
    if (delta > 0 && r)
        ++m->opens;
    else if (delta < 0 && m->opens > 0 && --m->opens == 0) {
        FreeLibrary(m->module);
        m->module = NULL;
        m->path[0] = 0;
    }
    return r;
}

// ---- Profile keys ---------------------------------------------------------------------------

void readText(void* regs, const char* key, char* field, int size)
{
    jRegsGetString(regs, key, field, size);
    // Ends the text inside the field whatever the read left there, so later string calls stay
    // within it.
    field[size - 1] = 0;
}

bool fileExists(const char* path)
{
    DWORD a = GetFileAttributesA(path);
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

// ---- Band drawing -------------------------------------------------------------------------

namespace {

// The drawing a context renders: a drawing database and its print area in mm (y up).
struct GdcDrawing {
    char tag[4];
    // Borrowed: only the pointer is kept and it is not freed here, so the database must outlive
    // its use by the context.
    void* gdb;
    float left, top, right, bottom;
};

// These two must agree with the exports of Draw.dll; they are bound by name at run time, so the
// compiler cannot notice a difference.
typedef int (*ViewCtxInitFn)(DrawCtx* ctx, HDC hdc, HGDB gdb, const ViewRecord* view, int width, int height);
typedef int (*ViewDrawGdbFn)(DrawCtx* ctx, const RECT* update);

// The drawing library is reached by name: it leads its own print road to this library.
FARPROC drawProc(const char* name)
{
    // A copy already in the process is used first. Otherwise the DLL is loaded from the folder of
    // this library, and since it is not released, later calls find it here.
    HMODULE h = GetModuleHandleW(L"Draw.dll");
    if (!h) {
        wchar_t path[MAX_PATH];
        DWORD n = GetModuleFileNameW(g_self, path, MAX_PATH);
        // A length equal to MAX_PATH means the path was cut short, so it is not used.
        wchar_t* slash = n && n < MAX_PATH ? wcsrchr(path, L'\\') : NULL;
        // The 10 covers the step past the slash, the eight letters of the name and the terminator.
        // With the slash at index 249 the sum is 259: the name fills 250 to 257 and the terminator
        // sits at 258.
        if (slash && (slash - path) + 10 < MAX_PATH) {
            wcscpy(slash + 1, L"Draw.dll");
            // The search flags replace the default order: the DLL's dependencies are looked for in
            // its own folder and the default directories. The first flag requires a full path,
            // which is why one is built above.
            h = LoadLibraryExW(path, NULL, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
        }
    }
    return h ? GetProcAddress(h, name) : NULL;
}

// Page dots count from the area's left and top edges, rightwards and downwards; the band is
// rendered by the drawing library into a 32-bit image and handed out bottom line first.
int drawBand(void* user, GdcPixel* buffer, int l, int t, int r, int b, int, float dotsX, float dotsY)
{
    auto* ctx = static_cast<GdcContext*>(user);
    auto* d = static_cast<GdcDrawing*>(ctx->nReserved[0] ? reinterpret_cast<void*>(ctx->nReserved[0]) : NULL);
    auto init = reinterpret_cast<ViewCtxInitFn>(reinterpret_cast<void*>(drawProc("jViewCtxInit")));
    auto draw = reinterpret_cast<ViewDrawGdbFn>(reinterpret_cast<void*>(drawProc("jViewDrawGDB")));
    // Written as !(x > 0) so that NaN is refused along with zero and negatives; both values are
    // divisors below.
    if (!d || !init || !draw || !(dotsX > 0) || !(dotsY > 0))
        return 0;
    // The rectangle excludes its right and bottom edges, so buffer must hold w * h pixels.
    // jGdcDraw refuses empty rectangles before it calls this.
    const int w = r - l, h = b - t;
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;  // top-down
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = NULL;
    HDC dc = CreateCompatibleDC(NULL);
    HBITMAP bmp = dc ? CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, NULL, 0) : NULL;
    if (!bmp || !bits) {
        if (bmp)
            DeleteObject(bmp);
        if (dc)
            DeleteDC(dc);
        return 0;
    }
    HGDIOBJ old = SelectObject(dc, bmp);
    ViewRecord view = {};
    view.nWidth = w;
    view.nHeight = h;
    view.dwSize = sizeof view;
    view.dwFlags = DVIEW_NOPAPER | DVIEW_NOSELMARKS;
    view.fScaleX = dotsX;
    view.fScaleY = dotsY;
    // The origin is the band's lower left corner in mm, because y runs up in the drawing but down
    // in page dots. With left 5, top 297 and 10 dots per mm, a band with l = 100 and b = 200
    // starts at x = 5 + 10 = 15 and y = 297 - 20 = 277.
    view.fOriginX = d->left + l / dotsX;
    view.fOriginY = d->top - b / dotsY;
    view.fQuality = 1.0f;
    view.crBack = RGB(255, 255, 255);
    DrawCtx dctx;
    int ok = init(&dctx, dc, static_cast<HGDB>(d->gdb), &view, w, h) && draw(&dctx, NULL);
    // GDI may batch its calls; the flush makes sure they have reached the bitmap before its memory
    // is read directly.
    GdiFlush();
    const auto* px = static_cast<const unsigned char*>(bits);
    for (int k = 0; k < h; ++k) {
        // Lines of a 32-bit bitmap need no padding, so the stride is exactly w * 4 bytes.
        const unsigned char* src = px + static_cast<size_t>(k) * w * 4;
        GdcPixel* dst = buffer + static_cast<size_t>(h - 1 - k) * w;
        // The bitmap stores blue, green, red and an unused byte, so the colour bytes are swapped
        // into red, green, blue order.
        for (int x = 0; x < w; ++x, src += 4)
            dst[x] = GdcPixel{{src[2], src[1], src[0], 0}, {0, 0, 0}, GDC_RGB};
    }
    // A bitmap cannot be deleted properly while it is selected into a device context, so the old
    // one goes back first.
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    return ok;
}

// Sets the printable extent in dots from the area in mm. Both jGdcSetDrawing and jGdcSetup call
// it, so the two may come in either order. A context with another band callback keeps its extent.
void drawingExtent(GdcContext* ctx)
{
    auto* d = reinterpret_cast<GdcDrawing*>(ctx->nReserved[0]);
    if (!d || ctx->pfnBand != drawBand)
        return;
    ctx->extent[0] = ctx->extent[1] = 0;
    // The last dot is inclusive, hence the -1: 210 mm at 10 dots per mm gives 2100 dots, numbered
    // 0 to 2099. Part dots are cut off.
    ctx->extent[2] = static_cast<int>((d->right - d->left) * ctx->fDotsX) - 1;
    ctx->extent[3] = static_cast<int>((d->top - d->bottom) * ctx->fDotsY) - 1;
}

}  // namespace

KVAPI int jGdcSetDrawing(GdcContext* context, void* gdb, float left, float top, float right, float bottom)
{
    // Bad arguments are refused before anything changes, so an earlier drawing stays in place. The
    // area must have top above bottom, as y runs up.
    if (!context || !gdb || !(right > left) || !(top > bottom))
        return 0;
    // Frees the record of an earlier drawing, which would otherwise leak when replaced. If the
    // allocation below then fails, the context is left without that drawing.
    jGdcEndDrawing(context);
    auto* d = static_cast<GdcDrawing*>(jMemAlloc(sizeof(GdcDrawing)));
    if (!d)
        return 0;
    memcpy(d->tag, "GDC", 4);
    d->gdb = gdb;
    d->left = left;
    d->top = top;
    d->right = right;
    d->bottom = bottom;
    context->nReserved[0] = static_cast<int>(reinterpret_cast<INT_PTR>(d));
    // The callback is handed pUser, and drawBand expects the context itself there, from which it
    // reaches the drawing.
    context->pUser = context;
    context->pfnBand = drawBand;
    drawingExtent(context);
    return 1;
}

KVAPI int jGdcEndDrawing(GdcContext* context)
{
    // pfnBand shows who owns the context's state: only a record set up by jGdcSetDrawing is freed,
    // and a foreign callback is left alone with result 0. A second call in a row therefore does
    // nothing.
    if (!context || context->pfnBand != drawBand)
        return 0;
    jMemFree(reinterpret_cast<void*>(context->nReserved[0]));
    context->nReserved[0] = 0;
    context->pfnBand = NULL;
    context->pUser = NULL;
    return 1;
}

KVAPI int jGdcSetup(GdcContext* context, float dotsX, float dotsY)
{
    if (!context)
        return 0;
    context->fDotsX = dotsX;
    context->fDotsY = dotsY;
    drawingExtent(context);
    return 1;
}

KVAPI int jGdcDraw(GdcContext* context, GdcPixel* buffer, GdcRect rect, int drawValue)
{
    if (!context || !buffer || rect.right <= rect.left || rect.bottom <= rect.top)
        return 0;
    // The callback's result is passed on as it is, so a 0 here can mean that rendering failed, not
    // only that the arguments were bad.
    if (context->pfnBand)
        return context->pfnBand(context->pUser, buffer, rect.left, rect.top, rect.right, rect.bottom, drawValue,
                                context->fDotsX, context->fDotsY);
    // Nothing to render with: the band is blank paper.
    size_t n = static_cast<size_t>(rect.right - rect.left) * static_cast<size_t>(rect.bottom - rect.top);
    for (size_t i = 0; i < n; ++i) {
        buffer[i] = GdcPixel{{255, 255, 255, 0}, {0, 0, 0}, GDC_RGB};
    }
    return 1;
}

// ---- Colour profiles ------------------------------------------------------------------------

KVAPI int jColorProfileInit(ColorProfile* profile)
{
    if (!profile)
        return 0;
    // Empty szFile1 and szFile2 make jColorCmsSetupEx skip the colour table and the calibration.
    memset(profile, 0, sizeof *profile);
    strcpy(profile->szName, "Standard");
    // jColorCmsSetupEx takes four inputs only for mode 254, so this default builds a three-input
    // RGB transform.
    profile->nColorMode = 255;
    strcpy(profile->szSepFunc, "RgbToCmykFunc16");
    return 1;
}

// Reads from the directory currently open in regs, which the caller has to choose first. The
// result is 1 even if keys are absent, so the caller should fill in defaults beforehand, as
// jColorLoadProfiles does.
KVAPI int jColorReadCpfParam(void* regs, ColorProfile* profile)
{
    if (!regs || !profile)
        return 0;
    readText(regs, "NAME", profile->szName, sizeof profile->szName);
    readText(regs, "FILE1", profile->szFile1, sizeof profile->szFile1);
    readText(regs, "FILE2", profile->szFile2, sizeof profile->szFile2);
    readText(regs, "SEPFUNC", profile->szSepFunc, sizeof profile->szSepFunc);
    jRegsGetInt(regs, "BUILTIN", &profile->bBuiltIn);
    jRegsGetInt(regs, "COLORMODE", &profile->nColorMode);
    jRegsGetInt(regs, "DRAWVALUE", &profile->nDrawValue);
    return 1;
}

KVAPI int jColorWriteCpfParam(void* regs, const ColorProfile* profile)
{
    if (!regs || !profile)
        return 0;
    // Works on a copy because the caller's record is const and its texts may lack a terminator.
    ColorProfile p = *profile;
    p.szName[63] = p.szFile1[259] = p.szFile2[259] = p.szSepFunc[63] = 0;
    int ok = jRegsSetString(regs, "NAME", p.szName);
    // With &= a failed key does not stop the later ones from being written; && would skip them.
    ok &= jRegsSetString(regs, "FILE1", p.szFile1);
    ok &= jRegsSetString(regs, "FILE2", p.szFile2);
    ok &= jRegsSetInt(regs, "BUILTIN", p.bBuiltIn);
    ok &= jRegsSetInt(regs, "COLORMODE", p.nColorMode);
    ok &= jRegsSetString(regs, "SEPFUNC", p.szSepFunc);
    ok &= jRegsSetInt(regs, "DRAWVALUE", p.nDrawValue);
    return ok;
}

// A .cpf list is a settings file: \CPF holds COUNT, \CPF\P0 ... the profiles.
KVAPI int jColorLoadProfiles(const char* path, ColorProfile* profiles, int max)
{
    if (!path || !profiles || max < 1 || !fileExists(path))
        return 0;
    RegsHandle regs = jRegsOpen(path);
    if (!regs)
        return 0;
    int count = 0;
    jRegsOpenDirectory(regs, "\\CPF");
    jRegsGetInt(regs, "COUNT", &count);
    // Only the upper end needs limiting: a negative COUNT makes the loop below run zero times.
    if (count > max)
        count = max;
    int read = 0;
    for (int i = 0; i < count; ++i) {
        char dir[32];
        snprintf(dir, sizeof dir, "\\CPF\\P%d", i);
        // Reading stops at the first gap. With COUNT 5 but only P0, P1 and P3 present, two
        // profiles are returned.
        if (!jRegsDirExists(regs, dir))
            break;
        jRegsOpenDirectory(regs, dir);
        // Defaults go in first, so a field that the read leaves alone does not keep what the
        // caller's array held.
        jColorProfileInit(&profiles[read]);
        jColorReadCpfParam(regs, &profiles[read]);
        ++read;
    }
    jRegsClose(regs);
    return read;
}

KVAPI int jColorSaveProfiles(const char* path, const ColorProfile* profiles, int count)
{
    // A NULL list is accepted together with count 0, which saves an empty list.
    if (!path || (!profiles && count) || count < 0)
        return 0;
    RegsHandle regs = jRegsOpen(path);
    if (!regs)
        return 0;
    jRegsClear(regs);
    jRegsOpenDirectory(regs, "\\CPF");
    jRegsSetInt(regs, "COUNT", count);
    for (int i = 0; i < count; ++i) {
        char dir[32];
        snprintf(dir, sizeof dir, "\\CPF\\P%d", i);
        jRegsOpenDirectory(regs, dir);
        jColorWriteCpfParam(regs, &profiles[i]);
    }
    int ok = jRegsFlash(regs);
    jRegsClose(regs);
    return ok;
}

// ---- Machine records ------------------------------------------------------------------------

KVAPI int jPdeviceWriteMachineParam(const MachineRecord* machine, void* regs)
{
    if (!machine || !regs)
        return 0;
    MachineRecord m = *machine;
    m.szName[63] = m.szModule[259] = m.szOutFile[259] = 0;
    char ptr[16];
    // jPdeviceReadMachineParam does not read PRIVATE back; it sets pPrivate to NULL instead.
    snprintf(ptr, sizeof ptr, "%u", static_cast<unsigned>(reinterpret_cast<UINT_PTR>(m.pPrivate)));
    int ok = jRegsSetInt(regs, "MODEL", m.nModel);
    ok &= jRegsSetString(regs, "NAME", m.szName);
    ok &= jRegsSetString(regs, "MODULE", m.szModule);
    ok &= jRegsSetInt(regs, "ONE", m.nOne);
    ok &= jRegsSetInt(regs, "DPI_X", m.nDpiX);
    ok &= jRegsSetInt(regs, "DPI_Y", m.nDpiY);
    ok &= jRegsSetInt(regs, "DIRECTUNIT", m.bDirectUnit);
    ok &= jRegsSetString(regs, "PRIVATE", ptr);
    ok &= jRegsSetInt(regs, "SPOOLMODE", m.nSpoolMode);
    ok &= jRegsSetString(regs, "OUTFILE", m.szOutFile);
    return ok;
}

KVAPI int jPdeviceReadMachineParam(MachineRecord* machine, void* regs)
{
    if (!machine || !regs)
        return 0;
    char name[64] = "";
    // NAME decides whether there is a record at all. It is read into a local buffer first, so
    // without it the caller's machine stays untouched.
    if (!jRegsGetString(regs, "NAME", name, sizeof name))
        return 0;
    jStrCopyBounded(machine->szName, sizeof machine->szName, name);
    jRegsGetInt(regs, "MODEL", &machine->nModel);
    readText(regs, "MODULE", machine->szModule, sizeof machine->szModule);
    jRegsGetInt(regs, "ONE", &machine->nOne);
    jRegsGetInt(regs, "DPI_X", &machine->nDpiX);
    jRegsGetInt(regs, "DPI_Y", &machine->nDpiY);
    jRegsGetInt(regs, "DIRECTUNIT", &machine->bDirectUnit);
    jRegsGetInt(regs, "SPOOLMODE", &machine->nSpoolMode);
    readText(regs, "OUTFILE", machine->szOutFile, sizeof machine->szOutFile);
    // A stored pointer belongs to a process long gone: never hand it on.
    machine->pPrivate = NULL;
    return 1;
}

KVAPI int jPdeviceIsWinPrinter(const MachineRecord* machine)
{
    // All parts must hold: the Windows printer model, no module path, and a terminated, non-empty
    // szOutFile, which here carries the printer's name. A NULL machine gives 0 and falls through
    // to the module road, which refuses it as well.
    return machine && machine->nModel == MCN_MODEL_WINPRINTER && !machine->szModule[0] &&
                   memchr(machine->szOutFile, 0, sizeof machine->szOutFile) && machine->szOutFile[0]
               ? 1
               : 0;
}

namespace {

// A Windows printer machine is ready when the spooler knows its printer.
int winPrinterReady(MachineRecord* machine)
{
    HANDLE h = NULL;
    // The handle only proves that the printer can be opened and is closed at once. Nothing stays
    // open, which is why jPdeviceCloseMachine has nothing to undo for such a machine.
    if (!OpenPrinterA(machine->szOutFile, &h, NULL))
        return 0;
    ClosePrinter(h);
    return 1;
}

}  // namespace

KVAPI int jPdeviceLoadMachine(MachineRecord* machine)
{
    if (jPdeviceIsWinPrinter(machine))
        return winPrinterReady(machine);
    return countMachine(machine, "jPrintLoadMachine", 1);
}

// Each success here or in jPdeviceLoadMachine needs one jPdeviceCloseMachine, or the module's
// count does not come back to zero.
KVAPI int jPdeviceOpenMachine(MachineRecord* machine)
{
    if (jPdeviceIsWinPrinter(machine))
        return winPrinterReady(machine);
    return countMachine(machine, "jPrintOpenMachine", 1);
}

KVAPI int jPdeviceGetPort(MachineRecord* machine, char device[260], char port[260])
{
    IdleRelease idle;
    if (!machine || !device || !port)
        return 0;
    // Once the arguments pass, later failures leave both texts empty unless the module itself
    // wrote to them.
    device[0] = port[0] = 0;
    if (jPdeviceIsWinPrinter(machine)) {
        HANDLE h = NULL;
        if (!OpenPrinterA(machine->szOutFile, &h, NULL))
            return 0;
        DWORD need = 0;
        // This first call is expected to fail; it only reports the size needed for the printer
        // record.
        GetPrinterA(h, 2, NULL, 0, &need);
        int ok = 0;
        if (need > 0 && need < (1u << 20)) {
            auto* info = static_cast<PRINTER_INFO_2A*>(jMemAlloc(need));
            if (info && GetPrinterA(h, 2, reinterpret_cast<BYTE*>(info), need, &need)) {
                // The names point into the same allocation as info, so they are copied out before
                // it is freed.
                jStrCopyBounded(device, 260, info->pPrinterName ? info->pPrinterName : machine->szOutFile);
                jStrCopyBounded(port, 260, info->pPortName ? info->pPortName : "");
                ok = 1;
            }
            jMemFree(info);
        }
        ClosePrinter(h);
        return ok;
    }
    typedef int (*PortFn)(MachineRecord*, char*, char*);
    PortFn f = moduleProc<PortFn>(machine, "jPrintGetPort");
    if (!f)
        return 0;
    bool opened = false;
    // A non-NULL pPrivate means the machine's settings are already open; they are used as they are
    // and not closed here. Otherwise the machine is opened just for this query and closed again
    // below.
    if (!machine->pPrivate) {
        // The stored settings, else the model's defaults.
        if (!countMachine(machine, "jPrintLoadMachine", 1) && !countMachine(machine, "jPrintOpenMachine", 1))
            return 0;
        opened = true;
    }
    int ok = f(machine, device, port);
    device[259] = port[259] = 0;
    if (opened)
        countMachine(machine, "jPrintCloseMachine", -1);
    // An answer with both texts empty counts as a failure, even if the module reported success.
    return ok && (device[0] || port[0]) ? 1 : 0;
}

KVAPI int jPdeviceSetupEnable(const MachineRecord* machine)
{
    IdleRelease idle;
    if (jPdeviceIsWinPrinter(machine))
        return 0;  // the printer's own properties are reached through the drawing library
    // The module may be loaded just for this lookup; IdleRelease then lets it go, after the result
    // has been worked out.
    return moduleProc<void*>(machine, "jPrintSetupMachine") ? 1 : 0;
}

KVAPI int jPdeviceSetupMachine(MachineRecord* machine, void* owner)
{
    IdleRelease idle;
    typedef int (*SetupFn)(MachineRecord*, void*);
    SetupFn f = jPdeviceIsWinPrinter(machine) ? NULL : moduleProc<SetupFn>(machine, "jPrintSetupMachine");
    if (!f)
        return 0;
    // The module's dialog works on the machine's private settings: open them first, and
    // keep a change only when it is saved.
    bool opened = false;
    if (!machine->pPrivate) {
        // The stored settings, else the model's defaults.
        if (!countMachine(machine, "jPrintLoadMachine", 1) && !countMachine(machine, "jPrintOpenMachine", 1))
            return 0;
        opened = true;
    }
    int changed = f(machine, owner);
    // The save must come before the close below, while the private settings are still open. A
    // change that cannot be saved is reported as no change.
    if (changed && !callMachine(machine, "jPrintSaveMachine"))
        changed = 0;
    if (opened)
        countMachine(machine, "jPrintCloseMachine", -1);
    return changed ? 1 : 0;
}

namespace {

typedef int (*JobFn)(PrintJob*);
typedef int (*JobRectFn)(PrintJob*, float, float, float, float);
typedef int (*JobIntFn)(PrintJob*, int);

// Gate for the job calls: a missing job, a job without a machine and a Windows printer all give
// NULL, so those calls answer 0 without looking for a module.
MachineRecord* jobMachine(PrintJob* job)
{
    return job && job->pMachine && !jPdeviceIsWinPrinter(job->pMachine) ? job->pMachine : NULL;
}

int callJob(PrintJob* job, const char* name)
{
    JobFn f = jobMachine(job) ? moduleProc<JobFn>(job->pMachine, name) : NULL;
    return f ? f(job) : 0;
}

int callJobRect(PrintJob* job, const char* name, float x0, float y0, float x1, float y1)
{
    JobRectFn f = jobMachine(job) ? moduleProc<JobRectFn>(job->pMachine, name) : NULL;
    return f ? f(job, x0, y0, x1, y1) : 0;
}

}  // namespace

// This and the job calls below pass straight to the module. No state is kept here and the order of
// calls is not checked, so a wrong order reaches the module as it is.
KVAPI int jPdeviceSetup(PrintJob* job)
{
    return callJob(job, "jPrintSetup");
}

KVAPI int jPdeviceStartDoc(PrintJob* job)
{
    return callJob(job, "jPrintStartDoc");
}

KVAPI int jPdeviceStartPage(PrintJob* job, float x0, float y0, float x1, float y1)
{
    return callJobRect(job, "jPrintStartPage", x0, y0, x1, y1);
}

KVAPI int jPdeviceDrawPage(PrintJob* job, float x0, float y0, float x1, float y1)
{
    return callJobRect(job, "jPrintDrawPage", x0, y0, x1, y1);
}

// abort is handed to the module unchanged, so its meaning is settled there.
KVAPI int jPdeviceEndPage(PrintJob* job, int abort)
{
    JobIntFn f = jobMachine(job) ? moduleProc<JobIntFn>(job->pMachine, "jPrintEndPage") : NULL;
    return f ? f(job, abort) : 0;
}

KVAPI int jPdeviceEndDoc(PrintJob* job)
{
    return callJob(job, "jPrintEndDoc");
}

KVAPI int jPdeviceSetupParam(MachineRecord* machine, void* regs)
{
    IdleRelease idle;
    // A Windows printer needs no check of its own here: its module path is empty, so moduleProc
    // gives NULL and the result is 0.
    MachineParamFn f = moduleProc<MachineParamFn>(machine, "jPrintSetupParam");
    return f ? f(machine, regs) : 0;
}

KVAPI int jPdeviceSaveMachine(MachineRecord* machine)
{
    IdleRelease idle;
    // A Windows printer has no module settings to save, so this counts as success.
    if (jPdeviceIsWinPrinter(machine))
        return 1;
    return callMachine(machine, "jPrintSaveMachine");
}

KVAPI int jPdeviceCloseMachine(MachineRecord* machine)
{
    if (jPdeviceIsWinPrinter(machine))
        return 1;
    return countMachine(machine, "jPrintCloseMachine", -1);
}

// Only notes the instance handle, which drawProc uses to find the folder of this library. Modules
// are not loaded or freed here, because doing so under the loader lock can deadlock.
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        g_self = g_deviceInstance = instance;
    return TRUE;
}
