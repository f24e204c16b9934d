// A long user session of the real KVFRONT: operations chosen at random with a fixed seed (new,
// each drawing tool, typing a text, select, move, resize, group, undo, redo, copy, paste, save,
// save as, close, open, import an image, print to the PDF printer), each sent as the messages
// the user's action sends.
// At the end: the program still runs, every saved file loads and holds what the document showed
// when it was saved (object count, types and frames), and the counted allocator holds as many
// blocks as it did before the first document. (Its bytes are reported, not compared: the File
// menu's recent-file rows, which a session adds by design, are one block whose size follows
// their number.)
//
// KV_SOAK_OPS chooses the number of operations (default 100; scripts/soak.sh runs 1,000) and
// KV_SOAK_SEED the seed (default 32).
#include <windows.h>

#include <gtest/gtest.h>

#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "jdraw.h"
#include "jdrawfile.h"
#include "jpenwork.h"
#include "kvids.h"
#include "kvtest.h"
#include "printdlgids.h"

namespace {

// One drawing reduced to plain numbers, so that the running program's view and a reloaded file can
// be compared. The count stays -1 when nothing could be read, which keeps a failed load apart from
// an empty drawing with count 0. Object i owns frames[4*i] to frames[4*i+3], in the order x0, y0,
// x1, y1.
struct Shot {
    int count = -1;
    std::vector<int> types;
    std::vector<long> frames;  // 4 a object, 1/1000 mm
};

// A variable that is missing or empty gives the fallback. Text that is not a number goes through
// atoi and gives 0, not the fallback.
int envInt(const char* name, int fallback)
{
    char b[32] = "";
    return GetEnvironmentVariableA(name, b, sizeof b) ? atoi(b) : fallback;
}

// Drives one running KVFRONT from outside, by window messages alone. Every random choice is drawn
// from rng through rnd(), so one added or removed call shifts all later choices of a given seed.
// Operations may leave a dialog or box behind; run() clears it before the next operation starts.
class Soak {
public:
    KvProcess p;
    HWND frame = NULL;
    std::string folder;
    std::mt19937 rng;
    std::map<std::string, Shot> saved;  // path -> what the document showed at its last save
    // Emptied whenever another document may become the active one: after new, open and close.
    // Moves and resizes do not update it, so a rectangle tells where a shape was drawn, not where
    // it is now.
    std::vector<RECT> drawn;            // where shapes were drawn in the active view (pixels)
    int saves = 0;
    int serial = 0;
    std::map<std::string, int> done;    // operations run, by name
    std::vector<std::string> notes;     // unexpected boxes seen

    explicit Soak(unsigned seed) : rng(seed) {}

    // The send waits for the program's answer, so the value reflects all messages sent before it.
    LRESULT diag(int what, int index = 0) { return SendMessageA(frame, JM_DIAG_QUERY, what, index); }
    // A wait of zero milliseconds only polls: a process handle becomes signalled when the process
    // ends, so a timeout means it still runs.
    bool alive() { return WaitForSingleObject(p.pi.hProcess, 0) == WAIT_TIMEOUT; }
    // Both ends are included and lo must not exceed hi. Callers that pick from a list pass size -
    // 1 and must rule out an empty list first.
    int rnd(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

    HWND activeDoc()
    {
        HWND client = GetDlgItem(frame, ID_MDICLIENT);
        return client ? reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0)) : NULL;
    }
    HWND activeView()
    {
        HWND d = activeDoc();
        return d ? GetDlgItem(d, ID_VIEW) : NULL;
    }
    // The buffer has room for a full path, because recordSave() compares the whole caption with
    // the path of the file.
    std::string caption(HWND w)
    {
        char b[MAX_PATH + 40] = "";
        GetWindowTextA(w, b, sizeof b);
        return b;
    }
    // Returns only after the program has handled the command. Use it only where no modal dialog
    // follows, since this same thread would have to answer that dialog.
    void command(int id) { SendMessageA(frame, WM_COMMAND, id, 0); }
    // Posted where a modal dialog follows (a send would wait for it to close).
    void post(int id) { PostMessageA(frame, WM_COMMAND, id, 0); }

    // Waits until the program is idle again: a send returns once the queue before it is done.
    void settle() { SendMessageTimeoutA(frame, WM_NULL, 0, 0, SMTO_NORMAL, 10000, NULL); }

    // "#32770" is the window class of standard dialogs, so this finds message boxes as well as
    // file dialogs.
    HWND waitDialog(DWORD ms) { return kvWaitTop(p, "#32770", ms, true); }
    // Fills a file dialog's name field and presses OK.
    bool answerFile(const std::string& path)
    {
        HWND dlg = waitDialog(15000);
        if (!dlg)
            return false;
        Sleep(200);
        // The path is offered to two control ids. SetDlgItemText simply fails for an id the dialog
        // lacks, so only one of them needs to exist.
        SetDlgItemTextA(dlg, 1148, path.c_str());
        SetDlgItemTextA(dlg, 1152, path.c_str());
        PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        // Allows 5 seconds (100 x 50 ms). A dialog still standing after that makes the answer
        // false, so opSave() records nothing, and the dialog is left for dismissBoxes().
        for (int i = 0; i < 100 && IsWindow(dlg); ++i)
            Sleep(50);
        return !IsWindow(dlg);
    }
    // Any box left standing (an error message, a question): noted, then answered No/OK.
    void dismissBoxes(const char* after, bool note = true)
    {
        // One box is handled in each round, because answering one may bring up another. The limit
        // of five keeps a box that returns each time from holding up the session for good.
        for (int round = 0; round < 5; ++round) {
            HWND box = kvFindTop(p.pi.dwProcessId, "#32770", true);
            if (!box)
                return;
            std::string text;
            for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
                char cls[16] = "";
                GetClassNameA(c, cls, sizeof cls);
                if (!_stricmp(cls, "Static"))
                    text += caption(c) + " ";
            }
            if (note)
                notes.push_back(std::string(after) + ": " + caption(box) + ": " + text);
            // No is preferred, then Cancel, and OK only when neither button exists. A
            // Yes/No/Cancel question is thus answered No, and a file dialog left open is
            // cancelled.
            int id = GetDlgItem(box, IDNO) ? IDNO : GetDlgItem(box, IDCANCEL) ? IDCANCEL : IDOK;
            PostMessageA(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
            for (int i = 0; i < 60 && IsWindow(box); ++i)
                Sleep(50);
        }
    }

    // Reads the active document, so it must run while the document in question is still in front.
    // It sends one query for the count and five for each object: 10 objects take 51 messages.
    Shot shot()
    {
        Shot s;
        s.count = static_cast<int>(diag(KV_DIAG_OBJECTS));
        for (int i = 0; i < s.count; ++i) {
            s.types.push_back(static_cast<int>(diag(KV_DIAG_TYPE, i)));
            // Relies on the four frame codes following KV_DIAG_FRAME_X0 without a gap, in the
            // order x0, y0, x1, y1 that loadShot() uses too.
            for (int k = 0; k < 4; ++k)
                s.frames.push_back(static_cast<long>(diag(KV_DIAG_FRAME_X0 + k, i)));
        }
        return s;
    }

    // Plays a whole mouse gesture in view coordinates. The moves go in quarters, multiplied before
    // dividing so that the last lands exactly on the end point: from 30 to 130 they are at 55, 80,
    // 105 and 130.
    void drag(HWND view, int x0, int y0, int x1, int y1)
    {
        SendMessageA(view, WM_MOUSEMOVE, 0, MAKELPARAM(x0, y0));
        SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x0, y0));
        for (int i = 1; i <= 4; ++i)
            SendMessageA(view, WM_MOUSEMOVE, MK_LBUTTON,
                         MAKELPARAM(x0 + (x1 - x0) * i / 4, y0 + (y1 - y0) * i / 4));
        SendMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(x1, y1));
    }
    void click(HWND view, int x, int y) { drag(view, x, y, x, y); }

    // May open a new document and thereby empty drawn. The result can still be NULL when that
    // fails, so each operation checks it.
    HWND ensureView()
    {
        if (!activeView())
            opNew();
        return activeView();
    }

    // ---- operations -----------------------------------------------------------------------
    void opNew()
    {
        // Read before the command is posted, since the wait below recognises the new document by
        // the count having changed.
        const LRESULT before = diag(KV_DIAG_DOCUMENTS);
        post(IDM_FILE_NEW);
        // The paper set-up comes first: its OK keeps the paper it offers.
        if (HWND dlg = waitDialog(10000))
            PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        for (int i = 0; i < 100 && diag(KV_DIAG_DOCUMENTS) == before; ++i)
            Sleep(50);
        drawn.clear();
    }
    void opShape()
    {
        static const int kTools[] = {IDM_DRAW_RECT,     IDM_DRAW_CIRCLE,    IDM_DRAW_ELLIPSE,  IDM_DRAW_ROUNDRECT,
                                     IDM_DRAW_LINE,     IDM_DRAW_POLYGON,   IDM_DRAW_BURST,    IDM_DRAW_SQUAREBAR,
                                     IDM_DRAW_ROUNDBAR, IDM_DRAW_ARC,       IDM_DRAW_FREEHAND};
        HWND view = ensureView();
        if (!view)
            return;
        // rnd() includes its upper end, hence the - 1: eleven tools give indexes 0 to 10.
        const int tool = kTools[rnd(0, static_cast<int>(sizeof kTools / sizeof kTools[0]) - 1)];
        command(tool);
        // Inside braces the two draws happen in a fixed order, left before top.
        RECT r = {rnd(30, 300), rnd(30, 250), 0, 0};
        r.right = r.left + rnd(20, 150);
        r.bottom = r.top + rnd(20, 120);
        drag(view, r.left, r.top, r.right, r.bottom);
        // Back to the selecting tool, so that the clicks of later operations pick objects instead
        // of drawing new ones.
        command(IDM_DRAW_SELECT);
        drawn.push_back(r);
    }
    void opText()
    {
        HWND view = ensureView();
        if (!view)
            return;
        SendMessageA(view, JM_VIEW_TOOL_NEWTEXT, 0, 0);
        click(view, rnd(30, 300), rnd(30, 250));
        char text[16];
        snprintf(text, sizeof text, "Sign %d", rnd(1, 999));
        // The cast to BYTE keeps a character above 127 from being sign-extended into a wrong key
        // code.
        for (const char* c = text; *c; ++c)
            SendMessageA(view, WM_CHAR, static_cast<BYTE>(*c), 1);
        // Sent messages bypass the message loop, where TranslateMessage would turn the key press
        // into a character. The carriage return is therefore sent by hand between key down and key
        // up.
        SendMessageA(view, WM_KEYDOWN, VK_RETURN, 1);
        SendMessageA(view, WM_CHAR, '\r', 1);
        SendMessageA(view, WM_KEYUP, VK_RETURN, 0xC0000001);
        command(IDM_DRAW_SELECT);
    }
    // With an empty list it leaves *r unset and draws no random number, so callers must test the
    // result before using the rectangle.
    bool pickDrawn(RECT* r)
    {
        if (drawn.empty())
            return false;
        *r = drawn[rnd(0, static_cast<int>(drawn.size()) - 1)];
        return true;
    }
    void opSelect()
    {
        HWND view = ensureView();
        RECT r;
        if (!view)
            return;
        command(IDM_DRAW_SELECT);
        // One time in three everything is selected, and also whenever no shape is known. The short
        // circuit matters: r is read only in the else branch, where pickDrawn() has filled it.
        if (rnd(0, 2) == 0 || !pickDrawn(&r))
            command(IDM_EDIT_SELECTALL);
        else
            click(view, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    void opMove()
    {
        HWND view = ensureView();
        RECT r;
        if (!view || !pickDrawn(&r))
            return;
        command(IDM_DRAW_SELECT);
        // A shape is at least 20 pixels each way and starts at 30 or more, so its centre is at 40
        // or more. A move of up to -40 thus never leads to a negative coordinate.
        const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
        click(view, cx, cy);
        drag(view, cx, cy, cx + rnd(-40, 40), cy + rnd(-40, 40));
    }
    // Selects the shape by its middle, then pulls at the bottom right corner of the rectangle it
    // was drawn in. Shapes are at least 20 pixels wide and high, so a pull of -15 still ends
    // inside the rectangle. A shape moved earlier may be missed, which is harmless: the test
    // compares files with what the document shows, not with an expected result.
    void opResize()
    {
        HWND view = ensureView();
        RECT r;
        if (!view || !pickDrawn(&r))
            return;
        command(IDM_DRAW_SELECT);
        click(view, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        drag(view, r.right, r.bottom, r.right + rnd(-15, 40), r.bottom + rnd(-15, 40));
    }
    void opGroup()
    {
        if (!ensureView())
            return;
        command(IDM_EDIT_SELECTALL);
        command(IDM_OBJ_GROUP);
    }
    // The counter rises even if the save then fails, so a name is never handed out twice in a
    // session. The first is "\soak 001.dgx"; the backslash is part of the name because folder ends
    // without one.
    std::string freshPath()
    {
        char name[64];
        snprintf(name, sizeof name, "\\soak %03d.dgx", ++serial);
        return folder + name;
    }
    // Waits up to 5 seconds for both signs of a finished save. The caption alone is not enough:
    // when a named document is saved again it shows the path already, and only the cleared
    // modified state tells that the save is done.
    void recordSave(HWND doc, HWND view, const std::string& path)
    {
        for (int i = 0; i < 100 && (caption(doc) != path || SendMessageA(view, JM_VIEW_ISMODIFIED, 0, 0)); ++i)
            Sleep(50);
        // Checked once more because the loop also ends on a timeout; a save that was not confirmed
        // is not held against its file later.
        if (caption(doc) == path && !SendMessageA(view, JM_VIEW_ISMODIFIED, 0, 0)) {
            // Replaces the record of an earlier save to the same path, as the file now holds the
            // newer state. This is why saves can exceed the number of entries in saved.
            saved[path] = shot();
            ++saves;
        }
    }
    void opSave(bool as)
    {
        HWND doc = activeDoc();
        HWND view = activeView();
        if (!doc || !view)
            return;
        const std::string was = caption(doc);
        // A caption with a backslash is taken as a full path, meaning the document already has a
        // file.
        const bool named = was.find('\\') != std::string::npos;
        if (named && !as) {
            command(IDM_FILE_SAVE);
            recordSave(doc, view, was);
            return;
        }
        const std::string path = freshPath();
        // Posted, since a dialog asking for the name follows here; the plain save above needs none
        // and can be sent.
        post(as ? IDM_FILE_SAVEAS : IDM_FILE_SAVE);
        if (answerFile(path))
            recordSave(doc, view, path);
    }
    void opClose()
    {
        HWND view = activeView();
        if (!view)
            return;
        // Asked before closing, because the window may be gone afterwards. Only a modified
        // document is expected to raise the question, so an unmodified one skips the 5-second wait
        // for it.
        const bool modified = SendMessageA(view, JM_VIEW_ISMODIFIED, 0, 0) != 0;
        post(IDM_FILE_CLOSE);
        if (modified) {
            HWND box = waitDialog(5000);
            if (box)
                PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED), 0);
        }
        for (int i = 0; i < 100 && IsWindow(view); ++i)
            Sleep(50);
        drawn.clear();
    }
    void opOpen()
    {
        if (saved.empty())
            return;
        // Only files with a confirmed save are reopened. The map is sorted by path, so the same
        // draw over the same set of files picks the same one.
        auto it = saved.begin();
        std::advance(it, rnd(0, static_cast<int>(saved.size()) - 1));
        post(IDM_FILE_OPEN);
        // The result is not needed: a dialog that stays open is cancelled by dismissBoxes() in
        // run().
        answerFile(it->first);
        settle();
        drawn.clear();
    }
    void opImport(const std::string& bmp)
    {
        if (!ensureView())
            return;
        post(IDM_FILE_PLACE);
        answerFile(bmp);
        settle();
    }

    // File > Print on the Windows printer that makes PDF files (a CUPS queue named KV_PDF).
    int printed = 0;
    void opPrint()
    {
        if (!ensureView())
            return;
        post(IDM_FILE_PRINT);
        HWND dlg = waitDialog(15000);
        if (!dlg)
            return;
        Sleep(200);
        HWND combo = GetDlgItem(dlg, IDC_PRN_MACHINE);
        const int n = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
        int pdf = -1;
        std::string names;
        for (int i = 0; i < n && pdf < 0; ++i) {
            // The dialog is a Unicode window: its texts come as UTF-16.
            wchar_t b[160] = L"";
            // CB_GETLBTEXT takes no buffer size, so the length is asked first and must leave room
            // for the closing zero. A longer name is skipped and stays empty in the list.
            if (SendMessageW(combo, CB_GETLBTEXTLEN, i, 0) < static_cast<LRESULT>(sizeof b / sizeof b[0]))
                SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(b));
            names += " [" + kvNarrow(b) + "]";
            if (wcsstr(b, L"KV_PDF"))
                pdf = i;
        }
        if (pdf < 0) {
            notes.push_back("print: no KV_PDF printer among the machines of " + caption(dlg) + ":" + names +
                            "; the print was cancelled");
            PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            return;
        }
        SendMessageA(combo, CB_SETCURSEL, pdf, 0);
        // CB_SETCURSEL does not notify the parent window, as a user's choice would. The
        // notification is sent by hand so that the dialog learns of the new machine.
        SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_PRN_MACHINE, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
        PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        // Up to 30 seconds, far longer than for other dialogs, in case the dialog stays up while
        // the job is printed.
        for (int i = 0; i < 600 && IsWindow(dlg); ++i)
            Sleep(50);
        settle();
        // Counts print dialogs answered with OK; whether the printer produced a file is not
        // examined.
        ++printed;
    }

    void run(int ops, const std::string& bmp)
    {
        struct Op {
            const char* name;
            int weight;
        };
        static const Op kOps[] = {{"new", 4},   {"shape", 24}, {"text", 6},    {"select", 8}, {"move", 8},
                                  {"resize", 6}, {"group", 3},  {"undo", 8},    {"redo", 5},   {"copy", 4},
                                  {"paste", 4},  {"save", 5},   {"save as", 3}, {"close", 3},  {"open", 3},
                                  {"import", 2}, {"print", 1}};
        // The weights add up to 97, so "shape" with 24 comes up in about a quarter of the
        // operations.
        int total = 0;
        for (const Op& o : kOps)
            total += o.weight;
        for (int i = 0; i < ops; ++i) {
            int pick = rnd(0, total - 1);
            const Op* op = kOps;
            // Walks the table, taking off each weight passed. A pick of 30 loses 4 for "new" and
            // 24 for "shape", and the remaining 2 is below the 6 of "text", so a text is typed.
            // Since pick starts below the total, the walk cannot leave the table.
            while (pick >= op->weight)
                pick -= op++->weight;
            const std::string name = op->name;
            // The names here must match those in kOps: any name without a branch of its own ends
            // up in opImport().
            if (name == "new")
                opNew();
            else if (name == "shape")
                opShape();
            else if (name == "text")
                opText();
            else if (name == "select")
                opSelect();
            else if (name == "move")
                opMove();
            else if (name == "resize")
                opResize();
            else if (name == "group")
                opGroup();
            else if (name == "undo")
                command(IDM_EDIT_UNDO);
            else if (name == "redo")
                command(IDM_EDIT_REDO);
            else if (name == "copy")
                command(IDM_EDIT_COPY);
            else if (name == "paste")
                command(IDM_EDIT_PASTE);
            else if (name == "save")
                opSave(false);
            else if (name == "save as")
                opSave(true);
            else if (name == "close")
                opClose();
            else if (name == "open")
                opOpen();
            else if (name == "print")
                opPrint();
            else
                opImport(bmp);
            settle();
            // Comes after settle(), so that a box raised by the operation has had time to appear,
            // and before the next operation, which a modal box would block.
            dismissBoxes(op->name);
            // Counts operations chosen, including those that returned early because there was
            // nothing to act on.
            ++done[name];
            ASSERT_TRUE(alive()) << "KVFRONT ended during operation " << i + 1 << " (" << name << ")";
        }
    }

    // Closes every document, answering No to the save questions.
    void closeAll()
    {
        // Each round posts one close and waits for the count to change. The limit of 200 rounds
        // ends the loop if a document refuses to close; the test then sees it in the document
        // count.
        for (int round = 0; round < 200 && diag(KV_DIAG_DOCUMENTS) > 0; ++round) {
            const LRESULT before = diag(KV_DIAG_DOCUMENTS);
            post(IDM_FILE_CLOSE);
            for (int i = 0; i < 100 && diag(KV_DIAG_DOCUMENTS) == before; ++i) {
                // Looked for on every pass, since the save question appears some time after the
                // posted command. It is expected here and so not added to the notes.
                if (kvFindTop(p.pi.dwProcessId, "#32770", true))
                    dismissBoxes("closing", false);
                Sleep(50);
            }
        }
    }
};

// A 16 x 16 picture of 24-bit pixels.
std::string smallBmp()
{
    // Rows of a BMP are padded to a multiple of 4 bytes; 16 pixels of 3 bytes make 48, so no
    // padding is needed. With 54 bytes of headers (14 + 40) the file has 54 + 48 * 16 = 822 bytes.
    // Another width may need padding.
    const int w = 16, h = 16, row = w * 3, size = 54 + row * h;
    std::string b(size, '\0');
    // Writes the lowest byte first, as the format requires: 822 (0x336) becomes 36 03 00 00.
    auto put32 = [&](int at, uint32_t v) {
        for (int k = 0; k < 4; ++k)
            b[at + k] = static_cast<char>((v >> (8 * k)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, size);
    put32(10, 54);
    put32(14, 40);
    put32(18, w);
    put32(22, h);
    b[26] = 1;
    b[28] = 24;
    put32(34, row * h);
    for (int i = 54; i < size; ++i)
        b[i] = static_cast<char>((i * 7) & 0xFF);
    return b;
}

// What the file holds, as the frame reports a drawing.
Shot loadShot(const std::string& path)
{
    // Stays at count -1 if the database cannot be opened or the file does not load, so the
    // comparison fails instead of passing for an empty drawing. The caller must have called
    // jDrawOpen() first.
    Shot s;
    DrawGDBOpenInfo info = {};
    info.nMaxObjects = 100000;
    info.nLayers = 4;
    info.fScaleX = info.fScaleY = 1.0f;
    HGDB gdb = jDrawGDBOpen(&info);
    if (!gdb)
        return s;
    if (jFileLoadDGX(gdb, path.c_str(), NULL) == 1) {
        int count = 0;
        int* ids = jObjIDOpen(gdb, &count);
        if (ids) {
            s.count = count;
            for (int i = 0; i < count; ++i) {
                MinMax m = {};
                s.types.push_back(jObjGetType(gdb, ids[i]));
                jObjGetFrame(gdb, ids[i], &m);
                // Scaled to 1/1000 mm and rounded to the nearest, the unit shot() gets from the
                // program: 12.3456 becomes 12346.
                for (float v : {m.x0, m.y0, m.x1, m.y1})
                    s.frames.push_back(lround(v * 1000.0));
            }
            jObjIDClose(ids);
        }
    }
    jDrawGDBClose(gdb);
    return s;
}

}  // namespace

TEST(KvfrontSoak, ARandomSessionLeavesSoundFilesAndNoBlocks)
{
    const int ops = envInt("KV_SOAK_OPS", 100);
    const unsigned seed = static_cast<unsigned>(envInt("KV_SOAK_SEED", 32));
    std::wstring dir = kvProgramCopy(L"kvfront soak");
    kvWriteFile(dir + L"\\Base.ini", "[Oem]\r\nProduct=KaviraPro\r\nLanguage=english\r\n");
    std::wstring docs = dir + L"\\soak files";
    CreateDirectoryW(docs.c_str(), NULL);
    const std::wstring bmp = docs + L"\\picture.bmp";
    ASSERT_TRUE(kvWriteFile(bmp, smallBmp()));

    Soak s(seed);
    s.folder = kvNarrow(docs);
    ASSERT_TRUE(kvStart(s.p, dir + L"\\KVFRONT.exe", L"", dir));
    s.frame = kvWaitTop(s.p, "KAVIRA30J", 30000, true);
    ASSERT_NE(s.frame, nullptr);
    // Up to 10 seconds for the document the program opens by itself. Without this wait closeAll()
    // could find nothing to close, and that document would appear after the starting count was
    // taken.
    for (int i = 0; i < 100 && s.diag(KV_DIAG_DOCUMENTS) < 1; ++i)
        Sleep(100);
    s.settle();
    // The start: the program up, its first document closed again.
    s.closeAll();
    s.settle();
    // Taken after one document has come and gone, so blocks the program keeps from its first
    // document on belong to the baseline and not to the session.
    const LRESULT liveStart = s.diag(KV_DIAG_LIVEBLOCKS);
    const LRESULT bytesStart = s.diag(KV_DIAG_LIVEBYTES);

    s.run(ops, kvNarrow(bmp));
    // An ASSERT inside run() leaves only run(), not the test. This check stops the test here if
    // the program has ended.
    ASSERT_TRUE(s.alive());

    s.closeAll();
    s.settle();
    EXPECT_EQ(s.diag(KV_DIAG_DOCUMENTS), 0);
    // Must be read before WM_CLOSE below, as the program itself answers these queries.
    const LRESULT liveEnd = s.diag(KV_DIAG_LIVEBLOCKS);
    const LRESULT bytesEnd = s.diag(KV_DIAG_LIVEBYTES);

    PostMessageA(s.frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(kvWaitExit(s.p, 30000), 0u) << "KVFRONT ends normally";

    // Every saved file holds what its document showed when it was saved.
    jDrawOpen(NULL, NULL);
    int checked = 0;
    // The files are read in the test's own process, after the program has been told to end and
    // waited for.
    for (const auto& f : s.saved) {
        SCOPED_TRACE(f.first);
        const Shot back = loadShot(f.first);
        EXPECT_EQ(back.count, f.second.count) << "object count";
        EXPECT_EQ(back.types, f.second.types) << "object types";
        EXPECT_EQ(back.frames.size(), f.second.frames.size());
        // The sizes are compared first because the loop indexes both lists by the same i.
        bool same = back.frames.size() == f.second.frames.size();
        // A difference of 1/1000 mm is accepted, as both sides are rounded to whole units.
        for (size_t i = 0; same && i < back.frames.size(); ++i)
            same = labs(back.frames[i] - f.second.frames[i]) <= 1;
        EXPECT_TRUE(same) << "object frames";
        checked += back.count == f.second.count && same ? 1 : 0;
    }
    jDrawClose();

    std::string tally;
    for (const auto& d : s.done)
        tally += " " + d.first + " " + std::to_string(d.second) + ",";
    printf("soak: seed %u, operations run %d (%s)\n", seed, ops, tally.c_str());
    printf("soak: files saved %d (%d distinct), loaded and checked %d; prints to the PDF printer %d\n", s.saves,
           static_cast<int>(s.saved.size()), checked, s.printed);
    printf("soak: live allocations at the start %ld blocks / %ld bytes, at the end %ld blocks / %ld bytes\n",
           static_cast<long>(liveStart), static_cast<long>(bytesStart), static_cast<long>(liveEnd),
           static_cast<long>(bytesEnd));
    for (const std::string& n : s.notes)
        printf("soak: box seen after %s\n", n.c_str());
    // Without a single save the loop over the files would check nothing and pass, so such a
    // session counts as a failure.
    EXPECT_GT(s.saves, 0);
    EXPECT_EQ(liveEnd, liveStart) << "blocks of the counted allocator left after the session";
}
