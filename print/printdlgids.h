// Control ids of the print dialog, its pages and the roll width picker (also read by the
// resource compiler), and the dialog's internal commands.
#pragma once

#define IDB_PRN_MODES 295
// The layout box's icon strip (16-pixel frames): centring at x = 32, width fit at x = 160.
#define IDB_PRN_FIT 139

#define IDC_PRN_NORMAL 1225
#define IDC_PRN_DIVIDE 1227
#define IDC_PRN_TILING 1226
#define IDC_PRN_MACHINE 1011
#define IDC_PRN_SETUP 1012
#define IDC_PRN_DEVICE 1127
#define IDC_PRN_PORT 1128
#define IDC_PRN_DEVICELABEL 1253
#define IDC_PRN_PORTLABEL 1254
#define IDC_PRN_ROTATE 1009
#define IDC_PRN_PAPERW 1220
#define IDC_PRN_PAPERH 1221
#define IDC_PRN_PREVIEW 1023
#define IDC_PRN_TAB 1147

#define IDC_PRS_SCALEON 1234
#define IDC_PRS_SCALE 1016
#define IDC_PRS_SCALESPIN 1235
#define IDC_PRS_PERCENT 1236
#define IDC_PRS_OFFX 1017
#define IDC_PRS_OFFY 1018
#define IDC_PRS_CENTRE 1067
#define IDC_PRS_FITW 1076
#define IDC_PRS_ROLLW 1022
#define IDC_PRS_ROLLPICK 1244

#define IDC_PRT_SPACEX 1025
#define IDC_PRT_SPACEY 1026
#define IDC_PRT_COPIES 1237
#define IDC_PRT_COPIESSPIN 1238
#define IDC_PRT_PRERASTER 1269
#define IDC_PRT_ROWS 1231
#define IDC_PRT_METHOD 1230

#define IDC_PRD_OVERLAP 1239
#define IDC_PRD_DIVW 1242
#define IDC_PRD_DIVH 1243
#define IDC_PRD_RESET 1247
#define IDC_PRD_GRID 1250
#define IDC_PRD_SELECTED 1251

#define IDC_PRO_JOBS 1024
#define IDC_PRO_JOBSSPIN 1105
#define IDC_PRO_SHEETS 1173
#define IDC_PRO_CROP 1093
#define IDC_PRO_BGCOLOR 1094

#define IDC_PW_LIST 1028


// The Windows-printer index print (IDD_INDEXPRINT).
#define IDC_GIX_PRINTER 1208
#define IDC_GIX_SETUP 3
#define IDC_GIX_PAPERGROUP 1249
#define IDC_GIX_PAPERW 1022
#define IDC_GIX_PAPERH 1203
#define IDC_GIX_THUMB 1205
#define IDC_GIX_GAPX 1209
#define IDC_GIX_GAPY 1210
#define IDC_GIX_NAMESIZE 1024
#define IDC_GIX_ALL 1268
#define IDC_GIX_RANGE 1269
#define IDC_GIX_FROM 1211
#define IDC_GIX_TO 1213
#define IDC_GIX_FITALL 1255
#define IDC_GIX_PREVIEW 1023
#define IDC_GIX_PREVIEWCTL 380
#define IDC_GIX_PREV 1265
#define IDC_GIX_NEXT 1264
#define IDC_GIX_PAGE 1266
#define IDC_GIX_PAGES 1267
// The menu strip whose cell at x = 320 is the fit-all picture.
#define IDB_GIX_STRIP 370

// The index print dialog (IDD_PRNIDX_BASE) and its three pages; the pages share some ids.
#define IDC_PIX_PREVIEW 1023
#define IDC_PIX_PREVIEWCTL 1001
#define IDC_PIX_TAB 1147
#define IDC_PIX_PREV 1265
#define IDC_PIX_NEXT 1264
#define IDC_PIX_PAGE 1266
#define IDC_PIX_PAGES 1267
// page "一般"
#define IDC_PIX_MACHINE 1011
#define IDC_PIX_SETUP 1012
#define IDC_PIX_DEVICE 1127
#define IDC_PIX_PORT 1128
#define IDC_PIX_DEVICELABEL 1253
#define IDC_PIX_PORTLABEL 1254
#define IDC_PIX_PORTRAIT 1229
#define IDC_PIX_LANDSCAPE 1230
#define IDC_PIX_PAPERW 1022
#define IDC_PIX_WIDTHPICK 1244
#define IDC_PIX_AUTOLEN 1319
#define IDC_PIX_FIXEDLEN 1320
#define IDC_PIX_PAPERL 1203
#define IDC_PIX_PAPERLUNIT 1240
#define IDC_PIX_MARGINW 1334
#define IDC_PIX_MARGINL 1335
#define IDC_PIX_CENTRE 1336
#define IDC_PIX_JOBS 1024
#define IDC_PIX_JOBSSPIN 1105
#define IDC_PIX_ALL 1268
#define IDC_PIX_RANGE 1269
#define IDC_PIX_FROM 1321
#define IDC_PIX_TO 1322
// page "ｻﾑﾈｲﾙ"
#define IDC_PIX_THUMB 1205
#define IDC_PIX_GAPX 1209
#define IDC_PIX_GAPY 1210
#define IDC_PIX_SHOWNAME 1011
#define IDC_PIX_NAMESIZE 1024
#define IDC_PIX_NAMELABEL 1323
#define IDC_PIX_NAMEUNIT 1324
#define IDC_PIX_SHOWEXT 1314
#define IDC_PIX_BYNAME 1229
#define IDC_PIX_BYDATE 1230
#define IDC_PIX_DESCENDING 1318
#define IDC_PIX_CORRECT 1317
// page "ﾍｯﾀﾞｰ/ﾌｯﾀｰ"
#define IDC_PIX_HEADER 1328
#define IDC_PIX_TITLELABEL 1214
#define IDC_PIX_TITLE 1140
#define IDC_PIX_LOGO 1331
#define IDC_PIX_HEADERSIZE 1333
#define IDC_PIX_FOOTER 1330
#define IDC_PIX_DATE 1329
#define IDC_PIX_PAGENUMBER 1332
#define IDC_PIX_FOOTERSIZE 1024

// ---- internal commands ----------------------------------------------------------------------
// WM_COMMAND ids (lParam 0) that the print dialogs and their pages send to themselves, to each
// other or to their hidden buttons. Each value has one name: where windows of several dialogs
// handle the same value, its comment says what each of them does.
#define IDM_PIX_MACHINE 393        // index print, general page: take over the chosen machine
#define IDM_PRN_SHOWPAGE 402       // print and index print dialogs: show the page of the chosen tab
#define IDM_PRN_TABS 403           // the print dialog's commands, 403-435
#define IDM_PRN_PAPERSIZE 405
#define IDM_PRN_MACHINE 407
#define IDM_PRN_PREVIEWPAPER 414
#define IDM_PRN_ZOOM 415
#define IDM_PRN_SCALEENABLE 416
#define IDM_PRN_CENTRE 418
#define IDM_PRN_READBACK 420
#define IDM_PRN_FITWIDTH 421
#define IDM_PRN_DIVSTORE 423
#define IDM_PRN_PLACEIMAGE 426
#define IDM_PRN_REDRAW 427
#define IDM_PRN_DRAWPROC 428
#define IDM_PRN_DIVLOAD 429
#define IDM_PRN_DIVSHOW 430
#define IDM_PRN_DIVSTATUS 432
#define IDM_PRN_DIVCOUNT 433
#define IDM_PRN_DIVGUIDES 434
#define IDM_PRN_BACKGROUND 435
#define IDM_IDX_REDRAW 350         // both index print dialogs: redraw the preview's picture
#define IDM_GIX_PRINTER 378        // Windows-printer index print: show the printer and its paper
#define IDM_GIX_LAYOUT 436         // Windows-printer index print: lay the sheet out, count its pages
#define IDM_IDX_RANGEENABLE 437    // both index print dialogs: the page range follows "all pages"
// Index print: the base dialog counts its pages again, the general page enables the fixed
// length, the header page its header and footer controls.
#define IDM_PIX_UPDATE 1181
// Index print: the base dialog shows its page numbers, the thumbnail page enables the file-name
// controls.
#define IDM_PIX_REFRESH 1182
#define IDM_PIX_LAYOUT 1183        // index print, base dialog: lay the sheet out

#if defined(__cplusplus) && !defined(RC_INVOKED)
namespace printids {
constexpr int kInternal[] = {IDM_PIX_MACHINE,      IDM_PRN_SHOWPAGE,   IDM_PRN_TABS,        IDM_PRN_PAPERSIZE,
                             IDM_PRN_MACHINE,      IDM_PRN_PREVIEWPAPER, IDM_PRN_ZOOM,      IDM_PRN_SCALEENABLE,
                             IDM_PRN_CENTRE,       IDM_PRN_READBACK,   IDM_PRN_FITWIDTH,    IDM_PRN_DIVSTORE,
                             IDM_PRN_PLACEIMAGE,   IDM_PRN_REDRAW,     IDM_PRN_DRAWPROC,    IDM_PRN_DIVLOAD,
                             IDM_PRN_DIVSHOW,      IDM_PRN_DIVSTATUS,  IDM_PRN_DIVCOUNT,    IDM_PRN_DIVGUIDES,
                             IDM_PRN_BACKGROUND,   IDM_IDX_REDRAW,     IDM_GIX_PRINTER,     IDM_GIX_LAYOUT,
                             IDM_IDX_RANGEENABLE,  IDM_PIX_UPDATE,     IDM_PIX_REFRESH,     IDM_PIX_LAYOUT};
constexpr bool distinct()
{
    for (int a : kInternal) {
        int n = 0;
        for (int b : kInternal)
            n += a == b;
        if (n != 1)
            return false;
    }
    return true;
}
static_assert(distinct(), "an internal command value has two names");
}  // namespace printids
#endif
