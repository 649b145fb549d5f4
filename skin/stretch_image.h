#pragma once

#include <wx/image.h>

namespace kelvane {

// The source row (or column) that target row `target` of `targetCount` shows when
// `sourceCount` rows are stretched over them: the nearest one, with the first and the last
// rows pinned to the edges, so a picture's frame stays visible at any size. Rows are dropped
// or repeated, never blended.
int StretchSourceIndex(int target, int targetCount, int sourceCount);

// The whole of `source` stretched to `size`, width and height independently.
wxImage StretchImage(const wxImage& source, const wxSize& size);

}  // namespace kelvane
