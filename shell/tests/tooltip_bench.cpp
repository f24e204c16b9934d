// What a dialog's tooltips cost: thirteen controls (the layout box's buttons) with one shared
// tooltip window, as jCtlAddTooltip makes them, against a tooltip window of its own per control.
#include <windows.h>

#include <commctrl.h>

#include <benchmark/benchmark.h>

#include "util.h"

namespace {

constexpr int kControls = 13;

// A tooltip window owned by the control, with its one tool.
void ownTooltip(HWND ctl, const char* text, HINSTANCE inst)
{
    HWND tip = CreateWindowExA(0, TOOLTIPS_CLASSA, NULL, TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, ctl, NULL, inst, NULL);
    TTTOOLINFOA ti = {};
    ti.cbSize = TTTOOLINFOA_V1_SIZE;
    ti.uFlags = TTF_IDISHWND | TTF_CENTERTIP | TTF_SUBCLASS;
    ti.hwnd = ctl;
    ti.uId = reinterpret_cast<UINT_PTR>(ctl);
    ti.hinst = inst;
    ti.lpszText = const_cast<char*>(text);
    SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
}

template <bool Shared>
void tooltips(benchmark::State& state)
{
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    HINSTANCE inst = GetModuleHandleA(NULL);
    for (auto _ : state) {
        HWND box = CreateWindowExA(0, "STATIC", "box", WS_POPUP, 0, 0, 200, 200, NULL, NULL, inst, NULL);
        for (int i = 0; i < kControls; ++i) {
            HWND b = CreateWindowExA(0, "BUTTON", "b", WS_CHILD | WS_VISIBLE, 10 * i, 0, 10, 10, box, NULL, inst, NULL);
            if (Shared)
                jCtlAddTooltip(b, "tip", inst);
            else
                ownTooltip(b, "tip", inst);
        }
        DestroyWindow(box);
    }
}

}  // namespace

BENCHMARK_TEMPLATE(tooltips, true)->Name("ThirteenControls/SharedTooltip")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(tooltips, false)->Name("ThirteenControls/TooltipEach")->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
