#include "skin/skin_button_state.h"

namespace kelvane {

SkinButtonState::Face SkinButtonState::OnDraw(unsigned itemState) {
    if (itemState == kItemDisabled) {
        // The flag is dropped without a release: a disabled window gets no more mouse input,
        // so the capture is the toolkit's to end.
        m_bCaptured = false;
        m_nState = kDisabled;
        return kDisabled;
    }
    if (m_nState == kDisabled) {
        m_nState = kNormal;
    }
    return m_nState;
}

SkinButtonState::Effects SkinButtonState::OnButtonUp(bool inside) {
    // The press ended the capture; the button takes it again so that the first move away from
    // it, even one that happened while a modal dialog ran, is seen.
    Effects effects;
    effects.m_bCapture = true;
    m_bCaptured = true;
    const Effects hover = ApplyHoverRule(inside);
    effects.m_bRelease = hover.m_bRelease;
    effects.m_bRepaint = hover.m_bRepaint;
    return effects;
}

SkinButtonState::Effects SkinButtonState::ApplyHoverRule(bool inside) {
    Effects effects;
    const Face before = m_nState;
    if (inside) {
        m_nState = kHover;
        if (!m_bCaptured) {
            effects.m_bCapture = true;
            m_bCaptured = true;
        }
    } else {
        m_nState = kNormal;
        if (m_bCaptured) {
            effects.m_bRelease = true;
            m_bCaptured = false;
        }
    }
    effects.m_bRepaint = m_nState != before;
    return effects;
}

}  // namespace kelvane
