// A machine folder of a print test's own: the installed printer folder copied, its first roll
// machine (a device module's, not a Windows printer) sending its stream into a file.
#pragma once

#include <windows.h>

#include <string>

#include "jdevice.h"
#include "jdrawpdev.h"
#include "kvtest.h"

struct RollFolder {
    std::string folder, port;
    HMCNDIR dir = NULL;
    int index = -1;
    MachineRecord machine = {};
    RollFolder() = default;
    RollFolder(const RollFolder&) = delete;
    RollFolder& operator=(const RollFolder&) = delete;
    // The folder name below the test's temporary folder.
    bool setUp(const char* name) { return setUpAt(kvNarrow(kvTempDir()) + "\\" + name); }
    bool setUpAt(const std::string& path)
    {
        folder = path;
        CreateDirectoryA(folder.c_str(), NULL);
        kvCopyTree(kvDistPath(L"printer"), std::wstring(folder.begin(), folder.end()));
        port = folder + "\\out.prn";
        jPdevSetMcnFolder(folder.c_str());
        dir = jdxPdevMcnOpenDir(folder.c_str(), 7);
        if (!dir)
            return false;
        for (int i = 0; i < jdxPdevMcnGetNum(dir) && index < 0; ++i)
            if (!jPdeviceIsWinPrinter(jdxPdevMcnGetMcnInfo(dir, i)))
                index = i;
        if (index < 0)
            return false;
        machine = *jdxPdevMcnGetMcnInfo(dir, index);
        return setPort(port);
    }
    // The port is the machine's stored setting, as its set-up dialog leaves it.
    bool setPort(const std::string& path)
    {
        MachineRecord m = machine;
        if (!jPdeviceLoadMachine(&m) && !jPdeviceOpenMachine(&m))
            return false;
        typedef int (*SetPortFn)(MachineRecord*, const char*, const char*);
        auto set = kvProc<SetPortFn>(GetModuleHandleW(L"RJR50.dll"), "jPrintSetPort");
        bool ok = set && set(&m, "", path.c_str()) && jPdeviceSaveMachine(&m);
        jPdeviceCloseMachine(&m);
        return ok;
    }
    ~RollFolder()
    {
        if (dir)
            jdxPdevMcnClose(dir);
    }
};
