// Tessel: growable arrays of fixed-size records, stored contiguously.
#include <new>
#include <vector>

#include <string.h>

#include "jtessel.h"

struct MtBuf {
    int itemSize;
    jmtBufInitFunc init;
    std::vector<unsigned char> bytes;
    int count;
};

namespace {

// Far above any list the program keeps; refuses an index that is plainly garbage.
constexpr int kMaxItems = 1 << 20;

// Grows the array to n items, initialising the new slots. 1, or 0 when memory is short.
int growTo(MtBuf* b, int n)
{
    if (n <= b->count)
        return 1;
    try {
        b->bytes.resize(static_cast<size_t>(n) * b->itemSize);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    for (int i = b->count; i < n; ++i) {
        unsigned char* slot = &b->bytes[static_cast<size_t>(i) * b->itemSize];
        memset(slot, 0, b->itemSize);
        if (b->init)
            b->init(slot);
    }
    b->count = n;
    return 1;
}

}  // namespace

KVAPI HMTBUF jmtBufOpen(int hint, int itemSize, jmtBufInitFunc init)
{
    if (itemSize <= 0 || itemSize > (1 << 24))
        return NULL;
    // The C++ heap, as for sheets and line lists: Base's leak count is for Base blocks.
    MtBuf* b = new (std::nothrow) MtBuf();
    if (!b)
        return NULL;
    b->itemSize = itemSize;
    b->init = init;
    b->count = 0;
    if (hint > 0 && hint < 4096) {
        try {
            b->bytes.reserve(static_cast<size_t>(hint) * itemSize);
        } catch (const std::bad_alloc&) {
        }
    }
    return b;
}

KVAPI void jmtBufClose(HMTBUF b)
{
    if (!b)
        return;
    delete b;
}

KVAPI int jmtBufGetItem(HMTBUF b, int index, void* item)
{
    void* p = jmtBufPointItem(b, index);
    if (!p || !item)
        return 0;
    memcpy(item, p, b->itemSize);
    return 1;
}

KVAPI int jmtBufSetItem(HMTBUF b, int index, const void* item)
{
    if (!b || !item || index < -1 || index >= kMaxItems)
        return -1;
    if (index == -1)
        index = b->count;
    if (index >= kMaxItems)
        return -1;
    if (index >= b->count) {
        // The record may lie inside this very array, which growing moves.
        std::vector<unsigned char> copy;
        try {
            copy.assign(static_cast<const unsigned char*>(item), static_cast<const unsigned char*>(item) + b->itemSize);
        } catch (const std::bad_alloc&) {
            return -1;
        }
        if (!growTo(b, index + 1))
            return -1;
        memcpy(&b->bytes[static_cast<size_t>(index) * b->itemSize], copy.data(), b->itemSize);
        return index;
    }
    memmove(&b->bytes[static_cast<size_t>(index) * b->itemSize], item, b->itemSize);
    return index;
}

KVAPI void* jmtBufPointItem(HMTBUF b, int index)
{
    if (!b || index < 0 || index >= b->count)
        return NULL;
    return &b->bytes[static_cast<size_t>(index) * b->itemSize];
}

KVAPI int jmtBufDeleteItem(HMTBUF b, int index)
{
    if (!b)
        return 0;
    if (index == -1) {
        b->bytes.clear();
        b->count = 0;
        return 1;
    }
    if (index < 0 || index >= b->count)
        return 0;
    auto first = b->bytes.begin() + static_cast<size_t>(index) * b->itemSize;
    b->bytes.erase(first, first + b->itemSize);
    --b->count;
    return 1;
}

KVAPI int jmtBufGetNum(HMTBUF b)
{
    return b ? b->count : 0;
}

KVAPI void* jmtBufGetArray(HMTBUF b)
{
    if (!b || b->count == 0)
        return NULL;
    return b->bytes.data();
}
