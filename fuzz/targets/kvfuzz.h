// Shared by the fuzz targets: a check that stops the run as a finding, and (built with
// KV_FUZZ_SEEDS) the seed writer's main, which writes each target's seed corpus with the
// project's own writers.
#pragma once

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// A false condition prints its place and its text, then aborts; the check stays in every build, so
// calls made inside a condition do run. In seed builds main passes its folder argument to the
// target's kvFuzzWriteSeeds, and the folder readers below hand each block of bytes to kvFuzzSeed,
// whose 1 or 0 adds up to the count returned. The seed folder must exist beforehand, since nothing
// here creates it. As main is defined here, only one source file of a seed program may include
// this header.
#define KV_FUZZ_CHECK(cond)                                                          \
    do {                                                                             \
        if (!(cond)) {                                                               \
            fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            abort();                                                                 \
        }                                                                            \
    } while (0)

#ifdef KV_FUZZ_SEEDS
#include <dirent.h>

#include <string>

// One seed file named by its contents' hash; 1 when written.
inline int kvFuzzSeed(const char* dir, const char* /*label*/, const void* data, size_t size)
{
    // The name depends on the bytes alone, so equal seeds overwrite one file, though each write
    // still counts.
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < size; ++i)
        h = (h ^ static_cast<const uint8_t*>(data)[i]) * 1099511628211ull;
    char path[4096];
    snprintf(path, sizeof path, "%s/seed-%016llx", dir, static_cast<unsigned long long>(h));
    FILE* f = fopen(path, "wb");
    if (!f)
        return 0;
    const bool ok = fwrite(data, 1, size, f) == size;
    // fclose stands first so that the file is closed even after a short write; it also flushes, so
    // a late write error gives 0.
    return fclose(f) == 0 && ok ? 1 : 0;
}

// Every line of every file in layout/sub as a seed "KEY\nline" (KEY: the text before "=").
inline int kvFuzzSeedLinesOfFiles(const char* dir, const char* layout, const char* sub)
{
    if (!layout)
        return 0;
    std::string folder = std::string(layout) + "/" + sub;
    DIR* d = opendir(folder.c_str());
    if (!d)
        return 0;
    int n = 0;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.')
            continue;
        FILE* f = fopen((folder + "/" + e->d_name).c_str(), "rb");
        if (!f)
            continue;
        char line[2048];
        // A line over 2047 bytes arrives in pieces, each its own seed. The limit of 2000 covers
        // the whole folder, not one file.
        while (fgets(line, sizeof line, f) && n < 2000) {
            std::string l(line);
            while (!l.empty() && (l.back() == '\n' || l.back() == '\r'))
                l.pop_back();
            const size_t eq = l.find('=');
            // "A=1" becomes "A\nA=1"; an empty line becomes "KEY\n".
            std::string seed = (eq == std::string::npos ? std::string("KEY") : l.substr(0, eq)) + "\n" + l;
            n += kvFuzzSeed(dir, e->d_name, seed.data(), seed.size());
        }
        fclose(f);
    }
    closedir(d);
    return n;
}

// Every file ending in ext below layout/sub (one level of folders deep) as a seed.
inline int kvFuzzSeedFiles(const char* dir, const char* layout, const char* sub, const char* ext)
{
    if (!layout)
        return 0;
    int n = 0;
    const std::string top = std::string(layout) + "/" + sub;
    // Slot 0 is the top folder itself, which leaves room for 63 subfolders; further ones are
    // skipped.
    std::string folders[64] = {top};
    int count = 1;
    if (DIR* d = opendir(top.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.' && e->d_type == DT_DIR && count < 64)
                folders[count++] = top + "/" + e->d_name;
        closedir(d);
    }
    for (int i = 0; i < count; ++i) {
        DIR* d = opendir(folders[i].c_str());
        if (!d)
            continue;
        while (dirent* e = readdir(d)) {
            const size_t len = strlen(e->d_name), el = strlen(ext);
            // The length test comes first to keep the pointer inside the name; a file named just
            // ".ini" is passed over.
            if (len <= el || strcmp(e->d_name + len - el, ext) != 0)
                continue;
            FILE* f = fopen((folders[i] + "/" + e->d_name).c_str(), "rb");
            if (!f)
                continue;
            std::string bytes;
            char buf[4096];
            size_t got;
            // Longer files are cut at 1 MiB, not dropped.
            while ((got = fread(buf, 1, sizeof buf, f)) > 0 && bytes.size() < (1u << 20))
                bytes.append(buf, got);
            fclose(f);
            n += kvFuzzSeed(dir, e->d_name, bytes.data(), bytes.size());
        }
        closedir(d);
    }
    return n;
}

int kvFuzzWriteSeeds(const char* dir);

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s seed-folder\n", argv[0]);
        return 2;
    }
    const int n = kvFuzzWriteSeeds(argv[1]);
    printf("%d seeds\n", n);
    // Writing no seed at all counts as failure.
    return n > 0 ? 0 : 1;
}
#endif
