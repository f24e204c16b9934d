// The frame's command dispatch and its one command table.
//
// Every menu, tool-bar, shortcut and internal command reaches frameOnCommand. Ids of the wizard
// and palette-file ranges are decided before the table; every other id is one row below. A row
// either names a handler of its own or is a view command: end the input in progress, open one
// undo step under the translated label, send the view one message. The undo step is opened
// after ending input so that a finished text input is not merged into the command's step.
#include "toolhost.h"
#include "command.h"

#include <algorithm>
#include <array>

#include "cmd_int.h"
#include "cmd_step.h"
#include "frameinfo.h"
#include "jviewmsg.h"
#include "keys.h"
#include "menus.h"
#include "trans.h"
#include "winfind.h"
#include "wizards.h"

namespace {

// Shorthands that keep the rows below on one line each. Apart from kCmfNoRefresh, which
// frameOnCommand reads for rows of both kinds, the flags act in runViewRow, so on a row with a
// handler they do not change how this dispatcher treats it. F sits on the stacking, alignment,
// spacing and flip rows.
constexpr unsigned F = kCmfFocus;
// NE leaves a text input open while the command runs. It is on the zoom, drawing tool and
// vector-edit rows, among others.
constexpr unsigned NE = kCmfNoEndInput;
// R0 fixes the answer of the row at 0 even though the view message has been sent.
constexpr unsigned R0 = kCmfResult0;

// Fills a row for runViewRow: the null handler is what marks it as a view command. The values
// follow the member order of CmdRow (id, handler, label, msg, wp, lp, flags), so a change of that
// struct must be carried into all four macros.
#define VIEWCMD(id, label, msg, flags) {id, nullptr, label, msg, 0, 0, flags}
// For a message that needs parameters. IDM_VEDIT_MOVESEL0 and IDM_VEDIT_MOVESEL1 send the same
// message and differ only in lp, 0 against 1.
#define VIEWCMDP(id, label, msg, wp, lp, flags) {id, nullptr, label, msg, wp, lp, flags}
// A handler row leaves label and msg empty: opening an undo step, ending input and talking to the
// view are then up to the handler.
#define HANDLER(id, fn) {id, fn, nullptr, 0, 0, 0, 0}
#define HANDLERF(id, fn, flags) {id, fn, nullptr, 0, 0, 0, flags}

// The order of the rows does not matter, since no id occurs twice. Several ids may share one
// handler, which gets the id as an argument and can tell them apart that way, as cmdFrameMode does
// for six rows. Labels are kept in Japanese and translated when the command runs, not here. A new
// id must lie outside the wizard and palette-file ranges and must not be one that
// toolWinToggleCommand takes, because frameOnCommand decides those first and its row would not be
// reached. The table is constexpr so that idsUnique can read it while compiling.
constexpr CmdRow kRows[] = {
    // ---- File, print and application commands ----
    HANDLER(IDM_FILE_NEW, cmdFileNew),
    HANDLER(IDM_FILE_OPEN, cmdFileOpen),
    HANDLER(IDM_FILE_SAVE, cmdFileSave),
    HANDLER(IDM_FILE_SAVEAS, cmdFileSaveAs),
    HANDLER(IDM_FILE_PLACE, cmdFileImport),
    HANDLER(IDM_FILE_CLOSE, cmdFileClose),
    HANDLER(IDM_FILE_EXIT, cmdFileQuit),
    HANDLER(IDM_FILE_PRINTERWINDOW, cmdFilePrinterWindow),
    HANDLER(IDM_FILE_PRINT, cmdFilePrint),
    HANDLER(IDM_FILE_STRIPPRINT, cmdFileStripRun),
    HANDLER(IDM_TOOL_PRNSCAN, cmdToolPrinterScan),
    HANDLER(IDM_TOOL_PRNEDIT, cmdToolPrinterEdit),
    HANDLER(IDM_WINPRN_SETUP, cmdWinPrinterSetup),
    HANDLER(IDM_DIRPRNTEST, cmdDirPrnTest),
    HANDLER(IDM_RECENT_FIRST + 0, cmdFileRecent),
    HANDLER(IDM_RECENT_FIRST + 1, cmdFileRecent),
    HANDLER(IDM_RECENT_FIRST + 2, cmdFileRecent),
    HANDLER(IDM_RECENT_FIRST + 3, cmdFileRecent),
    HANDLER(IDM_RECENT_FIRST + 4, cmdFileRecent),
    HANDLER(IDM_CHECKPRINTER, cmdFileCheckPrinter),
    HANDLER(IDM_PRN_DEBUGCHECK, cmdFilePrinterDebugCheck),
    HANDLER(IDM_HELP_MANUAL, cmdFileManual),
    HANDLER(IDM_HELP_ABOUT, cmdHelpAbout),
    HANDLER(IDM_HELP_UPDATE, cmdHelpUpdate),
    HANDLER(IDM_UPD_DESTROYTHREAD, cmdUpdThreadEnded),
    HANDLER(IDM_FILE_PREFERENCES, cmdFilePreferences),
    HANDLER(IDM_STARTDOC, cmdFileStartDoc),
    HANDLER(IDM_FILE_PAGESETUP, cmdFilePageSetup),
    HANDLERF(IDM_CLOSEALL, cmdFileCloseAll, kCmfNoEndInput),

    // ---- Internal requests of the frame ----
    HANDLERF(IDM_RELOADMENU, cmdFrameReloadMenu, kCmfNoRefresh),
    HANDLER(IDM_NETENV, cmdFrameNetEnv),
    HANDLER(IDM_REFRESH_TANZAKU, cmdFrameRefreshTanzaku),
    HANDLER(IDM_TW_LAYBOXREFRESH, cmdFrameRefreshLayBox),
    HANDLER(IDM_REFRESH_PALETTE, cmdFrameRefreshPalette),
    HANDLER(IDM_REFRESH_LAYERS, cmdFrameRefreshLayers),
    HANDLERF(IDM_REFRESH_PEN, cmdFrameRefreshPen, kCmfNoRefresh),
    HANDLER(IDM_SCREEN_DOCS, cmdFrameMode),
    HANDLER(IDM_SCREEN_INLAY, cmdFrameMode),
    HANDLER(IDM_SCREEN_BROWSE, cmdFrameMode),
    HANDLER(IDM_UI_MODE0, cmdFrameMode),
    HANDLER(IDM_UI_MODE1, cmdFrameMode),
    HANDLER(IDM_UI_MODE2, cmdFrameMode),
    HANDLER(IDM_TB_FLATSTYLE, cmdFrameFlatBars),
    HANDLER(IDM_TBMAIN_FLOATBAR, cmdFrameFloatingBar),
    HANDLER(IDM_TBWIZ_FLOATBAR, cmdFrameFloatingBar),
    HANDLER(IDM_SIDE_TOGGLE, cmdFrameSideToggle),
    HANDLER(IDM_CMD40318, cmdFrameNothing),

    // ---- View menu: zoom and display switches (no undo step) ----
    VIEWCMD(IDM_VIEW_WHOLE, nullptr, JM_VIEW_VIEWALL, NE),
    VIEWCMD(IDM_VIEW_ZOOMIN, nullptr, JM_VIEW_ZOOMIN, NE),
    VIEWCMD(IDM_VIEW_ZOOMOUT, nullptr, JM_VIEW_ZOOMOUT, NE),
    VIEWCMD(IDM_VIEW_OBJECT, nullptr, JM_VIEW_OBJECTVIEW, NE),
    HANDLER(IDM_VIEW_PAPER, cmdViewPaper),
    HANDLER(IDM_VIEW_ACTUAL, cmdViewRealSize),
    HANDLER(IDM_VIEW_DATAVIEW, cmdViewDataExtent),
    HANDLER(IDM_VIEW_PAPERMODE, cmdViewPaperMode),
    HANDLER(IDM_VIEW_SHOWGRID, cmdViewSwitch),
    HANDLER(IDM_VIEW_SNAPGRID, cmdViewSwitch),
    HANDLER(IDM_VIEW_SHOWGUIDE, cmdViewSwitch),
    HANDLER(IDM_VIEW_SNAPGUIDE, cmdViewSwitch),
    HANDLER(IDM_VIEW_GRAYTONE, cmdViewGrayTone),
    HANDLER(IDM_VIEW_MONOTONE, cmdViewGrayTone),
    HANDLER(IDM_VIEW_REVERSE, cmdViewReverse),
    HANDLER(IDM_VIEW_RIBBONPREVIEW, cmdViewRibbonPreview),
    HANDLER(IDM_PALETTE_RGB, cmdViewPaletteDefault),
    HANDLER(IDM_PALETTE_CMYK, cmdViewPaletteDefault),

    // ---- Wizard tools ----
    HANDLER(IDM_TOOL_WIZSCAN, cmdToolWizScan),
    HANDLER(IDM_TOOL_WIZEDIT, cmdToolWizEdit),
    HANDLER(IDM_TOOL_WIZDOWNLOAD, cmdToolWizDownload),
    HANDLER(IDM_TOOL_PALDOWNLOAD, cmdToolPalDownload),
    HANDLER(IDM_WIZ_REBUILD, cmdToolWizRebuild),

    // ---- Window menu ----
    HANDLER(IDM_WIN_CASCADE, cmdWinArrange),
    HANDLER(IDM_WIN_TILEH, cmdWinArrange),
    HANDLER(IDM_WIN_TILEV, cmdWinArrange),

    // ---- Edit and Object menus ----
    VIEWCMD(IDM_EDIT_DELETE, "削除", JM_VIEW_DELETE, 0),
    VIEWCMD(IDM_EDIT_DELETEALL, "全削除", JM_VIEW_DELETEALL, 0),
    VIEWCMD(IDM_EDIT_SELECTALL, nullptr, JM_VIEW_SELECTALL, 0),
    VIEWCMD(IDM_EDIT_DESELECT, nullptr, JM_VIEW_SELECTNONE, 0),
    VIEWCMD(IDM_OBJ_MOVE, nullptr, JM_VIEW_MOVEDLG, 0),
    VIEWCMD(IDM_OBJ_SCALE, nullptr, JM_VIEW_RESIZEDLG, 0),
    VIEWCMD(IDM_OBJ_ROTATE, nullptr, JM_VIEW_ROTATEDLG, 0),
    VIEWCMD(IDM_OBJ_TOFRONT, "最前面へ", JM_VIEW_TOTOP, F),
    VIEWCMD(IDM_OBJ_FORWARD, "前面へ", JM_VIEW_FORWARD, F),
    VIEWCMD(IDM_OBJ_BACKWARD, "背面へ", JM_VIEW_BACKWARD, F),
    VIEWCMD(IDM_OBJ_TOBACK, "最背面へ", JM_VIEW_TOBOTTOM, F),
    VIEWCMD(IDM_OBJ_GROUP, "ｸﾞﾙｰﾌﾟ", JM_VIEW_GROUP, 0),
    VIEWCMD(IDM_OBJ_UNGROUP, "ｸﾞﾙｰﾌﾟ解除", JM_VIEW_UNGROUP, 0),
    VIEWCMD(IDM_OBJ_LOCK, "ﾛｯｸ", JM_VIEW_LOCK, 0),
    VIEWCMD(IDM_OBJ_UNLOCK, "ﾛｯｸを解除", JM_VIEW_UNLOCK, 0),
    VIEWCMD(IDM_OBJ_HIDE, "隠す", JM_VIEW_HIDE, 0),
    VIEWCMD(IDM_OBJ_SHOWALL, "全てを表示", JM_VIEW_SHOWALL, 0),
    VIEWCMD(IDM_OBJ_EDIT, nullptr, JM_VIEW_EDITOBJECT, 0),
    VIEWCMD(IDM_OBJ_WHITETRANSSET, "白色透過設定", JM_VIEW_WHITETRANSPARENT, NE),
    VIEWCMD(IDM_OBJ_WHITETRANSRELEASE, "白色透過解除", JM_VIEW_WHITEOPAQUE, NE),
    VIEWCMD(IDM_OBJ_LINESTYLE, "線種", JM_VIEW_LINEPATTERNDLG, 0),
    VIEWCMD(IDM_OBJ_GRADATION, "ｸﾞﾗﾃﾞｰｼｮﾝ", JM_VIEW_GRADIENTDLG, 0),
    VIEWCMD(IDM_OBJ_COLORBLEND1, "ｶﾗｰﾌﾞﾚﾝﾄﾞ", JM_VIEW_COLORBLEND1, 0),
    VIEWCMD(IDM_OBJ_COLORBLEND2, "ｶﾗｰﾌﾞﾚﾝﾄﾞ", JM_VIEW_COLORBLEND2, 0),
    VIEWCMD(IDM_OBJ_COLORBLEND3, "ｶﾗｰﾌﾞﾚﾝﾄﾞ", JM_VIEW_COLORBLEND3, 0),
    VIEWCMD(IDM_EDIT_CUT, "切り取り", JM_VIEW_CUT, 0),
    // Copying opens an undo step too: the view's history shows it.
    VIEWCMD(IDM_EDIT_COPY, "ｺﾋﾟｰ", JM_VIEW_COPY, 0),

    // ---- Text menu and text tools ----
    VIEWCMD(IDM_TEXT_NEW, "新規文字(枠ｻｲｽﾞ)", JM_VIEW_TOOL_NEWTEXT, 0),
    VIEWCMD(IDM_TEXT_EDIT, "文字変更", JM_VIEW_TEXTEDIT, 0),
    VIEWCMD(IDM_TEXT_CHANGE, "文字変更", JM_VIEW_TEXTCHANGE, 0),
    VIEWCMD(IDM_TEXT_OUTLINE, "文字列の分解", JM_VIEW_BREAKTEXT, 0),
    VIEWCMD(IDM_TEXT_TOOUTLINE, "文字列のｱｳﾄﾗｲﾝ化", JM_VIEW_TEXTTOOUTLINE, 0),
    VIEWCMD(IDM_TEXT_CMD40143, nullptr, JM_VIEW_CMD40143, 0),
    VIEWCMD(IDM_TEXT_SERIESFRAME, "連番連文字ﾚｲｱｳﾄ枠編集", JM_VIEW_EDITSERIALFRAME, kCmfAsIs | kCmfChildView),

    // ---- Layout menu and layout tool bar ----
    VIEWCMD(IDM_LAY_ALIGNLEFT, "左に整列", JM_VIEW_ALIGNLEFT, F),
    VIEWCMD(IDM_LAY_ALIGNHCENTER, "中央に整列(水平)", JM_VIEW_ALIGNHCENTER, F),
    VIEWCMD(IDM_LAY_ALIGNRIGHT, "右に整列", JM_VIEW_ALIGNRIGHT, F),
    VIEWCMD(IDM_LAY_ALIGNTOP, "上に整列", JM_VIEW_ALIGNTOP, F),
    VIEWCMD(IDM_LAY_ALIGNVCENTER, "中央に整列(垂直)", JM_VIEW_ALIGNVCENTER, F),
    VIEWCMD(IDM_LAY_ALIGNBOTTOM, "下に整列", JM_VIEW_ALIGNBOTTOM, F),
    VIEWCMD(IDM_LAY_SPACEH, "水平等間隔", JM_VIEW_DISTRIBUTEH, F),
    VIEWCMD(IDM_LAY_SPACEV, "垂直等間隔", JM_VIEW_DISTRIBUTEV, F),
    VIEWCMD(IDM_LAY_FLIPH, "鏡像", JM_VIEW_MIRRORH, F),
    VIEWCMD(IDM_LAY_FLIPV, "鏡像", JM_VIEW_MIRRORV, F),
    VIEWCMD(IDM_LAY_PLACELEFT, "配置-左端", JM_VIEW_PLACELEFT, 0),
    VIEWCMD(IDM_LAY_PLACERIGHT, "配置-右端", JM_VIEW_PLACERIGHT, 0),
    VIEWCMD(IDM_LAY_PLACEHCENTER, "配置-左右中央", JM_VIEW_PLACEHCENTER, 0),
    VIEWCMD(IDM_LAY_PLACETOP, "配置-上端", JM_VIEW_PLACETOP, 0),
    VIEWCMD(IDM_LAY_PLACEBOTTOM, "配置-下端", JM_VIEW_PLACEBOTTOM, 0),
    VIEWCMD(IDM_LAY_PLACEVCENTER, "配置-上下中央", JM_VIEW_PLACEVCENTER, 0),
    VIEWCMD(IDM_LAY_PLACECENTER, "配置-中央", JM_VIEW_PLACECENTER, 0),
    VIEWCMD(IDM_LAY_REPEATCOPY, nullptr, JM_VIEW_SERIALCOPY, 0),
    VIEWCMD(IDM_LAY_ROTATEALL, nullptr, JM_VIEW_ROTATEALL, 0),

    // ---- Tools menu entries carried by the view ----
    VIEWCMD(IDM_TOOL_GRADCONTROL, "ｸﾞﾗﾃﾞｰｼｮﾝｺﾝﾄﾛｰﾙ", JM_VIEW_GRADIENTCTRL, 0),
    VIEWCMD(IDM_TOOL_EDITIMAGE, "画像編集", JM_VIEW_EDITIMAGE, kCmfOneLookup | R0),
    VIEWCMD(IDM_TOOL_IMAGECUTTER, "ｲﾒｰｼﾞｶｯﾀｰ", JM_VIEW_IMAGECUTTER, NE | R0),
    VIEWCMD(IDM_TOOL_RASTERIZE, "", JM_VIEW_RASTERIZEDLG, NE | R0 | kCmfAsIs),
    VIEWCMD(IDM_DEV_PENTOOUTLINE, "ﾍﾟﾝのｱｳﾄﾗｲﾝ化", JM_VIEW_PENTOOUTLINE, NE | R0),
    VIEWCMD(IDM_DEV_SETORIGIN, nullptr, JM_VIEW_SETORIGINTOOL, 0),
    VIEWCMD(IDM_DRAW_CUTOUT, "切り取り", JM_VIEW_TOOL_CUTOUT, 0),

    // ---- Drawing tool buttons: the view switches its input tool ----
    VIEWCMD(IDM_DRAW_ZOOM, nullptr, JM_VIEW_TOOL_ZOOM, NE),
    VIEWCMD(IDM_DRAW_HANDSCROLL, nullptr, JM_VIEW_TOOL_HANDSCROLL, NE),
    VIEWCMD(IDM_DRAW_RECT, nullptr, JM_VIEW_TOOL_RECT, NE),
    VIEWCMD(IDM_DRAW_CIRCLE, nullptr, JM_VIEW_TOOL_CIRCLE, NE),
    VIEWCMD(IDM_DRAW_LINE, nullptr, JM_VIEW_TOOL_LINE, NE),
    VIEWCMD(IDM_DRAW_ROUNDRECT, nullptr, JM_VIEW_TOOL_ROUNDRECT, NE),
    VIEWCMD(IDM_DRAW_POLYGON, nullptr, JM_VIEW_TOOL_POLYGON, NE),
    VIEWCMD(IDM_DRAW_BURST, nullptr, JM_VIEW_TOOL_BURST, NE),
    VIEWCMD(IDM_DRAW_SQUAREBAR, nullptr, JM_VIEW_TOOL_SQUAREBAR, NE),
    VIEWCMD(IDM_DRAW_ROUNDBAR, nullptr, JM_VIEW_TOOL_ROUNDBAR, NE),
    VIEWCMD(IDM_DRAW_FREEHAND, nullptr, JM_VIEW_TOOL_FREEHAND, NE),
    VIEWCMD(IDM_DRAW_POLYLINE, nullptr, JM_VIEW_TOOL_POLYLINE, NE),
    VIEWCMD(IDM_DRAW_BEZIER, nullptr, JM_VIEW_TOOL_BEZIER, NE),
    VIEWCMD(IDM_DRAW_ARC, nullptr, JM_VIEW_TOOL_ARC, NE),
    VIEWCMD(IDM_DRAW_ELLIPSE, nullptr, JM_VIEW_TOOL_ELLIPSE, NE),

    // ---- Vector-edit buttons ----
    VIEWCMD(IDM_VEDIT_POINTSELECT, nullptr, JM_VIEW_VEDIT_POINTSELECT, NE),
    VIEWCMD(IDM_VEDIT_SHAPESELECT, nullptr, JM_VIEW_VEDIT_SHAPESELECT, NE),
    VIEWCMD(IDM_VEDIT_HANDLESELECT, nullptr, JM_VIEW_VEDIT_HANDLESELECT, NE),
    VIEWCMD(IDM_VEDIT_MOVEORTHO, nullptr, JM_VIEW_VEDIT_MOVEORTHO, NE),
    VIEWCMD(IDM_VEDIT_MOVEH, nullptr, JM_VIEW_VEDIT_MOVEH, NE),
    VIEWCMD(IDM_VEDIT_MOVEV, nullptr, JM_VIEW_VEDIT_MOVEV, NE),
    VIEWCMD(IDM_VEDIT_ADDPOINT, nullptr, JM_VIEW_VEDIT_ADDPOINT, NE),
    VIEWCMD(IDM_VEDIT_DELETEPOINTS, nullptr, JM_VIEW_VEDIT_DELETEPOINTS, NE),
    VIEWCMD(IDM_VEDIT_TOPOLYLINE, nullptr, JM_VIEW_VEDIT_TOPOLYLINE, NE),
    VIEWCMD(IDM_VEDIT_TOLINE, nullptr, JM_VIEW_VEDIT_TOLINE, NE),
    VIEWCMD(IDM_VEDIT_TOBEZIERARC, nullptr, JM_VIEW_VEDIT_TOBEZIERARC, NE),
    VIEWCMD(IDM_VEDIT_TOBEZIERSECT, nullptr, JM_VIEW_VEDIT_TOBEZIERSECT, NE),
    VIEWCMD(IDM_VEDIT_TOARC, nullptr, JM_VIEW_VEDIT_TOARC, NE),
    VIEWCMD(IDM_VEDIT_TOPOLYLINEDIR, nullptr, JM_VIEW_VEDIT_TOPOLYLINEDIR, NE),
    VIEWCMD(IDM_VEDIT_TOLINEDIR, nullptr, JM_VIEW_VEDIT_TOLINEDIR, NE),
    VIEWCMD(IDM_VEDIT_TOCUBIC, nullptr, JM_VIEW_VEDIT_TOCUBIC, NE),
    VIEWCMD(IDM_VEDIT_MOVESTART, nullptr, JM_VIEW_VEDIT_MOVESTART, NE),
    VIEWCMD(IDM_VEDIT_SPLITJOIN, nullptr, JM_VIEW_VEDIT_SPLITJOIN, NE),
    VIEWCMD(IDM_VEDIT_ROUNDCORNER, nullptr, JM_VIEW_VEDIT_ROUNDCORNER, NE),
    VIEWCMD(IDM_VEDIT_CHAMFER, nullptr, JM_VIEW_VEDIT_CHAMFER, NE),
    VIEWCMD(IDM_VEDIT_SMOOTH, nullptr, JM_VIEW_VEDIT_SMOOTH, NE),
    VIEWCMD(IDM_VEDIT_INVERTSEL, nullptr, JM_VIEW_VEDIT_INVERTSEL, NE),
    VIEWCMD(IDM_VEDIT_ROTATEDIR, nullptr, JM_VIEW_VEDIT_ROTATEDIR, NE),
    VIEWCMD(IDM_VEDIT_CLOSEMOVE, nullptr, JM_VIEW_VEDIT_CLOSEMOVE, NE),
    VIEWCMD(IDM_VEDIT_CLOSEJOIN, nullptr, JM_VIEW_VEDIT_CLOSEJOIN, NE),
    VIEWCMD(IDM_VEDIT_UNDO, nullptr, JM_VIEW_VEDIT_UNDO, NE),
    VIEWCMD(IDM_VEDIT_REDO, nullptr, JM_VIEW_VEDIT_REDO, NE),
    VIEWCMDP(IDM_VEDIT_MOVESEL0, nullptr, JM_VIEW_VEDIT_MOVESEL, 0, 0, NE),
    VIEWCMDP(IDM_VEDIT_MOVESEL1, nullptr, JM_VIEW_VEDIT_MOVESEL, 0, 1, NE),
    VIEWCMD(IDM_VEDIT_ROTATEPOINTS, nullptr, JM_VIEW_VEDIT_ROTATEPOINTS, NE),

    // ---- Internal view commands (106 ends input only) ----
    HANDLER(IDM_VIEW_GRIDSETUP, cmdViewGridSetup),
    HANDLER(IDM_VIEW_GUIDESETUP, cmdViewGuideSetup),
    HANDLER(IDM_VIEW_BACKCOLOR, cmdViewBackColor),
    VIEWCMD(IDM_VIEW_CMD124, nullptr, JM_VIEW_CMD124, 0),
    VIEWCMD(IDM_VIEW_CMD125, nullptr, JM_VIEW_CMD125, 0),
    VIEWCMD(IDM_VIEW_CMD126, nullptr, JM_VIEW_CMD126, 0),
    VIEWCMD(IDM_VIEW_CMD40117, nullptr, JM_VIEW_CMD40117, 0),
    HANDLER(IDM_DRAW_SELECT, cmdDrawSelect),

    // ---- Editing commands with handlers of their own ----
    HANDLER(IDM_EDIT_UNDO, cmdEditUndoRedo),
    HANDLER(IDM_EDIT_REDO, cmdEditUndoRedo),
    HANDLER(IDM_OBJ_FITPAPER, cmdEditFitPage),
    HANDLER(IDM_LAY_MIRRORALL, cmdEditMirrorAsk),
    HANDLER(IDM_LAY_MIRRORSEL, cmdEditMirrorAsk),
    HANDLER(IDM_EDIT_SELECTSAMECOLOR, cmdEditSameColor),
    HANDLER(IDM_LAY_DATAFRAME, cmdEditDataFrame),
    HANDLER(IDM_DRAW_CROSSCURSOR, cmdEditCrossCursor),
    HANDLER(IDM_VEDIT_SETUP, cmdEditVectSetup),
    HANDLER(IDM_DRAW_SETTING, cmdEditDrawSetting),
    HANDLER(IDM_VEDIT_OK, cmdEditVectEnd),
    HANDLER(IDM_VEDIT_CANCEL, cmdEditVectEnd),
    HANDLER(IDM_LAYOUTREQUEST, cmdEditLayout),
    HANDLER(IDM_EDIT_PASTE, cmdEditPaste),
    HANDLER(IDM_EDIT_DUPLICATE, cmdEditDuplicate),
    HANDLER(IDM_OBJ_MASKMAKE, cmdEditMask),
    HANDLER(IDM_OBJ_MASKRELEASE, cmdEditMask),

    // ---- Series texts, serial numbers, text layout, QR codes ----
    HANDLER(IDM_TEXT_SETTINGS, cmdTextLayout),
    HANDLER(IDM_TEXT_SERIESNEW, cmdTextSeriesNew),
    HANDLER(IDM_TEXT_SERIESCSV, cmdTextSeriesCsv),
    HANDLER(IDM_TEXT_SERIESEDIT, cmdTextSeriesEdit),
    HANDLER(IDM_SERIALMENU, cmdTextSerialMenu),
    HANDLER(IDM_TEXT_SERIALMAKE, cmdTextSerialMake),
    HANDLER(IDM_TEXT_SERIALEDIT, cmdTextSerialEdit),
    HANDLER(IDM_TOOL_QRCODE, cmdToolQrCode),

    // ---- Generators: crop marks, ruled tables ----
    HANDLER(IDM_TOOL_CROPMARK, cmdToolCropMark),
    HANDLER(IDM_TOOL_TABLE, cmdToolTable),
    HANDLER(IDM_TOOL_COLORCHART, cmdToolColorChart),
    HANDLER(IDM_DEV_PALETTETARGET, cmdDevPaletteTarget),

    // ---- Revert, trace, the developer menu's pixel effects ----
    HANDLER(IDM_FILE_REVERT, cmdFileRevert),
    HANDLER(IDM_TOOL_TRACE, cmdToolTrace),
    HANDLER(IDM_FILE_TWAIN, cmdFileTwain),
    HANDLER(IDM_FILE_TWAINSELECT, cmdFileTwainSelect),
    HANDLER(IDM_INLAY_TOEDIT, cmdInlayLeave),
    HANDLER(IDM_INLAY_BACK, cmdInlayLeave),
    HANDLER(IDM_W_ALPAH_BLUR, cmdDevBitmapEffect),
    HANDLER(IDM_W_IMG_FLOODFILL, cmdDevBitmapEffect),
    HANDLER(IDM_W_WHITEBASE_OFFSET, cmdDevBitmapEffect),
    HANDLER(IDM_W_WHITEBASE_BLUR, cmdDevBitmapEffect),
    HANDLER(IDM_W_MAKE_ALPHA_WHITEBASE, cmdDevBitmapEffect),
    HANDLER(IDM_W_BK_MAKE_WHITEBASE, cmdDevBitmapEffect),
    HANDLER(IDM_W_BK_DOWN_COLOR, cmdDevBitmapEffect),
    HANDLER(IDM_W_BK_MAKERAST, cmdDevBitmapEffect),
    // ---- developer menu and dialogs (cmd_dev.cpp) ----
    VIEWCMD(IDM_CONTINUECOPY, nullptr, JM_VIEW_SERIALCOPY, 0),
    HANDLER(IDM_W_RASTERIZE, cmdDevCommand),
    HANDLER(IDM_W_WIDENPATH, cmdDevCommand),
    HANDLER(IDM_W_SHUTDOWN, cmdDevCommand),
    HANDLER(IDM_W_HEXCHART, cmdDevCommand),
    HANDLER(IDM_W_CHART1, cmdDevCommand),
    HANDLER(IDM_W_CHGCLRMODE, cmdDevCommand),
    HANDLER(IDM_W_HBITMAP_TO_OBJ, cmdDevCommand),
    HANDLER(IDM_W_SAVEEPS, cmdDevCommand),
    HANDLER(IDM_W_MAKE_FONTSHEET, cmdDevCommand),
    HANDLER(IDM_W_FNX_EXTRACT, cmdDevCommand),
    HANDLER(IDM_W_FNX_MERGE, cmdDevCommand),
    HANDLER(IDM_W_MAKE_FNX3, cmdDevCommand),
    HANDLER(IDM_W_MAKE_FNX, cmdDevCommand),
    HANDLER(IDM_W_MAKE_FNX2, cmdDevCommand),
    HANDLER(IDM_W_0, cmdDevCommand),
    HANDLER(IDM_TEST, cmdDevCommand),
    HANDLER(IDM_W_DISPMENU, cmdDevCommand),
    HANDLER(IDM_W_CHILDWINLIST, cmdDevCommand),
    HANDLER(IDM_W_VIEWHOOK, cmdDevCommand),
    HANDLER(IDM_W_PAPERSIZE, cmdDevCommand),
};

#undef VIEWCMD
#undef VIEWCMDP
#undef HANDLER
#undef HANDLERF

// Taken from the array itself, so adding or removing a row needs no second edit.
constexpr int kRowCount = static_cast<int>(sizeof kRows / sizeof kRows[0]);

// Every id once: a second row of an id would never be reached.
constexpr bool idsUnique()
{
    // Compares each pair of rows once: j starts behind i, so a row is not held against itself.
    // Three rows give the pairs 0-1, 0-2 and 1-2; n rows give n*(n-1)/2 comparisons, 4950 for a
    // hundred. The work falls on the compiler, as the only call is in the static_assert below.
    for (int i = 0; i < kRowCount; ++i)
        for (int j = i + 1; j < kRowCount; ++j)
            if (kRows[i].id == kRows[j].id)
                return false;
    return true;
}
// The check compares values and not names, so it also stops the build when two differently named
// ids have the same number, or when one of the computed ids IDM_RECENT_FIRST + 0 to + 4 runs into
// another command.
static_assert(idsUnique(), "command ids must be unique");

// Carries out a row without a handler as a fixed sequence: end input, begin the undo step, send
// the message, take the focus. SendMessageA returns only when the window has dealt with the
// message, so each step is finished before the next one starts. IDM_OBJ_TOFRONT, for example,
// sends JM_VIEW_ENDINPUT, JM_VIEW_BEGINUNDO with its translated label and JM_VIEW_TOTOP, then sets
// the focus to the frame and answers 1.
int runViewRow(HWND frame, const CmdRow& row)
{
    // Asks the frame afresh at each call. kCmfChildView picks the other lookup function and holds
    // for all messages of the row.
    auto view = [&]() {
        return (row.flags & kCmfChildView) ? jFrameGetActiveChildView(frame) : jFrameGetActiveView(frame);
    };
    // Looked up before anything is sent, and for every row, but used only with kCmfOneLookup.
    const HWND once = view();
    // Without kCmfOneLookup the view is determined again for each message. If ending the input or
    // opening the undo step makes another view active, the following messages go to that one. With
    // the flag, all of them go to the view that was active at the start.
    auto target = [&]() { return (row.flags & kCmfOneLookup) ? once : view(); };
    // Must stay ahead of the undo step. In the other order the text that is being finished would
    // be recorded inside the step of this command.
    if (!(row.flags & kCmfNoEndInput))
        SendMessageA(target(), JM_VIEW_ENDINPUT, 0, 0);
    // A null label means that the dispatcher opens no step, as for the zoom and tool rows. Such a
    // command is not undoable through this path; whatever the view records itself is its own
    // affair.
    if (row.label) {
        // The row keeps the Japanese text; the translation is fetched at each run, so the label
        // follows the interface language in force at that moment.
        const char* label = (row.flags & kCmfAsIs) ? row.label : jTransShown(row.label);
        // The label travels as a plain pointer in lParam. That works because the message is sent
        // and not posted: the call does not return before the view has handled it.
        SendMessageA(target(), JM_VIEW_BEGINUNDO, 0, reinterpret_cast<LPARAM>(label));
    }
    // The message's own result is dropped. A row with msg 0 would end after the steps above.
    if (row.msg)
        SendMessageA(target(), row.msg, row.wp, row.lp);
    // Comes last, so that a focus change made by the view while it handles the message does not
    // stand.
    if (row.flags & kCmfFocus)
        SetFocus(frame);
    // The answer depends on the flag alone. It says nothing about whether the view could carry out
    // the command.
    return (row.flags & kCmfResult0) ? 0 : 1;
}

}  // namespace

// A linear search from the first row. The pointer returned leads into the constant table: it stays
// valid for the life of the program and must not be freed.
const CmdRow* cmdFindRow(UINT id)
{
    for (const CmdRow& row : kRows)
        if (row.id == id)
            return &row;
    // Null is a normal outcome. Wizard, palette-file and tool-window ids need no row, and
    // frameOnCommand looks up every id here before it sorts them out.
    return nullptr;
}

// Together with cmdRowAt this lets other code walk the table from 0 to the count minus 1 without
// seeing the array.
int cmdRowCount(void)
{
    return kRowCount;
}

const CmdRow* cmdRowAt(int index)
{
    // Both ends are checked, so -1 and the count itself give null instead of an address outside
    // the table.
    return index >= 0 && index < kRowCount ? &kRows[index] : nullptr;
}

// Routes one command and tells the caller two things: the return value, where 0 also stands for an
// id nobody took, and *refresh, which says whether the document's status is to be redrawn. The
// tests run in a fixed order: wizard range, palette-file range, tool-window toggles, table. The
// first that fits decides, and later ones are not asked.
int frameOnCommand(HWND frame, UINT, WPARAM wParam, LPARAM lParam, int* refresh)
{
    int dummy = 1;
    // A caller without interest in the refresh may pass null. The pointer is then turned to a
    // local, so the writes below need no test of their own.
    if (!refresh)
        refresh = &dummy;
    *refresh = 1;
    // The low word carries the id; the high word, a notification code for control messages, is not
    // looked at here. A handler gets the whole wParam and can read it.
    const UINT id = LOWORD(wParam);
    // Any command but the refreshes may open an undo step: a nudge run of the arrow keys ends
    // here, so that its next press opens a step of its own.
    const CmdRow* row = cmdFindRow(id);
    // The row is looked up this early because its flag decides here. An id without a row ends the
    // run as well, which covers the wizard, palette-file and tool-window commands handled below
    // and also unknown ids.
    if (!row || !(row->flags & kCmfNoRefresh))
        frameNudgeEnd(frame);
    // Both limits belong to the range.
    if (id >= IDM_WIZARD_FIRST && id <= IDM_WIZARD_LAST) {
        // A wizard may show dialogs of its own: the floating tool windows are off meanwhile.
        jWinEnableOwned(frame, FALSE);
        // The result is held in a variable so that the owned windows are enabled again before the
        // function returns. Any further exit added between the two jWinEnableOwned calls would
        // leave them disabled.
        const int taken = frameRunWizard(frame, id);
        jWinEnableOwned(frame, TRUE);
        return taken;
    }
    // Reached only by ids outside the wizard range. The palette choice runs with the floating
    // windows left enabled, and its return value becomes the answer.
    if (id >= IDM_PALETTEFILE_FIRST && id <= IDM_PALETTEFILE_LAST)
        return frameSelectPalette(frame, id);
    // Comes before the row is used, so an id taken here does not run its table row even if it has
    // one. *refresh is still 1 at this point.
    if (toolWinToggleCommand(frame, static_cast<int>(id)))
        return 1;
    // No range, no tool window and no row: the command is reported as not taken, with *refresh
    // still 1.
    if (!row)
        return 0;
    // Has to be settled before the handler runs, because CmdHandler has no parameter for it: a
    // handler cannot change the refresh itself.
    if (row->flags & kCmfNoRefresh)
        *refresh = 0;  // the document's status need not be redrawn after this one
    // The handler's return value is passed on unchanged, and kCmfResult0 and kCmfFocus are not
    // applied to it. It gets the id already cut out, plus both raw message parameters.
    if (row->handler)
        return row->handler(frame, id, wParam, lParam);
    // What remains are the rows made by VIEWCMD and VIEWCMDP, whose handler is null.
    return runViewRow(frame, *row);
}
