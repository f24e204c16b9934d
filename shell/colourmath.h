// Colour-model conversions for the colour charts (HLS in doubles, HSV in integers) and a small
// 3x3 matrix kit for placing chart cells. Points are row vectors: (x, y, 1) x M.
#pragma once

int jColorRgbToHls(double r, double g, double b, double* h, double* l, double* s);
int jColorHlsToRgb(double* r, double* g, double* b, double h, double l, double s);
// Colour word R | G << 8 | B << 16; hue 0-359, saturation and value 0-100.
int jColorRgbToHsvInt(unsigned long rgb, int* h, int* s, int* v);
int jColorHsvToRgbInt(unsigned long* rgb, int h, int s, int v);

// Nine doubles, row by row.
double* jMtxIdentity(double* m);
double* jMtxMultiply(double* m, const double* n);
double* jMtxTranslate(double* m, double tx, double ty);
// flag 0 mirrors left-right, any other value top-bottom.
double* jMtxMirror(double* m, int flag);
int jMtxMapPoint(const double* m, float x, float y, float* ox, float* oy);
