// rjdecode: a roll printer's command stream (what a Rolljet machine was sent: a port file, a
// file of a folder port, a printer queue's capture) turned back into pictures, one PNG a page,
// at the page's size in dots and the printer's resolution.
//
//   rjdecode [--dpi X[xY]] [--outline] STREAM [OUT.png]
//
// OUT defaults to STREAM with the extension .png; a stream of several pages writes OUT-1.png,
// OUT-2.png, ... The Rolljet models print at 297 x 299 dots per inch; --dpi names another.
// --outline also prints the stream's commands without their raster lines.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "rjdecode.h"
#include "rjpng.h"

namespace {

bool readFile(const char* path, std::string* out)
{
    FILE* f = fopen(path, "rb");
    if (!f)
        return false;
    char buf[1 << 16];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        out->append(buf, n);
    const bool ok = !ferror(f);
    fclose(f);
    return ok;
}

bool writeFile(const std::string& path, const std::string& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return fclose(f) == 0 && ok;
}

int usage()
{
    fprintf(stderr, "usage: rjdecode [--dpi X[xY]] [--outline] STREAM [OUT.png]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    int dpiX = 297, dpiY = 299;
    bool outline = false;
    std::vector<const char*> files;
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--dpi") == 0 && i + 1 < argc) {
            const char* v = argv[++i];
            char* end = NULL;
            dpiX = static_cast<int>(strtol(v, &end, 10));
            dpiY = *end == 'x' || *end == 'X' ? static_cast<int>(strtol(end + 1, &end, 10)) : dpiX;
            if (*end || dpiX < 1 || dpiY < 1 || dpiX > 4800 || dpiY > 4800)
                return usage();
        } else if (strcmp(argv[i], "--outline") == 0) {
            outline = true;
        } else if (argv[i][0] == '-' && argv[i][1]) {
            return usage();
        } else {
            files.push_back(argv[i]);
        }
    }
    if (files.empty() || files.size() > 2)
        return usage();
    std::string bytes;
    if (!readFile(files[0], &bytes)) {
        fprintf(stderr, "rjdecode: cannot read %s\n", files[0]);
        return 1;
    }
    std::vector<RjCmd> cmds;
    size_t bad = 0;
    const bool clean = rjDecode(bytes, cmds, &bad);
    if (outline)
        printf("%s\n", rjOutline(cmds).c_str());
    std::string stem = files.size() > 1 ? files[1] : files[0];
    const size_t dot = stem.find_last_of('.');
    const size_t sep = stem.find_last_of("/\\");
    if (dot != std::string::npos && (sep == std::string::npos || dot > sep))
        stem.resize(dot);
    const std::vector<RjPrintedPage> pages = rjPrintedPages(cmds);
    int written = 0;
    for (size_t k = 0; k < pages.size(); ++k) {
        const RjPrintedPage& p = pages[k];
        const std::string out = pages.size() == 1 ? stem + ".png" : stem + "-" + std::to_string(k + 1) + ".png";
        printf("page %zu: %d x %d dots, %.1f x %.1f mm at %d x %d dpi", k + 1, p.width, p.height, p.width * 25.4 / dpiX,
               p.height * 25.4 / dpiY, dpiX, dpiY);
        if (!p.cuts.empty())
            printf(", %zu margin cut%s", p.cuts.size(), p.cuts.size() > 1 ? "s" : "");
        if (!p.whole)
            printf(", broken off");
        if (p.width < 1 || p.height < 1) {
            printf(": nothing to draw\n");
            continue;
        }
        if (!writeFile(out, rjPagePng(p, dpiX, dpiY))) {
            printf("\n");
            fprintf(stderr, "rjdecode: cannot write %s\n", out.c_str());
            return 1;
        }
        printf(" -> %s\n", out.c_str());
        ++written;
    }
    if (!clean)
        fprintf(stderr, "rjdecode: %s is not a roll printer's stream from byte %zu on (%zu bytes in all)\n", files[0], bad,
                bytes.size());
    if (pages.empty())
        fprintf(stderr, "rjdecode: no page in %s\n", files[0]);
    return clean && written > 0 ? 0 : 1;
}
