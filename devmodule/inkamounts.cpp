// Ink amounts of converted pixels: the grey of their inks, into the slot of the line's parity.
#include "rjcore.h"

void rjInkAmounts(RjPage* page, int y, const ConvPixel* px, int n)
{
    const int slot = y & 1;
    short* grey = page->grey;
    bool have = false;
    int key[4] = {0, 0, 0, 0};
    int last = 0;
    for (int x = 0; x < n; ++x) {
        const ConvPixel& p = px[x];
        int g = 0;
        if (p.flag == 1 && p.kind == 4) {
            int c = p.c / 16, m = p.m / 16, yy = p.y / 16, k = p.k / 16;
            if (!have || key[0] != c || key[1] != m || key[2] != yy || key[3] != k) {
                key[0] = c;
                key[1] = m;
                key[2] = yy;
                key[3] = k;
                last = g_rjCalls.cmykToGray(c, m, yy, k) * 16;
                have = true;
            }
            g = last;
        }
        grey[2 * x + slot] = static_cast<short>(g);
    }
}
