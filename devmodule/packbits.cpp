// PackBits of a dot line, and the raster line of the printer's command stream it goes out in.
#include "rjcore.h"

int rjPackBits(const unsigned char* in, int n, unsigned char* out)
{
    bool any = false;
    for (int i = 0; i < n && !any; ++i)
        any = in[i] != 0;
    if (!any)
        return 0;
    int o = 0;
    int litStart = -1;  // header byte of the open literal group, -1 = none
    int litCount = 0;
    int i = 0;
    while (i < n) {
        int run = 1;
        while (i + run < n && run < 128 && in[i + run] == in[i])
            ++run;
        if (run == 1) {
            if (litStart < 0 || litCount == 128) {
                litStart = o++;
                litCount = 0;
            }
            out[o++] = in[i];
            out[litStart] = static_cast<unsigned char>(litCount++);
        } else {
            litStart = -1;
            out[o++] = static_cast<unsigned char>(257 - run);
            out[o++] = in[i];
        }
        i += run;
    }
    return o;
}

int rjRasterLine(const unsigned char* dots, int bytes, unsigned char* line)
{
    const int packed = rjPackBits(dots, bytes, line + 5);
    line[0] = 0x1B;
    line[1] = 'T';
    line[2] = 'T';
    line[3] = static_cast<unsigned char>((packed >> 8) & 0xFF);
    line[4] = static_cast<unsigned char>(packed & 0xFF);
    return packed + 5;
}
