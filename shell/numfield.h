// Numeric edit fields: an edit control of a dialog that always shows a clamped number in one
// format, and a clamped float read from any edit control.
#pragma once

#include <windows.h>

#include <stddef.h>

union NumValue {
    int i;
    float f;
};

struct NumField {
    char szText[30];  // what this module last wrote into the control
    int bFloat;       // 1: float value, 0: int
    NumValue value;
    int bMin;
    int bMax;
    NumValue min;
    NumValue max;
    int nDecimals;  // float fields: 1 shows "%.1f", anything else "%.2f"
};
static_assert(sizeof(NumField) == 60 && offsetof(NumField, bFloat) == 32, "NumField layout");

// Largest magnitude a float field shows, so that its text always fits szText.
constexpr float kNumFieldFloatLimit = 1e9f;

int jNumFieldInitInt(HWND dialog, int id, NumField* field, int bMin, int min, int bMax, int max, int value);
int jNumFieldInitFloat(HWND dialog, int id, NumField* field, int bMin, float min, int bMax, float max, int nDecimals,
                       float value);
// 1 after normalising and rewriting the control, 0 when its text equals szText.
int jNumFieldUpdate(HWND dialog, int id, NumField* field);
float jNumFieldGetFloat(HWND dialog, int id, int bMin, float min, int bMax, float max);

// Parsing and formatting, for tests: the leading decimal number of a text (0 when none).
int numParseInt(const char* text);
float numParseFloat(const char* text);
// 1 and the number in out when the text begins with one; 0 and out untouched when it does not.
int numTakeFloat(const char* text, float* out);
// Formats the field's value into out (size bytes) as the control shows it.
void numFormat(const NumField* field, char* out, size_t size);
