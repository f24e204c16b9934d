// Calibration-curve files (.clb): read whole and parsed by hwcalib.cpp, written whole through
// the atomic replace, both under the library's file lock.
#include <windows.h>

#include <string>

#include "hueway.h"
#include "hwcalib.h"
#include "hwint.h"
#include "jbase.h"

namespace {

// Far more than 16 channels of 256 points take; a larger file is no calibration file.
const size_t kMaxFile = 16u << 20;

}  // namespace

KVAPI CalibCurve* jPFCalibLoadCurve(const char* path)
{
    if (!path || !path[0])
        return NULL;
    HwFileLock lock;
    size_t size = 0;
    char* text = hwReadWhole(path, kMaxFile, &size, HWF_FILE_SIZE);
    if (!text)
        return NULL;
    CalibCurve* cc = hwCalibParse(text, size, path);
    jMemFree(text);
    return cc;
}

KVAPI int jPFCalibSaveCurve(CalibCurve* cc, const char* path)
{
    if (!cc)
        return 0;
    if (path && path[0])
        jStrCopyBounded(cc->szPath, sizeof cc->szPath, path);
    if (!cc->szPath[0])
        return 0;
    // 16 channels of 256 points fit well within this.
    std::string text(64 * 1024 + HW_CALIB_MAXCHANNELS * HW_CALIB_MAXPOINTS * 600, '\0');
    size_t len = hwCalibFormatFile(cc, &text[0], text.size());
    if (!len)
        return 0;
    HwFileLock lock;
    return jFilesWriteAtomic(cc->szPath, text.data(), len);
}
