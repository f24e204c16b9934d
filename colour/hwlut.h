// The lookup tables' parser and formatter (hwlut.cpp, no windows) and their file side
// (hwlutfile.cpp).
#pragma once

#include <stddef.h>
#include <stdint.h>

// A table file's bytes (text form or raw cells) into count cells of `inputs` inputs; 1 / 0,
// and on 0 the cells are as they were.
int hwLutParseTable(uint32_t* cells, size_t count, int inputs, const char* bytes, size_t size);
// The text form of a table (17^inputs cells): a jMemAlloc block of *size bytes, NULL when
// memory runs out.
char* hwLutFormatTable(const uint32_t* cells, int inputs, size_t* size);
// The same through a file: read whole, written whole through the atomic replace.
int hwLutLoadTable(uint32_t* cells, size_t count, int inputs, const char* path);
int hwLutSaveTable(const uint32_t* cells, int inputs, const char* path);
