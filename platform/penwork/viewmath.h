// View geometry of the view control: millimetres (y upwards) <-> window pixels (y downwards),
// zoom, scroll, fit, snapping and the selection handles. No windows here.
#pragma once

// The part of a view record that places the drawing in the window.
struct PwXform {
    float sx, sy;  // pixels per mm
    float ox, oy;  // mm at the left and bottom edges
    int w, h;      // client size in pixels
};

struct PwRectF {
    float x0, y0, x1, y1;  // min-max, mm
};

constexpr float kPwMinScale = 0.05f;  // pixels per mm
constexpr float kPwMaxScale = 200.0f;
constexpr float kPwZoomStep = 1.25f;
constexpr float kPwRealScale = 3.7795276f;  // 96 dpi / 25.4

float pwToPxX(const PwXform* v, float mm);
float pwToPxY(const PwXform* v, float mm);
float pwToMmX(const PwXform* v, float px);
float pwToMmY(const PwXform* v, float py);
float pwLenToMm(const PwXform* v, float px);

// Zoom by factor so that the paper point under pixel (px, py) stays there; 0 when the scale
// would leave its range (the view keeps its scale then) or the input is not finite.
int pwZoomAbout(PwXform* v, float factor, float px, float py);
// The window moves by (dx, dy) pixels over the drawing (positive: right / down).
int pwScrollBy(PwXform* v, float dx, float dy);
// Fits rect into the window with margin pixels on each side, centred; 0 for an empty rect.
int pwFitRect(PwXform* v, const PwRectF* r, float margin);

// Snapping: the nearest grid line; 0 spacing leaves v.
float pwSnapGrid(float v, float origin, float spacing);
// The guide position nearest to v within tol, or v itself; *hit 1 when snapped.
float pwSnapList(float v, const float* pos, int count, float tol, int* hit);

// Selection handles: 0 top-left, 1 top, 2 top-right, 3 right, 4 bottom-right, 5 bottom,
// 6 bottom-left, 7 left, in pixels of a rectangle l, t, r, b (y downwards).
void pwHandlePos(int handle, float l, float t, float r, float b, float* x, float* y);
int pwHandleHit(float l, float t, float r, float b, float px, float py, float tol);
// Scale of a handle drag: the anchor (the opposite side, mm) and the scales of the
// selection's mm rectangle r when the handle is moved to the mm point (mx, my). Scales stay
// at least minSize / side and never flip; an axis the handle does not move keeps 1.
void pwHandleScale(int handle, const PwRectF* r, float mx, float my, float minSize, float* ax, float* ay,
                   float* scx, float* scy);

// Rectangle of two corner points, ordered.
PwRectF pwRectOf(float xa, float ya, float xb, float yb);
int pwRectInside(const PwRectF* outer, const PwRectF* inner);
int pwRectTouch(const PwRectF* a, const PwRectF* b);
int pwRectHas(const PwRectF* r, float x, float y, float tol);

// Settings of the drawing tools (the tool settings dialog).
struct PwShapeOpts {
    int nCorners;    // regular polygon: 3-64 corners
    int nRays;       // burst: 3-64 rays
    float fRound;    // rounded rectangle: corner radius in % of the shorter side, 0-50
    float fDepth;    // burst: inner radius in % of the outer, 5-95
};
void pwShapeOptsDefault(PwShapeOpts* o);

// Outline of a two-corner shape between corners (ax, ay) and (bx, by) in mm, written as points
// x, y pairs into out (room for max points). kind: 0 rectangle, 1 rounded rectangle, 2 ellipse,
// 3 circle (in the square of the shorter side from the first corner), 4 regular polygon,
// 5 burst (star), 6 round bar (half circles at the short ends), 7 arc (upper half of the
// ellipse, open); opt NULL: the defaults (hexagon, 12 rays, 15 %). Returns the point count;
// *closed 1 for a closed figure.
int pwShapeOutline(int kind, float ax, float ay, float bx, float by, float* out, int max, int* closed,
                   const PwShapeOpts* opt = nullptr);
