// The path subset of the PostScript in EPS files (eps_paths.cpp says what it reads and what not).
#pragma once

#include <windows.h>

#include <vector>

struct EpsPathFigure {
    struct P {
        double x, y;
    };
    std::vector<P> pts;  // points (1/72 inch), page coordinates, y upwards
    bool closed;
};

// One painted path: its figures and how it was painted.
struct EpsPathObject {
    std::vector<EpsPathFigure> figures;
    bool fill = false, stroke = false, evenOdd = false;
    COLORREF fillColour = 0, strokeColour = 0;
    double lineWidth = 1;  // points
};

// The painted paths of the PostScript, in drawing order; 1 when there is at least one and the
// file paints nothing this reader cannot (text, images, shadings, patterns): 0 otherwise, and
// out is then empty.
int epsReadPaths(const char* ps, size_t n, std::vector<EpsPathObject>* out);
