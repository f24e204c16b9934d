// Numeric edit fields.
#include "numfield.h"

#include <limits.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A bound counts only when its flag is nonzero. The maximum is applied last, so it wins if the two
// bounds cross.
float clampFloat(float v, int bMin, float min, int bMax, float max)
{
    if (bMin && v < min)
        v = min;
    if (bMax && v > max)
        v = max;
    return v;
}

// szText is filled before the control is written, so an update set off by that write finds equal
// text and stops there.
void showText(HWND dialog, int id, NumField* field)
{
    numFormat(field, field->szText, sizeof field->szText);
    SetDlgItemTextA(dialog, id, field->szText);
}

}  // namespace

// Optional sign and decimal digits; saturates instead of overflowing.
int numParseInt(const char* text)
{
    if (!text)
        return 0;
    const char* p = text;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    long long v = 0;
    for (; isDigit(*p); ++p) {
        v = v * 10 + (*p - '0');
        // Capping at INT_MAX + 1 on each digit keeps the 64-bit value from overflowing however
        // long the text is. It also leaves room for INT_MIN: "-3000000000" is capped to 2147483648
        // and negated to -2147483648, while "3000000000" ends as 2147483647 below.
        if (v > static_cast<long long>(INT_MAX) + 1)
            v = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        v = -v;
    if (v > INT_MAX)
        v = INT_MAX;
    return static_cast<int>(v);
}

// Sign, digits, fraction and exponent only (no "inf", "nan" or hexadecimal), narrowed to a
// float and kept within kNumFieldFloatLimit.
int numTakeFloat(const char* text, float* out)
{
    if (!text || !out)
        return 0;
    const char* p = text;
    if (*p == '+' || *p == '-')
        ++p;
    const char* digits = p;
    while (isDigit(*p))
        ++p;
    // Digits on either side of the point are enough: "5." and ".5" are numbers, a lone "." or sign
    // is not.
    bool any = p > digits;
    if (*p == '.') {
        ++p;
        const char* frac = p;
        while (isDigit(*p))
            ++p;
        any = any || p > frac;
    }
    if (!any)
        return 0;
    if (*p == 'e' || *p == 'E') {
        const char* e = p + 1;
        if (*e == '+' || *e == '-')
            ++e;
        // The exponent is taken only when a digit follows it, so "3e" and "3e+" are read as 3.
        if (isDigit(*e)) {
            while (isDigit(*e))
                ++e;
            p = e;
        }
    }
    char number[64];
    size_t n = static_cast<size_t>(p - text);
    if (n >= sizeof number)
        n = sizeof number - 1;
    memcpy(number, text, n);
    number[n] = 0;
    double v = strtod(number, NULL);
    if (!(v == v))
        v = 0.0;
    // An exponent too large for a double, as in "1e999", makes strtod return infinity, which is
    // cut to the limit here before the narrowing to float.
    if (v > kNumFieldFloatLimit)
        v = kNumFieldFloatLimit;
    if (v < -kNumFieldFloatLimit)
        v = -kNumFieldFloatLimit;
    *out = static_cast<float>(v);
    return 1;
}

// The 0 set here stays when the text does not begin with a number.
float numParseFloat(const char* text)
{
    float v = 0.0f;
    numTakeFloat(text, &v);
    return v;
}

// The limits apply to a local copy, so the field's value stays as it is. The longest texts are
// "-1000000000.00" (14 characters) and "-2147483648" (11), both well within szText.
void numFormat(const NumField* field, char* out, size_t size)
{
    if (!field->bFloat) {
        snprintf(out, size, "%d", field->value.i);
        return;
    }
    float v = field->value.f;
    if (!(v == v))
        v = 0.0f;
    if (v > kNumFieldFloatLimit)
        v = kNumFieldFloatLimit;
    if (v < -kNumFieldFloatLimit)
        v = -kNumFieldFloatLimit;
    snprintf(out, size, field->nDecimals == 1 ? "%.1f" : "%.2f", static_cast<double>(v));
}

// The value is shown as given, not clamped. With a value of 500 and an active maximum of 100 the
// control shows 500 until the first jNumFieldUpdate turns it into 100.
int jNumFieldInitInt(HWND dialog, int id, NumField* field, int bMin, int min, int bMax, int max, int value)
{
    if (!field)
        return 0;
    field->bFloat = 0;
    field->bMin = bMin;
    field->min.i = min;
    field->bMax = bMax;
    field->max.i = max;
    field->value.i = value;
    field->nDecimals = 0;
    // szText stays empty although the control gets a text, so the first jNumFieldUpdate sees a
    // difference and normalises the field.
    field->szText[0] = 0;
    char text[sizeof field->szText];
    numFormat(field, text, sizeof text);
    SetDlgItemTextA(dialog, id, text);
    return 1;
}

int jNumFieldInitFloat(HWND dialog, int id, NumField* field, int bMin, float min, int bMax, float max, int nDecimals,
                       float value)
{
    if (!field)
        return 0;
    field->bFloat = 1;
    field->bMin = bMin;
    field->min.f = min;
    field->bMax = bMax;
    field->max.f = max;
    field->value.f = value;
    field->nDecimals = nDecimals;
    field->szText[0] = 0;
    char text[sizeof field->szText];
    numFormat(field, text, sizeof text);
    SetDlgItemTextA(dialog, id, text);
    return 1;
}

// Compares the control with the last text written by showText and parses only on a difference. If
// szText is "100", the maximum is 100 and the user types "250", the value becomes 100, the control
// shows "100" again and the next call returns 0. A cleared control reads as 0 and is then clamped.
int jNumFieldUpdate(HWND dialog, int id, NumField* field)
{
    if (!field)
        return 0;
    char text[sizeof field->szText] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    if (strcmp(text, field->szText) == 0)
        return 0;
    if (field->bFloat) {
        field->value.f = clampFloat(numParseFloat(text), field->bMin, field->min.f, field->bMax, field->max.f);
    } else {
        int v = numParseInt(text);
        if (field->bMin && v < field->min.i)
            v = field->min.i;
        if (field->bMax && v > field->max.i)
            v = field->max.i;
        field->value.i = v;
    }
    showText(dialog, id, field);
    return 1;
}

// Needs no NumField and leaves the control as it is, so the returned number can differ from the
// text on show.
float jNumFieldGetFloat(HWND dialog, int id, int bMin, float min, int bMax, float max)
{
    char text[256] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return clampFloat(numParseFloat(text), bMin, min, bMax, max);
}
