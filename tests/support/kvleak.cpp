// Leak check after every test case of the program that links this file (kv_add_test ...
// LEAKCHECK): the counted allocator's live blocks and bytes must be back where they were when
// the case started. A case that leaves blocks fails with the difference, so a leak shows at the
// case that made it rather than somewhere later.
#include <windows.h>

#include <gtest/gtest.h>

#include "jbase.h"

namespace {

class LeakCheck : public testing::EmptyTestEventListener {
    int count_ = 0;
    size_t bytes_ = 0;

    void OnTestStart(const testing::TestInfo&) override
    {
        count_ = jMemLiveCount();
        bytes_ = jMemLiveBytes();
    }
    // End events run in reverse order of the listeners, so this comes before the result
    // printer and a failure added here is reported with the case.
    void OnTestEnd(const testing::TestInfo& info) override
    {
        if (info.result()->Skipped())
            return;
        const int count = jMemLiveCount();
        const size_t bytes = jMemLiveBytes();
        if (count != count_ || bytes != bytes_)
            ADD_FAILURE() << "the case left " << (count - count_) << " block(s) of the counted allocator and "
                          << static_cast<long long>(bytes) - static_cast<long long>(bytes_)
                          << " byte(s) live (before: " << count_ << " blocks, " << bytes_ << " bytes)";
    }
};

struct Install {
    Install() { testing::UnitTest::GetInstance()->listeners().Append(new LeakCheck); }
} g_install;

}  // namespace
