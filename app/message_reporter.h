#pragma once

#include <wx/string.h>

class wxWindow;

namespace kelvane {

// The program's messages: a modal box over `owner`, titled with the program's name, with an
// OK button and no icon; returns when the user has dismissed it.
class MessageReporter {
  public:
    virtual ~MessageReporter() = default;
    virtual void ShowMessage(wxWindow* owner, const wxString& text) = 0;
};

class BoxMessageReporter final : public MessageReporter {
  public:
    void ShowMessage(wxWindow* owner, const wxString& text) override;
};

}  // namespace kelvane
