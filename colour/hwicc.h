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
// The white of both connection spaces, the D50 illuminant, on the x 100 scale the links
// convert with. XYZ and CIELAB of a profile are relative to it, not to the medium's white:
// converting with a paper's white would carry the paper's tint into every colour.
constexpr double kPcsWhite100[3] = {96.42, 100.0, 82.49};
// Bytes of a lut's tables, 0 when the dimensions are not usable.
uint64_t hwLutTableBytes(int prec, int nIn, int nOut, int nGrid, int nInEntries, int nOutEntries);
// A lut block with an identity matrix and zeroed tables, NULL when not usable.
IccLut* hwLutAlloc(int prec, int nIn, int nOut, int nGrid, int nInEntries, int nOutEntries);
// The parsers of the reader, over a profile's bytes in memory (no files, no windows):
// the header and tag table into a zeroed profile (1 / 0); one tag's bytes (type header
// included) into its in-memory form (a jMemAlloc block, NULL when the type is not the one the
// signature needs or the body does not hold what it claims).
int hwIccParseHeader(const uint8_t* bytes, uint64_t size, IccProfile* icc);
void* hwIccParseTag(uint32_t sig, const uint8_t* tag, uint32_t tagSize, int swapped);
// The 128 header bytes into a header in host order: 1 when they were big-endian ("acsp" in the
// file's order) and have been reversed, 0 when they are taken as they lie.
int hwIccHeaderFrom(const uint8_t* bytes, IccHeader* h);
// The header of a profile file alone, under the library's mutex; 0 when the file cannot be
// read or is shorter than a header.
int hwIccReadHeader(const char* path, IccHeader* h);
// The profile's file as the writers make it (0 the general writer, 1 the output-device writer,
// 2 the device-link writer): a jMemAlloc block of *size bytes, NULL when nothing is bound or
// memory runs out. hwiccfile.cpp writes it.
uint8_t* hwIccFormat(int writer, const IccProfile* icc, size_t* size);
