// Draw: the colour profiles the library converts with. jCol2SetupProfile installs the default
// pair (the user's choice); a print device carries the pair it was opened with, or the one its
// job names, and the colour engine is set to that pair for the print. The engine's pair is one
// per process (the device modules convert through it), so it is set up only when it changes.
#include <windows.h>

#include <string.h>

#include "hueway.h"
#include "jbase.h"
#include "jdraw.h"
#include "pdev_colour.h"

namespace {

PfSettings g_default = {"", "", 0};  // installed by jCol2SetupProfile
PfSettings g_engine = {"", "", 0};   // the pair the colour engine holds now ("" = none)

bool fileExists(const char* path)
{
    DWORD a = GetFileAttributesA(path);
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool samePair(const PfSettings& a, const PfSettings& b)
{
    if (strcmp(a.szPfRgb, b.szPfRgb) != 0 || strcmp(a.szPfCmyk, b.szPfCmyk) != 0)
        return false;
    // Without profiles the intent changes nothing.
    return !a.szPfRgb[0] || a.nPfIntent == b.nPfIntent;
}

}  // namespace

int pdevColourSet(PfSettings* pf, const char* rgbPath, const char* cmykPath, int intent)
{
    if (!pf || intent < 0 || intent > 3)
        return 0;
    const char* rgb = rgbPath ? rgbPath : "";
    const char* cmyk = cmykPath ? cmykPath : "";
    if (strlen(rgb) >= sizeof pf->szPfRgb || strlen(cmyk) >= sizeof pf->szPfCmyk)
        return 0;
    // Whole records: they go into job files, and nothing of the memory they came from may.
    memset(pf, 0, sizeof *pf);
    strcpy(pf->szPfRgb, rgb);
    strcpy(pf->szPfCmyk, cmyk);
    pf->nPfIntent = intent;
    return 1;
}

int pdevColourDefault(PfSettings* out)
{
    if (!out)
        return 0;
    *out = g_default;
    return 1;
}

int pdevColourUse(const PfSettings* pf)
{
    if (!pf)
        return 0;
    if (samePair(*pf, g_engine))
        return 1;
    const bool rgb = pf->szPfRgb[0] != 0, cmyk = pf->szPfCmyk[0] != 0;
    if (!rgb && !cmyk) {
        // No profiles: the engine's built-in tables.
        jColorEndProfile();
        g_engine = *pf;
        return 1;
    }
    // A pair is two links: one profile alone builds none. The engine lets its old pair go in
    // any case, so a failure leaves it on its built-in tables.
    const int ok = rgb && cmyk && jColorSetupProfile(pf->szPfRgb, pf->szPfCmyk, pf->nPfIntent);
    if (!ok)
        jColorEndProfile();
    g_engine = ok ? *pf : PfSettings{"", "", 0};
    return ok;
}

// The default pair of the library: the colour engine converts with it from now on. 0 when a
// profile is missing, only one is named, the intent is outside 0-3 or the engine refuses the
// pair; the library then has no profiles and converts with the engine's built-in tables.
KVAPI int jCol2SetupProfile(const char* rgbPath, const char* cmykPath, int intent)
{
    PfSettings pf;
    if (!pdevColourSet(&pf, rgbPath, cmykPath, intent))
        return 0;
    if ((pf.szPfRgb[0] && !fileExists(pf.szPfRgb)) || (pf.szPfCmyk[0] && !fileExists(pf.szPfCmyk)))
        return 0;
    if (!pdevColourUse(&pf)) {
        pdevColourSet(&g_default, "", "", intent);
        return 0;
    }
    g_default = pf;
    return 1;
}

KVAPI int jCol2GetProfile(PfSettings* out)
{
    return pdevColourDefault(out);
}

PdevJobColour pdevColourBlock(const PfSettings& pf)
{
    PdevJobColour c;
    memset(&c, 0, sizeof c);
    memcpy(c.tag, "PCL1", 4);
    c.pf = pf;
    return c;
}

KVAPI int jCol2SaveProfileDGX(const char* path)
{
    if (!path)
        return 0;
    const PdevJobColour c = pdevColourBlock(g_default);
    return jFileSaveDGXTag(path, kPdevJobColourBlock, &c, sizeof c);
}

KVAPI int jCol2SetupProfileDGX(const char* path, PfSettings* named)
{
    PdevJobColour raw, c;
    if (!path || jFileLoadDGXTag(path, kPdevJobColourBlock, &raw, sizeof raw) != 1 ||
        !pdevJobColourDecode(reinterpret_cast<const uint8_t*>(&raw), sizeof raw, &c))
        return -1;
    if (named)
        *named = c.pf;
    return jCol2SetupProfile(c.pf.szPfRgb, c.pf.szPfCmyk, c.pf.nPfIntent) ? 1 : 0;
}
