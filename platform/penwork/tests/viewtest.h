// A host window around a real view, recording what the view tells it.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "jbase.h"
#include "jpenwork.h"

struct HostEvent {
    UINT msg;
    WPARAM wp;
    std::vector<float> f;  // float payload, where the notification carries one
    DropNotify drop;
    HWND relayTarget;
    DWORD relayValue;
};

struct Host {
    HWND hWnd = NULL;
    HWND hView = NULL;
    std::vector<HostEvent> events;
    int nTextInfoAsks = 0;
    TextInfo textInfo;  // what the host answers to JM_DOC_GETTEXTINFO
};

Host& host();
HGDB gdbOf(HWND view);

// A view 800 x 600 (client) at 2 pixels per mm, origin 0, 0: pixel x = 2 * mm, y = 600 - 2 * mm.
class ViewTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    HWND view() const { return host().hView; }
    HGDB gdb() const { return gdbOf(host().hView); }
    LRESULT send(UINT msg, WPARAM wp = 0, LPARAM lp = 0) { return SendMessageA(view(), msg, wp, lp); }
    static int px(float mm) { return static_cast<int>(mm * 2.0f + 0.5f); }
    static int py(float mm) { return 600 - static_cast<int>(mm * 2.0f + 0.5f); }

    // Mouse as the user's hand sends it: posted, then the queue runs.
    void post(UINT msg, WPARAM keys, int x, int y);
    void pump();
    void drag(int x0, int y0, int x1, int y1, WPARAM keys = 0, int steps = 4);
    void click(int x, int y, WPARAM keys = 0);
    void typeBytes(const char* bytes);

    int addRect(float x0, float y0, float x1, float y1);
    int objectCount();
    std::vector<int> selected();
    MinMax frame(int id);
    int eventCount(UINT msg);
    const HostEvent* lastEvent(UINT msg);
};
