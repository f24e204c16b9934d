// The image inlay window: pictures dropped into a template's frames, and its templates.
#include <algorithm>
#include <atomic>

#include "docextras.h"

namespace {

using namespace docextras;

// ---- image inlay ----------------------------------------------------------------------------

// A picture frame of a template: a shape of fill kind 2 over the rectangle with a small image
// inside it, grouped. extra adds a text-less third child (no frame then).
HBOX addInlayFrame(HGDB gdb, MinMax r, bool extra = false)
{
    DrawVect* v = jdxVectOpen(64);
    jVectRect(v, r.x0, r.y0, r.x1, r.y1);
    v->fill.dwKind = 2;
    HBOX shape = jdxGDB_VectRegist(gdb, v, NULL, 7);
    int img = addImage(gdb, 2, 2, [](int, int) { return Rgba{0, 0, 255, 255}; });
    jEditMove(gdb, img, r.x0 + 1.0f - 10.0f, r.y0 + 1.0f - 10.0f);
    HBOXS list = jBoxsOpen();
    jBoxsAddBox(list, shape);
    jBoxsAddBox(list, jObjGetBox(gdb, img));
    if (extra) {
        DrawVect* w = jdxVectOpen(64);
        jVectRect(w, r.x0 + 2, r.y0 + 2, r.x0 + 4, r.y0 + 4);
        jBoxsAddBox(list, jdxGDB_VectRegist(gdb, w, NULL, 7));
    }
    HBOX group = jdxGDB_BoxsBuiltGroup(gdb, list);
    jBoxsClose(list);
    jObjDownFlg(gdb, -1, 0x18);
    return group;
}

struct InlayDrop {
    LRESULT result = 0;
    std::vector<std::wstring> boxes;
    bool asked = false;
};

// Files dropped on the single window at the point (mm); the rotation question answered with
// the radio button (0: Cancel), and every message box that comes until the drop is done
// answered with OK and kept.
InlayDrop dropOnInlay(HWND frame, HWND doc, const std::vector<std::string>& files, float x, float y, int radio)
{
    HWND view = jDocGetView(doc);
    const ViewRecord* v = jViewGetView(jDocGetGdb(doc));
    RECT rc;
    GetClientRect(view, &rc);
    POINT at = {static_cast<LONG>((x - v->fOriginX) * v->fScaleX), static_cast<LONG>(rc.bottom - (y - v->fOriginY) * v->fScaleY)};
    DropNotify dn = {doc, ID_SINGLEDOC, 0, WM_DROPFILES, makeDrop(files, at)};
    InlayDrop out;
    std::atomic<bool> finished(false);
    out.result = kvRunModal(
        [&] {
            const int r = jImgInlayDrop(frame, 0, &dn);
            finished = true;
            return r;
        },
        [&] {
            std::vector<HWND> seen;  // a dialog answered may still be there a moment
            for (int waited = 0; !finished && waited < 10000; waited += 20) {
                HWND dlg = kvFindDialog(IDC_RO_LEFT);
                if (!dlg)
                    dlg = kvFindDialog(0xFFFF);
                if (!dlg || std::find(seen.begin(), seen.end(), dlg) != seen.end()) {
                    Sleep(20);
                    continue;
                }
                seen.push_back(dlg);
                if (!GetDlgItem(dlg, IDC_RO_LEFT)) {
                    out.boxes.push_back(kvAnswerBox(dlg, IDOK).text);
                    continue;
                }
                out.asked = true;
                if (!radio)
                    return;  // left to be cancelled
                kvClick(dlg, radio);
                kvClick(dlg, IDOK);
            }
        });
    pump();
    return out;
}

std::string tempFile(const char* name, const std::string& bytes)
{
    char tmp[MAX_PATH];
    GetTempPathA(sizeof tmp, tmp);
    std::string path = std::string(tmp) + name;
    EXPECT_TRUE(kvWriteFile(std::wstring(path.begin(), path.end()), bytes));
    return path;
}

TEST_F(DocExtrasTest, InlayTakesOnePictureFileAtATime)
{
    HGDB gdb = jDocGetGdb(doc_);
    HBOX group = addInlayFrame(gdb, MinMax{20, 20, 50, 70});
    int old = jObjBOXGetId(jObjBOXGetChild(group, 1));
    std::string a = tempFile("kvinlay_a.bmp", bmpBytes(40, 20)), b = tempFile("kvinlay_b.bmp", bmpBytes(20, 40)),
                t = tempFile("kvinlay_c.qqz", "not a picture");
    struct Case {
        std::vector<std::string> files;
        const wchar_t* message;
    } cases[] = {{{a, b}, L"一つずつﾄﾞﾗｯｸﾞ&ﾄﾞﾛｯﾌﾟして下さい"}, {{t}, L"画像ﾌｧｲﾙのみﾄﾞﾗｯｸﾞ&ﾄﾞﾛｯﾌﾟ可能です"}};
    for (const Case& c : cases) {
        InlayDrop d = dropOnInlay(frame_, doc_, c.files, 35, 45, IDC_RO_NONE);
        EXPECT_EQ(1, d.result);
        EXPECT_FALSE(d.asked);
        ASSERT_EQ(1u, d.boxes.size());
        EXPECT_EQ(c.message, d.boxes[0]);
        EXPECT_EQ(old, jObjBOXGetId(jObjBOXGetChild(group, 1)));
    }
    // Outside every frame: nothing, quietly.
    InlayDrop d = dropOnInlay(frame_, doc_, {a}, 120, 200, IDC_RO_NONE);
    EXPECT_TRUE(d.boxes.empty());
    EXPECT_FALSE(d.asked);
    EXPECT_EQ(1u, topLevelIds(gdb).size()) << "the frame alone";
    // Another sender than the single window: not the inlay's.
    DropNotify other = {doc_, ID_VIEW, 0, WM_DROPFILES, makeDrop({a}, POINT{1, 1})};
    EXPECT_EQ(0, jImgInlayDrop(frame_, 0, &other));
    DragFinish(other.hDrop);
    for (const std::string& f : {a, b, t})
        DeleteFileA(f.c_str());
}

// A landscape photograph turned a quarter onto a portrait frame covers it, centred; Cancel in
// the rotation question leaves the template as it was.
TEST_F(DocExtrasTest, InlayTurnsScalesAndCentresThePictureInTheFrame)
{
    HGDB gdb = jDocGetGdb(doc_);
    HBOX group = addInlayFrame(gdb, MinMax{20, 20, 50, 70});
    int old = jObjBOXGetId(jObjBOXGetChild(group, 1));
    std::string photo = tempFile("kvinlay_land.bmp", bmpBytes(40, 20));

    InlayDrop d = dropOnInlay(frame_, doc_, {photo}, 35, 45, 0);
    EXPECT_TRUE(d.asked);
    EXPECT_TRUE(d.boxes.empty());
    ASSERT_EQ(2, jdxBoxGetChildNum(group));
    EXPECT_EQ(old, jObjBOXGetId(jObjBOXGetChild(group, 1))) << "cancelled: the old picture stays";
    EXPECT_EQ(1u, topLevelIds(gdb).size());

    d = dropOnInlay(frame_, doc_, {photo}, 35, 45, IDC_RO_LEFT);
    EXPECT_TRUE(d.asked);
    ASSERT_EQ(2, jdxBoxGetChildNum(group));
    HBOX image = jObjBOXGetChild(group, 1);
    EXPECT_EQ(3, jObjBOXGetType(image));
    EXPECT_NE(old, jObjBOXGetId(image));
    MinMax f;
    ASSERT_TRUE(jObjBOXGetFrame(image, &f));
    // Turned: now portrait, 1:2; scaled to cover 30 x 50 it is 30 x 60 about the frame's centre.
    EXPECT_NEAR(30.0f, f.x1 - f.x0, 0.05f);
    EXPECT_NEAR(60.0f, f.y1 - f.y0, 0.05f);
    EXPECT_NEAR(35.0f, (f.x0 + f.x1) / 2, 0.05f);
    EXPECT_NEAR(45.0f, (f.y0 + f.y1) / 2, 0.05f);
    EXPECT_EQ("ﾌｧｲﾙｲﾝﾎﾟｰﾄ", undoLabel());
    EXPECT_EQ(1u, topLevelIds(gdb).size());
    SendMessageA(view_, JM_VIEW_UNDO, 0, 0);
    group = jObjGetBox(gdb, topLevelIds(gdb).at(0));
    EXPECT_EQ(old, jObjBOXGetId(jObjBOXGetChild(group, 1))) << "one step, undone";
    DeleteFileA(photo.c_str());
}

// A picture that cannot be loaded: the message names the file and why, as an open that failed
// does, and the template keeps its picture.
TEST_F(DocExtrasTest, InlayLoadFailureNamesTheFileAndWhy)
{
    HGDB gdb = jDocGetGdb(doc_);
    HBOX group = addInlayFrame(gdb, MinMax{20, 20, 50, 70});
    const int old = jObjBOXGetId(jObjBOXGetChild(group, 1));
    const std::string gone = tempFile("kvinlay_gone.bmp", "");
    DeleteFileA(gone.c_str());
    const std::string damaged = tempFile("kvinlay_damaged.bmp", "BM not a picture at all");
    auto reason = [](DWORD code) {
        char why[512] = "";
        jDocReasonText(code, why, sizeof why);
        return std::string(why);
    };
    const struct {
        const char* what;
        std::string path;
        std::string why;
    } cases[] = {
        {"file gone", gone, reason(ERROR_FILE_NOT_FOUND)},
        {"damaged file", damaged, jTransText("ﾌｧｲﾙが壊れているか、読み込めない形式です", NULL)},
    };
    auto shown = [](const std::string& s) {
        wchar_t w[1024] = L"";
        MultiByteToWideChar(CP_ACP, 0, s.c_str(), -1, w, 1024);
        return std::wstring(w);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.why.empty());
        InlayDrop d = dropOnInlay(frame_, doc_, {c.path}, 35, 45, IDC_RO_NONE);
        EXPECT_TRUE(d.asked);
        ASSERT_EQ(1u, d.boxes.size());
        EXPECT_EQ(shown(std::string(jTransText("ﾌｧｲﾙの読込に失敗しました", NULL)) + "\n" + c.path + "\n" + c.why),
                  d.boxes[0]);
        group = jObjGetBox(gdb, topLevelIds(gdb).at(0));
        EXPECT_EQ(old, jObjBOXGetId(jObjBOXGetChild(group, 1))) << "the old picture stays";
        EXPECT_EQ(1u, topLevelIds(gdb).size());
    }
    DeleteFileA(damaged.c_str());
}

TEST_F(DocExtrasTest, InlayFrameUnderThePoint)
{
    HGDB gdb = jDocGetGdb(doc_);
    HBOX first = addInlayFrame(gdb, MinMax{20, 20, 60, 60});
    HBOX second = addInlayFrame(gdb, MinMax{40, 40, 80, 80});
    HBOX third = addInlayFrame(gdb, MinMax{100, 20, 140, 60}, true);
    struct Case {
        float x, y;
        HBOX want;
    } cases[] = {{30, 30, first}, {50, 50, second}, {70, 70, second}, {120, 40, NULL}, {90, 90, NULL}};
    for (const Case& c : cases) {
        const float pt[2] = {c.x, c.y};
        EXPECT_EQ(c.want, imgInlayFindFrame(gdb, pt)) << c.x << "," << c.y;
    }
    EXPECT_EQ(1, imgInlayIsFrame(first));
    EXPECT_EQ(0, imgInlayIsFrame(third)) << "a third child: no frame";
    EXPECT_EQ(nullptr, imgInlayFindFrame(NULL, NULL));
}

// "To editing" carries the drawing into a new document at the inlay paper's size, portrait,
// without machine or paper name.
TEST_F(DocExtrasTest, InlayToEditingMakesANewDocumentOfTheDrawing)
{
    HWND single = jFrameGetSingleDoc(frame_);
    if (!single)
        GTEST_SKIP() << "this frame has no image-inlay window";
    HGDB inlay = jDocGetGdb(single);
    jEditDelete(inlay, -1);
    addInlayFrame(inlay, MinMax{20, 20, 50, 70});
    ViewPaper p = *jViewGetPaper(inlay);
    p.w = 150.0f;
    p.h = 100.0f;
    jViewSetPaper(inlay, &p);
    HWND before = jFrameGetActiveDoc(frame_);
    ASSERT_EQ(1, jImgInlayCommand(frame_, IDM_INLAY_TOEDIT));
    pump();
    HWND made = jFrameGetActiveDoc(frame_);
    ASSERT_NE(before, made);
    EXPECT_EQ(1u, topLevelIds(jDocGetGdb(made)).size());
    DocInfo* di = jDocGetInfo(made);
    EXPECT_FLOAT_EQ(150.0f, di->paper.fWidth);
    EXPECT_FLOAT_EQ(100.0f, di->paper.fHeight);
    EXPECT_EQ(0, di->paper.bLandPaper);
    EXPECT_STREQ("", di->paper.szMcn);
    EXPECT_STREQ("", di->paper.szName);
    EXPECT_FLOAT_EQ(150.0f, jViewGetPaper(jDocGetGdb(made))->w);
    jEditDelete(inlay, -1);
    EXPECT_EQ(0, jImgInlayCommand(NULL, IDM_INLAY_BACK));
}

// A DGX template picked in the source browser replaces the inlay window's drawing in one step
// (flags of the loaded objects cleared); another kind changes nothing.
TEST_F(DocExtrasTest, InlayTemplateFromTheSourceBrowser)
{
    HWND single = jFrameGetSingleDoc(frame_);
    if (!single)
        GTEST_SKIP() << "this frame has no image-inlay window";
    HGDB inlay = jDocGetGdb(single);
    HGDB gdb = jDocGetGdb(doc_);
    addInlayFrame(gdb, MinMax{20, 20, 50, 70});
    addInlayFrame(gdb, MinMax{60, 20, 90, 70});
    char tmp[MAX_PATH];
    GetTempPathA(sizeof tmp, tmp);
    std::string dgx = std::string(tmp) + "kvinlay_tmpl.dgx";
    ASSERT_EQ(1, jDocWriteFile(doc_, 0x10, 0, dgx.c_str()));
    jEditDelete(inlay, -1);
    addImage(inlay, 2, 2, [](int, int) { return Rgba{1, 2, 3, 255}; });
    std::string photo = tempFile("kvinlay_pick.bmp", bmpBytes(4, 4));

    EXPECT_EQ(0, jDocBrowseImport(frame_, photo.c_str(), 0x100, 0));
    EXPECT_EQ(1u, topLevelIds(inlay).size()) << "not a template: unchanged";
    EXPECT_EQ(1, jDocBrowseImport(frame_, dgx.c_str(), 0x10, 0));
    std::vector<int> ids = topLevelIds(inlay);
    ASSERT_EQ(2u, ids.size());
    for (int id : ids) {
        EXPECT_EQ(1, imgInlayIsFrame(jObjGetBox(inlay, id)));
        EXPECT_EQ(0, jObjGetFlg(inlay, id) & 0x18);
    }
    SendMessageA(jDocGetView(single), JM_VIEW_UNDO, 0, 0);
    EXPECT_EQ(1u, topLevelIds(inlay).size()) << "one step, undone";
    jEditDelete(inlay, -1);
    EXPECT_EQ(0, jDocBrowseImport(NULL, dgx.c_str(), 0x10, 0));
    DeleteFileA(dgx.c_str());
    DeleteFileA(photo.c_str());
}

}  // namespace
