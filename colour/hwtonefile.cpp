// Tone curves: the .bkc, .dcc and .tnc files, read line by line (hwtone.cpp parses each
// line) and written whole through the atomic replace, under the library's mutex.
#include <stdio.h>
#include <string.h>

#include "jbase.h"
#include "hwint.h"
#include "hwfail.h"
#include "hwtone.h"

namespace {

// A private copy of a curve set, so that a reader touches the caller's set
// only once the whole file has been read.
struct CurveCopy {
    ToneCurve* tc = nullptr;
    explicit CurveCopy(int curves) { tc = jPFToneCreateToneCurve(curves); }
    ~CurveCopy() { jPFToneReleaseToneCurve(tc); }
};

// Line file guards: close on every way out; a writer that fails removes its file.
struct LineReader {
    HANDLE h = nullptr;
    explicit LineReader(const char* path)
    {
        h = jFilesOpenRead(path);
        if (!h) hwFail(HWF_FILE_OPEN);
    }
    ~LineReader()
    {
        if (h) jFilesClose(h);
    }
};

// A whole curve file replaced in one step: the old file stays until the new one is complete.
struct LineWriter {
    HANDLE h = nullptr;
    AtomicWrite aw;
    int ok = 1;
    explicit LineWriter(const char* p)
    {
        h = jFilesAtomicBegin(&aw, p);
        if (h == INVALID_HANDLE_VALUE) h = nullptr;
        ok = h != nullptr;
    }
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;
    void put(const char* line)
    {
        if (ok && !(jFilesAtomicWrite(&aw, line, strlen(line)) && jFilesAtomicWrite(&aw, "\r\n", 2))) ok = 0;
    }
    int finish()
    {
        if (!h) return 0;
        h = nullptr;
        if (!ok) {
            jFilesAtomicAbort(&aw);
            return 0;
        }
        ok = jFilesAtomicCommit(&aw);
        return ok;
    }
    ~LineWriter()
    {
        if (h) jFilesAtomicAbort(&aw);
    }
};

// A curve file of nCurves curves read line by line into a working copy with parseLine; the
// curves change only when the file opened.
int loadCurveLines(ToneCurve* tc, const char* path, int nCurves, void (*parseLine)(ToneCurve*, char*))
{
    CurveCopy work(nCurves);
    if (!work.tc) return 0;
    HwFileLock lock;
    LineReader f(path);
    if (!f.h) return 0;
    char line[256];
    while (jFilesGets(f.h, line, sizeof line)) parseLine(work.tc, line);
    jStrCopyBounded(work.tc->szPath, sizeof work.tc->szPath, path);
    jPFToneEncodeToneCurve(work.tc, 1, 255);
    hwToneCopy(tc, work.tc);
    return 1;
}

}  // namespace

// ---- files ------------------------------------------------------------------------------------

KVAPI int jPFToneLoadBkcCurve(ToneCurve* tc, const char* path)
{
    if (!tc || !tc->pItems || tc->nCurves < 1) return 0;
    return loadCurveLines(tc, path, tc->nCurves, hwToneBkcLine);
}

KVAPI int jPFToneSaveBkcCurve(ToneCurve* tc, const char* path)
{
    if (!tc || !tc->pItems || tc->nCurves < 1 || !path) return 0;
    HwFileLock lock;
    LineWriter f(path);
    if (!f.h) return 0;
    static const char kDashes[] = "------------------------------------------------";
    static_assert(sizeof kDashes == 49, "48 dashes");
    char line[320];
    f.put(kDashes);
    f.put("  TONE CURVE file ver2.0");
    f.put(kDashes);
    hwToneBkcTitleLine(line, sizeof line, tc);
    f.put(line);
    for (int x = 0; x < 256; ++x) {
        if (!hwToneFlags(tc, 0)[x]) continue;
        hwToneBkcPointLine(line, sizeof line, tc, x);
        f.put(line);
    }
    if (!f.finish()) return 0;
    jStrCopyBounded(tc->szPath, sizeof tc->szPath, path);
    return 1;
}

namespace {

// The six curve lines (and, for `dcc`, the settings lines) of a .dcc file.
int loadDccInto(ToneCurve* work, DccSettings* dcc, const char* path, int scale)
{
    LineReader f(path);
    if (!f.h) return 0;
    char line[256];
    while (jFilesGets(f.h, line, sizeof line)) hwToneDccLine(work, dcc, line, scale);
    jStrCopyBounded(work->szPath, sizeof work->szPath, path);
    return 1;
}

}  // namespace

KVAPI int jPFToneLoadDccCurve(ToneCurve* tc, const char* path)
{
    if (!tc || !tc->pItems || tc->nCurves < 6) return 0;
    CurveCopy work(tc->nCurves);
    if (!work.tc) return 0;
    HwFileLock lock;
    if (!loadDccInto(work.tc, NULL, path, 16)) return 0;
    jPFToneEncodeToneCurve(work.tc, 1, 4080);
    hwToneCopy(tc, work.tc);
    return 1;
}

KVAPI int jPFToneLoadDcc(DccSettings* dcc, const char* path)
{
    if (!dcc || !dcc->pCurves || !dcc->pCurves->pItems || dcc->pCurves->nCurves < 6) return 0;
    CurveCopy work(dcc->pCurves->nCurves);
    if (!work.tc) return 0;
    DccSettings settings = *dcc;
    HwFileLock lock;
    if (!loadDccInto(work.tc, &settings, path, 1)) return 0;
    jPFToneEncodeToneCurve(work.tc, 1, 255);
    settings.pCurves = dcc->pCurves;
    *dcc = settings;
    hwToneCopy(dcc->pCurves, work.tc);
    return 1;
}

KVAPI int jPFToneSaveDcc(DccSettings* dcc, const char* path)
{
    if (!dcc || !dcc->pCurves || !dcc->pCurves->pItems || dcc->pCurves->nCurves < 6 || !path) return 0;
    ToneCurve* tc = dcc->pCurves;
    HwFileLock lock;
    LineWriter f(path);
    if (!f.h) return 0;
    char line[320];
    snprintf(line, sizeof line, "DEV    = %s;", tc->szTitle);
    f.put(line);
    if (dcc->nDpiX == dcc->nDpiY) {
        snprintf(line, sizeof line, "DPI    = %d;", dcc->nDpiX);
        f.put(line);
    } else {
        snprintf(line, sizeof line, "DPIX   = %d;", dcc->nDpiX);
        f.put(line);
        snprintf(line, sizeof line, "DPIY   = %d;", dcc->nDpiY);
        f.put(line);
    }
    snprintf(line, sizeof line, "WINK   = %d;", dcc->nTotalInk);
    f.put(line);
    snprintf(line, sizeof line, "LCLM   = %d;", dcc->nLcLm);
    f.put(line);
    for (int c = 0; c < 6; ++c) {
        hwToneCurveLine(line, sizeof line, c, tc);
        f.put(line);
    }
    if (!f.finish()) return 0;
    jStrCopyBounded(tc->szPath, sizeof tc->szPath, path);
    return 1;
}

KVAPI int jPFToneLoadCmykToneCurve(ToneCurve* tc, const char* path)
{
    if (!tc || !tc->pItems || tc->nCurves != 4) return 0;
    return loadCurveLines(tc, path, 4, hwToneTncLine);
}

KVAPI int jPFToneSaveCmykToneCurve(ToneCurve* tc, const char* path)
{
    if (!tc || !tc->pItems || tc->nCurves < 4 || !path) return 0;
    HwFileLock lock;
    LineWriter f(path);
    if (!f.h) return 0;
    char line[320];
    for (int c = 0; c < 4; ++c) {
        hwToneCurveLine(line, sizeof line, c, tc);
        f.put(line);
    }
    if (!f.finish()) return 0;
    jStrCopyBounded(tc->szPath, sizeof tc->szPath, path);
    return 1;
}
