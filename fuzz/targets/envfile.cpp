// The main environment file (KVFRONT.env) as a whole file: any bytes read into the settings
// record; every text field stays terminated, every number within its values or as it was, the
// source lists, recent files and tool-window places within their records and rules; what was
// read is written, and the written text reads to a record that writes the same text again.
// Seeds: files written by the file's own writer from records of different settings.
#include <math.h>
#include <stdint.h>
#include <string.h>

#include <string>

#include "envparse.h"
#include "jbase.h"
#include "kvfuzz.h"

namespace {

// The built-in tool windows (names and states as the frame's table gives them).
const struct {
    int id, state;
    const char* name;
} kTools[] = {{318, 0x10, "main"}, {295, 0x11, "palette"}, {347, 0x11, "text"}, {301, 0x01, "layer"},
              {381, 0x11, "pen"},  {385, 0x13, "srcfinder"}, {119, 0x13, "tbmain"}};

struct Data {
    EnvFileData d;
    Data()
    {
        memset(&d, 0, sizeof d);
        d.env.paper.fWidth = 210.0f;
        d.env.paper.fHeight = 297.0f;
        d.env.nUndoMax = 10;
        d.env.pf.nPfIntent = -1;
        d.nUiMode = 1;
        d.nSideMode = 2;
        d.crFace = 0xC0C0C0;
        d.hSources = jFolderListOpen(0);
        d.hSourcesInlay = jFolderListOpen(0);
        d.hToolWins = jToolWinDescOpen(0);
        for (const auto& t : kTools)
            jToolWinDescAdd(d.hToolWins, t.id, 1, t.state, t.name);
    }
    ~Data()
    {
        jFolderListClose(d.hSources);
        jFolderListClose(d.hSourcesInlay);
        jToolWinDescClose(d.hToolWins);
    }
};

std::string format(const EnvFileData& d)
{
    EnvText t;
    envTextInit(&t);
    KV_FUZZ_CHECK(jEnvFormat(&d, &t));
    std::string s(t.pData ? t.pData : "", t.nSize);
    envTextFree(&t);
    return s;
}

void check(const EnvFileData& d)
{
    int count = 0;
    const EnvField* table = jEnvTable(&count);
    const Data fresh;
    for (int i = 0; i < count; ++i) {
        const EnvField& f = table[i];
        const unsigned char* at = reinterpret_cast<const unsigned char*>(&d) + f.nOffset;
        const unsigned char* was = reinterpret_cast<const unsigned char*>(&fresh.d) + f.nOffset;
        if (f.nKind == ENVK_TEXT) {
            KV_FUZZ_CHECK(memchr(at, 0, f.nSize));
        } else if (f.nKind == ENVK_INT) {
            int v, old;
            memcpy(&v, at, sizeof v);
            memcpy(&old, was, sizeof old);
            KV_FUZZ_CHECK(v == old || (v >= f.dMin && v <= f.dMax));
        } else if (f.nKind == ENVK_FLOAT) {
            float v, old;
            memcpy(&v, at, sizeof v);
            memcpy(&old, was, sizeof old);
            KV_FUZZ_CHECK(v == old || (isfinite(v) && v >= f.dMin && v <= f.dMax));
        }
    }
    KV_FUZZ_CHECK(d.nUiMode >= 0 && d.nUiMode <= 2 && (d.nSideMode == 0 || d.nSideMode == 2));
    KV_FUZZ_CHECK(d.env.nVQuality == 0 || d.env.nVQuality == 1);
    KV_FUZZ_CHECK(d.nRecent >= 0 && d.nRecent <= kEnvRecentMax);
    for (int r = 0; r < d.nRecent; ++r)
        KV_FUZZ_CHECK(d.szRecent[r][0] && memchr(d.szRecent[r], 0, kEnvRecentPath));
    for (HMTBUF list : {d.hSources, d.hSourcesInlay})
        for (int i = 0; i < jFolderListGetNum(list); ++i) {
            FolderItem item;
            KV_FUZZ_CHECK(jFolderListGetItem(list, i, &item));
            KV_FUZZ_CHECK(memchr(item.szName, 0, sizeof item.szName) && memchr(item.szFolder, 0, sizeof item.szFolder));
        }
    for (int i = 0; i < jToolWinDescGetNum(d.hToolWins); ++i) {
        ToolWinDesc t;
        KV_FUZZ_CHECK(jToolWinDescGetItem(d.hToolWins, i, &t));
        const int place = t.nState & 0x0F;
        KV_FUZZ_CHECK(t.nState == kTools[i].state || ((t.nState & ~0x1F) == 0 && place >= 1 && place <= 4));
        KV_FUZZ_CHECK(t.rcFloat.right >= t.rcFloat.left && t.rcFloat.bottom >= t.rcFloat.top);
        KV_FUZZ_CHECK(t.rcAlt.right >= t.rcAlt.left && t.rcAlt.bottom >= t.rcAlt.top);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const int live = jMemLiveCount();
    {
        Data first;
        KV_FUZZ_CHECK(jEnvParse(reinterpret_cast<const char*>(data), size, &first.d));
        check(first.d);
        const std::string once = format(first.d);
        Data second;
        KV_FUZZ_CHECK(jEnvParse(once.data(), once.size(), &second.d));
        check(second.d);
        const std::string twice = format(second.d);
        KV_FUZZ_CHECK(once == twice);
    }
    KV_FUZZ_CHECK(jMemLiveCount() == live);
    return 0;
}

#ifdef KV_FUZZ_SEEDS
// Files of the writer: the defaults, and records with every kind of line filled (Shift-JIS
// paths, quoted names with commas, tool windows placed, recent files).
int kvFuzzWriteSeeds(const char* dir)
{
    int n = 0;
    for (int k = 0; k < 3; ++k) {
        Data s;
        if (k > 0) {
            jStrCopyBounded(s.d.env.szPrnName, sizeof s.d.env.szPrnName, "Rolljet R50");
            jStrCopyBounded(s.d.env.paper.szName, sizeof s.d.env.paper.szName, "A4 \x8f\x63");  // A4 縦
            jStrCopyBounded(s.d.env.szOpenPath, sizeof s.d.env.szOpenPath, "C:\\\x95\x5C\x8E\xA6\\docs");
            jStrCopyBounded(s.d.env.pf.szPfCmyk, sizeof s.d.env.pf.szPfCmyk, "C:\\icc\\default_cmyk.icc");
            s.d.env.pf.nPfIntent = k;
            s.d.nUiMode = k == 1 ? 0 : 2;
            s.d.nSideMode = k == 1 ? 0 : 2;
            s.d.nRibbonA = 12 * k;
            s.d.nMdiStyle = -k;
            FolderItem item = {};
            item.nId = 7;
            jStrCopyBounded(item.szName, sizeof item.szName, "Signs, \"large\"");
            jStrCopyBounded(item.szFolder, sizeof item.szFolder, "D:\\work,2026\\signs");
            jFolderListSetItem(k == 1 ? s.d.hSources : s.d.hSourcesInlay, -1, &item);
            const RECT rf = {10, 20, 300, 400}, ra = {0, 0, 0, 0};
            jToolWinDescSet(s.d.hToolWins, 295, 0x12, &rf, &ra);
            jToolWinDescSet(s.d.hToolWins, 381, 0x03, &ra, &rf);
            s.d.nRecent = 2;
            jStrCopyBounded(s.d.szRecent[0], kEnvRecentPath, "C:\\a,b\\poster.dgx");
            jStrCopyBounded(s.d.szRecent[1], kEnvRecentPath, "\\\\server\\share\\\x95\x5C.dgx");
            s.d.crFace = 0x00F0E0D0;
        }
        const std::string text = format(s.d);
        n += kvFuzzSeed(dir, "env", text.data(), text.size());
    }
    return n;
}
#endif
