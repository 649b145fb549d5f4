#include "skin/local_text.h"

#include <wx/translation.h>

#include "platform/message_catalog.h"
#include "skin/utf8_text.h"

namespace kelvane {

wxString LocalText(std::string_view source) {
    // The empty text is a catalog's key for its header.
    if (source.empty()) {
        return wxString();
    }
    return wxGetTranslation(Utf8Text(source), kTextDomain);
}

}  // namespace kelvane
