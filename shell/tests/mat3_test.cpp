// 3x3 matrices: composition order, inverse, point, rectangle and length mapping.
#include <gtest/gtest.h>

#include <cmath>

#include "mat3.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Each test starts from its own matrix, because the building calls modify the one they are given.
Mat3 identity()
{
    Mat3 m;
    jMat3Identity(&m);
    return m;
}

// One mapping to check: build changes an identity matrix, and (x, y) must then land on (wantX,
// wantY).
struct MapCase {
    const char* name;
    void (*build)(Mat3*);
    double x, y, wantX, wantY;
};

// Later calls act after earlier ones: translate then scale gives (1 + 10) * 2 = 22, the reverse 1
// * 2 + 10 = 12. In the projective row w is 2, so (4, 6) is divided down to (2, 3).
const MapCase kMaps[] = {
    {"translate then scale", [](Mat3* m) { jMat3Translate(m, 10, 0); jMat3Scale(m, 2, 2); }, 1, 1, 22, 2},
    {"scale then translate", [](Mat3* m) { jMat3Scale(m, 2, 2); jMat3Translate(m, 10, 0); }, 1, 1, 12, 2},
    {"quarter turn about (1,1)", [](Mat3* m) { mat3RotateAt(m, 1, 1, kPi / 2); }, 2, 1, 1, 2},
    {"identity", [](Mat3*) {}, -3.5, 7.25, -3.5, 7.25},
    {"projective w", [](Mat3* m) { m->m[2][2] = 2.0; }, 4, 6, 2, 3},
};

}  // namespace

TEST(Mat3, MapsPointsAsComposed)
{
    for (const MapCase& c : kMaps) {
        Mat3 m = identity();
        c.build(&m);
        double x = 0, y = 0;
        ASSERT_EQ(1, jMat3MapPoint(&m, c.x, c.y, &x, &y)) << c.name;
        EXPECT_NEAR(c.wantX, x, 1e-9) << c.name;
        EXPECT_NEAR(c.wantY, y, 1e-9) << c.name;
        float fx = 0, fy = 0;
        // The float version must agree with the double one, within a wider tolerance for single
        // precision.
        ASSERT_EQ(1, jMat3MapPointF(&m, static_cast<float>(c.x), static_cast<float>(c.y), &fx, &fy));
        EXPECT_NEAR(c.wantX, fx, 1e-5) << c.name;
        EXPECT_NEAR(c.wantY, fy, 1e-5) << c.name;
    }
}

TEST(Mat3, MultiplyIntoItsFirstArgumentIsTheSame)
{
    Mat3 a = identity(), b = identity();
    mat3RotateAt(&a, 3, -2, 0.7);
    jMat3Translate(&a, 5, 1);
    jMat3Scale(&b, 1.5, -0.5);
    jMat3Translate(&b, -4, 9);
    Mat3 separate;
    ASSERT_EQ(1, jMat3Multiply(&separate, &a, &b));
    // The result overwrites an operand, so the product must be complete before a is changed. The
    // first call has to come before this one, while a still holds its old value.
    ASSERT_EQ(1, jMat3Multiply(&a, &a, &b));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_DOUBLE_EQ(separate.m[r][c], a.m[r][c]) << r << "," << c;
}

// The determinants are 6, -2 and 3.125, so both signs occur. The translation sits in the third
// column, here 7 and -11.
TEST(Mat3, InverseTimesMatrixIsIdentity)
{
    const double dets[][4] = {{2, 0, 0, 3}, {1, 2, 3, 4}, {0.5, -1.5, 2, 0.25}};
    for (const auto& d : dets) {
        Mat3 m = identity();
        m.m[0][0] = d[0]; m.m[0][1] = d[1]; m.m[0][2] = 7;
        m.m[1][0] = d[2]; m.m[1][1] = d[3]; m.m[1][2] = -11;
        Mat3 inv;
        ASSERT_EQ(1, jMat3Invert(&inv, &m));
        Mat3 product;
        jMat3Multiply(&product, &m, &inv);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(r == c ? 1.0 : 0.0, product.m[r][c], 1e-12) << d[0] << " " << r << "," << c;
    }
}

// The upper left part has the determinant 2 * 2 - 4 * 1 = 0. The output is written even on
// failure, so callers must check the result before using it.
TEST(Mat3, SingularMatrixDoesNotInvert)
{
    Mat3 m = identity();
    m.m[0][0] = 2; m.m[0][1] = 4; m.m[0][2] = 5;
    m.m[1][0] = 1; m.m[1][1] = 2; m.m[1][2] = 6;
    Mat3 inv;
    EXPECT_EQ(0, jMat3Invert(&inv, &m));
    // Left as the identity followed by the negated translation.
    EXPECT_EQ(1.0, inv.m[0][0]);
    EXPECT_EQ(-5.0, inv.m[0][2]);
    EXPECT_EQ(-6.0, inv.m[1][2]);
}

TEST(Mat3, RectangleCornersAndLengths)
{
    Mat3 m = identity();
    mat3RotateAt(&m, 0, 0, kPi);
    float r[4] = {1, 2, 3, 5};
    // Source and destination are the same array, so mapping in place must work. The half turn
    // takes (1, 2) to (-1, -2) and (3, 5) to (-3, -5).
    ASSERT_EQ(1, jMat3MapRectF(&m, r, r));
    EXPECT_NEAR(-1, r[0], 1e-5);
    EXPECT_NEAR(-3, r[2], 1e-5);  // not normalised: x2 < x1
    EXPECT_NEAR(-5, r[3], 1e-5);
    EXPECT_NEAR(10.0, jMat3MapLength(&m, 10.0), 1e-4);  // a rotation keeps lengths
    Mat3 s = identity();
    jMat3Scale(&s, 2, 3);
    // With unequal scales the length follows the x factor: 10 * 2 = 20, not 30.
    EXPECT_NEAR(20.0, jMat3MapLength(&s, 10.0), 1e-4);
}

TEST(Mat3, NullPointersAreRefused)
{
    Mat3 m = identity();
    double x, y;
    float f[4] = {};
    EXPECT_EQ(0, jMat3Identity(nullptr));
    EXPECT_EQ(0, jMat3Copy(nullptr, &m));
    EXPECT_EQ(0, jMat3Multiply(&m, nullptr, &m));
    EXPECT_EQ(0, jMat3Translate(nullptr, 1, 1));
    EXPECT_EQ(0, jMat3Invert(&m, nullptr));
    // One missing output is enough for a refusal, even if the other is valid.
    EXPECT_EQ(0, jMat3MapPoint(&m, 1, 1, nullptr, &y));
    EXPECT_EQ(0, jMat3MapPoint(nullptr, 1, 1, &x, &y));
    EXPECT_EQ(0, jMat3MapRectF(&m, nullptr, f));
    // The length has no separate status, so a missing matrix gives 0, which looks like a true zero
    // length.
    EXPECT_EQ(0.0, jMat3MapLength(nullptr, 5));
}
