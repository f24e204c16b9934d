// Fixture wizard plug-ins of the tests: the record the host hands to jPI_GetRegistInfo.
#pragma once
#include <windows.h>

struct FixRegistInfo {
    char szPath[260];
    char szName[260];
    int nKind;
    HICON hIcon;
};

#define FIX_EXPORT extern "C" __declspec(dllexport)
