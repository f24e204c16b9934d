// Hueway: the colour engine. Records and exported functions.
// Every export is a plain cdecl function with an undecorated name (Hueway.def).
#pragma once

#include <windows.h>

#include <stddef.h>
#include <stdint.h>

#include "kvapi.h"
#include "pfsettings.h"

// Four-character signatures as 32-bit numbers, first character in the high byte.
#define HW_SIG(a, b, c, d)                                                                                             \
    (((uint32_t)(uint8_t)(a) << 24) | ((uint32_t)(uint8_t)(b) << 16) | ((uint32_t)(uint8_t)(c) << 8) |                 \
        (uint32_t)(uint8_t)(d))

// ---- ICC profile object ------------------------------------------------

// The 128-byte profile header in host byte order.
struct IccHeader {
    uint32_t dwSize;
    uint32_t dwCmm;
    uint32_t dwVersion;
    uint32_t dwClass;
    uint32_t dwColorSpace;
    uint32_t dwPcs;
    uint16_t wDate[6];  // year, month, day, hour, minute, second
    uint32_t dwMagic;   // "acsp"
    uint32_t dwPlatform;
    uint32_t dwFlags;
    uint32_t dwManufacturer;
    uint32_t dwModel;
    uint32_t dwAttributes[2];
    uint32_t dwIntent;
    int32_t illuminant[3];  // s15Fixed16 X, Y, Z
    uint32_t dwCreator;
    uint8_t reserved[44];
};

struct IccTagEntry {
    uint32_t sig;
    uint32_t offset;
    uint32_t size;
    void* pData;  // in-memory form, owned by the profile; NULL while not loaded
};

struct IccProfile {
    char szPath[260];
    IccHeader header;
    int bSwapped;
    int nTagCount;
    IccTagEntry* pTags;
};

// One expanded table position: input channels 0-3, output channels 0-3.
struct IccLutEntry {
    int in[4];
    int out[4];
};

// lut8 ("mft1") / lut16 ("mft2") tag; the tables follow the head in the same block.
struct IccLut {
    int nIn;
    int nOut;
    int nGrid;
    float matrix[9];
    uint8_t nPrecision;  // 1 = 8-bit tables, 2 = 16-bit tables
    int nInEntries;
    int nOutEntries;
    void* pInTables;
    void* pClut;
    void* pOutTables;
    IccLutEntry* pExpanded;  // NULL until jIccLutSetup
};

struct IccCurve {
    int count;
    uint16_t entries[1];  // count entries (block sized for them)
};

struct IccXYZ {
    float X, Y, Z;
};

// ---- colour links --------------------------------------------------------

struct LinkProfile {
    char szName[64];
    char szPath[260];
    int nInputs;
    int nGrid;
    char szComment[500];
    uint8_t curve[8][65];
    uint8_t ctrl[8][65];
    uint16_t* pGrid;  // nGrid^nInputs points of four outputs, first input slowest
};

// ---- colour-management settings -----------------------------------------

struct CmsSettings {
    char szCorrection[260];
    char szTarget[260];
    char szPrinter[260];
    char szKCorrection[260];
    char szOutput[260];
    int nIntent;
    int nSeparation;
    int nPaperMode;
    int nPaperC;
    int nPaperM;
    int nPaperY;
    int nPaperK;
    int nAttenuation;
};

// ---- tone curves ---------------------------------------------------------

struct ToneCurve {
    char szTitle[64];
    char szPath[260];
    int nCurves;
    short* pItems;  // per curve 512 shorts: 256 control flags, then 256 values
};

struct DccSettings {
    int nDpiX;
    int nDpiY;
    int nTotalInk;
    int nLcLm;
    ToneCurve* pCurves;
};

// ---- calibration curves --------------------------------------------------------

#define HW_CALIB_MAXCHANNELS 16
#define HW_CALIB_MAXPOINTS 256

// One measured channel: its name, the colour the editor draws it in (PackedRgb) and its
// points (input, output), kept in ascending input order without equal inputs.
struct CalibChannel {
    char szName[32];
    uint32_t lrgb;
    int nPoints;
    float pt[HW_CALIB_MAXPOINTS][2];
};

// A set of one to sixteen channels (one flat block; released with jPFCalibReleaseCurve).
// The block always holds sixteen channel slots; nChannels of them are in use.
struct CalibCurve {
    char szTitle[128];
    char szDesc[128];
    char szPath[260];
    int nChannels;  // 1-16
    int nRange;     // inputs 0 to nRange
    int nLimit;     // outputs 0 to nLimit
    int nCType;     // 1 smooth, otherwise linear
    char szFormatX[8];
    char szFormatY[8];
    CalibChannel ch[HW_CALIB_MAXCHANNELS];
};

// ---- frame (value scaling, shared release) ---------------------------------
KVAPI int Value255to100(int v);
KVAPI int Value100to255(int v);
KVAPI int jPFCalibReleaseCurve(void* record);
KVAPI int jPFCmykReleaseCmykLut(void* record);
KVAPI int jPFCmykReleaseProfile(void* record);
KVAPI int jPFDevsReleaseProfile(void* record);
KVAPI int jPFRgbReleaseRgbLut(void* record);

// ---- ICC profile object and reader ----------------------------------------
KVAPI IccProfile* jIccCreate(unsigned flags);
KVAPI int jIccRelease(IccProfile* icc);
KVAPI int jIccBindTag(IccProfile* icc, uint32_t sig, void* data);
KVAPI int jIccUnbindTag(IccProfile* icc, uint32_t sig);
KVAPI IccProfile* jIccLoadHeader(const char* path);
KVAPI void* jIccLoadTag(IccProfile* icc, uint32_t sig);
KVAPI int jIccLutSetup(IccLut* lut);
KVAPI int jIccLutClose(IccLut* lut);
KVAPI int jIccLutColor16(IccLut* lut, int* v);
KVAPI int jIccLutColor(IccLut* lut, int* v);
KVAPI void jIccTrcColor(IccCurve* curve, int* v);
KVAPI void jIccXYZtoLab(double* v, const double* white);
KVAPI void jIccLabtoXYZ(double* v, const double* white);
KVAPI void jIccLabEncode(double* v, int type);
KVAPI void jIccLabDecode(double* v, int type);
KVAPI void jIccXYZEncode(double* v, int type);
KVAPI void jIccXYZDecode(double* v, int type);
KVAPI uint32_t jPFCmykIccRevLong(uint32_t v);
KVAPI uint16_t jPFCmykIccRevShort(uint16_t v);

// ---- ICC writers ---------------------------------------------------------------
KVAPI int jIccSaveProfile(IccProfile* icc, const char* path);
KVAPI int jIccSaveDeviceProfile(IccProfile* icc, const char* path);
KVAPI int jIccSaveLinkProfile(IccProfile* icc, const char* path);

// ---- colour links ----------------------------------------------------------------
KVAPI LinkProfile* jHuewayCreateProfile(int nInputs, int nGrid);
KVAPI int jHuewayReleaseProfile(LinkProfile* link);
KVAPI void jHuewayCOLtoCMYK16(LinkProfile* link, int* v);
KVAPI void jHuewayCOLtoCMYK16_3(LinkProfile* link, int* v);

// ---- link builders ------------------------------------------------------------------
KVAPI LinkProfile* jHuewayCombineCmykProfile(CmsSettings* cms);
KVAPI LinkProfile* jHuewayCombineRgbProfile(CmsSettings* cms);
KVAPI LinkProfile* jHuewayCombineIcmRgbProfile(CmsSettings* cms);
KVAPI LinkProfile* jHuewayCombineIcmCmykProfile(CmsSettings* cms);

// ---- refusals of the readers -------------------------------------------------------------
// Every reader of the library (ICC profiles, lookup tables, correction tables, tone-curve and
// calibration files) reports each refusal once, with its reason, to one sink the caller can
// set: a log, or a test that asserts which check caught a file. No sink: nothing is reported.

enum HwFailure {
    HWF_FILE_OPEN = 1,    // the file cannot be opened
    HWF_FILE_READ,        // a read came up short
    HWF_FILE_SIZE,        // larger than any file of its kind
    HWF_MEMORY,           // memory ran out
    HWF_ICC_SHORT,        // shorter than a profile header and its tag count
    HWF_ICC_TAG_COUNT,    // the tag table does not fit into the file
    HWF_ICC_TAG_BOUNDS,   // a tag's data run past the end of the file
    HWF_ICC_TAG_TWICE,    // a signature listed twice
    HWF_ICC_TAG_OVERLAP,  // tag data in the header, in the table or in another tag
    HWF_ICC_TAG_TYPE,     // a tag of another type than its signature needs
    HWF_ICC_TAG_BODY,     // a tag that does not hold what it claims
    HWF_ICC_LUT_SHAPE,    // a lookup table whose channels, grid or entries cannot be evaluated
    HWF_TABLE_NO_DATA,    // a lookup table that is neither text after "#begindata" nor raw
    HWF_TABLE_SIZE,       // a raw table file of another size than its kind
    HWF_TABLE_LINE,       // a node line cut, or of another count of numbers than a node
    HWF_TABLE_NODE,       // a node input outside 0-255
    HWF_CALIB_SIZE,       // channels or range of a calibration file outside what a set holds
};

// reason: an HwFailure; text: the reason in English words; context: as set.
typedef void (*HwFailureSink)(int reason, const char* text, void* context);
// Sets the process's sink (NULL: none). The sink may be called from any thread that reads.
KVAPI void jHuewaySetFailureSink(HwFailureSink sink, void* context);

// ---- simple conversions ---------------------------------------------------------------
KVAPI int jColorSetupProfile(const char* rgbProfile, const char* cmykProfile, int intent);
KVAPI int jColorEndProfile(void);
KVAPI unsigned jColorRGBtoCMYK(int r, int g, int b);
KVAPI unsigned jColorCMYKtoRGB(int c, int m, int y, int k);
KVAPI int jColorRGBtoGRAY(int r, int g, int b);
KVAPI int jColorCMYKtoGRAY(int c, int m, int y, int k);
// jColorCMYKtoGRAY of count colours: cmyk holds C, M, Y, K bytes a colour, grey gets one ink level
// (0-255) a colour. 0 for a negative count or a missing buffer.
KVAPI int jColorCMYKtoGRAYLine(const unsigned char* cmyk, int count, unsigned char* grey);

// ---- profile selection ------------------------------------------------------------------
KVAPI int jColorProfileSelectDlg(HWND parent, PfSettings* pf);
KVAPI int jColorLoadIccFileList(char* buffer, int max, const char* space);

// ---- calibration curves -------------------------------------------------------------------
KVAPI CalibCurve* jPFCalibCreateCurve(int channels, int range, int limit);
KVAPI int jPFCalibInitCurve(CalibCurve* cc);
KVAPI CalibCurve* jPFCalibLoadCurve(const char* path);
KVAPI int jPFCalibSaveCurve(CalibCurve* cc, const char* path);
KVAPI int jPFCalibGetCurveInfo(CalibCurve* cc, int* channels, int* range, int* limit);
KVAPI float jPFCalibGetToneValue(CalibCurve* cc, int channel, float input);
KVAPI int jPFCalibSetToneValue(CalibCurve* cc, int channel, float input, float output);
KVAPI int jPFCalibDeleteToneValue(CalibCurve* cc, int channel, float input);
KVAPI int jPFCalibSetTitle(CalibCurve* cc, const char* title, const char* desc);
KVAPI int jPFCalibSetToneName(CalibCurve* cc, int channel, const char* name, uint32_t colour);
KVAPI void jPFCalibEditCurveDlg(HWND parent, CalibCurve* cc);

// ---- CMYK colour picker --------------------------------------------------------------------
KVAPI uint32_t jColorPickDlg(HWND parent, uint32_t value);

// ---- colour-management settings ----------------------------------------------------------
KVAPI int jCmsInitCms(CmsSettings* cms);

// ---- tone curves -------------------------------------------------------------------------
KVAPI ToneCurve* jPFToneCreateToneCurve(int curves);
KVAPI int jPFToneReleaseToneCurve(ToneCurve* tc);
KVAPI int jPFToneInitToneCurve(ToneCurve* tc);
KVAPI int jPFToneEncodeToneCurve(ToneCurve* tc, int mode, int max);
KVAPI int jPFToneGetSplineTone(const int (*points)[2], int count, int x);
KVAPI int jPFToneGetLinerTone(const int (*points)[2], int count, int x);
KVAPI int jPFToneLoadBkcCurve(ToneCurve* tc, const char* path);
KVAPI int jPFToneSaveBkcCurve(ToneCurve* tc, const char* path);
KVAPI int jPFToneLoadDccCurve(ToneCurve* tc, const char* path);
KVAPI int jPFToneLoadDcc(DccSettings* dcc, const char* path);
KVAPI int jPFToneSaveDcc(DccSettings* dcc, const char* path);
KVAPI int jPFToneLoadCmykToneCurve(ToneCurve* tc, const char* path);
KVAPI int jPFToneSaveCmykToneCurve(ToneCurve* tc, const char* path);
KVAPI int jPFToneCMYKtoCMYK(ToneCurve* tc, int* v);
KVAPI int jPFToneRGBtoCMYK16(ToneCurve* tc, const uint8_t* rgb, int* out);

#if defined(__cplusplus) && defined(_WIN32)
// The record layouts are shared with the callers byte for byte (i686; the native fuzzing build
// of the parsers has other pointer sizes).
static_assert(sizeof(IccHeader) == 128, "ICC header");
static_assert(offsetof(IccHeader, wDate) == 24 && offsetof(IccHeader, dwMagic) == 36, "ICC header");
static_assert(offsetof(IccHeader, dwIntent) == 64 && offsetof(IccHeader, illuminant) == 68, "ICC header");
static_assert(offsetof(IccHeader, dwCreator) == 80, "ICC header");
static_assert(offsetof(IccProfile, header) == 260 && offsetof(IccProfile, bSwapped) == 388, "IccProfile");
static_assert(offsetof(IccProfile, pTags) == 396, "IccProfile");
static_assert(sizeof(IccTagEntry) == 16, "IccTagEntry");
static_assert(sizeof(IccLutEntry) == 32, "expanded entry holds eight ints");
static_assert(offsetof(IccLut, matrix) == 12 && offsetof(IccLut, nPrecision) == 48, "IccLut");
static_assert(offsetof(IccLut, nInEntries) == 52 && offsetof(IccLut, pExpanded) == 72, "IccLut");
static_assert(offsetof(IccCurve, entries) == 4, "IccCurve");
static_assert(offsetof(LinkProfile, nInputs) == 324 && offsetof(LinkProfile, szComment) == 332, "LinkProfile");
static_assert(offsetof(LinkProfile, curve) == 832 && offsetof(LinkProfile, ctrl) == 1352, "LinkProfile");
static_assert(offsetof(LinkProfile, pGrid) == 1872, "LinkProfile");
static_assert(offsetof(CmsSettings, nIntent) == 1300 && sizeof(CmsSettings) == 1332, "CmsSettings");
static_assert(offsetof(ToneCurve, nCurves) == 324 && offsetof(ToneCurve, pItems) == 328, "ToneCurve");
static_assert(sizeof(DccSettings) == 20, "DccSettings");
static_assert(sizeof(CalibChannel) == 2088 && offsetof(CalibChannel, nPoints) == 36, "CalibChannel");
static_assert(offsetof(CalibCurve, nChannels) == 516 && offsetof(CalibCurve, nCType) == 528, "CalibCurve");
static_assert(offsetof(CalibCurve, szFormatX) == 532 && offsetof(CalibCurve, ch) == 548, "CalibCurve");
static_assert(sizeof(CalibCurve) == 548 + 16 * 2088, "CalibCurve");
#endif

// ---- CMYK correction profiles, lookup tables, printer device profiles -----------------

// Correction profile: input curves 0-3 and output curves 4-7 of 65 samples (sample i at
// input 4i - i/64), then a 33-point CMYK grid, [C][M][Y][K] with K fastest (node n at
// 8n - n/32), each cell C<<24 | M<<16 | Y<<8 | K.
struct CmykProfile {
    char szName[64];
    char szPath[260];
    char szComment[500];
    uint8_t curve[8][65];
    uint8_t ctrl[8][65];
    uint32_t grid[33][33][33][33];
};

// 17-point CMYK to CMYK table (node n at 16n - n/16), cells C<<24 | M<<16 | Y<<8 | K.
struct CmykLut {
    uint32_t cell[17][17][17][17];
};

// 17-point RGB to RGB table, cells R | G<<8 | B<<16.
struct RgbLut {
    uint32_t cell[17][17][17];
};

// A CMYK printer's measured behaviour, written as an ICC output profile.
struct DeviceProfile {
    char szName[64];
    char szPath[260];
    char szComment[500];
    float fWhiteX, fWhiteY, fWhiteZ;
    uint32_t a2b[9][9][9][9];    // CMYK to 8-bit Lab: L | a<<8 | b<<16
    uint32_t b2a0[17][17][17];   // Lab to CMYK, perceptual
    uint32_t b2a1[17][17][17];   // Lab to CMYK, colorimetric
    uint8_t gamut[17][17][17];   // 0 inside the gamut
};

KVAPI CmykProfile* jPFCmykCreateProfile(void);
KVAPI int jPFCmykInitProfile(CmykProfile* p);
KVAPI int jPFCmykLoadProfile(CmykProfile* p, const char* path);
KVAPI int jPFCmykLoadLutable(CmykProfile* p, const char* path);
KVAPI int jPFCmykLoadLutableAmatch(CmykProfile* p, const char* path);
KVAPI int jPFCmykSaveProfile(CmykProfile* p, const char* path);
KVAPI CmykProfile* jPFCmykCombineProfile(CmsSettings* cms);
KVAPI CmykProfile* jPFCmykCombineIccProfile(CmsSettings* cms);
KVAPI void jPFCmykCMYKtoCMYK16(CmykProfile* p, int* v);

KVAPI CmykLut* jPFCmykCreateCmykLut(void);
KVAPI int jPFCmykInitCmykLut(CmykLut* lut);
KVAPI int jPFCmykLoadCmykLut(CmykLut* lut, const char* path);
KVAPI int jPFCmykSaveCmykLut(CmykLut* lut, const char* path);
KVAPI void jPFCmykLutCMYKtoCMYK16(CmykLut* lut, int* v);
KVAPI RgbLut* jPFRgbCreateRgbLut(void);
KVAPI int jPFRgbInitRgbLut(RgbLut* lut);
KVAPI int jPFRgbLoadRgbLut(RgbLut* lut, const char* path);
KVAPI int jPFRgbSaveRgbLut(RgbLut* lut, const char* path);
KVAPI void jPFRgbRGBtoRGB16(RgbLut* lut, int* v);

KVAPI DeviceProfile* jPFDevsCreateProfile(void);
KVAPI int jPFDevsInitProfile(DeviceProfile* p);
KVAPI int jPFDevsSaveProfile(DeviceProfile* p, const char* path);

// Dialogs. The path buffers hold 260 characters: a file to open, or a folder ending in "\";
// they receive the path of the file last saved. Results 1 (OK or created) or 0.
KVAPI int jCmsDeviceLinkDlg(HWND parent, CmsSettings* cms);
// The device-link dialog's procedure, exported under the decorated name
// "_jCmsDeviceLinkDlgProc@16" for callers that run CMSLINKDLG themselves (lParam of
// WM_INITDIALOG: the record to edit); they find it with GetProcAddress by that name.
typedef INT_PTR(WINAPI* HwLinkDlgProc)(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
KVAPI int jPFCmykProfileDlg(HWND parent, char* path);
KVAPI int jPFToneBkcCurveDlg(HWND parent, char* path);
KVAPI int jPFToneDccDlg(HWND parent, char* path);
KVAPI int jPFToneCmykToneCurveDlg(HWND parent, char* path);

#ifdef __cplusplus
static_assert(offsetof(CmykProfile, szComment) == 324 && offsetof(CmykProfile, curve) == 824, "CmykProfile");
static_assert(offsetof(CmykProfile, ctrl) == 1344 && offsetof(CmykProfile, grid) == 1864, "CmykProfile");
static_assert(sizeof(CmykProfile) == 1864 + 4743684, "CmykProfile: 33^4 cells of 4 bytes");
static_assert(sizeof(CmykLut) == 334084 && sizeof(RgbLut) == 19652, "lookup tables");
static_assert(offsetof(DeviceProfile, fWhiteX) == 824 && offsetof(DeviceProfile, a2b) == 836, "DeviceProfile");
static_assert(offsetof(DeviceProfile, b2a0) == 27080 && offsetof(DeviceProfile, b2a1) == 46732, "DeviceProfile");
static_assert(offsetof(DeviceProfile, gamut) == 66384 && sizeof(DeviceProfile) == 71300, "DeviceProfile");
#endif
