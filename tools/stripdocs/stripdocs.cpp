// StripDocs FOLDER: writes the designs StripRunner is tried with by hand into FOLDER (which must
// exist): design100x50.dgx and design865x1000.dgx. tools/stripdocs.sh runs it under Wine.
#include <windows.h>

#include <stdio.h>

#include <string>

#include "stripdesign.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: StripDocs FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    const struct {
        const char* name;
        float w, h;
    } designs[] = {{"design100x50.dgx", 100, 50}, {"design865x1000.dgx", 865, 1000}};
    int failed = 0;
    for (const auto& d : designs) {
        const std::string path = folder + "\\" + d.name;
        if (stripDesignWrite(path, d.w, d.h)) {
            printf("%s\n", path.c_str());
        } else {
            fprintf(stderr, "StripDocs: %s could not be written\n", path.c_str());
            ++failed;
        }
    }
    return failed ? 1 : 0;
}
