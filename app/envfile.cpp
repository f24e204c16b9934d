// The main environment file of the frame: its settings to and from EnvFileData, the file read
// whole and written through Base's atomic replacement.
#include <windows.h>

#include "envfile.h"

#include <stdio.h>
#include <string.h>

#include "framesteps.h"
#include "jbase.h"
#include "jtessel.h"
#include "kvapp.h"
#include "lists.h"
#include "ribbon.h"
#include "trans.h"

int jEnvDataFromFrame(const FrameInfo* fi, EnvFileData* d)
{
    if (!fi || !d || !fi->pEnv)
        return 0;
    memset(d, 0, sizeof *d);
    d->env = *fi->pEnv;
    // A session that ran another mode only for want of a tab leaves the one the settings named.
    d->nUiMode = fi->nKeptUiMode >= 0 ? fi->nKeptUiMode : fi->nUiMode;
    d->nSideMode = fi->side1.nMode;
    d->nMdiStyle = fi->nMdiStyle;
    if (fi->pRibbon) {
        d->nRibbonA = fi->pRibbon->nRibbonA;
        d->nRibbonB = fi->pRibbon->nRibbonB;
    }
    d->hSources = fi->hSources;
    d->hSourcesInlay = fi->hSourcesInlay;
    d->hToolWins = fi->hToolWins;
    for (int s = 0; s < kEnvRecentMax; ++s)
        if (jRecentFileGet(&fi->recent, s, d->szRecent[d->nRecent]))
            d->nRecent++;
    d->crFace = jAppGetFaceColor();
    return 1;
}

int jEnvDataToFrame(const EnvFileData* d, FrameInfo* fi)
{
    if (!fi || !d || !fi->pEnv)
        return 0;
    *fi->pEnv = d->env;
    fi->nUiMode = d->nUiMode;
    fi->nKeptUiMode = -1;
    fi->side1.nMode = d->nSideMode;
    fi->nMdiStyle = d->nMdiStyle;
    if (fi->pRibbon) {
        fi->pRibbon->nRibbonA = d->nRibbonA;
        fi->pRibbon->nRibbonB = d->nRibbonB;
    }
    for (int s = 0; s < d->nRecent && s < kEnvRecentMax; ++s)
        jRecentFileAppend(&fi->recent, d->szRecent[s]);
    if (d->bFaceRead)
        jAppSetFaceColor(d->crFace);
    return 1;
}

int jEnvFilePath(HINSTANCE instance, char* path, size_t size)
{
    if (!path || size < MAX_PATH)
        return 0;
    char dir[MAX_PATH];
    if (!jmtGetModuleDirectory(instance, dir))
        return 0;
    const char* name = jTransText(NULL, "IDS_FILE_MAINENV");
    if (!name || !name[0])
        name = "KVFRONT.env";
    int n = snprintf(path, size, "%s\\%s", dir, name);
    return n > 0 && (size_t)n < size ? 1 : 0;
}

int jEnvLoadFrom(const char* path, FrameInfo* fi)
{
    if (!fi || !fi->pEnv)
        return 0;
    size_t size = 0;
    // Far more than any file the writer makes; a larger file is not a settings file.
    char* text = jFilesReadWhole(path, 4u << 20, &size);
    if (!text)
        return 0;
    EnvFileData* d = static_cast<EnvFileData*>(jMemAlloc(sizeof(EnvFileData)));
    if (!d) {
        jMemFree(text);
        return 0;
    }
    jEnvDataFromFrame(fi, d);
    d->nRecent = 0;  // the file's list is appended to the (emptied) recent-file list
    jEnvParse(text, size, d);
    jEnvDataToFrame(d, fi);
    jMemFree(d);
    jMemFree(text);
    return 1;
}

int jEnvSaveTo(const char* path, const FrameInfo* fi)
{
    if (!fi || !fi->pEnv || !path)
        return 0;
    EnvFileData* d = static_cast<EnvFileData*>(jMemAlloc(sizeof(EnvFileData)));
    if (!d)
        return 0;
    jEnvDataFromFrame(fi, d);
    EnvText t;
    envTextInit(&t);
    int ok = jEnvFormat(d, &t) && jFilesWriteAtomic(path, t.pData, t.nSize);
    envTextFree(&t);
    jMemFree(d);
    return ok ? 1 : 0;
}

int jEnvLoad(HINSTANCE instance, HWND frame)
{
    FrameInfo* fi = jFrameGetInfo(frame);
    char path[MAX_PATH];
    if (!fi || !jEnvFilePath(instance, path, sizeof path))
        return 0;
    return jEnvLoadFrom(path, fi);
}

int jEnvSave(HINSTANCE instance, HWND frame)
{
    FrameInfo* fi = jFrameGetInfo(frame);
    char path[MAX_PATH];
    if (!fi || !fi->pEnv || !jEnvFilePath(instance, path, sizeof path))
        return 0;
    return jEnvSaveTo(path, fi);
}
