// 3x3 matrices of plane transforms (mat3.h).
#include "mat3.h"

#include <cmath>

#include "jdraw.h"

int jMat3Identity(Mat3* m)
{
    if (!m)
        return 0;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m->m[r][c] = r == c ? 1.0 : 0.0;
    return 1;
}

int jMat3Copy(Mat3* dst, const Mat3* src)
{
    if (!dst || !src)
        return 0;
    *dst = *src;
    return 1;
}

// Both operands are copied before dst is written, so dst may be either of them. Each element is a
// row of b times a column of a, which makes b the transform applied last.
int jMat3Multiply(Mat3* dst, const Mat3* a, const Mat3* b)
{
    if (!dst || !a || !b)
        return 0;
    const Mat3 first = *a;  // dst may be a
    const Mat3 second = *b;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            double s = 0.0;
            for (int k = 0; k < 3; ++k)
                s += second.m[r][k] * first.m[k][c];
            dst->m[r][c] = s;
        }
    return 1;
}

int jMat3Translate(Mat3* m, double dx, double dy)
{
    if (!m)
        return 0;
    Mat3 t;
    jMat3Identity(&t);
    t.m[0][2] = dx;
    t.m[1][2] = dy;
    return jMat3Multiply(m, m, &t);
}

int jMat3Scale(Mat3* m, double sx, double sy)
{
    if (!m)
        return 0;
    Mat3 s;
    jMat3Identity(&s);
    s.m[0][0] = sx;
    s.m[1][1] = sy;
    return jMat3Multiply(m, m, &s);
}

// Moves the centre to the origin, rotates, then moves it back; the three steps must run in this
// order. With centre (10, 0) and angle pi/2, the point (11, 0) goes to (1, 0), then (0, 1), then
// (10, 1).
int mat3RotateAt(Mat3* m, double cx, double cy, double angle)
{
    if (!m)
        return 0;
    Mat3 r;
    jMat3Identity(&r);
    r.m[0][0] = std::cos(angle);
    r.m[0][1] = -std::sin(angle);
    r.m[1][0] = std::sin(angle);
    r.m[1][1] = std::cos(angle);
    jMat3Translate(m, -cx, -cy);
    jMat3Multiply(m, m, &r);
    return jMat3Translate(m, cx, cy);
}

// Undoes the translation first and the 2x2 part second, the reverse of how src applies them. With
// a = 2 and c = 6, x = 1 maps to 8; the inverse takes 8 - 6 = 2 and divides by 2 to get 1 again.
int jMat3Invert(Mat3* dst, const Mat3* src)
{
    if (!dst || !src)
        return 0;
    // All six values are read before dst is reset, so dst may be src.
    const double a = src->m[0][0], b = src->m[0][1], c = src->m[0][2];
    const double d = src->m[1][0], e = src->m[1][1], f = src->m[1][2];
    jMat3Identity(dst);
    jMat3Translate(dst, -c, -f);
    const double det = a * e - b * d;
    // By now dst already holds the translation by (-c, -f), so after a 0 it is neither its old
    // value nor an inverse.
    if (det == 0.0)
        return 0;
    Mat3 inv;
    jMat3Identity(&inv);
    inv.m[0][0] = e / det;
    inv.m[0][1] = -b / det;
    inv.m[1][0] = -d / det;
    inv.m[1][1] = a / det;
    return jMat3Multiply(dst, dst, &inv);
}

int jMat3MapPoint(const Mat3* m, double x, double y, double* outX, double* outY)
{
    if (!m || !outX || !outY)
        return 0;
    const double u = m->m[0][0] * x + m->m[0][1] * y + m->m[0][2];
    const double v = m->m[1][0] * x + m->m[1][1] * y + m->m[1][2];
    const double w = m->m[2][0] * x + m->m[2][1] * y + m->m[2][2];
    *outX = u / w;
    *outY = v / w;
    return 1;
}

int jMat3MapPointF(const Mat3* m, float x, float y, float* outX, float* outY)
{
    if (!m || !outX || !outY)
        return 0;
    double u, v;
    jMat3MapPoint(m, x, y, &u, &v);
    *outX = static_cast<float>(u);
    *outY = static_cast<float>(v);
    return 1;
}

int jMat3MapRectF(const Mat3* m, const float* in, float* out)
{
    if (!m || !in || !out)
        return 0;
    const float x1 = in[0], y1 = in[1], x2 = in[2], y2 = in[3];  // out may be in
    jMat3MapPointF(m, x1, y1, &out[0], &out[1]);
    jMat3MapPointF(m, x2, y2, &out[2], &out[3]);
    return 1;
}

// Mapping both end points cancels any translation. Under a scale of (2, 5) a length of 3 gives (0,
// 0) and (6, 0), hence 6: the y scale plays no part.
double jMat3MapLength(const Mat3* m, double length)
{
    if (!m)
        return 0.0;
    double x0, y0, x1, y1;
    jMat3MapPoint(m, 0.0, 0.0, &x0, &y0);
    jMat3MapPoint(m, length, 0.0, &x1, &y1);
    DPOINT a = {static_cast<float>(x0), static_cast<float>(y0)};
    DPOINT b = {static_cast<float>(x1), static_cast<float>(y1)};
    return jMathLenPt(&a, &b);
}
