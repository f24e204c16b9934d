// Speed of saving and loading a DGX document of 10,000 mixed objects (shapes, texts with
// Japanese, images of their own pixels). The save also reports the size of the same drawing
// written as a plain SVG file (paths, texts in UTF-8, images as deflated PNG), the form other
// drawing programs would keep it in.
#include <benchmark/benchmark.h>

#include <stddef.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "drawtest.h"

namespace {

// ---- a plain SVG of the drawing (for the size comparison only) -------------------------------

uint32_t crc32(const uint8_t* p, size_t n, uint32_t c = 0)
{
    // Complementing on entry and again on return lets calls be chained: passing the result for one
    // block as c for the next gives the checksum of both blocks joined. The polynomial is the
    // bit-reversed one that PNG chunks require.
    c = ~c;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return ~c;
}

// Deflate with the fixed codes and greedy matches over a 32 KB window (as zlib's faster levels
// do for data this small), in a zlib stream.
struct Bits {
    // Finished bytes go to out; the n low bits of acc still wait for company. After put returns n
    // is below 8, so a value of up to 13 bits, the longest written here, fits in acc without
    // overflow.
    std::vector<uint8_t> out;
    uint32_t acc = 0;
    int n = 0;
    void put(uint32_t v, int bits)
    {
        // Bits fill each byte from the low end up. The value must have nothing set above its
        // stated width, or the excess would be ORed into the bits that follow.
        acc |= v << n;
        n += bits;
        while (n >= 8) {
            out.push_back(uint8_t(acc));
            acc >>= 8;
            n -= 8;
        }
    }
    void code(uint32_t c, int bits)  // Huffman codes go most significant bit first
    {
        // put sends the low bit first, so the code is mirrored before it goes there. Distance code
        // 1 in five bits, 00001, becomes 10000, and its leading zeros reach the stream first.
        uint32_t r = 0;
        for (int i = 0; i < bits; ++i)
            r |= ((c >> i) & 1) << (bits - 1 - i);
        put(r, bits);
    }
    // The fixed code of deflate has four ranges of symbols: 0 to 143 take 8 bits, 144 to 255 take
    // 9, 256 to 279 take 7 and the rest 8. Symbol 256, the end of the block, comes out as seven
    // zero bits.
    void symbol(int s)
    {
        if (s < 144)
            code(0x30 + s, 8);
        else if (s < 256)
            code(0x190 + s - 144, 9);
        else if (s < 280)
            code(s - 256, 7);
        else
            code(0xC0 + s - 280, 8);
    }
};

// Makes one block in a single pass: at a position it either writes the byte itself or a length and
// distance pair pointing back. Empty input still gives a valid stream of header, end symbol and
// checksum.
std::vector<uint8_t> zlibDeflate(const std::vector<uint8_t>& in)
{
    // A length or distance is sent as the index of the largest base not above it, then the
    // remainder in the number of extra bits listed at that index. The base and extra tables must
    // therefore stay aligned entry by entry.
    static const int lenBase[] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static const int lenExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    static const int distBase[] = {1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
    static const int distExtra[] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
    Bits b;
    b.out = {0x78, 0x01};
    b.put(1, 1);  // last block
    b.put(1, 2);  // fixed codes
    // Maps a hash of three bytes to the latest position where it was seen, -1 meaning none. Older
    // positions are overwritten, so one candidate is tried per position.
    std::vector<int> head(1 << 12, -1);
    size_t i = 0;
    while (i < in.size()) {
        size_t best = 0, dist = 0;
        if (i + 3 <= in.size()) {
            // Different triples can share a hash, which is why the match below is counted from its
            // first byte and dropped when shorter than three.
            uint32_t h = ((in[i] << 8) ^ (in[i + 1] << 4) ^ in[i + 2]) & 0xFFF;
            int cand = head[h];
            head[h] = int(i);
            if (cand >= 0 && i - size_t(cand) <= 32768) {
                size_t len = 0;
                // The match may run past i into the bytes it is itself describing. A reader
                // copying byte by byte rebuilds them, so a one-colour image shrinks to a few long
                // matches at a short distance.
                while (len < 258 && i + len < in.size() && in[size_t(cand) + len] == in[i + len])
                    ++len;
                if (len >= 3) {
                    best = len;
                    dist = i - size_t(cand);
                }
            }
        }
        if (!best) {
            b.symbol(in[i++]);
            continue;
        }
        // The search goes down from the top so that 258 gets its own entry, index 28 without extra
        // bits, and not 227 plus 31. A length of 20 stops at index 12, base 19: symbol 269 and the
        // remainder 1 in two bits.
        int lc = 28;
        while (lenBase[lc] > int(best))
            --lc;
        b.symbol(257 + lc);
        b.put(uint32_t(best) - lenBase[lc], lenExtra[lc]);
        // A distance of 48 stops at index 10, base 33, and sends the remainder 15 in four bits.
        int dc = 29;
        while (distBase[dc] > int(dist))
            --dc;
        b.code(uint32_t(dc), 5);
        b.put(uint32_t(dist) - distBase[dc], distExtra[dc]);
        // Positions inside the match are not entered in head, which saves time at the price of
        // some later matches.
        i += best;
    }
    b.symbol(256);
    // Pads the last partial byte with zero bits, because the checksum after it has to start on a
    // byte boundary.
    if (b.n)
        b.out.push_back(uint8_t(b.acc));
    // Adler-32 of the unpacked input, stored high byte first as zlib requires. For empty input it
    // is 1.
    uint32_t s1 = 1, s2 = 0;
    for (uint8_t c : in) {
        s1 = (s1 + c) % 65521;
        s2 = (s2 + s1) % 65521;
    }
    uint32_t adler = s2 << 16 | s1;
    for (int k = 3; k >= 0; --k)
        b.out.push_back(uint8_t(adler >> (8 * k)));
    return b.out;
}

void pngChunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data)
{
    uint32_t n = uint32_t(data.size());
    for (int k = 3; k >= 0; --k)
        png.push_back(uint8_t(n >> (8 * k)));
    // Marked after the length has been written, since a PNG chunk's checksum covers the type and
    // the data but not the length.
    size_t at = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    uint32_t c = crc32(png.data() + at, png.size() - at);
    for (int k = 3; k >= 0; --k)
        png.push_back(uint8_t(c >> (8 * k)));
}

// A 24-bit picture (DIB rows, bottom-up) as an RGB PNG.
std::vector<uint8_t> pngOf(const DbmpDetail& d)
{
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // Width and height are 32-bit big-endian fields whose two upper bytes stay zero here, so sizes
    // up to 65535 can be expressed.
    std::vector<uint8_t> ihdr(13, 0);
    ihdr[2] = uint8_t(d.nWidth >> 8), ihdr[3] = uint8_t(d.nWidth);
    ihdr[6] = uint8_t(d.nHeight >> 8), ihdr[7] = uint8_t(d.nHeight);
    ihdr[8] = 8;
    ihdr[9] = 2;
    pngChunk(png, "IHDR", ihdr);
    std::vector<uint8_t> raw;
    // Bytes per pixel. The loop reads offsets 0 to 2 of a pixel, so the picture must have at least
    // 24 bits; a fourth byte would be skipped.
    const int bpp = d.nBits / 8;
    for (int y = d.nHeight - 1; y >= 0; --y) {
        // Filter type 0 in front of the row: the pixels follow unfiltered.
        raw.push_back(0);
        const BYTE* row = d.pBits + size_t(y) * d.w0;
        for (int x = 0; x < d.nWidth; ++x) {
            // DIB pixels are stored blue, green, red, and PNG wants red first.
            raw.push_back(row[x * bpp + 2]);
            raw.push_back(row[x * bpp + 1]);
            raw.push_back(row[x * bpp]);
        }
    }
    pngChunk(png, "IDAT", zlibDeflate(raw));
    pngChunk(png, "IEND", {});
    return png;
}

std::string base64(const std::vector<uint8_t>& v)
{
    static const char* t = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string s;
    for (size_t i = 0; i < v.size(); i += 3) {
        // Missing bytes at the end count as zero and their characters become '='. The single byte
        // 0x4D gives indices 19 and 16, hence "TQ==".
        uint32_t n = uint32_t(v[i]) << 16 | (i + 1 < v.size() ? v[i + 1] << 8 : 0) | (i + 2 < v.size() ? v[i + 2] : 0);
        s += t[n >> 18];
        s += t[(n >> 12) & 63];
        s += i + 1 < v.size() ? t[(n >> 6) & 63] : '=';
        s += i + 2 < v.size() ? t[n & 63] : '=';
    }
    return s;
}

std::string utf8Of(const char* sjis)
{
    wchar_t w[1024];
    // The length -1 makes the call convert the terminator too, so w is a complete string. Text
    // that fails to convert, or is too long for the buffer, yields an empty string.
    int n = MultiByteToWideChar(932, 0, sjis, -1, w, 1024);
    char u[4096];
    if (n <= 0 || !WideCharToMultiByte(CP_UTF8, 0, w, -1, u, sizeof u, nullptr, nullptr))
        return std::string();
    std::string s;
    // Escaping byte by byte works because the bytes of a multi-byte UTF-8 character are 0x80 or
    // above and cannot equal '<' or '&'.
    for (const char* p = u; *p; ++p) {
        if (*p == '<')
            s += "&lt;";
        else if (*p == '&')
            s += "&amp;";
        else
            s += *p;
    }
    return s;
}

std::string hexColour(DWORD rgb)
{
    char c[8];
    // A COLORREF keeps red in its low byte, so RGB(1, 2, 3), stored as 0x030201, prints as
    // #010203.
    snprintf(c, sizeof c, "#%02x%02x%02x", unsigned(rgb & 0xFF), unsigned((rgb >> 8) & 0xFF), unsigned((rgb >> 16) & 0xFF));
    return c;
}

// The drawing's top-level objects as SVG elements, y turned downwards.
std::string svgOf(HGDB gdb)
{
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
                    "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"210mm\" height=\"297mm\" viewBox=\"0 0 210 297\">\n";
    char line[512];
    HBOXS list = jBoxsOpenFromGDB(gdb);
    for (int i = 0; i < jBoxsGetNum(list); ++i) {
        HBOX b = jBoxsGetBox(list, i);
        void* pos = jObjBOXGetPos(b);
        switch (jObjBOXGetType(b)) {
        case DOBJ_SHAPE: {
            // For a shape the position pointer refers to the pen member inside a DrawVect, so its
            // offset is subtracted to reach the whole record with its points and fill.
            auto* v = reinterpret_cast<const DrawVect*>(static_cast<const char*>(pos) - offsetof(DrawVect, pen));
            s += "<path d=\"";
            for (int k = 0; k < v->nCount; ++k) {
                snprintf(line, sizeof line, "%s%g %g ", k ? "L" : "M", v->pPt[k].x, -v->pPt[k].y);
                s += line;
            }
            // The strings from hexColour are temporaries that live until this full statement ends,
            // so their c_str() pointers hold for the call but must not be kept.
            snprintf(line, sizeof line, "Z\" fill=\"%s\" stroke=\"%s\" stroke-width=\"%g\"/>\n",
                     v->fill.dwKind ? hexColour(v->fill.crFill.dwRgb).c_str() : "none",
                     v->pen.nLineType ? hexColour(v->pen.crPen.dwRgb).c_str() : "none", v->pen.fWidth);
            s += line;
            break;
        }
        case DOBJ_TEXT: {
            auto* t = static_cast<const TextRec*>(pos);
            snprintf(line, sizeof line, "<text x=\"%g\" y=\"%g\" font-family=\"MS Gothic\" font-size=\"%g\"%s>", t->ti.x,
                     -t->ti.y, t->ti.fCharH, t->ti.bVertical ? " writing-mode=\"tb\"" : "");
            s += line;
            s += utf8Of(t->ti.pszText);
            s += "</text>\n";
            break;
        }
        case DOBJ_IMAGE: {
            auto* p = static_cast<const BmpPlace*>(pos);
            DbmpDetail d;
            if (!jDbmpGetDetail(p->hBmp, &d))
                break;
            // Point 1 serves as the top left corner, point 2 gives the right edge and point 0 the
            // bottom. The pixel data is appended separately because it would not fit in line.
            snprintf(line, sizeof line, "<image x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" xlink:href=\"data:image/png;base64,",
                     p->pt[1].x, -p->pt[1].y, p->pt[2].x - p->pt[1].x, p->pt[1].y - p->pt[0].y);
            s += line;
            s += base64(pngOf(d));
            s += "\"/>\n";
            break;
        }
        default:
            break;
        }
    }
    jBoxsClose(list);
    return s + "</svg>\n";
}

HGDB buildDrawing(int n)
{
    HGDB gdb = testOpenGdb(4, 0);
    // The fixed seed makes repeated calls produce the same drawing, so the save, load and create
    // figures refer to the same content.
    unsigned seed = 12345;
    auto rnd = [&](int m) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<unsigned>(m));
    };
    for (int i = 0; i < n; ++i) {
        float x = static_cast<float>(rnd(190)), y = -static_cast<float>(rnd(280));
        // For n = 10000 this gives 3334 shapes, 3333 texts and 3333 images. Every second shape is
        // painted (i = 3, 9, 15) and every second text is vertical (i = 1, 7, 13).
        switch (i % 3) {
        case 0: {
            int id = testRect(gdb, x, y, x + 5 + rnd(15), y + 5 + rnd(15), RGB(rnd(256), rnd(256), rnd(256)));
            if (i % 2)
                jEditSetPaint(gdb, id, 1, 1);
            jObjSetLayer(gdb, id, i % 4);
            break;
        }
        case 1: {
            char text[32];
            snprintf(text, sizeof text, "\x8A\xC5\x94\xC2 Kavira %d", i);  // 看板 in Shift-JIS
            testText(gdb, text, x, y + 5, 3, 3, i % 6 == 1);
            break;
        }
        default:
            testImage(gdb, 16, 16, RGB(rnd(256), 0, 128), x, y, x + 8, y + 8);
            break;
        }
    }
    jObjDownFlg(gdb, -1, DFLG_NEW);
    return gdb;
}

std::string benchPath()
{
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    return std::string(dir) + "kv-dgx-bench.dgx";
}

void BM_Save10k(benchmark::State& state)
{
    HGDB gdb = buildDrawing(10000);
    std::string path = benchPath();
    for (auto _ : state)
        if (!jFileSave(gdb, 0x10, 0, path.c_str(), -1))
            state.SkipWithError("save failed");
    // Both sizes are taken after the timed loop, so neither the file query nor building the SVG
    // counts towards the save time.
    WIN32_FILE_ATTRIBUTE_DATA fa;
    if (GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &fa))
        state.counters["file_kB"] = double(fa.nFileSizeLow) / 1024.0;
    state.counters["svg_kB"] = double(svgOf(gdb).size()) / 1024.0;
    jDrawGDBClose(gdb);
}
BENCHMARK(BM_Save10k)->Unit(benchmark::kMillisecond);

void BM_Load10k(benchmark::State& state)
{
    HGDB src = buildDrawing(10000);
    std::string path = benchPath();
    // Writes its own input, so this benchmark can be run alone, without BM_Save10k before it.
    jFileSave(src, 0x10, 0, path.c_str(), -1);
    jDrawGDBClose(src);
    // One document receives the load in every iteration; opening and closing it stay outside the
    // measurement.
    HGDB gdb = testOpenGdb(1, 0);
    const int plain[5] = {0, 0, 2, 0, 0};
    for (auto _ : state)
        if (!jFileLoadDGX(gdb, path.c_str(), plain))
            state.SkipWithError("load failed");
    state.counters["objects"] = jObjGetNum(gdb);
    jDrawGDBClose(gdb);
    // Looked up at run time, so the benchmark also links and runs with a Draw.dll that does not
    // export this function.
    if (auto f = (void (*)())GetProcAddress(GetModuleHandleA("Draw.dll"), "dgxProbeReport")) f();
}
BENCHMARK(BM_Load10k)->Unit(benchmark::kMillisecond);

void BM_LoadInsert10k(benchmark::State& state)
{
    HGDB src = buildDrawing(10000);
    std::string path = benchPath();
    jFileSave(src, 0x10, 0, path.c_str(), -1);
    jDrawGDBClose(src);
    const int insert[5] = {0, 0, 0, -1, 0};
    for (auto _ : state) {
        state.PauseTiming();
        // A new document for each insert keeps the iterations alike; its opening and closing are
        // excluded from the time.
        HGDB gdb = testOpenGdb(4, 0);
        state.ResumeTiming();
        if (!jFileLoadDGX(gdb, path.c_str(), insert))
            state.SkipWithError("load failed");
        state.PauseTiming();
        jDrawGDBClose(gdb);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadInsert10k)->Unit(benchmark::kMillisecond);

// The same 10,000 objects made one by one through the creating calls, as a large import,
// paste or generator makes them.
void BM_Create10k(benchmark::State& state)
{
    for (auto _ : state) {
        // The time includes opening the document and drawing the random numbers, not just the
        // creating calls; closing is paused out.
        HGDB gdb = buildDrawing(10000);
        state.PauseTiming();
        jDrawGDBClose(gdb);
        state.ResumeTiming();
    }
}
// A fixed count of three replaces the library's own search for a suitable number of iterations.
BENCHMARK(BM_Create10k)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
