// A process-wide call log for tests: every stand-in library can append a line per call it
// records, so that a test sees the order of calls across libraries (the frame's hand-over of
// its window to Draw, Dialkit, Knobset, Penwork and Tessel, for instance).
#include <windows.h>

#include <string>

#include <string.h>

#include "jbase.h"

namespace {

// Far more than any test reads; keeps a forgotten log from growing without bound.
constexpr size_t kLogMax = 1 << 20;

struct Log {
    CRITICAL_SECTION lock;
    std::string text;
    bool on = false;
    Log() { InitializeCriticalSection(&lock); }
};

Log& log()
{
    static Log l;
    return l;
}

struct Guard {
    explicit Guard(CRITICAL_SECTION& c) : cs(c) { EnterCriticalSection(&cs); }
    ~Guard() { LeaveCriticalSection(&cs); }
    CRITICAL_SECTION& cs;
};

}  // namespace

KVAPI int jTestRecord(int on)
{
    Log& l = log();
    Guard g(l.lock);
    l.text.clear();
    l.on = on != 0;
    return 1;
}

KVAPI int jTestRecording(void)
{
    Log& l = log();
    Guard g(l.lock);
    return l.on ? 1 : 0;
}

KVAPI int jTestRecordCall(const char* line)
{
    Log& l = log();
    Guard g(l.lock);
    if (!l.on || !line)
        return 0;
    if (l.text.size() + strlen(line) + 1 > kLogMax)
        return 0;
    l.text += line;
    l.text += '\n';
    return 1;
}

KVAPI int jTestLog(char* out, int size)
{
    Log& l = log();
    Guard g(l.lock);
    if (out && size > 0)
        lstrcpynA(out, l.text.c_str(), size);
    return static_cast<int>(l.text.size());
}
