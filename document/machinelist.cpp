// Printer machines by name and the machine combo box.
#include "machinelist.h"

#include <string.h>

#include "frameinfo.h"
#include "jdevice.h"

int mcnNameInList(HTLN list, const char* name)
{
    if (!list || !name)
        return 0;
    int n = jmtTLN_GetNum(list);
    for (int i = 0; i < n; ++i)
        if (!strcmp(jmtTLN_PointText(list, i), name))
            return 1;
    return 0;
}

int jMcnFillCombo(HWND combo, HMCNDIR dir, HTLN excludedA, HTLN excludedB, const char* select)
{
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    int n = jdxPdevMcnGetNum(dir);
    for (int i = 0; i < n; ++i) {
        McnInfo info = {};
        info.nSize = (int)sizeof info;
        if (!jdxPdevMcnGetInfo(dir, i, &info))
            continue;
        if (mcnNameInList(excludedA, info.szName) || mcnNameInList(excludedB, info.szName))
            continue;
        LRESULT at = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(info.szName));
        if (at >= 0)
            SendMessageA(combo, CB_SETITEMDATA, (WPARAM)at, (LPARAM)i);
    }
    LRESULT found = select ? SendMessageA(combo, CB_FINDSTRINGEXACT, (WPARAM)-1, reinterpret_cast<LPARAM>(select)) : CB_ERR;
    // CB_FINDSTRINGEXACT ignores case; the choice must match exactly.
    if (found != CB_ERR) {
        char text[128] = "";
        if (SendMessageA(combo, CB_GETLBTEXTLEN, (WPARAM)found, 0) < (LRESULT)sizeof text)
            SendMessageA(combo, CB_GETLBTEXT, (WPARAM)found, reinterpret_cast<LPARAM>(text));
        if (strcmp(text, select) != 0) {
            found = CB_ERR;
            int count = (int)SendMessageA(combo, CB_GETCOUNT, 0, 0);
            for (int i = 0; i < count; ++i) {
                if (SendMessageA(combo, CB_GETLBTEXTLEN, (WPARAM)i, 0) >= (LRESULT)sizeof text)
                    continue;
                SendMessageA(combo, CB_GETLBTEXT, (WPARAM)i, reinterpret_cast<LPARAM>(text));
                if (!strcmp(text, select)) {
                    found = i;
                    break;
                }
            }
        }
    }
    if (found != CB_ERR)
        SendMessageA(combo, CB_SETCURSEL, (WPARAM)found, 0);
    else if (SendMessageA(combo, CB_GETCOUNT, 0, 0) > 0)
        SendMessageA(combo, CB_SETCURSEL, 0, 0);
    return 1;
}

MachineRecord* jMcnOpen(const char* name)
{
    static MachineRecord opened;
    if (!name || !name[0])
        return NULL;
    FrameInfo* fi = jFrameGetMainInfo();
    if (!fi)
        return NULL;
    HMCNDIR dir = jdxPdevMcnOpenDir(fi->szMcnFolder, 7);
    if (!dir)
        return NULL;
    MachineRecord* found = NULL;
    int n = jdxPdevMcnGetNum(dir);
    for (int i = 0; i < n && !found; ++i) {
        MachineRecord* m = jdxPdevMcnGetMcnInfo(dir, i);
        if (m && !strcmp(m->szName, name)) {
            opened = *m;
            found = &opened;
        }
    }
    jdxPdevMcnClose(dir);
    if (!found)
        return NULL;
    if (jPdeviceLoadMachine(found) || jPdeviceOpenMachine(found))
        return found;
    return NULL;
}

int jGdbGetPaperRect(HGDB gdb, MinMax* out)
{
    if (!out)
        return 0;
    const ViewPaper* p = jdxGDB_GetPaper(gdb);
    if (!p)
        return 0;
    return jSetMinMax(out, p->x, p->y, p->x + p->w, p->y + p->h);
}
