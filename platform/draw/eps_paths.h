// The path subset of the PostScript in EPS files (eps_paths.cpp says what it reads and what not).
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>
#include <vector>

#include "kvguard.h"

// The reader's lists grow with what a file makes it do: they come from the counted allocator.
template <class T>
using EpsList = std::vector<T, KvCounted<T>>;

struct EpsPathFigure {
    struct P {
        double x, y;
    };
    EpsList<P> pts;  // points (1/72 inch), page coordinates, y upwards
    bool closed;
};
using EpsFigures = EpsList<EpsPathFigure>;

// One painted path: its figures and how it was painted.
struct EpsPathObject {
    EpsFigures figures;
    bool fill = false, stroke = false, evenOdd = false;
    COLORREF fillColour = 0, strokeColour = 0;
    double lineWidth = 1;  // points
};
using EpsPathObjects = EpsList<EpsPathObject>;

// The painted paths of the PostScript, in drawing order; 1 when there is at least one and the
// file paints nothing this reader cannot (text, images, shadings, patterns) nor makes it work
// beyond what a real file needs (recursion, steps, paths): 0 otherwise, and out is then empty.
// A path without a segment (figures of one point) is no painted path.
int epsReadPaths(const char* ps, size_t n, EpsPathObjects* out);

constexpr double kEpsMmPerPoint = 25.4 / 72.0;

// The painted paths in the drawing's millimetres, from the origin (ox, oy) in points: points
// and line width converted in place. A path whose points or (stroked) line width are not
// finite or lie beyond what a drawing holds is dropped; an unstroked path's width, which it
// does not paint, becomes 0 when it is such. The number of paths left.
size_t epsPathsToMm(EpsPathObjects* objs, double ox, double oy);

// ---- EPS files as bytes (eps_bytes.cpp): the parts the import reads and the export writes ----

// The parts of a DOS EPS binary file (C5 D0 D3 C6): PostScript, metafile and TIFF preview; a
// part whose offset or length leaves the file is absent (NULL). 0 when the file is no such
// file or has no PostScript inside it.
struct EpsDosParts {
    const uint8_t* ps;
    size_t psLen;
    const uint8_t* wmf;
    size_t wmfLen;
    const uint8_t* tif;
    size_t tifLen;
};
int epsDosParts(const uint8_t* p, size_t n, EpsDosParts* out);
// The Windows metafile preview of a DOS EPS file checked record by record: the standard
// header (after a placeable one), every record of at least three words inside the bytes up to
// the end record, each of a function the metafile players know, its object indexes inside the
// header's object table and its counts, texts and pictures inside the record. 1 with the
// metafile's offset and size (header to end record) in *start and *size; 0 when refused.
int epsWmfCheck(const uint8_t* p, size_t n, size_t* start, size_t* size);
// Width and height of %%BoundingBox in points (a first "(atend)" points to a later one); 0
// when there is no usable one.
int epsBoundingBox(const char* ps, size_t n, double* w, double* h);
// Lower-left corner of %%BoundingBox in points; (0, 0) when there is none.
void epsBoundingOrigin(const char* ps, size_t n, double* x0, double* y0);
// The EPSI preview ("%%BeginPreview: width height depth lines", comment lines of hex digits,
// rows from the top, 0 black) as 8-bit grey, rows from the top; 0 when there is none usable.
int epsPreviewGrey(const char* ps, size_t n, int* w, int* h, std::vector<uint8_t>* grey);
// The JPEG thumbnail of an Illustrator file's XMP packet and, when the packet gives it
// (epsXmpPageSize), the page size in mm (left alone otherwise); 0 when there is no thumbnail.
int epsXmpThumbnail(const char* s, size_t n, std::vector<uint8_t>* jpeg, double* wmm, double* hmm);
// The page size an XMP packet gives, in mm: xmpTPg:MaxPageSize's stDim:w, stDim:h and
// stDim:unit (as elements or attributes) in points, picas, inches, millimetres, centimetres or
// pixels (at the packet's tiff:XResolution and YResolution, else 72 to the inch). 0, the
// outputs left alone, when it gives none, in a unit not known, or beyond a million points.
int epsXmpPageSize(const char* s, size_t n, double* wmm, double* hmm);
// Width and height in points of the first usable /MediaBox of a PDF ([x0 y0 x1 y1] written
// out, each side above 0 and below a million points); 0 when there is none.
int epsPdfMediaBox(const char* s, size_t n, double* w, double* h);

// The figures as the current path: newpath, moveto / lineto in points, closepath.
void epsFormatFigures(const EpsFigures& figures, std::string* out);
// A colour line: red, green, blue of the COLORREF; cyan, magenta, yellow, black of the bytes
// of a CMYK value (cyan in the top byte).
void epsFormatRgb(COLORREF rgb, std::string* out);
void epsFormatCmyk(DWORD cmyk, std::string* out);
// The paint of the current path: fill (in its colour line; even-odd or not) kept for the
// stroke by gsave / grestore, then the stroke in its colour line and width (points).
void epsFormatPaint(bool fill, bool evenOdd, const std::string& fillColour, bool stroke, const std::string& strokeColour,
                    double widthPt, std::string* out);
// The comments that open the file: the bounding box of w x h points from (0, 0), the creator.
void epsFormatHeader(double wPt, double hPt, const char* creator, std::string* out);
// An EPSI preview of 8-bit grey pixels, rows from the top.
void epsFormatPreview(int w, int h, const uint8_t* grey, std::string* out);

