// The failure sink of the library's readers: the reason of every refusal, in words too.
#include <atomic>

#include "hwfail.h"

namespace {

// Keeps one callback for the whole process and passes it each reported refusal as a code, a fixed
// English text and the caller's context. Setting a callback fills a slot and then publishes its
// address; reporting loads that address and calls through it on the reporting thread. With no
// callback set, a report does nothing.
struct Sink {
    HwFailureSink fn;
    void* context;
};
std::atomic<Sink*> g_sink {nullptr};
Sink g_sinks[2];  // set in turn, so that a reader never sees one half-written
int g_next = 0;

const char* textOf(int reason)
{
    switch (reason) {
    case HWF_FILE_OPEN: return "the file cannot be opened";
    case HWF_FILE_READ: return "a read came up short";
    case HWF_FILE_SIZE: return "larger than any file of its kind";
    case HWF_MEMORY: return "memory ran out";
    case HWF_ICC_SHORT: return "shorter than a profile header and its tag count";
    case HWF_ICC_TAG_COUNT: return "the tag table does not fit into the file";
    case HWF_ICC_TAG_BOUNDS: return "a tag's data run past the end of the file";
    case HWF_ICC_TAG_TWICE: return "a tag signature is listed twice";
    case HWF_ICC_TAG_OVERLAP: return "tag data lie in the header, the table or another tag";
    case HWF_ICC_TAG_TYPE: return "a tag is of another type than its signature needs";
    case HWF_ICC_TAG_BODY: return "a tag does not hold what it claims";
    case HWF_ICC_LUT_SHAPE: return "a lookup table cannot be evaluated (channels, grid or entries)";
    case HWF_TABLE_NO_DATA: return "a lookup table is neither text after #begindata nor raw";
    case HWF_TABLE_SIZE: return "a raw table file is of another size than its kind";
    case HWF_TABLE_LINE: return "a node line is cut or holds another count of numbers than a node";
    case HWF_TABLE_NODE: return "a node input lies outside 0-255";
    case HWF_CALIB_SIZE: return "calibration channels or range outside what a set holds";
    default: return "refused";
    }
}

}  // namespace

void hwFail(int reason)
{
    const Sink* s = g_sink.load(std::memory_order_acquire);
    if (s && s->fn) s->fn(reason, textOf(reason), s->context);
}

KVAPI void jHuewaySetFailureSink(HwFailureSink sink, void* context)
{
    if (!sink) {
        // The slots stay as they are, so a report that has already loaded the pointer can still
        // call the old sink after this returns.
        g_sink.store(nullptr, std::memory_order_release);
        return;
    }
    Sink* s = &g_sinks[g_next];
    // Alternates 0, 1, 0. g_next is a plain int, so sinks must be set from one thread at a time.
    g_next ^= 1;
    s->fn = sink;
    s->context = context;
    // Must come after both fields are written: the release store pairs with the acquire load in
    // hwFail.
    g_sink.store(s, std::memory_order_release);
}
