// Print jobs (.psx): any bytes read as a job file (DGX container, in a block of exactly their
// size) for its device blocks (machine, settings, colour profiles) and strip-run block, which are then laid out into pages as the
// station prints them (whole, divided into tiles, or copies along the roll). Sound blocks
// bound a second time stay as they are, and a job written again with the decoded blocks reads
// back to the same blocks. Seeds: jobs written by the container and block writers with the
// device blocks of print settings and a strip run.
#include <math.h>
#include <stdint.h>
#include <string.h>

#include <memory>
#include <vector>

#include "dgx_codec.h"
#include "dgx_internal.h"
#include "kvfuzz.h"
#include "pdev_job.h"
#include "pdev_layout.h"

namespace {

// A job as the print command writes it: the drawing's chunks, then the device blocks as
// named blocks (u8 name length, name, data) of the sizes given.
std::vector<uint8_t> writeJobBytes(const void* dev, size_t devSize, const void* set, size_t setSize,
                                   const STRIPRUN* srun = nullptr, const PdevJobColour* colour = nullptr)
{
    DgxOut o;
    dgxOutBegin(&o);
    dgxChunkBegin(&o, DGX_TAG_INFO);
    dgxPutStr(&o, "Kavira");
    auto named = [&](const char* name, const void* data, size_t size) {
        dgxChunkBegin(&o, DGX_TAG_NAMED);
        dgxPutU8(&o, static_cast<uint8_t>(strlen(name)));
        dgxPutBytes(&o, name, strlen(name));
        dgxPutBytes(&o, data, size);
    };
    if (dev)
        named(kPdevJobDevBlock, dev, devSize);
    if (set)
        named(kPdevJobSettingBlock, set, setSize);
    if (colour)
        named(kPdevJobColourBlock, colour, sizeof *colour);
    if (!dgxOutEnd(&o))
        return {};
    if (!srun)
        return o.buf;
    // The strip run goes in through its block writer.
    DgxDoc doc;
    DgxOut withRun;
    if (!dgxParse(o.buf.data(), o.buf.size(), &doc) || !dgxSrunPut(doc, srun, &withRun))
        return {};
    return withRun.buf;
}

void readJob(const std::vector<uint8_t>& file);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size >= sizeof kDgxMagic && memcmp(data, kDgxMagic, sizeof kDgxMagic) == 0) {
        readJob(std::vector<uint8_t>(data, data + size));
        return 0;
    }
    // Other bytes are the blocks themselves (past the container's checksums): the device
    // block's size first, the settings block's after it, each as much of them as there is.
    const size_t dev = size < sizeof(PdevJobDev) ? size : sizeof(PdevJobDev);
    const size_t rest = size - dev;
    const size_t set = rest < sizeof(PdevJobSetting) ? rest : sizeof(PdevJobSetting);
    STRIPRUN srun;
    const bool withRun = rest - set >= sizeof srun;
    if (withRun)
        memcpy(&srun, data + dev + set, sizeof srun);
    readJob(writeJobBytes(data, dev, rest ? data + dev : nullptr, set, withRun ? &srun : nullptr));
    return 0;
}

namespace {

void readJob(const std::vector<uint8_t>& file)
{
    KV_FUZZ_CHECK(!file.empty());
    std::unique_ptr<PdevJob> job(new PdevJob);
    if (!pdevJobRead(file.data(), file.size(), job.get()))
        return;
    // The station's order: the area from the device block, then the settings over it.
    float area[4] = {0, 0, 0, 0};
    if (job->hasDev) {
        memcpy(area, job->dev.area, sizeof area);
        KV_FUZZ_CHECK(area[0] <= area[2] && area[1] <= area[3]);
        KV_FUZZ_CHECK(memchr(job->dev.szMcn, 0, sizeof job->dev.szMcn));
    }
    if (job->hasSetting) {
        PdevDevInfo again = job->setting.di;
        KV_FUZZ_CHECK(pdevDevInfoBound(&again, area));
        KV_FUZZ_CHECK(memcmp(&again, &job->setting.di, sizeof again) == 0);
        KV_FUZZ_CHECK(job->setting.nSpc >= 0 && job->setting.nSpc <= 16);
    }
    if (job->hasColour == 1) {
        const PfSettings& pf = job->colour.pf;
        KV_FUZZ_CHECK(pf.nPfIntent >= 0 && pf.nPfIntent <= 3);
        KV_FUZZ_CHECK(memchr(pf.szPfRgb, 0, sizeof pf.szPfRgb) && memchr(pf.szPfCmyk, 0, sizeof pf.szPfCmyk));
    }
    if (job->hasDev && job->hasSetting) {
        std::unique_ptr<PdevLayoutIn> in(new PdevLayoutIn);
        memcpy(in->area, area, sizeof area);
        in->di = job->setting.di;
        const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        memcpy(in->matrix, identity, sizeof identity);
        std::vector<PdevPage> pages;
        if (pdevLayoutPages(*in, &pages)) {
            KV_FUZZ_CHECK(!pages.empty() && pages.size() <= 10000);
            for (const PdevPage& p : pages)
                KV_FUZZ_CHECK(p.places.size() == 1 && (p.tile == -1) == !in->di.bDivide);
        }
    }
    // A strip run: copies along the roll as the strip print lays them out.
    DgxDoc doc;
    KV_FUZZ_CHECK(dgxParse(file.data(), file.size(), &doc));
    STRIPRUN srun;
    const int hasRun = dgxSrunDecode(doc, &srun);
    if (hasRun && job->hasDev) {
        std::unique_ptr<PdevLayoutIn> in(new PdevLayoutIn());
        memcpy(in->area, area, sizeof area);
        if (job->hasSetting)
            in->di = job->setting.di;
        in->di.bDivide = 0;
        in->di.bRotate = 0;
        const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        memcpy(in->matrix, identity, sizeof identity);
        PdevStripIn strip;
        pdevStripFromSrun(srun, &strip);
        std::vector<PdevPage> pages;
        if (pdevLayoutStrip(*in, strip, &pages)) {
            size_t placed = 0;
            for (const PdevPage& p : pages)
                placed += p.places.size();
            KV_FUZZ_CHECK(placed >= 1 && placed <= static_cast<size_t>(srun.nCopies) && pages.size() <= 10000);
        }
    }
    // Written again: the same blocks.
    std::vector<uint8_t> out = writeJobBytes(job->hasDev ? &job->dev : nullptr, sizeof job->dev,
                                             job->hasSetting ? &job->setting : nullptr, sizeof job->setting,
                                             hasRun ? &srun : nullptr, job->hasColour == 1 ? &job->colour : nullptr);
    KV_FUZZ_CHECK(!out.empty());
    std::unique_ptr<PdevJob> back(new PdevJob);
    KV_FUZZ_CHECK(pdevJobRead(out.data(), out.size(), back.get()));
    KV_FUZZ_CHECK(back->hasDev == job->hasDev && back->hasSetting == job->hasSetting);
    KV_FUZZ_CHECK(back->hasColour == (job->hasColour == 1 ? 1 : 0));
    if (job->hasColour == 1)
        KV_FUZZ_CHECK(memcmp(&back->colour, &job->colour, sizeof back->colour) == 0);
    if (job->hasDev)
        KV_FUZZ_CHECK(memcmp(&back->dev, &job->dev, sizeof back->dev) == 0);
    if (job->hasSetting)
        KV_FUZZ_CHECK(memcmp(&back->setting, &job->setting, sizeof back->setting) == 0);
    if (hasRun) {
        DgxDoc again;
        STRIPRUN run2;
        KV_FUZZ_CHECK(dgxParse(out.data(), out.size(), &again) && dgxSrunDecode(again, &run2));
        KV_FUZZ_CHECK(memcmp(&run2, &srun, sizeof srun) == 0);
    }
}

}  // namespace

#ifdef KV_FUZZ_SEEDS
namespace {

std::vector<uint8_t> writeJob(const PdevJobDev* dev, const PdevJobSetting* set, const PdevJobColour* colour)
{
    return writeJobBytes(dev, sizeof *dev, set, sizeof *set, nullptr, colour);
}

}  // namespace

int kvFuzzWriteSeeds(const char* dir)
{
    int n = 0;
    PdevJobDev dev = {};
    memcpy(dev.tag, "PDV1", 4);
    strcpy(dev.szMcn, "Rolljet RJ-500");
    const float area[4] = {0, 0, 420, 297};
    memcpy(dev.area, area, sizeof area);
    dev.objId = -1;
    std::unique_ptr<PdevJobSetting> set(new PdevJobSetting());
    memcpy(set->tag, "PDS1", 4);
    strcpy(set->di.szJob, "poster");
    set->di.fScaleX = set->di.fScaleY = 1.0f;
    set->di.nJobs = 1;
    set->di.nCrop = 3;
    set->nSpc = 2;
    strcpy(set->spc[0].szName, "gold");
    strcpy(set->spc[1].szName, "silver");
    set->spc[1].nNo = 2;
    for (int variant = 0; variant < 4; ++variant) {
        set->di.bDivide = variant >= 2;
        set->di.fDivW = variant >= 2 ? 100.0f : 0.0f;
        set->di.fDivH = variant >= 2 ? 90.0f : 0.0f;
        set->di.fOverX = set->di.fOverY = variant == 3 ? 5.0f : 0.0f;
        set->di.nTiles = variant == 3 ? 3 : 0;
        set->di.nTile[0] = 0;
        set->di.nTile[1] = 4;
        set->di.nTile[2] = 7;
        set->di.bRotate = variant == 1;
        set->di.fScaleX = variant == 1 ? 0.5f : 1.0f;
        if (variant == 1) {
            set->di.fAreaX = 10;
            set->di.fAreaY = 20;
            set->di.fAreaW = 200;
            set->di.fAreaH = 100;
        }
        // Jobs carry the colour profiles of their print (none in the first variant).
        PdevJobColour colour = {};
        memcpy(colour.tag, "PCL1", 4);
        if (variant > 0) {
            strcpy(colour.pf.szPfRgb, "C:\\Kavira\\sRGB.icc");
            strcpy(colour.pf.szPfCmyk, "C:\\Kavira\\press.icc");
            colour.pf.nPfIntent = variant - 1;
        }
        std::vector<uint8_t> job = writeJob(&dev, set.get(), &colour);
        n += kvFuzzSeed(dir, "psx", job.data(), job.size());
        // The same with a strip run of copies along a roll.
        STRIPRUN sr = {};
        sr.nCopies = 3 + variant * 7;
        sr.nRows = variant == 2 ? 2 : -1;
        sr.nOrient = variant == 1 ? 3 : 0;
        sr.fRollWidth = 610.0f;
        sr.fSpaceX = sr.fSpaceY = 5.0f;
        sr.nCrop = variant == 3 ? 0x20 : 0;
        sr.f17[0] = 10.0f;
        sr.dwFlags = variant == 2 ? 0x20 : 0;
        std::vector<uint8_t> run = writeJobBytes(&dev, sizeof dev, set.get(), sizeof *set, &sr);
        n += kvFuzzSeed(dir, "psx-strip", run.data(), run.size());
        // The blocks alone, as the other road reads them.
        std::vector<uint8_t> raw(reinterpret_cast<const uint8_t*>(&dev), reinterpret_cast<const uint8_t*>(&dev + 1));
        raw.insert(raw.end(), reinterpret_cast<const uint8_t*>(set.get()), reinterpret_cast<const uint8_t*>(set.get() + 1));
        raw.insert(raw.end(), reinterpret_cast<const uint8_t*>(&sr), reinterpret_cast<const uint8_t*>(&sr + 1));
        n += kvFuzzSeed(dir, "blocks", raw.data(), raw.size());
    }
    std::vector<uint8_t> devOnly = writeJobBytes(&dev, sizeof dev, nullptr, 0);
    n += kvFuzzSeed(dir, "psx", devOnly.data(), devOnly.size());
    return n;
}
#endif
