// The editor draws a channel from one sweep over its inputs: it must give exactly the values
// of evaluating each input on its own, for smooth and linear curves, in and outside the points.
#include <gtest/gtest.h>

#include <math.h>

#include "hwcalib.h"
#include "hwint.h"
#include "jbase.h"

int g_hwJapanese = 0;  // the record functions are built into this test

namespace {

TEST(HuewayCalibSample, SweepEqualsEachInput)
{
    CalibCurve* cc = jPFCalibCreateCurve(4, 255, 240);
    ASSERT_TRUE(cc);
    unsigned s = 7;
    auto rnd = [&s] {
        s = s * 1103515245u + 12345u;
        return (float)((s >> 16) % 256);
    };
    // Channel 0: full; 1: a few random points; 2: two points inside the range; 3: three points.
    for (int k = 1; k < 255; ++k)
        jPFCalibSetToneValue(cc, 0, (float)k, 255.0f * powf((float)k / 255.0f, 0.6f));
    for (int k = 0; k < 12; ++k)
        jPFCalibSetToneValue(cc, 1, rnd(), rnd());
    cc->ch[2].nPoints = 2;
    cc->ch[2].pt[0][0] = 30, cc->ch[2].pt[0][1] = 20;
    cc->ch[2].pt[1][0] = 200.5f, cc->ch[2].pt[1][1] = 250;
    jPFCalibSetToneValue(cc, 3, 100.0f, 30.0f);
    for (int ctype : {1, 0}) {
        cc->nCType = ctype;
        for (int c = 0; c < 4; ++c) {
            float out[256];
            ASSERT_EQ(1, hwCalibSample(cc, c, out, 256));
            for (int x = 0; x < 256; ++x)
                ASSERT_EQ(jPFCalibGetToneValue(cc, c, (float)x), out[x]) << "ctype " << ctype << " channel " << c
                                                                         << " input " << x;
        }
    }
    // A part computed alone equals that part of the whole.
    cc->nCType = 1;
    float whole[256];
    ASSERT_EQ(1, hwCalibSample(cc, 0, whole, 256));
    for (int first = 0; first < 256; first += 37)
        for (int last = first; last < 256; last += 23) {
            float part[256] = {};
            ASSERT_EQ(1, hwCalibSampleRange(cc, 0, part, first, last));
            for (int x = first; x <= last; ++x)
                ASSERT_EQ(whole[x], part[x]) << first << ".." << last << " at " << x;
        }
    float out[4];
    EXPECT_EQ(0, hwCalibSample(cc, 4, out, 4));
    EXPECT_EQ(0, hwCalibSample(NULL, 0, out, 4));
    jMemFree(cc);
}

}  // namespace
