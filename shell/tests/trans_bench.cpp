// Lookup cost of the translation table: every lookup scans the rows in order.
#include <windows.h>

#include <benchmark/benchmark.h>

#include <string>

#include "trans.h"

namespace {

// Times jTransText on the table in KVFRONT.exe, whose folder comes from KV_DIST. The cases pick
// rows near the start and the end and a text with no match, so the scan length varies. The table
// is loaded once and shared by the cases.
struct Table {
    Table()
    {
        wchar_t dist[MAX_PATH];
        DWORD n = GetEnvironmentVariableW(L"KV_DIST", dist, MAX_PATH);
        std::wstring exe = std::wstring(dist, n) + L"\\KVFRONT.exe";
        module = LoadLibraryExW(exe.c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        jTransOpen();
        jTransLoad(module, kTransResourceId);
        jTransSetLang(0);
    }
    HMODULE module;
};

Table& table()
{
    static Table t;
    return t;
}

void lookup(benchmark::State& state, const char* japanese, const char* key)
{
    // Loads the table before the loop, so loading is not timed.
    table();
    for (auto _ : state)
        benchmark::DoNotOptimize(jTransText(japanese, key));
}

}  // namespace

BENCHMARK_CAPTURE(lookup, first_row, "視覚的", "");
BENCHMARK_CAPTURE(lookup, last_text_row, "短冊プリント", "");
BENCHMARK_CAPTURE(lookup, last_key, static_cast<const char*>(NULL), "IDS_FILE_MCNEDITMAXINI");
BENCHMARK_CAPTURE(lookup, not_in_table, "この文は表にない", "");

BENCHMARK_MAIN();
