// The frame's side of its record: creation, filling and freeing of FrameInfo (declared in
// framerec.h), the settings defaults, the built-in tool-window descriptor table and the
// edition's values for the drawing library's records.
#pragma once

#include <windows.h>

#include <stddef.h>

#include "framerec.h"
#include "jdraw.h"
#include "jtessel.h"

// One row of the built-in tool-window descriptor table.
struct ToolWinSeed {
    int nId;
    int nKind;
    int nState;
    const char* pszName;
};
enum : int {
    kToolWinSeedCount = 18,
    kToolWinOpenAtStart = 0x10,  // state bit
    kToolWinPlaceMask = 0x0F,    // 1 floating, 2 small, 3 docked, 4 maximised
};
// The 18 descriptors the placement list is filled with, in order.
const ToolWinSeed* jFrameToolWinSeeds(void);
// Fills a descriptor list with the built-in table; the number added.
int jFrameFillToolWins(HMTBUF list);

// ---- the record ---------------------------------------------------------------------------
FrameInfo* jFrameCreateInfo(void);
int jFrameInitInfo(FrameInfo* fi);
int jFrameFillInfo(FrameInfo* fi);
void jFrameFreeInfo(FrameInfo* fi);

// ---- the settings block -------------------------------------------------------------------
EnvSettings* jEnvCreate(void);
int jEnvInitDefaults(EnvSettings* env);
// The defaults with a given module folder (no trailing backslash).
int jEnvInitDefaultsIn(EnvSettings* env, const char* moduleDir);
int jEnvSetDefaultProfiles(PfSettings* pf);
int jEnvSetDefaultProfilesFor(PfSettings* pf, const char* moduleDir, int edition);

int jFrameClearUrls(char (*urls)[kFrameUrlSize]);
int jFrameGetFontIniPath(HINSTANCE hInst, char* buffer);

// ---- edition-dependent values -------------------------------------------------------------
// Logo bitmaps: large (200 x 50) and small (200 x 25).
void jFrameLogoIds(int edition, int* pLarge, int* pSmall);
// Boot-screen bitmap (273 x 400).
int jFrameBootBitmapId(int edition);
// Open-dialog filter of DGX documents.
const char* jFrameDgxFilter(int edition);

// ---- drawing library records -----------------------------------------------------------------------
enum : int {
    kFinfoSize = 82,
    kFinfoFilterOffset = 18,
    kFinfoFilterSize = 64,
    kDgxInfoCreatorOffset = 64,
    kDgxInfoClearOffset = 156,
};
// Writes the edition's filter into an 82-byte format record (bounded, terminated).
int jFrameSetFinfoFilter(unsigned char* record, int edition);
// Creator text "Kavira 3.x" at byte 64, the text at byte 156 emptied (record of size bytes).
int jFrameSetDgxCreator(unsigned char* record, size_t size);
