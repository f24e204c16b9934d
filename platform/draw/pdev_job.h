// Draw, print device: the device blocks a job (.psx) or a document carries, read and written
// over buffers (no windows): the machine and print area ("kvpdev") and the device settings
// ("kvpdevset") and the colour profiles its print converts with ("kvpdevcol"), named blocks of
// the DGX container. A job is a DGX document with all three.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "jdrawpdev.h"
#include "pfsettings.h"

#pragma pack(push, 1)
struct PdevJobDev {
    char tag[4];  // "PDV1"
    char szMcn[64];
    float area[4];
    int objId;
};
struct PdevJobSetting {
    char tag[4];  // "PDS1"
    PdevDevInfo di;
    Cref2 tombo;
    int hasBg;
    Cref2 bg;
    int nSpc;
    PdevSpcItem spc[16];
};
// The profile pair and intent of a job's print ("" = none).
struct PdevJobColour {
    char tag[4];  // "PCL1"
    PfSettings pf;
};
#pragma pack(pop)
static_assert(sizeof(PdevJobColour) == 528, "colour block");

extern const char kPdevJobDevBlock[];      // "kvpdev"
extern const char kPdevJobSettingBlock[];  // "kvpdevset"
extern const char kPdevJobColourBlock[];   // "kvpdevcol"

// The print area of four corners, normalised (x1 < x2, y1 < y2); 0 when a value is not finite.
int pdevAreaNormalise(const float* r, float* area);
// Device settings from a document or job bounded before they are used: 0 when a value is
// unusable (not finite, tiles out of range); scales and copies out of range fall back to 1, the
// job name is terminated. When the settings carry a print area, area (may be NULL) becomes it.
int pdevDevInfoBound(PdevDevInfo* di, float* area);

// A device block's bytes (exactly its size, its tag); the machine name terminated, the area
// normalised. 1 / 0.
int pdevJobDevDecode(const uint8_t* p, size_t n, PdevJobDev* out);
// A settings block's bytes (exactly its size, its tag, at most 16 spot colours, the settings
// bounded as pdevDevInfoBound does, every name terminated). 1 / 0.
int pdevJobSettingDecode(const uint8_t* p, size_t n, PdevJobSetting* out);
// A colour block's bytes (exactly its size, its tag, both paths terminated, an intent of 0-3).
int pdevJobColourDecode(const uint8_t* p, size_t n, PdevJobColour* out);

// A whole job file: the DGX container checked and its device blocks found (the first of each
// name) and decoded. hasDev / hasSetting say which were there and sound; hasColour is 1 for a
// sound colour block, 0 for none (a job written before jobs carried their profiles) and -1 for a
// damaged one. 0 when the container itself is damaged.
struct PdevJob {
    int hasDev, hasSetting, hasColour;
    PdevJobDev dev;
    PdevJobSetting setting;
    PdevJobColour colour;
};
int pdevJobRead(const uint8_t* file, size_t n, PdevJob* job);
