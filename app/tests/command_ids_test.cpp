// The editor's ids: every command the program posts or sends to its frame reaches a row of the
// command table or a tool window's toggle (an id that nothing takes is dropped silently by the
// frame, so the step it stands for never runs), and no two names of the id header share a value
// unless the table of intended aliases below says so. Both lists are read from the sources at
// build time (tools/posted-commands.sh, tools/id-names.sh); the values come from the header
// itself. The README's "no row" sentences are checked against the same table.
#include <gtest/gtest.h>

#include <windows.h>

#include <array>
#include <cstring>
#include <fstream>
#include <regex>
#include <string>
#include <utility>

#include "command.h"
#include "keys.h"
#include "twbase.h"
#include "kvids.h"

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
        // The tool windows' toggles are taken before the table (toolWinToggleCommand).
        EXPECT_TRUE(cmdFindRow(p.id) || jToolWinCmdToId(static_cast<int>(p.id))) << "no command row takes this id";
    }
}

// Shortcuts whose commands have no row yet (none at present). Whoever adds such a shortcut
// lists its id here; the test fails once that id has a row, so the list only shrinks.
constexpr std::array<UINT, 0> kShortcutsWaiting{};

bool waiting(UINT id)
{
    for (UINT w : kShortcutsWaiting)
        if (w == id)
            return true;
    return false;
}

// The shortcuts post their commands to the frame as well: every key with every modifier set.
TEST(CommandIds, EveryShortcutHasARow)
{
    int shortcuts = 0;
    for (UINT vk = 1; vk < 256; ++vk)
        for (unsigned mods = 0; mods < 8; ++mods) {
            const UINT id = keyCommandFor(vk, mods);
            if (!id)
                continue;
            ++shortcuts;
            if (!waiting(id)) {
                EXPECT_NE(nullptr, cmdFindRow(id)) << "key " << vk << " with modifiers " << mods << " gives " << id
                                                   << ", which no command row takes";
            }
        }
    EXPECT_GT(shortcuts, 20);
    for (UINT id : kShortcutsWaiting)
        EXPECT_EQ(nullptr, cmdFindRow(id)) << id << " has a row now: take it out of the waiting list";
}

struct Named {
    const char* name;
    unsigned value;
};

#define KV_ID(name) {#name, static_cast<unsigned>(name)},
constexpr Named kIds[] = {
#include "id_names.inc"
};
#undef KV_ID

// Names that stand for the same value on purpose; none so far.
constexpr std::array<std::pair<const char*, const char*>, 0> kAliases = {};

// Each kind of id has a space of its own: a command may share its number with a window id or
// a message code without harm, never with another command.
std::string kindOf(const char* name)
{
    for (const char* prefix : {"IDM_", "IDB_", "IDC_", "ID_", "JM_", "TN_", "CN_"})
        if (std::strncmp(name, prefix, std::strlen(prefix)) == 0)
            return prefix;
    return "";
}

bool intendedAlias(const std::string& a, const std::string& b)
{
    for (const auto& alias : kAliases)
        if ((a == alias.first && b == alias.second) || (a == alias.second && b == alias.first))
            return true;
    return false;
}

TEST(CommandIds, NoTwoNamesShareAValue)
{
    ASSERT_GT(sizeof kIds / sizeof kIds[0], 200u) << "the scan of the id header found too few names";
    for (size_t i = 0; i < sizeof kIds / sizeof kIds[0]; ++i)
        for (size_t j = i + 1; j < sizeof kIds / sizeof kIds[0]; ++j) {
            const Named& a = kIds[i];
            const Named& b = kIds[j];
            EXPECT_NE(0, std::strcmp(a.name, b.name)) << a.name << " is defined twice";
            if (a.value != b.value || kindOf(a.name) != kindOf(b.name))
                continue;
            EXPECT_TRUE(intendedAlias(a.name, b.name)) << a.name << " and " << b.name << " share " << a.value;
        }
}

TEST(CommandIds, NoRowHidesBehindARange)
{
    // The wizard and palette-file ranges are decided before the table: a row there is never
    // reached.
    for (int i = 0; i < cmdRowCount(); ++i) {
        const CmdRow* row = cmdRowAt(i);
        ASSERT_NE(nullptr, row);
        EXPECT_FALSE(row->id >= IDM_WIZARD_FIRST && row->id <= IDM_WIZARD_LAST) << row->id << " lies in the wizard range";
        EXPECT_FALSE(row->id >= IDM_PALETTEFILE_FIRST && row->id <= IDM_PALETTEFILE_LAST)
            << row->id << " lies in the palette-file range";
    }
}

// The README's sentences that say a command has no row: each command they name in brackets,
// e.g. "(40035)" or "(40430, 40437)", really has none, neither a row of the table nor a tool
// window's toggle. A command that got its row since must leave the sentence.
TEST(CommandIds, TheReadmeSaysNoRowOnlyOfCommandsWithoutOne)
{
    std::ifstream in(KV_README);
    ASSERT_TRUE(in.good()) << "cannot read " << KV_README;
    std::string line;
    int lineNo = 0;
    const std::regex group("\\((\\d{3,5}(, \\d{3,5})*)\\)");
    const std::regex number("\\d{3,5}");
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.find("no row") == std::string::npos)
            continue;
        for (std::sregex_iterator g(line.begin(), line.end(), group), end; g != end; ++g) {
            const std::string ids = (*g)[1];
            for (std::sregex_iterator n(ids.begin(), ids.end(), number); n != end; ++n) {
                const UINT id = static_cast<UINT>(std::stoul(n->str()));
                EXPECT_EQ(nullptr, cmdFindRow(id)) << "README line " << lineNo << ": " << id << " has a row";
                EXPECT_EQ(0, jToolWinCmdToId(static_cast<int>(id))) << "README line " << lineNo << ": " << id
                                                                     << " toggles a tool window";
            }
        }
    }
}

}  // namespace
