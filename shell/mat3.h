// 3x3 matrices of doubles for plane transforms in homogeneous coordinates: a point (x, y) is the
// column (x, y, 1), its image is M x (x, y, 1) = (u, v, w) and the mapped point (u / w, v / w).
// Row-major: m[row][column]. Every call returns 1, or 0 when a required pointer is NULL.
#pragma once

typedef struct Mat3 {
    double m[3][3];
} Mat3;
static_assert(sizeof(Mat3) == 72, "nine doubles");

int jMat3Identity(Mat3* m);
int jMat3Copy(Mat3* dst, const Mat3* src);
// dst = b x a: mapping through dst applies a first, then b. dst may be a (not b).
int jMat3Multiply(Mat3* dst, const Mat3* a, const Mat3* b);
// m = T(dx, dy) x m: the translation after m.
int jMat3Translate(Mat3* m, double dx, double dy);
// m = S(sx, sy) x m.
int jMat3Scale(Mat3* m, double sx, double sy);
// m = T(cx, cy) x R(angle) x T(-cx, -cy) x m: a rotation (radians) about (cx, cy).
int mat3RotateAt(Mat3* m, double cx, double cy, double angle);
// Inverse of an affine matrix (its first two rows); 0 when a e - b d is exactly 0.
int jMat3Invert(Mat3* dst, const Mat3* src);
int jMat3MapPoint(const Mat3* m, double x, double y, double* outX, double* outY);
int jMat3MapPointF(const Mat3* m, float x, float y, float* outX, float* outY);
// The corners (x1, y1) and (x2, y2) of {x1, y1, x2, y2} each on its own; not normalised.
int jMat3MapRectF(const Mat3* m, const float* in, float* out);
// Distance between the images of (0, 0) and (length, 0); 0 for a NULL matrix.
double jMat3MapLength(const Mat3* m, double length);
