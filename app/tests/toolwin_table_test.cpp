// The tool windows' command pairs (against the frame's command and descriptor tables) and the
// tool-bar tooltips, in both interface languages; the picture bars' layouts and the main tool
// bar's button sets.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string.h>

#include "bars.h"
#include "command.h"
#include "frameinfo.h"
#include "kvapp.h"
#include "trans.h"
#include "twbase.h"

namespace {

class ToolWinTable : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        jTransOpen();
        jTransLoad(GetModuleHandleA(NULL), kTransResourceId);
        jTransSetLang(GetACP() == 932 ? 1 : 0);
    }
    static bool japanese() { return GetACP() == 932; }
};

// The command/tool-window map against the frame's other tables: every tool window of the
// built-in descriptor table but the frame's own entry has its command, both ways; and no command
// of the map has a row of the command table too, since the map takes its commands before the
// table (frameOnCommand), so such a row would never run.
TEST_F(ToolWinTable, CommandAndToolWindowPairs)
{
    EXPECT_EQ(jToolWinCmdPairCount(), 21);
    const ToolWinSeed* seeds = jFrameToolWinSeeds();
    for (int i = 0; i < kToolWinSeedCount; ++i) {
        const ToolWinSeed& s = seeds[i];
        SCOPED_TRACE(s.pszName);
        if (s.nId == ID_MAIN) {
            EXPECT_EQ(jToolWinIdToCmd(s.nId), 0) << "the frame is no tool window to toggle";
            continue;
        }
        const int cmd = jToolWinIdToCmd(s.nId);
        EXPECT_NE(cmd, 0) << s.nId << " has no command";
        EXPECT_EQ(jToolWinCmdToId(cmd), s.nId);
    }
    for (int i = 0; i < jToolWinCmdPairCount(); ++i) {
        int id = 0, cmd = 0;
        ASSERT_EQ(jToolWinCmdPair(i, &id, &cmd), 1);
        EXPECT_EQ(jToolWinIdToCmd(id), cmd);
        EXPECT_EQ(jToolWinCmdToId(cmd), id);
        EXPECT_EQ(cmdFindRow(static_cast<UINT>(cmd)), nullptr) << cmd << " is the map's, its row would never run";
    }
    EXPECT_EQ(jToolWinCmdPair(21, NULL, NULL), 0);
    EXPECT_EQ(jToolWinCmdToId(40288), 301);
    EXPECT_EQ(jToolWinIdToCmd(299), 40185);
    // Outside the pairs: the floating main bar's own command among them.
    for (int v : {0, -1, 40308, 40000, 118, 319, 40327})
        EXPECT_EQ(jToolWinCmdToId(v) + jToolWinIdToCmd(v), 0) << v;
}

TEST_F(ToolWinTable, TooltipsInTheInterfaceLanguage)
{
    EXPECT_EQ(jToolTipLabelCount(), 84);
    struct Tip {
        int cmd;
        const char* ja;
        const char* en;
    } tips[] = {
        {40097, "中央に整列", "Align to Center"}, {40094, "中央に整列", "Align to Center"},
        {138, "設定", NULL},                     {288, "設定", NULL},
        {108, "四角", NULL},                     {40450, "短冊ﾌﾟﾘﾝﾄ", NULL},
    };
    for (const Tip& t : tips) {
        NMTTDISPINFOA rec = {};
        rec.hdr.idFrom = static_cast<UINT_PTR>(t.cmd);
        rec.hdr.code = TTN_NEEDTEXTA;
        jToolTipGetText(NULL, 0, &rec.hdr);
        ASSERT_NE(rec.lpszText, nullptr) << t.cmd;
        if (japanese()) {
            EXPECT_STREQ(rec.lpszText, t.ja) << t.cmd;
        } else {
            EXPECT_STRNE(rec.lpszText, t.ja) << t.cmd << ": the English twin";
            EXPECT_STREQ(rec.lpszText, jTransText(t.ja, NULL));
            if (t.en) {
                EXPECT_STREQ(rec.lpszText, t.en);
            }
            for (const char* p = rec.lpszText; *p; ++p)
                EXPECT_LT(static_cast<unsigned char>(*p), 0x80) << t.cmd << " is English";
        }
    }
    // Every label has its English twin in the table.
    jTransSetLang(0);
    for (int cmd = 0; cmd < 41000; ++cmd) {
        const char* label = jToolTipLabel(cmd);
        if (label) {
            EXPECT_STRNE(jTransText(label, NULL), label) << cmd;
        }
    }
    jTransSetLang(japanese() ? 1 : 0);
    // Not in the table: the record is left as it was; other notifications are ignored.
    NMTTDISPINFOA none = {};
    none.hdr.idFrom = 40308;
    none.hdr.code = TTN_NEEDTEXTA;
    char keep[] = "kept";
    none.lpszText = keep;
    jToolTipGetText(NULL, 0, &none.hdr);
    EXPECT_EQ(none.lpszText, keep);
    none.hdr.idFrom = 108;
    none.hdr.code = NM_CLICK;
    jToolTipGetText(NULL, 0, &none.hdr);
    EXPECT_EQ(none.lpszText, keep);
}

TEST_F(ToolWinTable, PictureBarsAndTheirButtons)
{
    struct Bar {
        int id, cx, cy, buttons, seps;
    } bars[] = {{349, 168, 24, 7, 0}, {346, 352, 24, 16, 2}, {299, 352, 24, 16, 2}, {298, 426, 54, 44, 12}};
    for (const Bar& b : bars) {
        const PicBarLayout* l = jPicBarLayout(b.id);
        ASSERT_NE(l, nullptr) << b.id;
        EXPECT_EQ(l->cx, b.cx);
        EXPECT_EQ(l->cy, b.cy);
        EXPECT_EQ(l->nButtons, b.buttons);
        int seps = 0, frames = 0;
        for (int n = 0; n < l->nButtons; ++n) {
            int frame = 0, cmd = 0;
            ASSERT_EQ(jPicBarButton(b.id, n, &frame, &cmd), 1);
            if (frame < 0) {
                ++seps;
            } else {
                EXPECT_EQ(frame, frames) << "frames in button order";
                EXPECT_NE(jToolTipLabel(cmd), nullptr) << cmd << " has a tooltip";
                ++frames;
            }
        }
        EXPECT_EQ(seps, b.seps) << b.id;
        EXPECT_EQ(frames, l->nFrames) << b.id;
        EXPECT_EQ(jPicBarButton(b.id, l->nButtons, NULL, NULL), 0);
    }
    EXPECT_EQ(jPicBarLayout(300), nullptr);
    // The main tool bar's set by view mode first, then by interface mode.
    EXPECT_EQ(jTbMainSet(0, 0), 1);
    EXPECT_EQ(jTbMainSet(1, 0), 2);
    EXPECT_EQ(jTbMainSet(2, 0), 3);
    EXPECT_EQ(jTbMainSet(0, 1), 4);
    EXPECT_EQ(jTbMainSet(2, 2), 5);
    EXPECT_STREQ(jSideTabTip(2), "取り込み");
    EXPECT_EQ(jSideTabTip(3), nullptr);
}

}  // namespace
