// Revert of a document to its saved file, and the trace of a selected image.
#include "docextras.h"

namespace {

using namespace docextras;

// ---- revert and trace ---------------------------------------------------------------------

void drawRect(HWND view, int x0, int y0, int x1, int y1)
{
    SendMessageA(view, JM_VIEW_TOOL_RECT, 0, 0);
    SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x0, y0));
    SendMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x1, y1));
    SendMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(x1, y1));
    pump();
}

// The document with one rectangle saved to a file and opened from it again (unchanged).
std::string saveAndReopen(HWND frame, HWND* doc, HWND* view)
{
    char tmp[MAX_PATH];
    GetTempPathA(sizeof tmp, tmp);
    std::string path = std::string(tmp) + "kvrevert.dgx";
    drawRect(*view, 40, 40, 90, 90);
    EXPECT_EQ(1, jDocWriteFile(*doc, 0x10, 0, path.c_str()));
    SendMessageA(jFrameGetMdiClient(frame), WM_MDIDESTROY, reinterpret_cast<WPARAM>(*doc), 0);
    *doc = jDocOpenFile(frame, 0x10, 0, path.c_str());
    *view = jDocGetView(*doc);
    pump();
    return path;
}

// Revert of the document with every message box answered by button; the boxes' texts.
std::vector<std::wstring> revert(HWND frame, HWND doc, int button, DWORD wait = 3000)
{
    std::vector<std::wstring> texts;
    kvRunModal([&] { return jDocRestore(frame, doc); },
               [&] {
                   // The question, then a failure message when there is one.
                   for (int i = 0; i < 2; ++i)
                       if (HWND box = kvWaitDialog(0xFFFF, i ? 1500 : wait))
                           texts.push_back(kvAnswerBox(box, button).text);
               });
    pump();
    return texts;
}

int documentCount(HWND frame)
{
    int n = 0;
    for (HWND w = GetWindow(jFrameGetMdiClient(frame), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
        ++n;
    return n;
}

TEST_F(DocExtrasTest, RevertShowsTheSavedStateInPlaceOfTheChangedOne)
{
    std::string path = saveAndReopen(frame_, &doc_, &view_);
    ASSERT_NE(nullptr, doc_);
    ASSERT_EQ(1u, topLevelIds(jDocGetGdb(doc_)).size());
    drawRect(view_, 100, 100, 150, 150);
    ASSERT_EQ(2u, topLevelIds(jDocGetGdb(doc_)).size());
    HWND changed = doc_;

    std::vector<std::wstring> boxes = revert(frame_, doc_, IDCANCEL);  // Cancel: nothing
    ASSERT_EQ(1u, boxes.size());
    EXPECT_NE(std::wstring::npos, boxes[0].find(L"を保存されている状態に戻しますか ?"));
    EXPECT_TRUE(IsWindow(changed));
    EXPECT_EQ(2u, topLevelIds(jDocGetGdb(changed)).size());

    boxes = revert(frame_, doc_, IDOK);
    ASSERT_EQ(1u, boxes.size());
    EXPECT_FALSE(IsWindow(changed));
    HWND back = jWinFindChildByText(jFrameGetMdiClient(frame_), path.c_str());
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(back, jFrameGetActiveDoc(frame_));
    EXPECT_EQ(1u, topLevelIds(jDocGetGdb(back)).size());
    EXPECT_EQ(0, SendMessageA(jDocGetView(back), JM_VIEW_ISMODIFIED, 0, 0));
    doc_ = back;
    view_ = jDocGetView(back);
    // Nothing changed now: nothing to ask.
    EXPECT_TRUE(revert(frame_, doc_, IDOK, 600).empty());
    EXPECT_TRUE(IsWindow(back));
    DeleteFileA(path.c_str());
}

// The file is gone: the user is told and the changed document stays, changes and all.
TEST_F(DocExtrasTest, RevertOfAFileThatCannotBeReadKeepsTheWindow)
{
    std::string path = saveAndReopen(frame_, &doc_, &view_);
    drawRect(view_, 100, 100, 150, 150);
    ASSERT_TRUE(DeleteFileA(path.c_str()));
    HWND changed = doc_;
    int windows = documentCount(frame_);
    std::vector<std::wstring> boxes = revert(frame_, doc_, IDOK);
    ASSERT_EQ(2u, boxes.size());
    // The sentence, then the file and why on the lines below.
    EXPECT_EQ(L"ﾌｧｲﾙの読込に失敗しました", boxes[1].substr(0, boxes[1].find(L'\n')));
    EXPECT_NE(std::wstring::npos, boxes[1].find(L"\n" + std::wstring(path.begin(), path.end()) + L"\n")) << "names the file";
    ASSERT_TRUE(IsWindow(changed));
    EXPECT_EQ(2u, topLevelIds(jDocGetGdb(changed)).size());
    EXPECT_NE(0, SendMessageA(view_, JM_VIEW_ISMODIFIED, 0, 0));
    EXPECT_EQ(windows, documentCount(frame_));  // no half-made window left behind
}

TEST_F(DocExtrasTest, ANeverSavedDocumentIsNotAskedAbout)
{
    drawRect(view_, 100, 100, 150, 150);
    ASSERT_NE(0, SendMessageA(view_, JM_VIEW_ISMODIFIED, 0, 0));
    EXPECT_TRUE(revert(frame_, doc_, IDOK, 600).empty());
    EXPECT_TRUE(IsWindow(doc_));
    EXPECT_EQ(1, isNewDocCaption(NULL, jDocNewFileText()));
    EXPECT_EQ(0, isNewDocCaption(NULL, "C:\\a.dgx"));
    EXPECT_EQ(0, isNewDocCaption(NULL, NULL));
    EXPECT_EQ(0, jDocRestore(NULL, doc_));
}

TEST_F(DocExtrasTest, TraceReplacesOneSelectedImageAndNothingElse)
{
    HGDB gdb = jDocGetGdb(doc_);
    auto disc = [](int x, int y) {
        int dx = x - 10, dy = y - 10;
        return dx * dx + dy * dy < 49 ? Rgba{0, 0, 0, 255} : Rgba{255, 255, 255, 255};
    };
    int a = addImage(gdb, 20, 20, disc);
    int b = addImage(gdb, 20, 20, disc);
    jObjUpFlg(gdb, a, 0x08);
    EXPECT_EQ(0, jDocTrace(view_));  // two images
    EXPECT_EQ(2u, topLevelIds(gdb).size());

    jObjDownFlg(gdb, a, 0x08);
    // Cancelled: the image stays.
    EXPECT_EQ(0, kvRunModal([&] { return jDocTrace(view_); }, [] {}));
    EXPECT_EQ(2u, topLevelIds(gdb).size());
    int r = kvRunModal([&] { return jDocTrace(view_); },
                       [] {
                           if (HWND dlg = kvWaitDialog(IDOK))
                               kvClick(dlg, IDOK);
                       });
    pump();
    EXPECT_EQ(1, r);
    std::vector<int> ids = topLevelIds(gdb);
    ASSERT_EQ(2u, ids.size());
    EXPECT_TRUE(ids[0] == a || ids[1] == a);
    EXPECT_FALSE(ids[0] == b || ids[1] == b);  // the image is replaced by its outline
    HBOX shape = jSelGetFirstBox(gdb);
    ASSERT_NE(nullptr, shape);
    EXPECT_NE(3, jObjBOXGetType(shape));
    EXPECT_EQ(0, jObjBOXGetFlg(shape) & 0x10);
    EXPECT_EQ("ﾄﾚｰｽ", undoLabel());
}

}  // namespace
