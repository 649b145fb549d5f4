/*
 * Answers a picture ID, plus a width for the application icon, with a view of that image's bytes.
 * The spans are declared here and defined elsewhere, and nothing is copied or decoded. A request
 * with no exact match gives an empty span, so callers can test for that.
 */
#include "res/pictures.h"

namespace kelvane::res {
namespace embedded {
// Without `extern`, a const at namespace scope is local to its file, and each line would define an
// empty span of its own.
extern const std::span<const unsigned char> kBackground220;
extern const std::span<const unsigned char> kFaceNormal222;
extern const std::span<const unsigned char> kFaceHover223;
extern const std::span<const unsigned char> kFaceDisabled224;
extern const std::span<const unsigned char> kAbout137;
extern const std::span<const unsigned char> kHand210;
extern const std::span<const unsigned char> kIcon128Size256;
extern const std::span<const unsigned char> kIcon128Size128;
extern const std::span<const unsigned char> kIcon128Size64;
extern const std::span<const unsigned char> kIcon128Size48;
extern const std::span<const unsigned char> kIcon128Size32;
extern const std::span<const unsigned char> kIcon128Size16;
}  // namespace embedded

std::span<const unsigned char> LoadPicture(int id, int size) {
    using namespace embedded;
    if (id == IDR_MAINFRAME) {
        switch (size) {
            case 256:
                return kIcon128Size256;
            case 128:
                return kIcon128Size128;
            case 64:
                return kIcon128Size64;
            case 48:
                return kIcon128Size48;
            case 0:
            case 32:
                return kIcon128Size32;
            case 16:
                return kIcon128Size16;
            default:
                // No nearest width is chosen: 24 gives an empty span.
                return {};
        }
    }
    // The other pictures have one image each, so even a matching width is refused: IDC_HAND with
    // 32 is empty.
    if (size != 0) {
        return {};
    }
    switch (id) {
        case IDB_ABOUT:
            return kAbout137;
        case IDC_HAND:
            return kHand210;
        case IDB_BACKGROUND:
            return kBackground220;
        case IDB_FACE_NORMAL:
            return kFaceNormal222;
        case IDB_FACE_HOVER:
            return kFaceHover223;
        case IDB_FACE_DISABLED:
            return kFaceDisabled224;
        default:
            return {};
    }
}

}  // namespace kelvane::res
