// The main environment file's text (KVFRONT.env): a table of key = value settings read over a
// buffer of lines and formatted whole. No windows and no frame here: the frame copies its
// settings into EnvFileData and back (app/envfile.cpp), which also reads and writes the file.
#pragma once

#include <windows.h>

#include <stddef.h>

#include "envline.h"
#include "envsettings.h"
#include "listrecs.h"

// ---- the field table ----------------------------------------------------------------------
enum EnvKind : int {
    ENVK_COMMENT = 0,  // a line written as it stands, never read
    ENVK_TEXT,         // char[nSize], copied to nSize - 1 bytes at a character boundary
    ENVK_INT,          // int
    ENVK_FLOAT,        // float, written with two decimals
    ENVK_SPECIAL,      // handled by the caller (lists, recent files, face colour)
};

// One line of the file. Numbers outside [dMin, dMax] take dDefault, or keep the value the
// field holds when bKeep is set (a settings file is outside input: an interface mode of 7
// must not leave the frame without a menu, a paper of 0 mm must not reach the preview).
struct EnvField {
    const char* pszKey;    // key as matched (NULL for a comment)
    const char* pszLead;   // what the writer puts before the value ("PRNNAME     = ")
    int nKind;
    unsigned nOffset;      // into the target record
    unsigned nSize;        // text fields: bytes of the field
    double dMin;
    double dMax;
    double dDefault;
    int bKeep;
};

// Index of the first field whose key the line matches, -1 for none; *valueAt gets the
// index of the value text in the line.
int envFindField(const EnvField* table, int count, const char* line, int* valueAt);
// Stores the value text into the field of record (texts bounded, numbers range-checked).
// 0 for a comment or special field or NULL arguments, else 1.
int envApplyValue(const EnvField* field, void* record, const char* value);
// Formats the whole line of a field (lead + value) into out; 0 when it does not fit or the
// field is special.
int envFormatLine(const EnvField* field, const void* record, char* out, size_t size);

// ---- a text being built for writing ----------------------------------------------------------
// Lines joined with CR LF, held in one growing block; a failed growth marks it failed.
struct EnvText {
    char* pData;
    size_t nSize;
    size_t nCap;
    int bFailed;
};
void envTextInit(EnvText* text);
void envTextFree(EnvText* text);
// Appends the line and CR LF; 0 when memory runs out (the text is then marked failed).
int envTextLine(EnvText* text, const char* line);

// Iterates the lines of a buffer (CR LF, LF or CR ends a line). Each line is handed out
// without its end, cut to lineSize - 1 bytes at a character boundary; the rest of an
// over-long line is consumed with it. 1 while a line came, 0 at the end.
struct EnvLineReader {
    const char* pData;
    size_t nSize;
    size_t nPos;
};
void envLinesInit(EnvLineReader* reader, const char* data, size_t size);
int envLinesNext(EnvLineReader* reader, char* line, size_t lineSize);

// ---- the environment file's contents ---------------------------------------------------------
enum : int {
    kEnvRecentMax = 5,
    kEnvRecentPath = 260,
};

// Everything the file holds, gathered from and handed back to the frame record. The two
// source lists and the placement list are the frame's own (not owned here).
struct EnvFileData {
    EnvSettings env;
    int nUiMode;
    int nSideMode;                 // side1.nMode: 0 with the advanced mode, else 2
    int nMdiStyle;
    int nRibbonA;
    int nRibbonB;
    HMTBUF hSources;               // FolderItem list of SOSLIST
    HMTBUF hSourcesInlay;          // FolderItem list of SOSLIST_IIL
    HMTBUF hToolWins;              // ToolWinDesc list, written as SWPINFO
    int bSourcesRead;              // the first SOSLIST line of a read empties its list
    int bSourcesInlayRead;
    int nRecent;
    char szRecent[kEnvRecentMax][kEnvRecentPath];
    COLORREF crFace;               // written: the system's button face; read: the file's
    int bFaceRead;
};

// The table of the file's lines, in the order the writer puts them.
const EnvField* jEnvTable(int* count);
// Reads the lines of a buffer into data (keys it lacks leave their field as it was).
int jEnvParse(const char* text, size_t size, EnvFileData* data);
// The file's text as it is written; 0 when memory runs out.
int jEnvFormat(const EnvFileData* data, EnvText* out);

