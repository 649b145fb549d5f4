/*
 * Resamples a picture by nearest neighbour. The source column of each target column is worked out
 * once and the source row once per target row, then pixels are copied whole, with alpha alongside
 * if the source has it.
 */
#include "skin/stretch_image.h"

#include <cstring>
#include <vector>

namespace kelvane {

int StretchSourceIndex(int target, int targetCount, int sourceCount) {
    // A single target row would make the span 0 and the division below fail.
    if (targetCount <= 1 || sourceCount <= 1) {
        return 0;
    }
    // Rounded target * (sourceCount - 1) / (targetCount - 1), in 64 bits.
    const long long span = targetCount - 1;
    // Adding the span first rounds to the nearest: 3 rows over 4 give 3/6, 7/6, 11/6 and 15/6, so
    // rows 0, 1, 1, 2.
    return static_cast<int>((2LL * target * (sourceCount - 1) + span) / (2 * span));
}

wxImage StretchImage(const wxImage& source, const wxSize& size) {
    if (!source.IsOk() || size.x <= 0 || size.y <= 0) {
        return {};
    }
    const int sourceWidth = source.GetWidth();
    const int sourceHeight = source.GetHeight();
    // Left uncleared, as the loops below write each pixel.
    wxImage target(size.x, size.y, false);
    const bool alpha = source.HasAlpha();
    if (alpha) {
        target.SetAlpha();
    }
    std::vector<int> columns(size.x);
    for (int x = 0; x < size.x; ++x) {
        columns[x] = StretchSourceIndex(x, size.x, sourceWidth);
    }
    const unsigned char* sourceRgb = source.GetData();
    unsigned char* targetRgb = target.GetData();
    for (int y = 0; y < size.y; ++y) {
        const int sourceY = StretchSourceIndex(y, size.y, sourceHeight);
        for (int x = 0; x < size.x; ++x) {
            const long long from = static_cast<long long>(sourceY) * sourceWidth + columns[x];
            const long long to = static_cast<long long>(y) * size.x + x;
            std::memcpy(targetRgb + to * 3, sourceRgb + from * 3, 3);
            if (alpha) {
                target.GetAlpha()[to] = source.GetAlpha()[from];
            }
        }
    }
    return target;
}

}  // namespace kelvane
