// A library's failure sink (a setter taking a reporting function and a context) trapped for one
// test: every refusal reported while the trap lives, in order. The Hueway and RJR50 readers
// report this way.
#pragma once

#include <vector>

template <void (*SetSink)(void (*)(int, const char*, void*), void*)>
struct KvFailTrap {
    std::vector<int> reasons;
    KvFailTrap() { SetSink(record, this); }
    ~KvFailTrap() { SetSink(nullptr, nullptr); }
    KvFailTrap(const KvFailTrap&) = delete;
    KvFailTrap& operator=(const KvFailTrap&) = delete;
    // The reasons reported since the last call; they are forgotten.
    std::vector<int> take()
    {
        std::vector<int> r;
        r.swap(reasons);
        return r;
    }

private:
    static void record(int reason, const char*, void* self) { static_cast<KvFailTrap*>(self)->reasons.push_back(reason); }
};
