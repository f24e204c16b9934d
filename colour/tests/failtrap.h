// The library's failure sink, trapped for one test: every refusal a reader reports while the
// trap lives, in order.
#pragma once

#include <vector>

#include "hueway.h"

struct HwFailTrap {
    std::vector<int> reasons;
    HwFailTrap() { jHuewaySetFailureSink(record, this); }
    ~HwFailTrap() { jHuewaySetFailureSink(nullptr, nullptr); }
    HwFailTrap(const HwFailTrap&) = delete;
    HwFailTrap& operator=(const HwFailTrap&) = delete;
    // The reasons reported since the last call, and forgets them.
    std::vector<int> take()
    {
        std::vector<int> r;
        r.swap(reasons);
        return r;
    }

private:
    static void record(int reason, const char*, void* self) { static_cast<HwFailTrap*>(self)->reasons.push_back(reason); }
};
