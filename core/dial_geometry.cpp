#include "core/dial_geometry.h"

#include <cmath>

namespace kelvane {

namespace {

constexpr int kGap = 10;
constexpr int kBoxSize = 40;
constexpr int kTickCount = 12;
constexpr int kTickStep = 30;
constexpr double kTickInner = 15.0;
constexpr double kTickOuter = 19.0;
constexpr double kHandLength = 12.0;
// Deliberately not pi / 180: the drawn dial has always used this factor, and the hand's
// drift past one turn follows from it.
constexpr double kDegreesToRadians = 0.01745;

// Each coordinate is formed in double in this order, then rounded by adding 0.5 and
// truncating toward zero.
DialPoint PointOnCircle(const DialBox& box, double radius, double theta) {
    const double x = (radius * std::cos(theta) + box.m_nCenterX) + 0.5;
    const double y = (box.m_nCenterY - radius * std::sin(theta)) + 0.5;
    return {static_cast<int>(x), static_cast<int>(y)};
}

}  // namespace

DialBox ComputeDialBox(int buttonRight, int buttonBottom, int buttonHeight) {
    DialBox box;
    box.m_nLeft = buttonRight + kGap;
    box.m_nBottom = buttonBottom + (kBoxSize - buttonHeight) / 2;
    box.m_nTop = box.m_nBottom - kBoxSize;
    box.m_nRight = box.m_nLeft + kBoxSize;
    box.m_nCenterX = box.m_nLeft + kBoxSize / 2;
    box.m_nCenterY = box.m_nBottom - kBoxSize / 2;
    return box;
}

std::array<DialTick, 12> ComputeDialTicks(const DialBox& box) {
    std::array<DialTick, kTickCount> ticks;
    for (int i = 0; i < kTickCount; ++i) {
        const double theta = (i * kTickStep) * kDegreesToRadians;
        ticks[i] = {PointOnCircle(box, kTickInner, theta), PointOnCircle(box, kTickOuter, theta)};
    }
    return ticks;
}

DialPoint ComputeDialHand(const DialBox& box, int angle) {
    // Negated in double: the int negation of INT_MIN would overflow.
    const double theta = -static_cast<double>(angle) * kDegreesToRadians;
    return PointOnCircle(box, kHandLength, theta);
}

}  // namespace kelvane
