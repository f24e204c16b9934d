// The main environment file (KVFRONT.env) of the frame: read once at start, written whole,
// atomically, at exit. Its text is parsed and formatted by shell/envparse.cpp.
#pragma once

#include <windows.h>

#include "envparse.h"
#include "frameinfo.h"

// Copies the frame's settings into data and back (the lists are shared, not copied).
int jEnvDataFromFrame(const FrameInfo* fi, EnvFileData* data);
int jEnvDataToFrame(const EnvFileData* data, FrameInfo* fi);
// Path of the file: the module's folder, one backslash, the text of IDS_FILE_MAINENV.
int jEnvFilePath(HINSTANCE instance, char* path, size_t size);
// The same reading and writing on a given path (for the tests and the frame).
int jEnvLoadFrom(const char* path, FrameInfo* fi);
int jEnvSaveTo(const char* path, const FrameInfo* fi);
// Read once in the frame's WM_CREATE / written whole in its WM_DESTROY; 1 when the file was
// read / written.
int jEnvLoad(HINSTANCE instance, HWND frame);
int jEnvSave(HINSTANCE instance, HWND frame);
