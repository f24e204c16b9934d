// What a drawing holds: the document reader refuses coordinates and pen widths beyond these
// (in mm), so nothing may bring such values into a drawing, or its saved file would not open.
#pragma once

constexpr float kDrawMaxCoord = 1e7f;
constexpr float kDrawMaxPenWidth = 1e4f;
