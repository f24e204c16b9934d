// Draw: the colour profiles of the library and of its print devices (pdev_colour.cpp).
#pragma once

#include "pdev_job.h"
#include "pfsettings.h"

// Fills pf with the pair and intent; 0 (pf untouched) for an intent outside 0-3 or a path too
// long for the record.
int pdevColourSet(PfSettings* pf, const char* rgbPath, const char* cmykPath, int intent);
// The library's default pair, as jCol2SetupProfile installed it.
int pdevColourDefault(PfSettings* out);
// The colour engine converts with pf from now on (set up only when it differs from the pair it
// holds; both paths empty: the built-in tables). 0 when the engine refuses the pair: it then
// converts with its built-in tables.
int pdevColourUse(const PfSettings* pf);
// The colour block of a job or document file for pf: its tag and the pair, nothing else.
PdevJobColour pdevColourBlock(const PfSettings& pf);
