// Files dropped on a document window: imported at the drop point in one step, unknown ones
// reported.
#include "docextras.h"

namespace {

using namespace docextras;

TEST_F(DocExtrasTest, DroppedFilesAreImportedAtTheDropPointInOneStepUnknownOnesReported)
{
    char tmp[MAX_PATH];
    GetTempPathA(sizeof tmp, tmp);
    std::string a = std::string(tmp) + "kvdrop_a.bmp", b = std::string(tmp) + "kvdrop_b.bmp",
                u = std::string(tmp) + "kvdrop_c.qqz";
    // One picture is wide and one tall, 40 x 20 and 20 x 40, and the third file's bytes match no
    // picture format.
    ASSERT_TRUE(kvWriteFile(std::wstring(a.begin(), a.end()), bmpBytes(40, 20)));
    ASSERT_TRUE(kvWriteFile(std::wstring(b.begin(), b.end()), bmpBytes(20, 40)));
    ASSERT_TRUE(kvWriteFile(std::wstring(u.begin(), u.end()), "not a picture"));
    HGDB gdb = jDocGetGdb(doc_);
    RECT rc;
    GetClientRect(view_, &rc);
    const ViewRecord* v = jViewGetView(gdb);
    // The y offset is counted up from the bottom edge of the client area, hence the subtraction: a
    // height of 301 gives 301 - 150 = 151 pixels, then divided by the scale.
    float px = v->fOriginX + (rc.right / 2) / v->fScaleX, py = v->fOriginY + (rc.bottom - rc.bottom / 2) / v->fScaleY;

    // The unknown file sits between the pictures, so the import has to carry on after it to reach
    // the second one.
    DropNotify dn = {view_, ID_VIEW, 0, WM_DROPFILES, makeDrop({a, u, b}, POINT{rc.right / 2, rc.bottom / 2})};
    std::vector<KvBoxSeen> boxes;
    LRESULT r = kvRunModal([&] { return static_cast<int>(SendMessageA(doc_, JM_DOC_NOTIFYDROP, 0, reinterpret_cast<LPARAM>(&dn))); },
                           [&] {
                               // If no box appears in time the list stays empty, and the size
                               // check below stops the test before boxes[0] is read.
                               if (HWND box = kvWaitDialog(0xFFFF, 8000))
                                   boxes.push_back(kvAnswerBox(box, IDOK));
                           });
    pump();
    EXPECT_EQ(1, r);
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(L"不明なﾌｧｲﾙﾀｲﾌﾟです", boxes[0].text);

    int n = 0;
    int* ids = jObjIDOpen(gdb, &n);
    // The count goes in as all ids and comes back as those kept at the front of the same array.
    n = jObjSelectByScope(gdb, n, ids, -1, 2);
    EXPECT_EQ(2, n);
    MinMax f = {};
    ASSERT_TRUE(n > 0 && jSelGetUnionFrame(gdb, n, ids, &f));
    jObjIDClose(ids);
    EXPECT_NEAR(px, (f.x0 + f.x1) / 2, 0.5f);
    EXPECT_NEAR(py, (f.y0 + f.y1) / 2, 0.5f);
    int sel = 0;
    if (int* sl = jSelCount(gdb, &sel))
        jObjIDClose(sl);
    EXPECT_EQ(2, sel);
    EXPECT_EQ("ﾌｧｲﾙｲﾝﾎﾟｰﾄ", undoLabel());
    // A single undo must leave 0 objects; separate steps per file would leave one picture behind.
    SendMessageA(view_, JM_VIEW_UNDO, 0, 0);
    n = 0;
    ids = jObjIDOpen(gdb, &n);
    n = jObjSelectByScope(gdb, n, ids, -1, 2);
    jObjIDClose(ids);
    EXPECT_EQ(0, n);  // both pictures came in one step
    DeleteFileA(a.c_str());
    DeleteFileA(b.c_str());
    DeleteFileA(u.c_str());
}

}  // namespace
