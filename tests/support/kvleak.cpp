// Leak check of every test program (kv_add_test; NOLEAKCHECK turns it off): the counted
// allocator's live blocks and bytes must be back where they were when the case started. A case
// that leaves blocks fails with the difference, so a leak shows at the case that made it rather
// than somewhere later. A program whose cases share what their suite set up (one frame window
// for a whole suite, documents one case leaves for the next) is built with KV_LEAK_BY_SUITE
// (kv_add_test ... LEAKCHECK_SUITES reason): the balance is taken over each whole suite, its
// set-up and tear-down included.
#include <windows.h>

#include <gtest/gtest.h>

#include "jbase.h"

namespace {

class LeakCheck : public testing::EmptyTestEventListener {
    int count_ = 0;
    size_t bytes_ = 0;

    void begin()
    {
        count_ = jMemLiveCount();
        bytes_ = jMemLiveBytes();
    }
    void end(const char* what)
    {
        const int count = jMemLiveCount();
        const size_t bytes = jMemLiveBytes();
        if (count != count_ || bytes != bytes_)
            ADD_FAILURE() << "the " << what << " left " << (count - count_) << " block(s) of the counted allocator and "
                          << static_cast<long long>(bytes) - static_cast<long long>(bytes_)
                          << " byte(s) live (before: " << count_ << " blocks, " << bytes_ << " bytes)";
    }

#ifdef KV_LEAK_BY_SUITE
    void OnTestSuiteStart(const testing::TestSuite&) override { begin(); }
    // A failure added after the suite's last case is reported as the program's.
    void OnTestSuiteEnd(const testing::TestSuite& suite) override
    {
        if (suite.skipped_test_count() < suite.test_to_run_count())
            end("suite");
    }
#else
    void OnTestStart(const testing::TestInfo&) override { begin(); }
    // End events run in reverse order of the listeners, so this comes before the result
    // printer and a failure added here is reported with the case.
    void OnTestEnd(const testing::TestInfo& info) override
    {
        if (!info.result()->Skipped())
            end("case");
    }
#endif
};

struct Install {
    Install() { testing::UnitTest::GetInstance()->listeners().Append(new LeakCheck); }
} g_install;

}  // namespace
