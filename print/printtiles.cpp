// The division grid of the print dialog as numbers.
#include "printtiles.h"

#include <math.h>
#include <string.h>

#include "jbase.h"

// Returns a set ready for use, or NULL for a capacity of zero or less or when either allocation
// fails. The record and its item array are separate blocks, and both belong to the set.
IntSet* intSetCreate(int capacity)
{
    if (capacity <= 0)
        return NULL;
    IntSet* set = static_cast<IntSet*>(jMemAlloc(sizeof(IntSet)));
    if (!set)
        return NULL;
    set->items = static_cast<int*>(jMemAlloc(sizeof(int) * static_cast<size_t>(capacity)));
    // The record already exists here, so it is released before giving up.
    if (!set->items) {
        jMemFree(set);
        return NULL;
    }
    // jMemAlloc's result is filled in by intSetClear, which loops up to capacity, so capacity must
    // be stored first.
    set->capacity = capacity;
    intSetClear(set);
    return set;
}

void intSetFree(IntSet* set)
{
    if (!set)
        return;
    jMemFree(set->items);
    jMemFree(set);
}

void intSetClear(IntSet* set)
{
    if (!set)
        return;
    set->count = 0;
    for (int i = 0; i < set->capacity; ++i)
        set->items[i] = -1;
}

// Searches the first count items only, so the -1 fillers behind them never match.
int intSetContains(const IntSet* set, int value)
{
    if (!set)
        return 0;
    for (int i = 0; i < set->count; ++i)
        if (set->items[i] == value)
            return 1;
    return 0;
}

int intSetAdd(IntSet* set, int value)
{
    if (!set || set->count >= set->capacity || intSetContains(set, value))
        return 0;
    set->items[set->count++] = value;
    return 1;
}

int intSetRemove(IntSet* set, int value)
{
    if (!set)
        return 0;
    for (int i = 0; i < set->count; ++i) {
        if (set->items[i] != value)
            continue;
        // Closes the gap and keeps the order: removing 7 from 4, 7, 9 moves one item down, then
        // the freed last slot becomes -1. For the last item nothing is moved.
        memmove(set->items + i, set->items + i + 1, sizeof(int) * static_cast<size_t>(set->count - i - 1));
        set->items[--set->count] = -1;
        return 1;
    }
    return 0;
}

int intSetToggle(IntSet* set, int value)
{
    if (!set)
        return 0;
    if (!intSetContains(set, value))
        return intSetAdd(set, value);
    return set->count >= 2 ? intSetRemove(set, value) : 0;
}

namespace {

// Tiles along one side: one more for a remainder.
int tilesAlong(float len, float tile, float ov)
{
    // Tiles advance by tile less overlap, and the first one covers one overlap more. Length 100
    // with tile 30 and overlap 5 gives 95 / 25 = 3.8, so 4 tiles; length 105 gives exactly 4.
    const double f = (static_cast<double>(len) - ov) / (static_cast<double>(tile) - ov);
    // The negated test also turns away NaN, and the upper limit keeps the cast to int in range.
    if (!(f > 0) || f > 1e6)
        return 0;
    const int n = static_cast<int>(f);
    return f > n ? n + 1 : n;
}

}  // namespace

int printDivCount(float W, float H, float tileW, float tileH, float overlap, const IntSet* sel, PrintDivCounts* out)
{
    PrintDivCounts none = {0, 0, 0};
    if (out)
        *out = none;
    // Written as negated comparisons so that a NaN in any size fails too. Past this point the tile
    // steps are positive.
    if (!(overlap >= 0) || !(overlap < tileW) || !(overlap < tileH) || !(W > 0) || !(H > 0))
        return 0;
    const int nx = tilesAlong(W, tileW, overlap), ny = tilesAlong(H, tileH, overlap);
    // Checked before the 1 to 99 limit, so a stale selection reports -1 even where a side counts 0
    // tiles.
    if (sel)
        for (int i = 0; i < sel->count; ++i)
            if (sel->items[i] != -1 && sel->items[i] >= nx * ny)
                return -1;
    if (nx < 1 || nx > 99 || ny < 1 || ny > 99)
        return 0;
    if (out) {
        out->nX = nx;
        out->nY = ny;
        out->n = nx * ny;
    }
    return 1;
}

void printDivTileRect(const PrintDivGrid* g, int t, float out[4])
{
    const int nx = g->nX > 0 ? g->nX : 1;
    const int c = t % nx, r = t / nx;
    if (!g->turned) {
        out[0] = c * (g->divW - g->overX);
        out[2] = out[0] + g->divW;
        out[1] = r * (g->divH - g->overY);
        out[3] = out[1] + g->divH;
    } else {
        out[1] = c * (g->divH - g->overX);
        out[3] = out[1] + g->divH;
        // Rows step leftwards from the right edge: with W 200, divW 60 and overY 10, row 1 spans
        // 90 to 150.
        out[2] = g->W - r * (g->divW - g->overY);
        out[0] = out[2] - g->divW;
    }
}

int printDivTileAt(const PrintDivGrid* g, int n, float x, float y)
{
    const int nx = g->nX > 0 ? g->nX : 1;
    const float ov = g->overX;
    int hit = -1;
    for (int t = 0; t < n; ++t) {
        float r[4];
        printDivTileRect(g, t, r);
        const int c = t % nx, row = t / nx;
        // The strip shared with the tile before belongs to that one.
        if (!g->turned) {
            if (c > 0)
                r[0] += ov;
            if (row > 0)
                r[1] += ov;
        } else {
            if (c > 0)
                r[1] += ov;
            if (row > 0)
                r[2] -= ov;
        }
        // Left and top edges count as inside, right and bottom ones do not, so a point on a shared
        // border has one owner.
        if (x >= r[0] && x < r[2] && y >= r[1] && y < r[3])
            hit = t;
    }
    return hit;
}

int printDivGuideSteps(float length, float tile, float overlap, float* out, int max)
{
    if (!out || max < 2 || !(length > 0) || !(tile > overlap) || !(overlap >= 0))
        return 0;
    int n = 0;
    out[n++] = 0.0f;
    // The test against max - 1 keeps a slot for the far edge. Length 100, tile 30, overlap 5 gives
    // 0, 30, 55, 80, 100.
    for (float at = tile; at <= length && n < 101 && n < max - 1; at += tile - overlap)
        out[n++] = at;
    out[n++] = length;
    return n;
}

int printDivSizeFromDrag(const float* guides, int count, int at, float release, float length, float* size)
{
    if (!guides || at < 0 || at >= count || !size)
        return 0;
    const float press = guides[at];
    if (press == 0.0f || press == length || !(release >= 0.0f) || !(release <= length))
        return 0;
    float lower = -1.0f;
    // The pressed guide is left out, or it would be its own lower neighbour. With guides 0, 30,
    // 55, 80, 100, dragging 55 to 60 measures from 30 and gives 30; dragging it to 20 measures
    // from 0 and gives 20.
    for (int i = 0; i < count; ++i)
        if (i != at && guides[i] < release && guides[i] > lower)
            lower = guides[i];
    // A release at 0 has nothing strictly below it, so the start value -1 remains and size is left
    // untouched.
    if (lower < 0.0f)
        return 0;
    *size = release - lower;
    return 1;
}
