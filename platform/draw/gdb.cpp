// Draw: the library, drawing databases, their view record, paper, layers, grid and guides.
#include <stdio.h>
#include <string.h>

#include "drawint.h"

// Creates, configures and closes drawing databases, and reads or changes their view, paper,
// layers, grid and guides. A database is two linked objects: the DrawGDB record that callers hold
// as the handle, and the DrawDB behind gdb->db with the object tree, layers and guides.
// jDrawGDBOpen builds and links both, the other database calls resolve the handle through dbOf and
// refuse one it rejects, and jDrawGDBClose takes both apart. Several getters return pointers into
// these objects, which end with the database. The assertions below pin record sizes and field
// offsets at compile time.
static_assert(sizeof(ViewRecord) == 64, "view record");
static_assert(offsetof(ViewRecord, fScaleX) == 0x10 && offsetof(ViewRecord, fScaleY) == 0x14, "scale");
static_assert(offsetof(ViewRecord, fOriginX) == 0x18 && offsetof(ViewRecord, fOriginY) == 0x1C, "origin");
static_assert(offsetof(ViewRecord, crBack) == 0x30, "background");
static_assert(sizeof(ViewPaper) == 42, "paper");
static_assert(offsetof(ViewPaper, ix) == 16 && offsetof(ViewPaper, dwBorder) == 32, "paper fields");
static_assert(offsetof(ViewPaper, crPaper) == 36 && offsetof(ViewPaper, wFlag) == 40, "paper fields");
static_assert(offsetof(PaintPaper, paper) == 16 && sizeof(PaintPaper) >= 32, "paint-callback paper record");
// 64 bytes of name and a 2-byte flag word, with no padding.
static_assert(sizeof(LayerRow) == 66, "layer row");
// A 2-byte kind followed by a 4-byte position, so the record has to be packed; natural alignment
// would make it 8 bytes.
static_assert(sizeof(GuideInfo) == 6, "guide record");
static_assert(sizeof(GuideStyle) == 8, "guide style");
static_assert(sizeof(GridInfo) == 28 && offsetof(GridInfo, fSpaceX) == 8 && offsetof(GridInfo, fSpaceY) == 0xC,
              "grid");
static_assert(offsetof(GridInfo, cr) == 0x10 && offsetof(GridInfo, dwStyle) == 0x18, "grid");
static_assert(sizeof(ResizeOptions) == 12, "resize options");
static_assert(sizeof(DrawGDBOpenInfo) == 32, "database open record");
static_assert(offsetof(DrawGDB, hWnd) == 0, "the view's window comes first");
static_assert(offsetof(DrawGDB, fDataX) == 296 && offsetof(DrawGDB, fDataH) == 308, "data area");
static_assert(sizeof(DrawGDB) >= 312, "database record");
static_assert(offsetof(DrawCtx, hdc) == 0 && offsetof(DrawCtx, nHeight) == 12, "drawing context");
static_assert(offsetof(DapRecord, gdb) == 4 && offsetof(DapRecord, szMcnDir) == 8, "wizard record");
static_assert(offsetof(DapRecord, szModel) == 332 && offsetof(DapRecord, szPaper) == 592, "wizard record");
static_assert(offsetof(DapRecord, hFolderList) == 852 && sizeof(DapRecord) >= 856, "wizard record");

namespace {

// Calls of jDrawOpen not yet matched by jDrawClose; the registered fonts are dropped when it falls
// back to zero.
int g_openCount = 0;
HWND g_frame = NULL;
constexpr int kMaxLayers = 64;

void defaultView(ViewRecord* v)
{
    memset(v, 0, sizeof *v);
    v->dwSize = sizeof *v;
    v->fScaleX = v->fScaleY = 1.0f;
    v->fQuality = 1.0f;
    v->crBack = RGB(144, 153, 174);
    v->crSel = RGB(0, 0, 255);
}

}  // namespace

static int paperInitA4(ViewPaper* p);

// Gate for the handle: NULL, a wrong magic number or a record without its DrawDB gives nullptr.
// The magic is read from the record itself, so the pointer must refer to readable memory.
DrawDB* dbOf(HGDB gdb)
{
    if (!gdb || gdb->dwMagic != kGdbMagic || !gdb->db)
        return nullptr;
    return gdb->db;
}

// A layer number outside the table yields 0, which callers see as a layer that is not shown.
int dbLayerFlags(DrawDB* db, int layer)
{
    if (layer < 0 || layer >= static_cast<int>(db->layers.size()))
        return 0;
    return db->layers[layer].wFlags;
}

// Opens are counted, so each needs its own jDrawClose. A NULL frame keeps the one already stored,
// whereas jDraw_SetWnd stores NULL too.
KVAPI int jDrawOpen(HWND hFrame, int* pParam)
{
    (void)pParam;
    if (hFrame)
        g_frame = hFrame;
    ++g_openCount;
    return 1;
}

// After two opens the first close only lowers the count to 1 and the second clears the fonts. A
// surplus close leaves the count at 0 and still returns 1.
KVAPI int jDrawClose(void)
{
    if (g_openCount > 0 && --g_openCount == 0) {
        jFontClear();
        fontCacheClear();
    }
    return 1;
}

KVAPI int jDraw_SetWnd(HWND hFrame)
{
    g_frame = hFrame;
    return 1;
}

// Builds the record, then the DrawDB, then the root group; when one of these fails, what was made
// before it is released and NULL is returned. With info NULL the defaults apply throughout.
KVAPI HGDB jDrawGDBOpen(const DrawGDBOpenInfo* info)
{
    // A database may be opened before jDrawOpen (StripRunner does): nothing here needs the library open.
    auto* gdb = static_cast<DrawGDB*>(jMemAlloc(sizeof(DrawGDB)));
    if (!gdb)
        return NULL;
    // DrawDB has C++ containers as members, so it goes through memNew and memDelete, while the
    // plain record uses jMemAlloc and jMemFree.
    DrawDB* db = memNew<DrawDB>();
    if (!db) {
        jMemFree(gdb);
        return NULL;
    }
    gdb->dwMagic = kGdbMagic;
    gdb->db = db;
    db->gdb = gdb;
    gdb->hWnd = info ? info->hOwner : NULL;
    defaultView(&gdb->view);
    // The scales are taken as a pair: 2.0 with 0 leaves both at the default 1.0.
    if (info && info->fScaleX > 0 && info->fScaleY > 0) {
        gdb->view.fScaleX = info->fScaleX;
        gdb->view.fScaleY = info->fScaleY;
    }
    paperInitA4(&gdb->paper);
    gdb->grid.fSpaceX = gdb->grid.fSpaceY = 10.0f;
    gdb->grid.cr = RGB(0x85, 0x85, 0x85);
    gdb->grid.nDivide = 1;
    gdb->grid.dwStyle = 1;
    gdb->guideStyle.dwSize = 8;
    gdb->guideStyle.cr = RGB(66, 102, 255);
    gdb->disp.gdb = gdb;

    // There is at least one layer and at most kMaxLayers: a request for 0 gives 1, a request for
    // 100 gives 64.
    int layers = info && info->nLayers > 0 ? info->nLayers : 1;
    if (layers > kMaxLayers)
        layers = kMaxLayers;
    db->layers.resize(layers);
    for (int i = 0; i < layers; ++i) {
        db->layers[i].wFlags = DLAYER_SHOWN | DLAYER_PRINT;
        snprintf(db->layers[i].szName, sizeof db->layers[i].szName, "Layer %d", i);
    }
    db->nUndoMax = info && info->nUndoMax > 0 ? info->nUndoMax : 0;
    db->root = boxNew(db, DOBJ_GROUP);
    if (!db->root) {
        memDelete(db);
        jMemFree(gdb);
        return NULL;
    }
    db->root->nId = 0;
    db->root->dwFlg = DFLG_ALIVE | DFLG_VISIBLE;
    // Matched by the call with 0 in jDrawGDBClose, which comes before the tree is freed.
    rootValid(db->root, 1);
    jTextInfoInitDefault(&db->newText);
    jCref2Init(&db->param.crPen);
    jCref2Init(&db->param.crFill);
    db->param.bPen = 1;
    db->param.bFill = 1;
    db->param.fPenWidth = 0.0f;
    db->hPalette = jPaletteOpen();
    if (db->hPalette)
        jColPaletteInit_RGB(db->hPalette);
    db->param.hPalette = db->hPalette;
    return gdb;
}

KVAPI int jDrawGDBSetWnd(HGDB gdb, HWND hView)
{
    if (!dbOf(gdb))
        return 0;
    gdb->hWnd = hView;
    return 1;
}

// The order matters: undo data and the live set go while the boxes still exist, then the tree,
// then what the DrawDB owns, and the DrawDB itself only after its last field has been read.
KVAPI int jDrawGDBClose(HGDB gdb)
{
    DrawDB* db = dbOf(gdb);
    if (!db)
        return 0;
    undoFreeAll(db);
    liveClear(db);
    rootValid(db->root, 0);
    boxFreeTree(db->root);
    db->root = nullptr;
    jMemFree(db->guides.pItems);
    jPaletteClose(db->hPalette);
    // Called while the magic and the db link are still intact, so the handle still resolves
    // through dbOf.
    jViewDisplaySize(gdb, 0, 0);
    if (db->newText.pszText)
        jMemFree(db->newText.pszText);
    memDelete(db);
    // Cleared last, since dbOf would refuse the handle from here on.
    gdb->dwMagic = 0;
    gdb->db = nullptr;
    jMemFree(gdb);
    return 1;
}

// Consistency of the tree and its index: every box linked both ways, indexed once, ids unique.
KVAPI int jDrawCheck(HGDB gdb)
{
    DrawDB* db = dbOf(gdb);
    if (!db)
        return 0;
    std::vector<DrawBox*> all;
    boxDepthFirst(db->root, all);
    // Equal sizes rule out leftover index entries: 5 boxes in the tree with 6 ids in the index
    // fail here. Boxes missing from the index are caught by the lookups below.
    if (all.size() != db->byId.size() || all.size() != db->live.size())
        return 0;
    for (DrawBox* b : all) {
        // Two boxes sharing an id fail here, because the lookup can return only one of them.
        DrawBox** at = db->byId.find(b->nId);
        if (b->magic != kBoxMagic || !b->parent || !at || *at != b || !db->live.contains(b))
            return 0;
        int n = 0;
        // Walks the children by their next links and compares their number with nChild, so a count
        // that drifted from the list is reported.
        for (DrawBox* c = b->first; c; c = c->next) {
            if (c->parent != b || (c->next && c->next->prev != c))
                return 0;
            ++n;
        }
        if (n != b->nChild)
            return 0;
    }
    return 1;
}

// Returns the database's own view, not a copy: writing through the pointer changes the view at
// once, without the size reset done by jViewSetView.
KVAPI ViewRecord* jViewGetView(HGDB gdb)
{
    return dbOf(gdb) ? &gdb->view : NULL;
}

KVAPI int jViewSetView(HGDB gdb, const ViewRecord* view)
{
    if (!dbOf(gdb) || !view)
        return 0;
    // The caller may hand back the pointer from jViewGetView; its changes are already in place.
    if (view == &gdb->view)
        return 1;
    gdb->view = *view;
    // Whatever size the caller left in the record, the stored one stays correct.
    gdb->view.dwSize = sizeof(ViewRecord);
    return 1;
}

KVAPI ViewRecord* jdxGDB_GetView(HGDB gdb)
{
    return jViewGetView(gdb);
}

KVAPI ViewPaper* jViewGetPaper(HGDB gdb)
{
    return dbOf(gdb) ? &gdb->paper : NULL;
}

KVAPI int jViewSetPaper(HGDB gdb, const ViewPaper* paper)
{
    // Recorded before the checks, so refused calls are recorded too.
    drawRecord("jViewSetPaper %.2f %.2f", paper ? paper->w : 0.0f, paper ? paper->h : 0.0f);
    if (!dbOf(gdb) || !paper)
        return 0;
    // memmove because the source may be the pointer from jViewGetPaper, which is the destination
    // itself.
    memmove(&gdb->paper, paper, sizeof(ViewPaper));
    return 1;
}

KVAPI ViewPaper* jdxGDB_GetPaper(HGDB gdb)
{
    return jViewGetPaper(gdb);
}

// A4 upright in millimetres, 210 by 297, with the inner size equal to the sheet, so there are no
// margins; the remaining fields are zero.
static int paperInitA4(ViewPaper* p)
{
    if (!p)
        return 0;
    memset(p, 0, sizeof *p);
    p->w = p->iw = 210.0f;
    p->h = p->ih = 297.0f;
    p->crPaper = RGB(255, 255, 255);
    return 1;
}

KVAPI int jViewGetLayerNum(HGDB gdb)
{
    DrawDB* db = dbOf(gdb);
    return db ? static_cast<int>(db->layers.size()) : 0;
}

// Objects of removed layers move to the last remaining one.
KVAPI int jViewSetLayerNum(HGDB gdb, int count)
{
    DrawDB* db = dbOf(gdb);
    if (!db || count < 1 || count > kMaxLayers)
        return 0;
    int old = static_cast<int>(db->layers.size());
    db->layers.resize(count);
    // Runs only when the table grows; existing layers keep their names and flags.
    for (int i = old; i < count; ++i) {
        db->layers[i].wFlags = DLAYER_SHOWN | DLAYER_PRINT;
        snprintf(db->layers[i].szName, sizeof db->layers[i].szName, "Layer %d", i);
    }
    if (count < old) {
        // Going from 5 layers to 3, objects on layers 3 and 4 end up on layer 2, so no indexed
        // object names a layer past the table.
        db->byId.forEach([count](int, DrawBox* b) {
            if (b->nLayer >= count)
                b->nLayer = count - 1;
        });
    }
    if (db->nWrite >= count)
        db->nWrite = count - 1;
    return 1;
}

KVAPI int jViewSetWriteLayer(HGDB gdb, int index)
{
    DrawDB* db = dbOf(gdb);
    if (!db || index < 0 || index >= static_cast<int>(db->layers.size()))
        return 0;
    db->nWrite = index;
    return 1;
}

KVAPI int jViewGetWriteLayer(HGDB gdb)
{
    DrawDB* db = dbOf(gdb);
    return db ? db->nWrite : -1;
}

KVAPI int jViewSetLayerName(HGDB gdb, int index, const char* name)
{
    DrawDB* db = dbOf(gdb);
    if (!db || index < 0 || index >= static_cast<int>(db->layers.size()))
        return 0;
    jStrCopyBounded(db->layers[index].szName, sizeof db->layers[index].szName, name ? name : "");
    return 1;
}

KVAPI const char* jViewGetLayerName(HGDB gdb, int index)
{
    DrawDB* db = dbOf(gdb);
    if (!db || index < 0 || index >= static_cast<int>(db->layers.size()))
        return NULL;
    return db->layers[index].szName;
}

KVAPI int jViewSetLayerFlg(HGDB gdb, int index, int flags)
{
    DrawDB* db = dbOf(gdb);
    if (!db || index < 0 || index >= static_cast<int>(db->layers.size()))
        return 0;
    // The write layer is kept in nWrite alone; the current bit belongs to the tables handed out by
    // jDrawLayerGet and is never stored here.
    db->layers[index].wFlags = static_cast<WORD>(flags & ~DLAYER_CURRENT);
    return 1;
}

// A bad index gives -1, since 0 is a valid set of flags.
KVAPI int jViewGetLayerFlg(HGDB gdb, int index)
{
    DrawDB* db = dbOf(gdb);
    if (!db || index < 0 || index >= static_cast<int>(db->layers.size()))
        return -1;
    return db->layers[index].wFlags;
}

KVAPI LayerTable* jDrawLayerOpen(int count)
{
    if (count < 0 || count > kMaxLayers)
        return NULL;
    // Header and rows share one block, so jDrawLayerClose frees both with a single call. A count
    // of 0 still reserves one row, which keeps pRows inside the block.
    auto* t = static_cast<LayerTable*>(jMemAlloc(sizeof(LayerTable) + sizeof(LayerRow) * (count ? count : 1)));
    if (!t)
        return NULL;
    t->nCount = count;
    t->pRows = reinterpret_cast<LayerRow*>(t + 1);  // the rows live with the table
    return t;
}

KVAPI int jDrawLayerClose(LayerTable* t)
{
    jMemFree(t);
    return t ? 1 : 0;
}

// Fills a table from the database; the rows that fit the table's count, the write layer marked 0x8000.
KVAPI int jDrawLayerGet(HGDB gdb, LayerTable* t)
{
    DrawDB* db = dbOf(gdb);
    if (!db || !t || !t->pRows)
        return 0;
    int n = static_cast<int>(db->layers.size());
    if (t->nCount < n)
        n = t->nCount;
    for (int i = 0; i < n; ++i) {
        t->pRows[i] = db->layers[i];
        if (i == db->nWrite)
            t->pRows[i].wFlags |= DLAYER_CURRENT;
    }
    // The count shrinks to the rows filled: a table for 10 read from 3 layers says 3 afterwards,
    // and a later read fills no more than 3. If the write layer lies beyond the rows, nCurrent
    // still names it but no row is marked.
    t->nCount = n;
    t->nCurrent = db->nWrite;
    return n;
}

// Adopts a table as the layers of the database (count, names, flags, write layer).
KVAPI int jDrawLayerSet(HGDB gdb, const LayerTable* t)
{
    DrawDB* db = dbOf(gdb);
    if (!db || !t || !t->pRows || t->nCount < 1 || t->nCount > kMaxLayers)
        return 0;
    // Resizing first makes every row index below valid and moves objects off the layers that
    // disappear.
    jViewSetLayerNum(gdb, t->nCount);
    // A row marked current overrides nCurrent; with several marked, the last one wins.
    int current = t->nCurrent;
    for (int i = 0; i < t->nCount; ++i) {
        db->layers[i] = t->pRows[i];
        // Ends the name inside its 64 bytes even if the caller's row is not terminated.
        db->layers[i].szName[63] = 0;
        if (t->pRows[i].wFlags & DLAYER_CURRENT)
            current = i;
        db->layers[i].wFlags &= ~DLAYER_CURRENT;
    }
    // An index out of range leaves the write layer alone, already limited by jViewSetLayerNum.
    if (current >= 0 && current < t->nCount)
        db->nWrite = current;
    return 1;
}

KVAPI GridInfo* jGDBGetGrid(HGDB gdb)
{
    return dbOf(gdb) ? &gdb->grid : NULL;
}

KVAPI int jGDBSetGrid(HGDB gdb, const GridInfo* grid)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative spacing.
    if (!dbOf(gdb) || !grid || !(grid->fSpaceX > 0) || !(grid->fSpaceY > 0))
        return 0;
    gdb->grid = *grid;
    return 1;
}

KVAPI GuideList* jGDBPointXYG(HGDB gdb)
{
    DrawDB* db = dbOf(gdb);
    return db ? &db->guides : NULL;
}

KVAPI int jGDBGuideAdd(HGDB gdb, int kind, float pos)
{
    DrawDB* db = dbOf(gdb);
    // The last test is true only for NaN.
    if (!db || (kind != 0 && kind != 1) || pos != pos)
        return -1;
    GuideList& g = db->guides;
    if (g.nCount == g.nMax) {
        // Capacity goes 16, 32, 64. The new block is filled before the old one is freed, so a
        // failed allocation leaves the list as it was; on success, earlier pointers into pItems
        // are no longer valid.
        int nmax = g.nMax ? g.nMax * 2 : 16;
        auto* p = static_cast<GuideInfo*>(jMemAlloc(sizeof(GuideInfo) * nmax));
        if (!p)
            return -1;
        if (g.nCount)
            memcpy(p, g.pItems, sizeof(GuideInfo) * g.nCount);
        jMemFree(g.pItems);
        g.pItems = p;
        g.nMax = nmax;
    }
    g.pItems[g.nCount].wKind = static_cast<WORD>(kind);
    g.pItems[g.nCount].fPos = pos;
    return g.nCount++;
}

KVAPI int jGDBGuideDelete(HGDB gdb, int index)
{
    DrawDB* db = dbOf(gdb);
    if (!db || index < 0 || index >= db->guides.nCount)
        return 0;
    GuideList& g = db->guides;
    // Deleting index 1 of 4 moves two records down. Order is kept, but the numbers of the later
    // guides drop by one.
    memmove(g.pItems + index, g.pItems + index + 1, sizeof(GuideInfo) * (g.nCount - index - 1));
    --g.nCount;
    return 1;
}

// Nearest guide of the kind within the tolerance (mm), or -1.
KVAPI int jGDBGuideFind(HGDB gdb, int kind, float pos, float tolerance)
{
    DrawDB* db = dbOf(gdb);
    if (!db)
        return -1;
    int best = -1;
    // The limit starts at the tolerance and tightens with each match. On equal distance the later
    // guide wins: for position 10 and tolerance 2, guides at 9 and 11 give the second. A negative
    // tolerance finds nothing.
    float bestD = tolerance;
    for (int i = 0; i < db->guides.nCount; ++i) {
        const GuideInfo& r = db->guides.pItems[i];
        float d = r.fPos > pos ? r.fPos - pos : pos - r.fPos;
        if (r.wKind == kind && d <= bestD) {
            best = i;
            bestD = d;
        }
    }
    return best;
}

KVAPI int jGDBGetDataArea(HGDB gdb, MinMax* out)
{
    DrawDB* db = dbOf(gdb);
    if (!db || !out)
        return 0;
    // The stored area is brought up to date first. For a drawing without objects the rectangle is
    // still written, but the result is 0.
    dbUpdateDataArea(db);
    jSetMinMax(out, gdb->fDataX, gdb->fDataY, gdb->fDataX + gdb->fDataW, gdb->fDataY + gdb->fDataH);
    return db->root->nChild ? 1 : 0;
}

KVAPI DrawParam* jGDBGetDrawParam(HGDB gdb)
{
    DrawDB* db = dbOf(gdb);
    return db ? &db->param : NULL;
}

KVAPI HDPALETTE jGDBGetPalette(HGDB gdb)
{
    DrawDB* db = dbOf(gdb);
    return db ? db->hPalette : NULL;
}

KVAPI DapRecord* jDAP_Open(void)
{
    return static_cast<DapRecord*>(jMemAlloc(sizeof(DapRecord)));
}

KVAPI int jDAP_Close(DapRecord* rec)
{
    jMemFree(rec);
    return rec ? 1 : 0;
}

// The input method is switched through IMM when it is there; nothing relies on the effect.
KVAPI int jFepControl(HWND hWnd, int on)
{
    if (!hWnd || !IsWindow(hWnd))
        return 0;
    // Only looks for a module already in the process and does not load it; without it the call
    // still returns 1.
    HMODULE imm = GetModuleHandleA("imm32.dll");
    if (!imm)
        return 1;
    typedef HIMC(WINAPI * GetCtx)(HWND);
    typedef BOOL(WINAPI * SetOpen)(HIMC, BOOL);
    typedef BOOL(WINAPI * RelCtx)(HWND, HIMC);
    auto get = reinterpret_cast<GetCtx>(reinterpret_cast<void*>(GetProcAddress(imm, "ImmGetContext")));
    auto set = reinterpret_cast<SetOpen>(reinterpret_cast<void*>(GetProcAddress(imm, "ImmSetOpenStatus")));
    auto rel = reinterpret_cast<RelCtx>(reinterpret_cast<void*>(GetProcAddress(imm, "ImmReleaseContext")));
    if (!get || !set || !rel)
        return 1;
    // A window may have no input context. One that was obtained has to be released with the same
    // window.
    HIMC ctx = get(hWnd);
    if (ctx) {
        set(ctx, on ? TRUE : FALSE);
        rel(hWnd, ctx);
    }
    return 1;
}

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}
