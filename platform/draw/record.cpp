// Draw: recording mode for callers' tests - one line for each changing call, with its arguments.
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "drawint.h"

namespace {

bool g_on = false;
std::string g_log;
constexpr size_t kMaxLog = 1 << 20;  // a runaway caller cannot eat the memory

}  // namespace

void drawRecord(const char* fmt, ...)
{
    if (!g_on || g_log.size() > kMaxLog)
        return;
    char line[256];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(line, sizeof line, fmt, ap);
    va_end(ap);
    g_log += line;
    g_log += '\n';
}

// 1 clears the log and starts recording; 0 stops (the log stays for reading).
KVAPI int jDrawTestRecord(int on)
{
    if (on)
        g_log.clear();
    g_on = on != 0;
    return 1;
}

// Copies the log (lines ending in LF), cut to the buffer; returns its full length.
KVAPI int jDrawTestLog(char* out, int size)
{
    if (out && size > 0)
        jStrCopyBounded(out, static_cast<size_t>(size), g_log.c_str());
    return static_cast<int>(g_log.size());
}
