// Draw: colour references, pen and fill records, palettes and the CMYK / RGB display conversion.
#include <string.h>

#include <vector>

#include "drawint.h"

// Converts colours between CMYK and RGB, fills pen, fill and paint records with defaults, and
// keeps growable palettes of colour records. A Cref2 carries a CMYK and an RGB value; bCmyk
// selects the one that counts, and crefDisplay turns it into the RGB that the display getters, the
// tinting in crefPaint and the palette search work from. Setters change just the fields they
// concern, so a new Cref2 must go through jCref2Init first. A palette copies Cref2 records by
// value into one array, reached through a handle that palCheck tests and enlarged by palReserve.
static_assert(sizeof(Cref2) == 80, "colour reference");
// These offsets leave no room for padding: fDash starts at 6, its six floats end at 30 (0x1E), and
// the 80-byte colour then ends at 110 (0x6E), where nCap begins.
static_assert(sizeof(PENINFO) == 118, "pen record");
static_assert(offsetof(PENINFO, fWidth) == 2 && offsetof(PENINFO, fDash) == 6, "pen record");
static_assert(offsetof(PENINFO, crPen) == 0x1E && offsetof(PENINFO, nCap) == 0x6E, "pen record");
static_assert(offsetof(PENINFO, nJoin) == 0x70 && offsetof(PENINFO, fMiterLimit) == 0x72, "pen record");
static_assert(sizeof(FILLINFO) == 2674, "fill record");
static_assert(offsetof(FILLINFO, crFill) == 8, "fill colour");
// 118 bytes of pen plus 2674 of fill make 2792, so the fill follows the pen directly at 0x76 and
// its colour lies 8 bytes further, at 0x7E.
static_assert(sizeof(PAINTINFO) == 2792, "paint record");
static_assert(offsetof(PAINTINFO, fill) == 0x76, "fill kind of the paint record");
static_assert(offsetof(PAINTINFO, fill) + offsetof(FILLINFO, crFill) == 0x7E, "fill colour of the paint record");

namespace {

constexpr DWORD kPaletteMagic = 0x4C415044;  // "DPAL"
constexpr int kPaletteMax = 65535;           // the count is 16 bits

BYTE clampByte(int v)
{
    return static_cast<BYTE>(v < 0 ? 0 : v > 255 ? 255 : v);
}

}  // namespace

namespace {

// Makes room for at least n entries by doubling from 32, so entry 33 raises the capacity to 64.
// Doubling past 32768 gives 65536, which is cut to kPaletteMax; palPush therefore has to refuse a
// full palette before calling.
int palReserve(DrawPalette* p, int n)
{
    if (n <= p->nMax)
        return 1;
    int nmax = p->nMax ? p->nMax : 32;
    while (nmax < n)
        nmax *= 2;
    if (nmax > kPaletteMax)
        nmax = kPaletteMax;
    // The new block is obtained before the old one is touched, so a failed allocation leaves the
    // palette as it was.
    auto* items = static_cast<Cref2*>(jMemAlloc(sizeof(Cref2) * nmax));
    if (!items)
        return 0;
    if (p->nCount)
        memcpy(items, p->pItems, sizeof(Cref2) * p->nCount);
    jMemFree(p->pItems);
    p->pItems = items;
    p->nMax = nmax;
    return 1;
}

int palPush(DrawPalette* p, const Cref2& c)
{
    // The limit is tested first, so palReserve never gets a request above kPaletteMax.
    if (p->nCount >= kPaletteMax || !palReserve(p, p->nCount + 1))
        return 0;
    p->pItems[p->nCount++] = c;
    return 1;
}

}  // namespace

// ---- conversions ----

// Display RGB of device-independent CMYK (0-255 each), the simple complement model.
KVAPI DWORD jCol2CMYKtoRGB(DWORD cmyk)
{
    int c = (cmyk >> 24) & 0xFF, m = (cmyk >> 16) & 0xFF, y = (cmyk >> 8) & 0xFF, k = cmyk & 0xFF;
    int r = (255 - c) * (255 - k) / 255;
    int g = (255 - m) * (255 - k) / 255;
    int b = (255 - y) * (255 - k) / 255;
    return static_cast<DWORD>(r | (g << 8) | (b << 16));
}

// Takes the shared darkness out as K, then measures each ink relative to the brightest channel.
// RGB (128, 64, 0) has mx 128, so K is 127, C 0, M 64 * 255 / 128 = 127 and Y 255.
KVAPI DWORD jCol2RGBtoCMYK(DWORD rgb)
{
    int r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = (rgb >> 16) & 0xFF;
    int mx = r > g ? (r > b ? r : b) : (g > b ? g : b);
    int k = 255 - mx;
    int c = 0, m = 0, y = 0;
    // Black has mx 0 and would divide by zero; it keeps C, M and Y at 0 with K at 255.
    if (mx > 0) {
        c = (mx - r) * 255 / mx;
        m = (mx - g) * 255 / mx;
        y = (mx - b) * 255 / mx;
    }
    return static_cast<DWORD>(clampByte(c)) << 24 | static_cast<DWORD>(clampByte(m)) << 16 |
           static_cast<DWORD>(clampByte(y)) << 8 | clampByte(k);
}

COLORREF crefDisplay(const Cref2* c)
{
    if (!c)
        return 0;
    // A CMYK colour is converted afresh from dwCmyk, so its dwRgb is not consulted here. The mask
    // below drops whatever sits in the top byte.
    DWORD rgb = c->bCmyk ? jCol2CMYKtoRGB(c->dwCmyk) : c->dwRgb;
    return rgb & 0xFFFFFF;
}

// For a spot colour with a grey level, moves each channel towards white by that level: 0 keeps the
// full colour, 255 gives white. Pure red at level 128 becomes (255, 128, 128). Other colours pass
// through unchanged.
COLORREF crefPaint(const Cref2* c)
{
    const COLORREF rgb = crefDisplay(c);
    if (!c || !c->bSpot || !c->bHasGray)
        return rgb;
    const int g = static_cast<int>(c->dwGray);
    auto mix = [g](int v) { return static_cast<BYTE>(v + (255 - v) * g / 255); };
    return RGB(mix(GetRValue(rgb)), mix(GetGValue(rgb)), mix(GetBValue(rgb)));
}

// bTransp holds the inverse of alpha, so a zeroed record is fully opaque. A null colour also
// counts as opaque.
int crefAlpha(const Cref2* c)
{
    return c ? 255 - c->bTransp : 255;
}

// ---- colour references ----

KVAPI int jCref2Init(Cref2* c)
{
    if (!c)
        return 0;
    memset(c, 0, sizeof *c);
    return 1;
}

// Makes RGB the deciding form and refreshes the CMYK value to match. Name, spot flag, grey level
// and transparency stay as they were.
KVAPI int jCref2SetRGB(Cref2* c, DWORD rgb)
{
    if (!c)
        return 0;
    c->bCmyk = 0;
    c->dwRgb = rgb & 0xFFFFFF;
    c->dwCmyk = jCol2RGBtoCMYK(c->dwRgb);
    return 1;
}

// Components 0-255 packed C << 24 | M << 16 | Y << 8 | K (the stored palette format).
KVAPI int jCref2SetCMYK(Cref2* c, DWORD cmyk)
{
    if (!c)
        return 0;
    c->bCmyk = 1;
    c->dwCmyk = cmyk;
    c->dwRgb = jCol2CMYKtoRGB(cmyk);
    return 1;
}

KVAPI int jCref2SetAlpha(Cref2* c, int alpha)
{
    if (!c)
        return 0;
    // Clamping comes before the inversion: alpha 300 stores 0 and alpha -5 stores 255.
    c->bTransp = static_cast<BYTE>(255 - clampByte(alpha));
    return 1;
}

KVAPI int jCref2SetName(Cref2* c, const char* name)
{
    if (!c)
        return 0;
    jStrCopyBounded(c->szName, sizeof c->szName, name ? name : "");
    return 1;
}

KVAPI int jCref2SetSpFlg(Cref2* c, int spot)
{
    if (!c)
        return 0;
    c->bSpot = spot ? 1 : 0;
    return 1;
}

// Grey level shown in monochrome previews; a negative level removes the substitute.
KVAPI int jCref2SetGray(Cref2* c, int level)
{
    if (!c)
        return 0;
    // Level 0 is a real substitute, black, which is why a separate flag records whether one is
    // set.
    c->bHasGray = level >= 0 ? 1 : 0;
    c->dwGray = level >= 0 ? clampByte(level) : 0;
    return 1;
}

KVAPI DWORD jCref2GetRGB(const Cref2* c)
{
    return crefDisplay(c);
}

KVAPI DWORD jCref2GetCMYK(const Cref2* c)
{
    if (!c)
        return 0;
    // For an RGB colour the CMYK is computed from dwRgb instead of being read from dwCmyk.
    return c->bCmyk ? c->dwCmyk : jCol2RGBtoCMYK(c->dwRgb);
}

KVAPI const char* jCref2GetName(const Cref2* c)
{
    return c ? c->szName : "";
}

KVAPI int jCref2GetFlg(const Cref2* c)
{
    return c && c->bCmyk ? 1 : 0;
}

KVAPI int jCref2GetAlpha(const Cref2* c)
{
    return crefAlpha(c);
}

KVAPI int jCref2GetSpFlg(const Cref2* c)
{
    return c && c->bSpot ? 1 : 0;
}

// The grey substitute when one is set, else the display colour.
KVAPI COLORREF jCref2GetGrayedCol(const Cref2* c, int reserved)
{
    (void)reserved;
    if (!c)
        return 0;
    // A spot colour's tint shows as it is painted; any other colour with a grey substitute
    // shows that grey.
    if (c->bHasGray && c->bSpot)
        return crefPaint(c);
    if (c->bHasGray)
        return RGB(c->dwGray, c->dwGray, c->dwGray);
    return crefDisplay(c);
}

KVAPI COLORREF jCref2GetDisplayCol(const Cref2* c)
{
    return crefDisplay(c);
}

KVAPI DWORD jDcolGetRGB(const Cref2* c)
{
    return crefDisplay(c);
}

// ---- pen and fill records ----

KVAPI int jPENINFOInit(PENINFO* p)
{
    if (!p)
        return 0;
    memset(p, 0, sizeof *p);
    p->nLineType = 1;
    p->fWidth = 0.1f;
    p->fDash[0] = 2.0f;
    p->fDash[1] = 1.0f;
    p->fDash[2] = 0.5f;
    p->fDash[3] = 1.0f;
    p->fDash[4] = 0.5f;
    p->fDash[5] = 1.0f;
    jCref2Init(&p->crPen);
    p->nCap = 2;
    p->nJoin = 2;
    p->fMiterLimit = 10.0f;
    return 1;
}

KVAPI int jFILLINFOInit(FILLINFO* f)
{
    if (!f)
        return 0;
    memset(f, 0, sizeof *f);
    f->dwKind = DFILL_NONE;
    f->wRule = 0;
    jCref2Init(&f->crFill);
    f->fGradCx = f->fGradCy = 0.5f;
    return 1;
}

// The paint of new text: no pen, solid black fill.
KVAPI int jColPaintInit(PAINTINFO* p)
{
    if (!p)
        return 0;
    // Both initialisers clear their whole record, so the changes to line type, fill kind and rule
    // have to come after them. The black comes from the zeroed colour.
    jPENINFOInit(&p->pen);
    p->pen.nLineType = 0;
    jFILLINFOInit(&p->fill);
    p->fill.dwKind = DFILL_SOLID;
    p->fill.wRule = 1;
    return 1;
}

KVAPI Cref2* jFillinfoGetColor(FILLINFO* f)
{
    return f ? &f->crFill : NULL;
}

KVAPI int jFillinfoGetMainStyle(const FILLINFO* f)
{
    if (!f)
        return 0;
    // Only the low four bits select the style, and values above 3 are reported as 2: a kind of
    // 0x13 gives 3, 0x15 gives 2.
    int k = f->dwKind & 0xF;
    return k <= 3 ? k : 2;
}

KVAPI Cref2* jPeninfoGetColor(PENINFO* p)
{
    return p ? &p->crPen : NULL;
}

KVAPI FILLINFO* jPaintinfoRefFillinfo(PAINTINFO* p)
{
    return p ? &p->fill : NULL;
}

// ---- palettes ----

static DrawPalette* palCheck(HDPALETTE p)
{
    return p && p->dwMagic == kPaletteMagic ? p : nullptr;
}

KVAPI HDPALETTE jPaletteOpen(void)
{
    auto* p = static_cast<DrawPalette*>(jMemAlloc(sizeof(DrawPalette)));
    if (p)
        p->dwMagic = kPaletteMagic;
    return p;
}

KVAPI int jPaletteClose(HDPALETTE pal)
{
    DrawPalette* p = palCheck(pal);
    if (!p)
        return 0;
    p->dwMagic = 0;
    jMemFree(p->pItems);
    jMemFree(p);
    return 1;
}

KVAPI int jPaletteInit(HDPALETTE pal)
{
    DrawPalette* p = palCheck(pal);
    if (!p)
        return 0;
    // Only the count is reset; the array and its capacity remain for the next entries.
    p->nCount = 0;
    return 1;
}

KVAPI int jPaletteGetNum(HDPALETTE pal)
{
    DrawPalette* p = palCheck(pal);
    return p ? p->nCount : 0;
}

// The pointer leads into the palette's own array, so edits through it change the entry. It stops
// being valid when an append makes palReserve replace the array, or when the palette is closed.
KVAPI Cref2* jPaletteGetItem(HDPALETTE pal, int index)
{
    DrawPalette* p = palCheck(pal);
    if (!p || index < 0 || index >= p->nCount)
        return NULL;
    return &p->pItems[index];
}

// index -1 appends; an index at the end appends too; beyond it fails. Returns the index or -1.
KVAPI int jPaletteSetItem(HDPALETTE pal, int index, const Cref2* c)
{
    DrawPalette* p = palCheck(pal);
    if (!p || !c)
        return -1;
    int n = p->nCount;
    if (index == -1 || index == n)
        return palPush(p, *c) ? n : -1;
    if (index < 0 || index > n)
        return -1;
    p->pItems[index] = *c;
    return index;
}

KVAPI Cref2* jPaletteRefArray(HDPALETTE pal)
{
    DrawPalette* p = palCheck(pal);
    // An empty palette gives NULL even if it still has an array allocated.
    return p && p->nCount ? p->pItems : NULL;
}

// Compares display colours, so a CMYK entry matches by its converted RGB. The first match wins,
// and -1 means none.
KVAPI int jColPaletteSearchRGB(HDPALETTE pal, DWORD rgb)
{
    DrawPalette* p = palCheck(pal);
    if (!p)
        return -1;
    for (int i = 0; i < p->nCount; ++i)
        if (crefDisplay(&p->pItems[i]) == (rgb & 0xFFFFFF))
            return static_cast<int>(i);
    return -1;
}

// Default sets: greys, then the six primaries and secondaries in three strengths.
KVAPI int jColPaletteInit_RGB(HDPALETTE pal)
{
    DrawPalette* p = palCheck(pal);
    if (!p)
        return 0;
    p->nCount = 0;
    Cref2 c;
    for (int g = 0; g <= 4; ++g) {
        jCref2Init(&c);
        // The greys run from black to white: 0, 63, 127, 191, 255.
        int v = g * 255 / 4;
        jCref2SetRGB(&c, RGB(v, v, v));
        palPush(p, c);
    }
    static const DWORD base[6] = {RGB(255, 0, 0), RGB(255, 255, 0), RGB(0, 255, 0),
                                  RGB(0, 255, 255), RGB(0, 0, 255), RGB(255, 0, 255)};
    for (int s = 1; s <= 3; ++s)
        for (DWORD b : base) {
            jCref2Init(&c);
            // Strengths of a third, two thirds and full turn 255 into 85, 170 and 255, so lower
            // strengths are darker here.
            int r = GetRValue(b) * s / 3, g = GetGValue(b) * s / 3, bl = GetBValue(b) * s / 3;
            jCref2SetRGB(&c, RGB(r, g, bl));
            palPush(p, c);
        }
    return 1;
}

KVAPI int jColPaletteInit_CMYK(HDPALETTE pal)
{
    DrawPalette* p = palCheck(pal);
    if (!p)
        return 0;
    p->nCount = 0;
    Cref2 c;
    for (int k = 0; k <= 4; ++k) {
        jCref2Init(&c);
        // The value fills only the low byte, K, so these greys run from white to black, opposite
        // to the RGB set.
        jCref2SetCMYK(&c, static_cast<DWORD>(k * 255 / 4));
        palPush(p, c);
    }
    static const DWORD base[6] = {0xFF000000, 0x00FF0000, 0x0000FF00, 0xFFFF0000, 0x00FFFF00, 0xFF00FF00};
    for (int s = 1; s <= 3; ++s)
        for (DWORD b : base) {
            DWORD v = 0;
            // Starts at bit 8 to leave K at 0 and scales C, M and Y separately. Cyan at strength 1
            // becomes 0x55000000, a light tint, since less ink is paler.
            for (int sh = 8; sh <= 24; sh += 8)
                v |= (((b >> sh) & 0xFF) * s / 3) << sh;
            jCref2Init(&c);
            jCref2SetCMYK(&c, v);
            palPush(p, c);
        }
    return 1;
}
