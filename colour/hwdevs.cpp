// Printer device profile: a CMYK printer's white point, CMYK-to-Lab table, two
// Lab-to-CMYK tables and gamut table, written as an ICC output profile.
#include <string.h>

#include "jbase.h"
#include "hwcmyk.h"
#include "hwicc.h"
#include "hwint.h"

// Sets up the record of a printer's colour tables and writes it out as a profile file. A record is
// one flat block, zeroed and given a default name. Saving copies its tables into newly allocated
// tags, hands these to a temporary profile object that then owns them, writes that object to the
// path and releases it.
KVAPI DeviceProfile* jPFDevsCreateProfile(void)
{
    DeviceProfile* p = (DeviceProfile*)jMemAlloc(sizeof(DeviceProfile));
    if (p) jPFDevsInitProfile(p);
    return p;
}

KVAPI int jPFDevsInitProfile(DeviceProfile* p)
{
    if (!p) return 0;
    memset(p, 0, sizeof *p);
    strcpy(p->szName, hwUntitled());
    return 1;
}

namespace {

// An 8-bit table with identity matrix and identity input and output tables.
IccLut* identityLut8(int nIn, int nOut, int nGrid)
{
    // The grid values are left for the caller to fill; the identity matrix comes from hwLutAlloc.
    IccLut* lut = hwLutAlloc(1, nIn, nOut, nGrid, 256, 256);
    if (!lut) return nullptr;
    uint8_t* in = (uint8_t*)lut->pInTables;
    uint8_t* out = (uint8_t*)lut->pOutTables;
    for (int c = 0; c < nIn; ++c)
        for (int j = 0; j < 256; ++j) in[c * 256 + j] = (uint8_t)j;
    for (int c = 0; c < nOut; ++c)
        for (int j = 0; j < 256; ++j) out[c * 256 + j] = (uint8_t)j;
    return lut;
}

IccXYZ* xyz(double x, double y, double z)
{
    IccXYZ* t = (IccXYZ*)jMemAlloc(sizeof(IccXYZ));
    if (t) t->X = (float)x, t->Y = (float)y, t->Z = (float)z;
    return t;
}

}  // namespace

KVAPI int jPFDevsSaveProfile(DeviceProfile* p, const char* path)
{
    if (!p || !path) return 0;
    IccProfile* icc = jIccCreate(2);
    if (!icc) return 0;
    int ok = 1;
    // A bound block belongs to icc; one that could not be bound still belongs here and is freed at
    // once. A failure only clears ok, so the later steps still run and icc is released.
    auto bind = [&](uint32_t sig, void* data) {
        if (!data) {
            ok = 0;
            return;
        }
        if (!jIccBindTag(icc, sig, data)) {
            jMemFree(data);
            ok = 0;
        }
    };

    char* cprt = (char*)jMemAlloc(strlen(g_hwMakerNotice) + 1);
    if (cprt) strcpy(cprt, g_hwMakerNotice);
    bind(HW_SIG('c', 'p', 'r', 't'), cprt);

    const size_t commentLen = strnlen(p->szComment, sizeof p->szComment - 1);
    char* desc = (char*)jMemAlloc(16 + commentLen + 1);
    if (desc) {
        memcpy(desc, "_HUEWAY_10J\n", 12);
        memcpy(desc + 12, p->szComment, commentLen);
        desc[12 + commentLen] = 0;
    }
    bind(HW_SIG('d', 'e', 's', 'c'), desc);

    bind(HW_SIG('w', 't', 'p', 't'), xyz(p->fWhiteX, p->fWhiteY, p->fWhiteZ));

    // Media black: the Lab of the darkest node against D50.
    const uint32_t dark = p->a2b[8][8][8][8];
    double lab[3] = {(double)(dark & 0xFF), (double)((dark >> 8) & 0xFF), (double)((dark >> 16) & 0xFF)};
    // Bytes 255, 128, 128 decode to Lab 100, 0, 0. jIccLabtoXYZ then overwrites lab with the XYZ
    // values that are bound.
    jIccLabDecode(lab, 1);
    const double d50[3] = {0.9642, 1.0, 0.8249};
    jIccLabtoXYZ(lab, d50);
    bind(HW_SIG('b', 'k', 'p', 't'), xyz(lab[0], lab[1], lab[2]));

    IccLut* gamt = identityLut8(3, 1, 17);
    // The grid has room for 17 x 17 x 17 = 4,913 bytes, so p->gamut must not be larger.
    if (gamt) memcpy(gamt->pClut, p->gamut, sizeof p->gamut);
    bind(HW_SIG('g', 'a', 'm', 't'), gamt);

    IccLut* a2b = identityLut8(4, 3, 9);
    if (a2b) {
        uint8_t* g = (uint8_t*)a2b->pClut;
        const uint32_t* cell = &p->a2b[0][0][0][0];
        // The low byte is the first output: cell 0x00806432 is written as 0x32, 0x64, 0x80.
        for (int i = 0; i < 9 * 9 * 9 * 9; ++i, g += 3)
            g[0] = (uint8_t)cell[i], g[1] = (uint8_t)(cell[i] >> 8), g[2] = (uint8_t)(cell[i] >> 16);
    }
    bind(HW_SIG('A', '2', 'B', '0'), a2b);

    const uint32_t* b2a[2] = {&p->b2a0[0][0][0], &p->b2a1[0][0][0]};
    const uint32_t sigs[2] = {HW_SIG('B', '2', 'A', '0'), HW_SIG('B', '2', 'A', '1')};
    for (int t = 0; t < 2; ++t) {
        IccLut* lut = identityLut8(3, 4, 17);
        if (lut) {
            uint8_t* g = (uint8_t*)lut->pClut;
            for (int i = 0; i < 17 * 17 * 17; ++i, g += 4) {
                const uint32_t c = b2a[t][i];
                // Here the high byte comes first, unlike the A2B cells: 0x10203040 is written as
                // 0x10, 0x20, 0x30, 0x40.
                g[0] = (uint8_t)(c >> 24), g[1] = (uint8_t)(c >> 16), g[2] = (uint8_t)(c >> 8), g[3] = (uint8_t)c;
            }
        }
        bind(sigs[t], lut);
    }

    if (!jIccSaveDeviceProfile(icc, path)) ok = 0;
    jIccRelease(icc);
    jStrCopyBounded(p->szPath, sizeof p->szPath, path);
    return ok;
}
