// ICC helpers shared by the reader, the writers and the link builders.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "hueway.h"

// Copies n elements of w bytes (w at most 64) with the bytes of each reversed;
// source and destination may be the same.
void hwRevCopy(void* dst, const void* src, size_t n, size_t w);
// Reverses every multi-byte field of a profile header in place.
void hwSwapHeader(IccHeader* h);
int hwIsLutSig(uint32_t sig);
// Bytes of a lut's tables, 0 when the dimensions are not usable.
uint64_t hwLutTableBytes(int prec, int nIn, int nOut, int nGrid, int nInEntries, int nOutEntries);
// A lut block with an identity matrix and zeroed tables, NULL when not usable.
IccLut* hwLutAlloc(int prec, int nIn, int nOut, int nGrid, int nInEntries, int nOutEntries);
