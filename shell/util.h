// Small shared helpers, one header a subject; this one includes them all for the files that
// use several. New code includes the subject it needs.
#pragma once

#include "util_button.h"    // picture buttons, combo choice, number fields
#include "util_dc.h"        // fonts, brushes, pens, fills, bitmaps, gradients
#include "util_geom.h"      // window and rectangle geometry
#include "util_listview.h"  // list-view columns and rows
#include "util_path.h"      // paths and the file dialog
#include "util_sjis.h"      // Shift-JIS texts in Unicode controls
#include "util_text.h"      // texts, numbers, the command line
#include "util_tooltip.h"   // tooltips of a window's controls
