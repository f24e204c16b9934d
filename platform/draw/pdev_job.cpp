// Draw, print device: the device blocks of jobs and documents over buffers (pdev_job.h).
#include "pdev_job.h"

#include <math.h>
#include <string.h>

#include <string>

#include "dgx_internal.h"

const char kPdevJobDevBlock[] = "kvpdev";
const char kPdevJobSettingBlock[] = "kvpdevset";
const char kPdevJobColourBlock[] = "kvpdevcol";

int pdevAreaNormalise(const float* r, float* area)
{
    for (int i = 0; i < 4; ++i)
        if (!isfinite(r[i]))
            return 0;
    area[0] = r[0] < r[2] ? r[0] : r[2];
    area[1] = r[1] < r[3] ? r[1] : r[3];
    area[2] = r[0] < r[2] ? r[2] : r[0];
    area[3] = r[1] < r[3] ? r[3] : r[1];
    return 1;
}

// Refuses the record for a float that is not finite or a tile count outside 0-10000; a scale or
// job count out of range is reset to 1 instead. Both v and area are changed in place, and area may
// be null.
int pdevDevInfoBound(PdevDevInfo* v, float* area)
{
    v->szJob[sizeof v->szJob - 1] = 0;
    const float fl[] = {v->fScaleX, v->fScaleY, v->fDivW, v->fDivH, v->fOverX, v->fOverY,
                        v->fAreaX,  v->fAreaY,  v->fAreaW, v->fAreaH};
    for (float f : fl)
        if (!isfinite(f))
            return 0;
    if (v->nTiles < 0 || v->nTiles > 10000)
        return 0;
    // Written as a negated test so that zero and negative scales both fall back to 1; 100 itself
    // is kept.
    if (!(v->fScaleX > 0) || v->fScaleX > 100)
        v->fScaleX = 1.0f;
    if (!(v->fScaleY > 0) || v->fScaleY > 100)
        v->fScaleY = 1.0f;
    if (v->nJobs < 1 || v->nJobs > 999)
        v->nJobs = 1;
    // The settings' print area, when they have one, is the area that prints.
    if (area && v->fAreaW > 0 && v->fAreaH > 0) {
        area[0] = v->fAreaX;
        area[1] = v->fAreaY;
        area[2] = v->fAreaX + v->fAreaW;
        area[3] = v->fAreaY + v->fAreaH;
    }
    return 1;
}

// Works on a local copy, so out is written only when the size, the tag and the area have all
// passed.
int pdevJobDevDecode(const uint8_t* p, size_t n, PdevJobDev* out)
{
    PdevJobDev b;
    if (!p || n != sizeof b)
        return 0;
    // Copied rather than cast, since p is a plain byte pointer with no promise of the record's
    // alignment.
    memcpy(&b, p, sizeof b);
    if (memcmp(b.tag, "PDV1", 4) != 0 || !pdevAreaNormalise(b.area, b.area))
        return 0;
    b.szMcn[sizeof b.szMcn - 1] = 0;
    *out = b;
    return 1;
}

// Unlike the other two decoders this one fills out before it checks, so after a 0 its content must
// not be used.
int pdevJobSettingDecode(const uint8_t* p, size_t n, PdevJobSetting* out)
{
    if (!p || n != sizeof(PdevJobSetting))
        return 0;
    memcpy(out, p, sizeof *out);
    if (memcmp(out->tag, "PDS1", 4) != 0 || out->nSpc < 0 || out->nSpc > 16 || !pdevDevInfoBound(&out->di, NULL))
        return 0;
    out->tombo.szName[sizeof out->tombo.szName - 1] = 0;
    out->bg.szName[sizeof out->bg.szName - 1] = 0;
    for (PdevSpcItem& s : out->spc)
        s.szName[sizeof s.szName - 1] = 0;
    return 1;
}

int pdevJobColourDecode(const uint8_t* p, size_t n, PdevJobColour* out)
{
    PdevJobColour c;
    if (!p || n != sizeof c)
        return 0;
    memcpy(&c, p, sizeof c);
    // A path with no terminator refuses the block. Cutting it short, as is done with names
    // elsewhere, would name a different file.
    if (memcmp(c.tag, "PCL1", 4) != 0 || c.pf.nPfIntent < 0 || c.pf.nPfIntent > 3 ||
        !memchr(c.pf.szPfRgb, 0, sizeof c.pf.szPfRgb) || !memchr(c.pf.szPfCmyk, 0, sizeof c.pf.szPfCmyk))
        return 0;
    *out = c;
    return 1;
}

int pdevJobRead(const uint8_t* file, size_t n, PdevJob* job)
{
    // Cleared before the parse, so a file that can't be parsed leaves no flag from an earlier
    // read.
    job->hasDev = job->hasSetting = job->hasColour = 0;
    DgxDoc doc;
    if (!dgxParse(file, n, &doc))
        return 0;
    bool seenDev = false, seenSetting = false, seenColour = false;
    for (const DgxChunk& c : doc.chunks) {
        std::string name;
        const uint8_t* p = nullptr;
        uint32_t len = 0;
        if (!dgxTagIs(c, DGX_TAG_NAMED) || !dgxNamedSplit(c, &name, &p, &len))
            continue;
        // The first block of a name is the one read, as for any named block.
        if (name == kPdevJobDevBlock && !seenDev) {
            // Marked before decoding, so a damaged first block is not replaced by a later one of
            // the same name.
            seenDev = true;
            job->hasDev = pdevJobDevDecode(p, len, &job->dev);
        } else if (name == kPdevJobSettingBlock && !seenSetting) {
            seenSetting = true;
            job->hasSetting = pdevJobSettingDecode(p, len, &job->setting);
        } else if (name == kPdevJobColourBlock && !seenColour) {
            seenColour = true;
            // Three states: 1 for a good block, -1 for one that was present but refused, 0 for
            // none.
            job->hasColour = pdevJobColourDecode(p, len, &job->colour) ? 1 : -1;
        }
    }
    // 1 means only that the file parsed; the has flags tell which blocks were found and accepted.
    return 1;
}
