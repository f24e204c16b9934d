// Every command the program posts or sends to its frame reaches a row of the command table:
// an id that no row takes is dropped silently by the frame, so the step it stands for never
// runs. The list of posts is read from the sources at build time (tools/posted-commands.sh).
#include <gtest/gtest.h>

#include <windows.h>

#include "command.h"
#include "kvids.h"
#include "menus.h"

namespace {

struct Posted {
    const char* name;
    unsigned id;
    const char* file;
    int line;
};

#define KV_POSTED(name, file, line) {#name, static_cast<unsigned>(name), file, line},
constexpr Posted kPosted[] = {
#include "posted_commands.inc"
};
#undef KV_POSTED

TEST(CommandIds, EveryPostedCommandHasARow)
{
    ASSERT_GT(sizeof kPosted / sizeof kPosted[0], 0u) << "the scan found no posts at all";
    for (const Posted& p : kPosted) {
        SCOPED_TRACE(testing::Message() << p.file << ":" << p.line << " posts " << p.name << " (" << p.id << ")");
        EXPECT_NE(nullptr, cmdFindRow(p.id)) << "no command row takes this id";
    }
}

}  // namespace
