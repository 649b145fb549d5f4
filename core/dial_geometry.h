#pragma once

#include <array>

namespace kelvane {

struct DialPoint {
    int m_nX = 0;
    int m_nY = 0;
    friend bool operator==(const DialPoint&, const DialPoint&) = default;
};

struct DialBox {
    int m_nLeft = 0, m_nTop = 0, m_nRight = 0, m_nBottom = 0;  // right and bottom exclusive
    int m_nCenterX = 0, m_nCenterY = 0;
    friend bool operator==(const DialBox&, const DialBox&) = default;
};

struct DialTick {
    DialPoint m_inner;
    DialPoint m_outer;
};

// The dial's box from the count button: its bottom-right corner in client coordinates and its
// height.
DialBox ComputeDialBox(int buttonRight, int buttonBottom, int buttonHeight);

// The twelve tick marks at 0, 30, ... 330 degrees, in drawing order.
std::array<DialTick, 12> ComputeDialTicks(const DialBox& box);

// The end of the hand for an angle in degrees (never reduced modulo 360).
DialPoint ComputeDialHand(const DialBox& box, int angle);

}  // namespace kelvane
