/*
 * Decodes embedded PNG bytes, looked up by ID, into the toolkit's image, bitmap, cursor and icon
 * types. The other loaders go through LoadPictureImage and turn its failure into an empty result,
 * which callers can test with IsOk or, for icons, IsEmpty.
 */
#include "skin/skin_pictures.h"

#include <wx/log.h>
#include <wx/mstream.h>

#include "res/pictures.h"

namespace kelvane {

wxImage LoadPictureImage(int id, int size) {
    const std::span<const unsigned char> bytes = res::LoadPicture(id, size);
    if (bytes.empty()) {
        return {};
    }
    // wxImage decodes only formats with a registered handler; the test keeps later calls from
    // adding another.
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) {
        wxImage::AddHandler(new wxPNGHandler);
    }
    // The stream reads the bytes in place, so they must stay valid until decoding ends.
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    wxLogNull noLog;
    return wxImage(stream, wxBITMAP_TYPE_PNG);
}

wxBitmap LoadPictureBitmap(int id) {
    const wxImage image = LoadPictureImage(id);
    return image.IsOk() ? wxBitmap(image) : wxBitmap();
}

wxCursor LoadPictureCursor(int id) {
    wxImage image = LoadPictureImage(id);
    if (!image.IsOk()) {
        return {};
    }
    // The hot spot has to be set before the conversion, since wxCursor takes it from the image's
    // options.
    if (id == res::IDC_HAND) {
        image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, res::kHandHotSpot.m_nX);
        image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, res::kHandHotSpot.m_nY);
    }
    return wxCursor(image);
}

wxIconBundle LoadPictureIcons(int id) {
    wxIconBundle icons;
    for (const int size : res::kIconSizes) {
        const wxImage image = LoadPictureImage(id, size);
        // A size without a usable picture is skipped, so the bundle may hold fewer icons or none.
        if (image.IsOk()) {
            wxIcon icon;
            icon.CopyFromBitmap(wxBitmap(image));
            icons.AddIcon(icon);
        }
    }
    return icons;
}

}  // namespace kelvane
