// The corrected import of a picture (editions 2 and 3): its question, dialog and result.
#include "docextras.h"

namespace {

using namespace docextras;

// ---- corrected import (editions 2 and 3) -----------------------------------------------------

class EditionScope {
public:
    // The old edition is read in the initializer list, before the body sets the new one. The
    // destructor puts it back even when an ASSERT leaves the test early, so the next test starts
    // with the edition it expects.
    explicit EditionScope(int edition) : old_(jAppGetEdition()) { jAppSetEdition(edition); }
    ~EditionScope() { jAppSetEdition(old_); }

private:
    int old_;
};

// Writes a 24 x 16 striped bitmap to the temporary directory and returns its path. The caller
// deletes the file. The name is fixed, so two of these files cannot exist side by side.
std::string stripesFile()
{
    char tmp[MAX_PATH];
    GetTempPathA(sizeof tmp, tmp);
    std::string path = std::string(tmp) + "kvlt_stripes.bmp";
    EXPECT_TRUE(kvWriteFile(std::wstring(path.begin(), path.end()), bmpBytes(24, 16, true)));
    return path;
}

HGDB viewGdb(HWND view)
{
    return reinterpret_cast<HGDB>(SendMessageA(view, JM_VIEW_GETGDB, 0, 0));
}

// The question and the dialog as a user answers them; what the load answered.
struct LtRun {
    // What jDocLoadFile answered: 1 when the picture came in, -1 when the user cancelled the
    // dialog.
    int loaded = 0;
    // Texts of the message boxes in the order they came: the question first, then a failure
    // message if there was one.
    std::vector<std::wstring> boxes;
};
// The load blocks in its modal windows while the second function waits for them and answers.
// inDialog is called only after IDYES and must close the dialog itself, or the load never returns;
// with IDNO it may be null.
LtRun ltImport(HWND frame, HWND doc, const std::string& path, int answer, const std::function<void(HWND)>& inDialog)
{
    LtRun run;
    run.loaded = kvRunModal([&] { return jDocLoadFile(frame, doc, 0x100, 0, path.c_str(), 1); },
                            [&] {
                                // No question within the wait leaves boxes empty, which is how a
                                // load that asks nothing shows up in the result.
                                HWND box = kvWaitDialog(0xFFFF, 8000);
                                if (!box)
                                    return;
                                run.boxes.push_back(kvAnswerBox(box, answer).text);
                                if (answer == IDYES && inDialog)
                                    if (HWND dlg = kvWaitDialog(IDC_LT_TRACK, 8000))
                                        inDialog(dlg);
                                // A successful load shows no further box, so this wait normally
                                // runs out. It is kept short because it is spent on each answered
                                // import.
                                if (HWND late = kvWaitDialog(0xFFFF, 800))  // a failure message, if any
                                    run.boxes.push_back(kvAnswerBox(late, IDOK).text);
                            });
    pump();
    return run;
}

TEST_F(DocExtrasTest, CorrectedImportAsksFirstAndNoLoadsThePicturePlainly)
{
    EditionScope lt(EDITION_LT);
    std::string path = stripesFile();
    HGDB gdb = jDocGetGdb(doc_);
    LtRun run = ltImport(frame_, doc_, path, IDNO, nullptr);
    EXPECT_EQ(1, run.loaded);
    ASSERT_EQ(1u, run.boxes.size());
    // Position 0 means the message must begin with this text; what follows it is not compared.
    EXPECT_EQ(0u, run.boxes[0].find(L"Lumatuneによる読込みを行います。よろしいですか？\n「いいえ」"));
    std::vector<Rgba> plain = onlyImagePixels(gdb);
    ASSERT_EQ(24u * 16u, plain.size());

    // Corrected: the stripes are stretched over the whole range of levels.
    jEditDelete(gdb, -1);
    // The first picture is deleted beforehand because onlyImagePixels expects a single image. OK
    // is pressed with the dialog's starting settings, which must already change the pixels.
    run = ltImport(frame_, doc_, path, IDYES, [](HWND dlg) { kvClick(dlg, IDOK); });
    EXPECT_EQ(1, run.loaded);
    std::vector<Rgba> corrected = onlyImagePixels(gdb);
    ASSERT_EQ(plain.size(), corrected.size());
    EXPECT_NE(plain, corrected);

    // Without the edition's correction nothing is asked.
    jEditDelete(gdb, -1);
    {
        // The inner scope ends right after the load and returns to EDITION_LT. The IDNO passed
        // here is never used, since no question appears.
        EditionScope pro(EDITION_PRO);
        run = ltImport(frame_, doc_, path, IDNO, nullptr);
    }
    EXPECT_EQ(1, run.loaded);
    EXPECT_TRUE(run.boxes.empty());
    // Loading without a question must give the same pixels as answering No to it.
    EXPECT_EQ(plain, onlyImagePixels(gdb));
    DeleteFileA(path.c_str());
}

TEST_F(DocExtrasTest, CorrectedImportCancelLoadsNothingAndReportsNoFailure)
{
    EditionScope lt(EDITION_STD);
    std::string path = stripesFile();
    HGDB gdb = jDocGetGdb(doc_);
    // Starts as false, so a dialog that never opens fails the test too.
    bool previews = false;
    LtRun run = ltImport(frame_, doc_, path, IDYES, [&](HWND dlg) {
        HWND before = GetDlgItem(dlg, IDC_LT_VIEWBEFORE), after = GetDlgItem(dlg, IDC_LT_VIEWAFTER);
        // The order of the conditions matters: both views must exist and hold exactly one object
        // before element 0 is read and the pixels are compared. All of it happens before Cancel,
        // while the preview windows still exist.
        previews = before && after && topLevelIds(viewGdb(before)).size() == 1 && topLevelIds(viewGdb(after)).size() == 1 &&
                   pixelsOf(viewGdb(before), topLevelIds(viewGdb(before))[0]) !=
                       pixelsOf(viewGdb(after), topLevelIds(viewGdb(after))[0]);
        kvClick(dlg, IDCANCEL);
    });
    EXPECT_TRUE(previews) << "the picture before and after the correction, side by side";
    // A cancel has its own answer, -1, distinct from the 1 of a finished load.
    EXPECT_EQ(-1, run.loaded);
    EXPECT_EQ(1u, run.boxes.size()) << "the question only: a cancel is not a failed load";
    EXPECT_TRUE(topLevelIds(gdb).empty());
    DeleteFileA(path.c_str());
}

// A 400 x 300 picture at 200 dpi comes in at its physical size, 50.80 x 38.10 mm, through the
// correction as plainly.
TEST_F(DocExtrasTest, CorrectedImportKeepsThePicturesPhysicalSize)
{
    EditionScope lt(EDITION_LT);
    char tmp[MAX_PATH];
    GetTempPathA(sizeof tmp, tmp);
    const std::string path = std::string(tmp) + "kvlt_200dpi.bmp";
    std::string bytes = bmpBytes(400, 300, true);
    // 200 dots per 25.4 mm is 200 / 0.0254 = 7874.02 pixels per metre, stored as a whole number.
    const int perMetre = 7874;  // 200 dpi
    // In a BMP the horizontal and vertical resolution stand at bytes 38 and 42: 14 bytes of file
    // header, then offsets 24 and 28 of the information header.
    memcpy(&bytes[38], &perMetre, 4);
    memcpy(&bytes[42], &perMetre, 4);
    ASSERT_TRUE(kvWriteFile(std::wstring(path.begin(), path.end()), bytes));
    HGDB gdb = jDocGetGdb(doc_);
    for (int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer == IDYES ? "corrected" : "plain");
        jEditDelete(gdb, -1);
        LtRun run = ltImport(frame_, doc_, path, answer, [](HWND dlg) { kvClick(dlg, IDOK); });
        EXPECT_EQ(1, run.loaded);
        std::vector<int> ids = topLevelIds(gdb);
        ASSERT_EQ(1u, ids.size());
        MinMax mm;
        ASSERT_EQ(1, jObjGetMinMax(gdb, ids[0], &mm));
        // 400 pixels / 7874 per metre is 0.0508 m, so 50.80 mm; 300 pixels give 38.10 mm. The
        // rounding of the resolution is far below the tolerance of 0.01.
        EXPECT_NEAR(50.80, mm.x1 - mm.x0, 0.01);
        EXPECT_NEAR(38.10, mm.y1 - mm.y0, 0.01);
    }
    jEditDelete(gdb, -1);
    DeleteFileA(path.c_str());
}

// The English interface runs the English twin of the dialog.
TEST_F(DocExtrasTest, CorrectedImportDialogInEnglish)
{
    std::string path = stripesFile();
    jTransSetLang(0);
    // The dialog is run directly, without the load and its question, so this test sets no edition.
    LtConvParam p = {path.c_str(), 0x100, 0, 1, 10};
    std::wstring import, convert, sharp;
    bool focusOnImport = false;
    int r = kvRunModal([&] { return ltConvDlg(frame_, &p); },
                       [&] {
                           HWND dlg = kvWaitDialog(IDC_LT_TRACK);
                           if (!dlg)
                               return;
                           import = kvItemText(dlg, IDOK);
                           convert = kvItemText(dlg, IDC_LT_CONVERT);
                           sharp = kvItemText(dlg, IDC_LT_SHARPLABEL);
                           // Focus belongs to a thread's own input queue, so the dialog's thread
                           // is asked for it. GetGUIThreadInfo fails unless the structure's size
                           // is filled in first.
                           GUITHREADINFO gi = {sizeof gi};
                           focusOnImport = GetGUIThreadInfo(GetWindowThreadProcessId(dlg, NULL), &gi) && gi.hwndFocus == GetDlgItem(dlg, IDOK);
                           kvClick(dlg, IDOK);
                       });
    // The language holds for the whole program, so it is set back as soon as the dialog has
    // closed, before the checks.
    jTransSetLang(1);
    EXPECT_EQ(1, r);
    EXPECT_EQ(L"Import", import);
    EXPECT_EQ(L"Convert", convert);
    EXPECT_EQ(L"Sharpness:", sharp);
    EXPECT_TRUE(focusOnImport) << "Escape and Enter reach the dialog";
    DeleteFileA(path.c_str());
}

// Clearing "convert" disables the sharpness and imports plainly; the number typed is kept in
// 0-20; the track bar shows its number while dragged and recomputes only at the drag's end.
TEST_F(DocExtrasTest, CorrectedImportDialogControls)
{
    EditionScope lt(EDITION_LT);
    std::string path = stripesFile();
    HGDB gdb = jDocGetGdb(doc_);
    struct Seen {
        std::wstring typed35, typedMinus3, dragged;
        // The flags start at the value that fails their check, so a dialog that never came cannot
        // pass for a good result.
        bool recomputedWhileDragging = true, recomputedAtEnd = false, disabled = false;
    } seen;
    LtRun run = ltImport(frame_, doc_, path, IDYES, [&](HWND dlg) {
        // Setting the text from code moves no focus, so the notification for leaving the field is
        // sent by hand; the dialog then limits the number and writes it back. 35 comes back as 20,
        // and -3 as 0.
        auto type = [&](const wchar_t* text) {
            SetDlgItemTextW(dlg, IDC_LT_SHARPEDIT, text);
            SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDC_LT_SHARPEDIT, EN_KILLFOCUS),
                         reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDC_LT_SHARPEDIT)));
            return kvItemText(dlg, IDC_LT_SHARPEDIT);
        };
        seen.typed35 = type(L"35");
        seen.typedMinus3 = type(L"-3");
        HWND after = GetDlgItem(dlg, IDC_LT_VIEWAFTER), track = GetDlgItem(dlg, IDC_LT_TRACK);
        // A recomputation puts a new object into the preview, so a changed id shows that one took
        // place.
        int shown = topLevelIds(viewGdb(after)).at(0);
        // TBM_SETPOS does not notify the parent, so the scroll messages of a real drag are sent
        // separately. The sharpness was 0 after the typing, so 7 is a real change.
        SendMessageW(track, TBM_SETPOS, TRUE, 7);
        SendMessageW(dlg, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, 7), reinterpret_cast<LPARAM>(track));
        seen.dragged = kvItemText(dlg, IDC_LT_SHARPEDIT);
        seen.recomputedWhileDragging = topLevelIds(viewGdb(after)).at(0) != shown;
        SendMessageW(dlg, WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(track));
        seen.recomputedAtEnd = topLevelIds(viewGdb(after)).at(0) != shown;
        // The click clears the box, so the OK that follows imports without correction although a
        // sharpness of 7 was set.
        kvClick(dlg, IDC_LT_CONVERT);
        seen.disabled = !IsWindowEnabled(GetDlgItem(dlg, IDC_LT_TRACK)) && !IsWindowEnabled(GetDlgItem(dlg, IDC_LT_SHARPEDIT));
        kvClick(dlg, IDOK);
    });
    EXPECT_EQ(L"20", seen.typed35);
    EXPECT_EQ(L"0", seen.typedMinus3);
    EXPECT_EQ(L"7", seen.dragged);
    EXPECT_FALSE(seen.recomputedWhileDragging);
    EXPECT_TRUE(seen.recomputedAtEnd);
    EXPECT_TRUE(seen.disabled);
    EXPECT_EQ(1, run.loaded);
    std::vector<Rgba> got = onlyImagePixels(gdb);
    // Needed before the index below: with no pixels, size() - 24 would wrap round to a huge
    // number.
    ASSERT_FALSE(got.empty());
    // BMP rows are stored from the bottom up, so the file's first pixel is the left one of the
    // last row: 384 - 24 = index 360.
    EXPECT_EQ((Rgba{118, 118, 118, 255}), got[got.size() - 24]) << "plain: the file's own first pixel";
    DeleteFileA(path.c_str());
}

}  // namespace
