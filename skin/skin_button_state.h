#pragma once

namespace kelvane {

// The hover logic of CSkinButton without the toolkit: the window feeds it draw requests and
// pointer positions and carries out the capture and repaint it asks for.
//
// m_nState is the face to draw; m_bCaptured is true exactly while the button holds a mouse
// capture it took itself (a capture the toolkit takes away clears it through OnCaptureLost).
class SkinButtonState {
  public:
    enum Face : int { kDisabled = 1, kNormal = 2, kHover = 3 };

    // Item state flags of a draw request; several may be set at once.
    enum ItemState : unsigned {
        kItemSelected = 0x1,  // pressed
        kItemDisabled = 0x4,
        kItemFocus = 0x10,
    };

    // What the window must do after an event, in this order: capture, release, repaint.
    struct Effects {
        bool m_bCapture = false;
        bool m_bRelease = false;
        bool m_bRepaint = false;
        friend bool operator==(const Effects&, const Effects&) = default;
    };

    // A draw request with the item's state flags; returns the face to draw. Only a request
    // whose flags are exactly kItemDisabled gives the disabled face.
    Face OnDraw(unsigned itemState);

    // A mouse move, evaluated at the pointer position.
    Effects OnMouseMove(bool inside) { return ApplyHoverRule(inside); }

    // A left button release after the click it caused has been handled (a modal dialog
    // included); `inside` is where the pointer is now, not where the release happened.
    Effects OnButtonUp(bool inside);

    // The toolkit took the capture away (another window grabbed the mouse, a modal dialog
    // opened): the face stays until the next evaluation.
    void OnCaptureLost() { m_bCaptured = false; }

    Face GetState() const { return m_nState; }
    bool IsCaptured() const { return m_bCaptured; }

  private:
    Effects ApplyHoverRule(bool inside);

    Face m_nState = kNormal;
    bool m_bCaptured = false;
};

}  // namespace kelvane
