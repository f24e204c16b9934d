// Colour-list palette files.
#include "palettefile.h"

#include <stdlib.h>
#include <string.h>

#include "csv.h"
#include "envline.h"
#include "framerec.h"
#include "jbase.h"
#include "jtessel.h"
#include "kvapp.h"

#include <stdio.h>

namespace {

// The C library's decimal conversion, then the low eight bits when packed.
DWORD byteOf(const char* text)
{
    // The value wraps instead of being clamped: 300 becomes 44, -1 becomes 255, and text that
    // starts with no number becomes 0.
    return (DWORD)(atoi(text) & 0xFF);
}

}  // namespace

int jPalParseLine(const char* line, Cref2* colour)
{
    if (!line || !colour)
        return 0;
    CsvFields* f = jCsvSplit(line);
    if (!f)
        return 0;
    int ok = 0;
    // Field 0 picks the kind: '1' is CMYK, another single character is RGB. An RGB line needs nine
    // fields too, though its v[5] is not read. CMYK 100,10,0,50 packs to 0x640A0032, cyan in the
    // top byte, whereas RGB keeps red in the lowest.
    if (f->nCount >= 9 && strlen(f->pszField[0]) == 1) {
        char** v = f->pszField;
        if (v[0][0] == '1')
            jCref2SetCMYK(colour, byteOf(v[2]) << 24 | byteOf(v[3]) << 16 | byteOf(v[4]) << 8 | byteOf(v[5]));
        else
            jCref2SetRGB(colour, byteOf(v[2]) | byteOf(v[3]) << 8 | byteOf(v[4]) << 16);
        jCref2SetAlpha(colour, atoi(v[1]));
        jCref2SetName(colour, v[6]);
        jCref2SetSpFlg(colour, atoi(v[7]));
        jCref2SetGray(colour, atoi(v[8]));
        ok = 1;
    }
    jCsvFree(f);
    return ok;
}

HDPALETTE jPalFileLoad(const char* path)
{
    HDPALETTE palette = jPaletteOpen();
    if (!palette)
        return NULL;
    HANDLE file = jFilesOpenRead(path);
    if (!file) {
        jPaletteClose(palette);  // every failure road closes the palette
        return NULL;
    }
    Cref2 colour;
    jCref2Init(&colour);
    char line[kListLineMax];
    int lines = 0;
    while (jFilesGets(file, line, sizeof line)) {
        if (lines++ == 0)
            continue;  // header
        // Index -1 appends. A refused line leaves no gap, so the indexes count accepted colours,
        // not lines of the file.
        if (jPalParseLine(line, &colour))
            jPaletteSetItem(palette, -1, &colour);
    }
    jFilesClose(file);
    // A file with a header alone passes this test and gives an empty palette, not NULL.
    if (lines == 0) {
        jPaletteClose(palette);
        return NULL;
    }
    return palette;
}

void jPalSetFromList(HDPALETTE palette, HDPALETTE list)
{
    if (!palette || !list)
        return;
    // The target is emptied before the list is read, so the two must be different palettes.
    jPaletteInit(palette);
    int n = jPaletteGetNum(list);
    for (int i = 0; i < n; ++i) {
        const Cref2* c = jPaletteGetItem(list, i);
        if (c)
            jPaletteSetItem(palette, i, c);
    }
}

int jFrameLoadDefaultPalette(HDPALETTE palette, HWND frame)
{
    if (!palette)
        return 0;
    char dir[MAX_PATH], path[MAX_PATH + 32];
    if (!jmtGetModuleDirectory(jAppGetInstance(), dir))
        return 1;
    snprintf(path, sizeof path, "%s\\ini\\KVFRONT.pal", dir);
    HDPALETTE read = jPalFileLoad(path);
    if (!read)
        return 1;
    jPalSetFromList(palette, read);
    EnvSettings* env = jFrameGetEnvPtr(frame);
    if (env)
        env->nPaletteParam = 12;
    jPaletteClose(read);
    return 1;
}
