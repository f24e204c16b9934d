// Ids of the editor, each defined once: the command ids of menus, tool bars and internal
// requests, the private messages of its windows with their notification codes and records,
// and the ids of its child windows. Every folder of KVFRONT includes this header rather than
// repeating a number; the resource compiler reads the command ids too.
//
// Every private message lies in the WM_APP range 0x8000-0xBFFF, except the layer window's two
// WM_USER messages.
//
// A new id goes into the block of its kind: command, bitmap and control ids as a #define before
// RC_INVOKED (the resource compiler reads those), a private message with JM_DECLARE_APP, a
// child window's id as an enumerator. CommandIdsTest fails when it shares its value with
// another name of its kind, and when a command the program posts to its frame has no row.
#pragma once

// ---- command ids of menu items (also read by the resource compiler) -----------------------
#define IDM_TEXT_NEW                 149
#define IDM_TEXT_EDIT                154
#define IDM_OBJ_FITPAPER             231
#define IDM_TEXT_SETTINGS            280
#define IDM_FILE_NEW                 40002
#define IDM_VIEW_WHOLE               40003
#define IDM_FILE_TWAIN               40005
#define IDM_WIN_CASCADE              40017
#define IDM_WIN_TILEH                40018
#define IDM_WIN_TILEV                40019
#define IDM_EDIT_DELETE              40020
#define IDM_FILE_OPEN                40022
#define IDM_FILE_CLOSE               40023
#define IDM_FILE_SAVE                40024
#define IDM_FILE_SAVEAS              40025
#define IDM_FILE_EXIT                40026
#define IDM_WIN_PALETTE              40029
#define IDM_VIEW_ZOOMIN              40032
#define IDM_VIEW_ZOOMOUT             40033
#define IDM_VIEW_SNAPGRID            40034
#define IDM_VIEW_GRIDSETUP           40035
#define IDM_EDIT_UNDO                40036
#define IDM_EDIT_REDO                40037
#define IDM_EDIT_CUT                 40039
#define IDM_EDIT_COPY                40040
#define IDM_EDIT_PASTE               40041
#define IDM_EDIT_DELETEALL           40042
#define IDM_EDIT_SELECTALL           40043
#define IDM_EDIT_DESELECT            40044
#define IDM_OBJ_MOVE                 40045
#define IDM_OBJ_SCALE                40046
#define IDM_OBJ_ROTATE               40047
#define IDM_OBJ_TOFRONT              40048
#define IDM_OBJ_FORWARD              40049
#define IDM_OBJ_BACKWARD             40050
#define IDM_OBJ_TOBACK               40051
#define IDM_OBJ_GROUP                40052
#define IDM_OBJ_UNGROUP              40053
#define IDM_OBJ_LOCK                 40054
#define IDM_OBJ_UNLOCK               40055
#define IDM_OBJ_HIDE                 40056
#define IDM_OBJ_SHOWALL              40057
#define IDM_OBJ_EDIT                 40058
#define IDM_OBJ_MASKMAKE             40061
#define IDM_OBJ_MASKRELEASE          40062
#define IDM_OBJ_LINESTYLE            40068
#define IDM_OBJ_GRADATION            40069
#define IDM_TEXT_OUTLINE             40070
#define IDM_VIEW_OBJECT              40072
#define IDM_LAY_SPACEV               40076
#define IDM_LAY_SPACEH               40077
#define IDM_FILE_PRINT               40080
#define IDM_LAY_FLIPH                40083
#define IDM_LAY_FLIPV                40084
#define IDM_HELP_ABOUT               40088
#define IDM_LAY_ALIGNBOTTOM          40091
#define IDM_LAY_ALIGNLEFT            40093
#define IDM_LAY_ALIGNHCENTER         40094
#define IDM_LAY_ALIGNRIGHT           40095
#define IDM_LAY_ALIGNTOP             40096
#define IDM_LAY_ALIGNVCENTER         40097
#define IDM_FILE_PLACE               40102
#define IDM_LAY_REPEATCOPY           40105
#define IDM_TOOL_GRADCONTROL         40142
#define IDM_TOOL_RASTERIZE           40146
#define IDM_WIN_VECTEDIT             40165
#define IDM_TOOL_IMAGECUTTER         40179
#define IDM_LAY_ROTATEALL            40184
#define IDM_WIN_LAYOUT               40185
#define IDM_FILE_PREFERENCES         40188
#define IDM_WIN_LAYBOX               40219
#define IDM_LAY_DATAFRAME            40221
#define IDM_VIEW_PAPER               40222
#define IDM_TOOL_COLORCHART          40262
#define IDM_WIN_LAYER                40288  // the layer list (tool window 301)
#define IDM_VIEW_SHOWGRID            40289
#define IDM_VIEW_ACTUAL              40290
#define IDM_FILE_PRINTERWINDOW       40291
#define IDM_FILE_PAGESETUP           40293
#define IDM_WIN_TESTWIN              40300  // the bare test window (tool window 308)
#define IDM_WIN_TBMAIN               40307  // the main tool bar, docked
#define IDM_WIN_TBWIZ                40309  // the wizard bar
#define IDM_EDIT_SELECTSAMECOLOR     40321
#define IDM_WIN_VECTDRAW             40322
#define IDM_WIN_TEXT                 40323
#define IDM_WIN_SRCFINDER            40324
#define IDM_WIN_SRCSELECTOR          40325
#define IDM_WIN_TOOLS                40326
#define IDM_WIN_RIBBON               40328
#define IDM_WIN_SRCBROWSER           40351
#define IDM_VIEW_RIBBONPREVIEW       40358
#define IDM_FILE_TWAINSELECT         40359
#define IDM_WIN_PEN                  40360
#define IDM_WIN_SHAPE                40361
#define IDM_VIEW_GRAYTONE            40362
#define IDM_VIEW_MONOTONE            40363
#define IDM_TOOL_TRACE               40364
#define IDM_FILE_REVERT              40368
#define IDM_VIEW_SHOWGUIDE           40369
#define IDM_VIEW_SNAPGUIDE           40370
#define IDM_VIEW_GUIDESETUP          40372
#define IDM_TOOL_WIZDOWNLOAD         40373
#define IDM_TOOL_PALDOWNLOAD         40377
#define IDM_WIN_NEWSBAR              40379
#define IDM_TOOL_EDITIMAGE           40380
#define IDM_EDIT_DUPLICATE           40382
#define IDM_TOOL_TABLE               40386
#define IDM_WIN_NETLINKBAR           40387
#define IDM_TOOL_WIZSCAN             40388
#define IDM_TOOL_WIZEDIT             40389
#define IDM_TOOL_PRNSCAN             40391
#define IDM_TOOL_PRNEDIT             40392
#define IDM_VIEW_BACKCOLOR           40396
#define IDM_VIEW_REVERSE             40397
#define IDM_OBJ_WHITETRANSSET        40400
#define IDM_OBJ_WHITETRANSRELEASE    40401
#define IDM_HELP_UPDATE              40404
#define IDM_TOOL_IMAGETEMPLATE       40429
#define IDM_INLAY_TOEDIT             40430
#define IDM_INLAY_BACK               40437
#define IDM_HELP_MANUAL              40438
#define IDM_TEXT_SERIALMAKE          40444
#define IDM_TEXT_SERIALEDIT          40446
#define IDM_TEXT_SERIESCSV           40447
#define IDM_TEXT_SERIESEDIT          40448
#define IDM_TEXT_SERIESFRAME         40449
#define IDM_FILE_STRIPPRINT          40450
#define IDM_TOOL_QRCODE              40451
#define IDM_TEXT_SERIESNEW           40452
#define IDM_WIN_STRIP                40453

// ---- command ids without a menu item --------------------------------------------------------
#define IDM_CLOSEALL                 105
#define IDM_DIRPRNSETUP              40294  // direct-print panel's SETTING (no handler: default processing)
#define IDM_DIRPRNTEST               40297  // the modal direct-print test panel
#define IDM_DIRPRNWIN                40298  // the direct-print panel (tool window 302), toggled
#define IDM_INDEXPRINT               40355  // index print of the source browser's selection
#define IDM_RECENT_FIRST             190    // the five recent files of the File menu
#define IDM_RECENT_LAST              194
#define IDM_LAYOUTREQUEST            201    // layout box: lParam LayoutRequest*
#define IDM_TW_LAYBOXREFRESH           202
#define IDM_REFRESH_PALETTE          209
#define IDM_REFRESH_LAYERS           237
#define IDM_REFRESH_PEN              382
#define IDM_RELOADMENU               431
// screen modes (the screen-mode bar) and interface modes (the mode bar)
#define IDM_SCREEN_DOCS              449
#define IDM_SCREEN_INLAY             450
#define IDM_SCREEN_BROWSE            468
#define IDM_UI_MODE0                 40301
#define IDM_UI_MODE2                 40302
#define IDM_UI_MODE1                 40303
#define IDM_CHECKPRINTER             438    // start-up: can the default printer be opened
#define IDM_WINPRN_SETUP             40367  // printer set-up of the Windows printer record
#define IDM_SERIALMENU               469    // pop-up menu of the serial and series commands
#define IDM_REFRESH_TANZAKU          471
#define IDM_UPD_DESTROYTHREAD        40407  // the update check's thread ended (lParam its result)
#define IDM_WIZARD_FIRST             4000   // wizard plug-ins
#define IDM_WIZARD_LAST              4255
#define IDM_PALETTEFILE_FIRST        4600   // palette files of the palette menu
#define IDM_PALETTEFILE_LAST         4619
#define IDM_PRN_DEBUGCHECK           40295  // developer check of the default printer
#define IDM_STARTDOC                 40296
#define IDM_LAY_MIRRORALL            40383
#define IDM_LAY_MIRRORSEL            40384
#define IDM_NETENV                   40395
// the frame's bars and side column, and the wizard rebuild (app/cmd_frame.cpp)
#define IDM_TB_FLATSTYLE             40304  // flat style of the main and wizard bars, toggled
#define IDM_TBMAIN_FLOATBAR          40308  // the floating main tool bar (319), toggled
#define IDM_TBWIZ_FLOATBAR           40310  // the floating wizard bar (345), toggled
#define IDM_SIDE_TOGGLE              40311  // the side column between its two display states
#define IDM_CMD40318                 40318  // taken, and nothing done
#define IDM_WIZ_REBUILD              40390  // wizard list, menus and wizard bars read again

// ---- tool-bar and developer commands without a menu item -----------------------------
#define IDM_OBJ_COLORBLEND1          40065
#define IDM_OBJ_COLORBLEND2          40066
#define IDM_OBJ_COLORBLEND3          40067
#define IDM_TEXT_CHANGE              155
#define IDM_TEXT_TOOUTLINE           40365
#define IDM_TEXT_CMD40143            40143
#define IDM_LAY_PLACELEFT            40087
#define IDM_LAY_PLACERIGHT           40089
#define IDM_LAY_PLACEHCENTER         40098
#define IDM_LAY_PLACETOP             40090
#define IDM_LAY_PLACEBOTTOM          40092
#define IDM_LAY_PLACEVCENTER         40099
#define IDM_LAY_PLACECENTER          40100
#define IDM_DEV_PENTOOUTLINE         40410
#define IDM_DEV_SETORIGIN            40285
#define IDM_TOOL_CROPMARK            40287  // tool bar: crop marks (Ctrl: thin simple marks)
#define IDM_DEV_PALETTETARGET        40409  // developer: the palette as a measurement target
#define IDM_VIEW_DATAVIEW            40416  // Ctrl+3: the extent of the objects
// developer menu: pixel effects on the selected image (document/bmpfx.h)
#define IDM_W_ALPAH_BLUR             40418
#define IDM_W_IMG_FLOODFILL          40419
#define IDM_W_WHITEBASE_OFFSET       40420
#define IDM_W_WHITEBASE_BLUR         40421
#define IDM_W_MAKE_ALPHA_WHITEBASE   40422
#define IDM_W_BK_MAKE_WHITEBASE      40423
#define IDM_W_BK_DOWN_COLOR          40424
#define IDM_W_BK_MAKERAST            40425
// developer menu (APPMENU_WRK, app/cmd_dev.cpp) and its dialogs (app/devdlgs.h)
#define IDM_TEST                     40190  // refresh the menu bar
#define IDM_W_CHILDWINLIST           40320  // child windows of the frame
#define IDM_W_VIEWHOOK               40327
#define IDM_W_PAPERSIZE              40374  // paper size of the active document
#define IDM_W_DISPMENU               40394  // menu items of the eighth pop-up
#define IDM_W_MAKE_FNX               40411  // W_MAKE_FNX: a font from the document's glyph drawing
#define IDM_W_RASTERIZE              40412
#define IDM_CONTINUECOPY             40413
#define IDM_W_WIDENPATH              40414
#define IDM_W_MAKE_FNX2              40417  // fonts from the EPS files of a folder
#define IDM_W_MAKE_FNX3              40426  // adjust the fonts of a folder
#define IDM_W_BRWTEST                40427
#define IDM_W_SHUTDOWN               40431
#define IDM_W_HEXCHART               40432
#define IDM_W_CHART1                 40433
#define IDM_W_CHGCLRMODE             40434
#define IDM_W_HBITMAP_TO_OBJ         40435
#define IDM_W_SAVEEPS                40436
#define IDM_W_MAKE_FONTSHEET         40440
#define IDM_W_FNX_EXTRACT            40441
#define IDM_W_FNX_MERGE              40442
#define IDM_W_0                      40455
#define IDM_W_CLEARENV               40399  // "Trash": no row (see the report of the developer menu)
#define IDM_W_FTPDIRLIST             40402
#define IDM_W_OPENBROWSER            40406
#define IDM_W_PD                     40408
#define IDM_VIEW_PAPERMODE           127    // tool bar: paper display on and off
#define IDM_PALETTE_RGB              250    // palette tool bar: RGB default set
#define IDM_PALETTE_CMYK             251    // palette tool bar: CMYK default set

// ---- drawing tool bar: the view's input tools (106 only ends the input) --------------
#define IDM_DRAW_SELECT              106
#define IDM_DRAW_ZOOM                107
#define IDM_DRAW_HANDSCROLL          111
#define IDM_DRAW_RECT                108
#define IDM_DRAW_CIRCLE              109
#define IDM_DRAW_CUTOUT              110
#define IDM_DRAW_LINE                128
#define IDM_DRAW_ROUNDRECT           129
#define IDM_DRAW_POLYGON             130
#define IDM_DRAW_BURST               131
#define IDM_DRAW_SQUAREBAR           132
#define IDM_DRAW_ROUNDBAR            133
#define IDM_DRAW_FREEHAND            134
#define IDM_DRAW_POLYLINE            135
#define IDM_DRAW_BEZIER              136
#define IDM_DRAW_ARC                 137
#define IDM_DRAW_ELLIPSE             203
#define IDM_DRAW_SETTING             138    // the tools' settings (corners, rays, rounding)
#define IDM_DRAW_CROSSCURSOR         283

// ---- vector-edit tool bar (286 and 287 move the selection, lParam 0 and 1) -----------
#define IDM_VEDIT_POINTSELECT        257
#define IDM_VEDIT_SHAPESELECT        258
#define IDM_VEDIT_HANDLESELECT       259
#define IDM_VEDIT_MOVEORTHO          260
#define IDM_VEDIT_MOVEH              261
#define IDM_VEDIT_MOVEV              262
#define IDM_VEDIT_ADDPOINT           263
#define IDM_VEDIT_DELETEPOINTS       264
#define IDM_VEDIT_TOPOLYLINE         265
#define IDM_VEDIT_TOLINE             266
#define IDM_VEDIT_TOBEZIERARC        267
#define IDM_VEDIT_TOBEZIERSECT       268
#define IDM_VEDIT_TOARC              269
#define IDM_VEDIT_TOPOLYLINEDIR      270
#define IDM_VEDIT_TOLINEDIR          271
#define IDM_VEDIT_TOCUBIC            272
#define IDM_VEDIT_MOVESTART          273
#define IDM_VEDIT_SPLITJOIN          274
#define IDM_VEDIT_ROUNDCORNER        275
#define IDM_VEDIT_CHAMFER            276
#define IDM_VEDIT_SMOOTH             277
#define IDM_VEDIT_INVERTSEL          278
#define IDM_VEDIT_ROTATEDIR          279
#define IDM_VEDIT_CLOSEMOVE          281
#define IDM_VEDIT_CLOSEJOIN          282
#define IDM_VEDIT_UNDO               284
#define IDM_VEDIT_REDO               285
#define IDM_VEDIT_MOVESEL0           286
#define IDM_VEDIT_MOVESEL1           287
#define IDM_VEDIT_SETUP              288
#define IDM_VEDIT_ROTATEPOINTS       289
#define IDM_VEDIT_OK                 347
#define IDM_VEDIT_CANCEL             227

// ---- internal view commands ----------------------------------------------------------
#define IDM_VIEW_CMD124              124
#define IDM_VIEW_CMD125              125
#define IDM_VIEW_CMD126              126
#define IDM_VIEW_CMD40117            40117

// ---- bitmaps and controls of the frame's resources -------------------------------------------
#define IDB_MENU_STRIP               339    // menu icon strips, 16 x 16 frames: strip print (frame 10)
#define IDB_MENU_VIEW                370    //   view, window, set-up; frame 7 the check mark
#define IDB_TB_MAIN16                140    // tool-bar strips the menus share (toolwin.rc2)
#define IDB_TB_LAYOUT                131
#define IDB_TB_TOOL                  371
#define IDB_LOGO_PRO                 264    // logos: large 200 x 50, small 200 x 25
#define IDB_LOGOS_PRO                265
#define IDB_LOGO_LT                  304
#define IDB_LOGOS_LT                 305
#define IDB_LOGO_STD                 309
#define IDB_LOGOS_STD                308
#define IDB_LOGO_RJ                  324
#define IDB_LOGOS_RJ                 325
#define IDB_BOOT_LT                  303    // boot screens, 273 x 400
#define IDB_BOOT_RJ                  323
#define IDB_BOOT_PRO                 287
#define IDC_BOOT_PICTURE             1299   // the picture of the boot screen
// direct-print panel pictures: normal, pushed, disabled
#define IDB_DIRPRN_SET               165
#define IDB_DIRPRN_SET_P             169
#define IDB_DIRPRN_SET_D             175
#define IDB_DIRPRN_STOP              170
#define IDB_DIRPRN_STOP_P            172
#define IDB_DIRPRN_STOP_D            174
#define IDB_DIRPRN_START             167
#define IDB_DIRPRN_START_P           168
#define IDB_DIRPRN_START_D           173
#define IDB_DIRPRN_NUM               171

#ifndef RC_INVOKED

#include <windows.h>

#include <stddef.h>

#include "jviewmsg.h"

namespace kvids_detail {
constexpr bool inApp(unsigned v) { return v >= 0x8000 && v <= 0xBFFF; }
constexpr bool inUser(unsigned v) { return v >= WM_USER && v < 0x8000; }
}  // namespace kvids_detail

#define JM_DECLARE_APP(name, value) \
    enum : UINT { name = (value) };  \
    static_assert(kvids_detail::inApp(name), #name " must lie in the WM_APP range")
#define JM_DECLARE_USER(name, value) \
    enum : UINT { name = (value) };   \
    static_assert(kvids_detail::inUser(name), #name " must lie in the WM_USER range")

// ---- layer window to the frame (records carry no notification header) -------------------------
// wParam row index, lParam const LayerRow* (66 bytes, copied); result 0.
JM_DECLARE_USER(JM_LAYERSET, 0x1788);
// wParam 0, lParam 0: the layer list was edited, the frame rebuilds the view's table; result 0.
JM_DECLARE_USER(JM_LAYERLOAD, 0x178A);

// ---- document view and document windows -------------------------------------------------------
// The view's messages (JM_VIEW_*) and its notifications (JM_DOC_*) are the view library's own
// (jviewmsg.h): JM_DOC_NOTIFYDROP 0x8012, JM_DOC_UPDATESTATUS 0x8016, JM_DOC_NOTIFYTOOL 0x8196,
// JM_VIEW_GETLAYERS 0x807A, JM_VIEW_SETLAYERINFO 0x807B, JM_VIEW_SETWRITELAYER 0x807F.
static_assert(kvids_detail::inApp(JM_DOC_NOTIFYDROP) && kvids_detail::inApp(JM_DOC_UPDATESTATUS) &&
                  kvids_detail::inApp(JM_DOC_NOTIFYTOOL) && kvids_detail::inApp(JM_VIEW_SETLAYERINFO),
              "view messages lie in the WM_APP range");

// ---- controls in tool windows -----------------------------------------------------------------
// Control to the frame: wParam the control's id, lParam a record {NMHDR; payload}.
JM_DECLARE_APP(JM_CTLNOTIFY, 0x9001);
// Start-page browser 448: wParam the path of the page or file to show, lParam 0.
JM_DECLARE_APP(JM_STARTPAGE_OPEN, 0x9101);
// Thumbnail browser: number of selected files (0, 0).
JM_DECLARE_APP(JM_DBW_GETSELNUM, 0x9009);
// Thumbnail browser: wParam index, lParam char[260] out; non-zero when a selected path was copied.
JM_DECLARE_APP(JM_DBW_GETSELPATH, 0x900A);

// ---- document windows, tool windows and bars to the frame -------------------------------------
// Document window: lParam {NMHDR; WPARAM of its WM_MDIACTIVATE; LPARAM of it}; code 1 = activated.
JM_DECLARE_APP(JM_DOCACTIVATED, 0xB000);
// Tool window or bar: wParam the sender's id, lParam {NMHDR; payload}; codes TN_* below.
JM_DECLARE_APP(JM_TOOLNOTIFY, 0xB001);
// Wizard tool bar asks for its background brush (0, 0): result HBRUSH or 0.
JM_DECLARE_APP(JM_GETBARBRUSH, 0xB002);
// Frame to the mode tab bar 323 on a system colour change (0, 0).
JM_DECLARE_APP(JM_TAB_SYSCOLOR, 0xB004);
// Frame to the side drag bar 371: lParam the column's display state 0, 1 or 2.
JM_DECLARE_APP(JM_SIDE_SETMODE, 0xB006);
// Frame to the source finders 385 / 464.
JM_DECLARE_APP(JM_SOS_SETFOLDER, 0xB00E);  // wParam 0, lParam folder text (the finder passes it on to its tree)
// Frame to the source selectors 328 / 465: wParam the FolderItem list.
JM_DECLARE_APP(JM_SRC_SETLIST, 0xB101);
// Owner to its source-direct buttons control: wParam the FolderItem list (kept, not copied).
JM_DECLARE_APP(JM_SRC_SETBUTTONS, 0xB102);
// Strip tool window 470: wParam int* that receives / gives the sheet index.
JM_DECLARE_APP(JM_TZK_GETSHEET, 0xB103);
JM_DECLARE_APP(JM_TZK_SETSHEET, 0xB104);
// Frame to the spot-colour window: wParam the frame's RibbonState.
JM_DECLARE_APP(JM_TW_SETRIBBON, 0xB100);
// Frame to the pen window: wParam the pen record.
JM_DECLARE_APP(JM_TW_SETPEN, 0xB105);
// Source browser 303 / 466.
JM_DECLARE_APP(JM_BRW_SETFOLDER, 0xB10B);    // lParam folder text
JM_DECLARE_APP(JM_BRW_SETDATA, 0xB10C);      // lParam the WinPrinter record (kept by the browser)
JM_DECLARE_APP(JM_BRW_SETTIPSIZE, 0xB10D);   // lParam 1 small thumbnails, anything else large
JM_DECLARE_APP(JM_BRW_GETTIPSIZE, 0xB10E);   // result the thumbnail size code: 0 large, 1 small
JM_DECLARE_APP(JM_BRW_SETDBLCLICK, 0xB10F);  // lParam 0 import / 1 open
JM_DECLARE_APP(JM_BRW_GETDBLCLICK, 0xB110);  // result 0 import / 1 open
JM_DECLARE_APP(JM_BRW_GETBROWSER, 0xB111);   // result the thumbnail browser window
// Posted to the frame to destroy a tool window that reported TN_CLOSED once its send returned:
// wParam the window.
JM_DECLARE_APP(JM_TOOLDESTROY, 0xBFF0);
// Posted to the frame to dock or float a kind-2 window whose toggle gesture it was told of:
// wParam the tool-window id. The window that reported the gesture is still inside its send
// then, so it is closed and opened again only from the frame's queue.
JM_DECLARE_APP(JM_TOOLTOGGLE, 0xBFF1);
// Posted to the frame after it was raised or activated: its floating tool windows go back on
// top of it once the activation is complete.
JM_DECLARE_APP(JM_TOOLRAISE, 0xBFF2);
// To the frame: hand the text attributes of the selection to the text tool window; wParam the
// kind (0xB text frame, 0xD series text), lParam the TextInfo (jFrameSetTextInfo sends it).
JM_DECLARE_APP(JM_FRAME_TEXTINFO, 0xBFF3);
// To the frame: copy the text tool window's current attributes (what new texts, series texts and
// serial numbers take) into the TextInfo lParam points to; result 1, 0 for a NULL record
// (jFrameGetTextInfo sends it).
JM_DECLARE_APP(JM_FRAME_GETTEXTINFO, 0xBFF7);
// Frame to a document window before a shutdown: ask the save question, close nothing; result 1
// when the document's changes are safe (saved, unchanged or "No"), 0 when it must stay.
JM_DECLARE_APP(JM_DOC_QUERYSAVE, 0xBFF4);
// Document window to the frame after its status was refreshed (selection or attributes may
// have changed), lParam the document window: the attribute windows read the selection again.
// A message, not a command, so that a nudge run of the arrow keys goes on.
JM_DECLARE_APP(JM_DOCSTATUS, 0xBFF5);
// Diagnostics another program (a support tool, the soak test) can ask the frame by a send:
// wParam what (KvDiag), lParam an object index where one is asked for; result the answer.
JM_DECLARE_APP(JM_DIAG_QUERY, 0xBFF6);
enum KvDiag {
    KV_DIAG_LIVEBLOCKS = 0,  // blocks of the counted allocator alive in the process
    KV_DIAG_LIVEBYTES = 1,   // their bytes
    KV_DIAG_DOCUMENTS = 2,   // document windows open
    KV_DIAG_OBJECTS = 3,     // objects of the active drawing (groups and their members), -1 none
    KV_DIAG_FRAME_X0 = 4,    // frame of object lParam (depth-first order) in 1/1000 mm: x0,
    KV_DIAG_FRAME_Y0 = 5,    // y0,
    KV_DIAG_FRAME_X1 = 6,    // x1,
    KV_DIAG_FRAME_Y1 = 7,    // y1
    KV_DIAG_TYPE = 8,        // type of object lParam
};
// Task log 440 of the frame: wParam 0, lParam the line (jAppTaskLog sends it).
JM_DECLARE_APP(JM_TASKLOG, 0xBFFF);

// ---- the rulers of document windows (VELLO_SCALE_CONTROL) -------------------------------------
JM_DECLARE_APP(JM_SCALE_SETORIGIN, 0xA710);
JM_DECLARE_APP(JM_SCALE_SETSCALE, 0xA711);
JM_DECLARE_APP(JM_SCALE_SETCURSOR, 0xA712);
JM_DECLARE_APP(JM_SCALE_SETDIR, 0xA713);
JM_DECLARE_APP(JM_SCALE_SETMODE, 0xA714);
JM_DECLARE_APP(JM_SCALE_GETINFO, 0xA715);
JM_DECLARE_APP(JM_SCALE_NOTIFY, 0xA716);
JM_DECLARE_APP(JM_SCALE_ADDMARK, 0xA717);
JM_DECLARE_APP(JM_SCALE_CLEARMARKS, 0xA718);
JM_DECLARE_APP(JM_SCALE_GETLASTNOTIFY, 0xA719);

// ---- the page-preview control (VELLO_KV3_PVIEW_CONTROL) ---------------------------------------
JM_DECLARE_APP(JM_PV_CREATEBUFFER, 0xB107);
JM_DECLARE_APP(JM_PV_GETDC, 0xB108);
JM_DECLARE_APP(JM_PV_GETSIZE, 0xB109);
JM_DECLARE_APP(JM_PV_SETBOTTOM, 0xB10A);

#undef JM_DECLARE_APP
#undef JM_DECLARE_USER

// ---- JM_TOOLNOTIFY codes ----------------------------------------------------------------------
enum : UINT {
    TN_GETFACECOLOR = 0x00,  // COLORREF written by the frame
    TN_DRAGMOVED = 0x01,     // POINT from; POINT to
    TN_GETRECT = 0x02,       // RECT written by the frame
    TN_SIDEMODE = 0x03,      // int mode, -1 toggles
    TN_OPENFINDER = 0x04,    // char* folder
    TN_GETPLACES = 0x05,     // RECT* buffer; int nMax; int nCount written
    TN_OPENED = 0x06,
    TN_CLOSED = 0x07,
    TN_TOGGLE = 0x0B,        // a gesture on a tool window's caption: roll up, or dock and float
    TN_TOGGLE2 = 0x0C,       // the second gesture, taken like TN_TOGGLE
    TN_TABCLICK = 0x0D,
    TN_SRCBUTTON = 0x65,     // char* folder
    TN_PAINT = 0x66,
    TN_SPOTCOLOR = 0x67,
    TN_PEN = 0x68,
    TN_SHAPE = 0x69,
    TN_PALETTEMENU = 0x6A,
    TN_PALETTECHART = 0x6B,
    TN_TANZAKU = 0x6C,
    TN_BRWTIPSIZE = 0x6D,
    TN_BRWFOLDER = 0x6E,     // char* folder
    TN_BRWDBLCLICK = 0x6F,
    TN_BRWINDEXPRINT = 0x70,
};

// ---- JM_CTLNOTIFY codes -----------------------------------------------------------------------
enum : UINT {
    CN_NOTHING = 0x00,
    CN_OPENFILE = 0x01,   // char path[520] after the header
    CN_PAINTPEN = 0x20,
    CN_SETVALUE = 0x21,
    CN_NONE = 0x22,
    CN_PALETTEITEM = 0x31,
};

// ---- notification records as the frame reads them ---------------------------------------------
#pragma pack(push, 4)
struct TnDragMoved {
    NMHDR hdr;
    POINT ptFrom;
    POINT ptTo;
};
struct TnRect {
    NMHDR hdr;
    RECT rc;
};
struct TnColor {
    NMHDR hdr;
    COLORREF cr;
};
struct TnInt {
    NMHDR hdr;
    int nValue;
};
struct TnFolder {
    NMHDR hdr;
    const char* pszFolder;
};
struct TnPlaces {
    NMHDR hdr;
    RECT* pRects;
    int nMax;
    int nCount;
};
struct CnOpenFile {
    NMHDR hdr;
    char szPath[520];
};
// Document activation record: the WM_MDIACTIVATE arguments the document window passes on.
struct DocActivated {
    NMHDR hdr;
    WPARAM wpDeactivated;
    LPARAM lpActivated;
};
#pragma pack(pop)
static_assert(sizeof(NMHDR) == 12, "the notification header is 12 bytes");
static_assert(sizeof(TnDragMoved) == 28 && sizeof(TnRect) == 28 && sizeof(TnColor) == 16, "payloads");
static_assert(sizeof(TnPlaces) == 24 && sizeof(CnOpenFile) == 532, "payloads");
static_assert(offsetof(DocActivated, wpDeactivated) == 12, "fourth word of the record");

// ---- window and control ids -------------------------------------------------------------------
enum : int {
    ID_DOC_HSCROLL = 112,    // scroll bars, rulers and their corners of a document window
    ID_DOC_VSCROLL = 113,
    ID_DOC_SCROLLCORNER = 114,
    ID_DOC_HSCALE = 115,
    ID_DOC_VSCALE = 116,
    ID_DOC_SCALECORNER = 117,
    ID_VIEW = 118,           // the document view inside a document window
    ID_TBMAIN = 119,
    ID_STATUSBAR = 120,
    ID_MDICLIENT = 121,
    ID_PALETTE = 295,
    ID_VECTFIX = 298,
    ID_LAYOUT = 299,
    ID_LAYBOX = 300,
    ID_LAYER = 301,
    ID_DIRPRN = 302,
    ID_BROWSER = 303,
    ID_TESTWIN = 308,
    ID_DOCKFRAME = 311,
    ID_LOGO = 314,
    ID_MAIN = 318,           // descriptor of the frame itself
    ID_TBMAIN_FLOAT = 319,
    ID_MODETAB = 323,
    ID_SRCDIRECT = 328,
    ID_BLANK1 = 335,
    ID_TBWIZ = 344,
    ID_TBWIZ_FLOAT = 345,
    ID_VECTDRAW = 346,
    ID_TEXT = 347,
    ID_TBTOOL = 349,
    ID_SPOTCOLOR = 351,
    ID_ITEMBAR1_FIRST = 361, // drag bars between the items of side1 (361-370)
    ID_SIDEBAR1 = 371,       // drag bar of side1
    ID_PEN = 381,
    ID_SHAPE = 384,
    ID_SRCFINDER = 385,
    ID_PANEL_RIGHT = 389,
    ID_BOTTOMBAR = 390,
    ID_TASKLOG = 440,
    ID_SINGLEDOC = 446,
    ID_SCREENTAB = 447,
    ID_STARTPAGE = 448,
    ID_SIDEBAR2 = 463,
    ID_SRCFINDER2 = 464,
    ID_SRCDIRECT2 = 465,
    ID_BROWSER2 = 466,
    ID_BLANK2 = 467,
    ID_TANZAKU = 470,
    ID_ITEMBAR2_FIRST = 1500,  // drag bars between the items of side2 (1500-1509)
};

static_assert(IDM_PALETTEFILE_LAST - IDM_PALETTEFILE_FIRST + 1 == 20, "twenty palette-file slots");
static_assert(IDM_RECENT_LAST - IDM_RECENT_FIRST + 1 == 5, "five recent files");

#endif  // RC_INVOKED
