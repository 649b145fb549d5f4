/*
 * Runs SkinButtonState through tables of events without a window or display. Each case starts with
 * a fresh state and carries it from step to step, so a row's meaning depends on the rows before
 * it. After every step the face, the capture flag and the requested effects are compared with the
 * table.
 */
#include "skin/skin_button_state.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace kelvane {
namespace {

using Face = SkinButtonState::Face;
using Effects = SkinButtonState::Effects;

enum class Event { Draw, Move, ButtonUp, CaptureLost };

// One event and what must hold after it. For a draw, m_expectedFace is checked twice: against what
// OnDraw returns and against the state it leaves.
struct Step {
    Event m_event;
    unsigned m_nItemState;  // Draw: the request's flags
    bool m_bInside;         // Move, ButtonUp: where the pointer is
    Face m_expectedFace;    // Draw: the face drawn; otherwise the state afterwards
    bool m_bExpectCaptured;
    Effects m_expectedEffects;  // Move, ButtonUp only
};

struct Case {
    const char* m_szName;
    std::vector<Step> m_steps;
};

void PrintTo(const Case& value, std::ostream* os) {
    *os << value.m_szName;
}

// The disabled face needs kDisabled as the sole flag. Combined with focus or selected, the table
// expects the current face instead.
constexpr unsigned kDisabled = SkinButtonState::kItemDisabled;
constexpr unsigned kFocus = SkinButtonState::kItemFocus;
constexpr unsigned kSelected = SkinButtonState::kItemSelected;

// The three values stand for capture, release and repaint, in that order, as the names of the
// constants below spell out.
constexpr Effects kNothing{};
constexpr Effects kCaptureRepaint{true, false, true};
constexpr Effects kReleaseRepaint{false, true, true};
constexpr Effects kCaptureOnly{true, false, false};
constexpr Effects kCaptureReleaseRepaint{true, true, true};
constexpr Effects kCaptureRelease{true, true, false};

// A draw requests no effects, yet it can change the state: drawing with kDisabled alone also
// clears the capture flag.
Step Draw(unsigned flags, Face face, bool captured) {
    return {Event::Draw, flags, false, face, captured, kNothing};
}
// A move asks for something when it changes the face: entering gives capture and repaint, a second
// move inside gives nothing.
Step Move(bool inside, Face face, bool captured, Effects effects) {
    return {Event::Move, 0, inside, face, captured, effects};
}
// Button up inside asks for the capture even if the state already counts it as held. Outside it
// asks for capture and release together. Repaint is added in both cases only when the face
// changes, as from hover to normal.
Step Up(bool inside, Face face, bool captured, Effects effects) {
    return {Event::ButtonUp, 0, inside, face, captured, effects};
}
// Losing the capture clears the flag but leaves the face alone, so a hovering button stays in
// hover until the next event.
Step Lost(Face face) {
    return {Event::CaptureLost, 0, false, face, false, kNothing};
}

const Face N = SkinButtonState::kNormal;
const Face H = SkinButtonState::kHover;
const Face D = SkinButtonState::kDisabled;

// The order of steps matters. In AfterDisabledNextDrawIsNormalWhereverThePointerIs the pointer
// enters (hover, captured), a disabled draw drops both, and the next draws give the normal face
// although no move has reported the pointer leaving. The case after it shows that a further move
// inside brings hover and capture back.
const Case kCases[] = {
    {"FreshButtonDrawsNormal", {Draw(0, N, false), Draw(kFocus, N, false)}},
    {"EnterCapturesAndRepaintsOnce",
     {Move(true, H, true, kCaptureRepaint), Move(true, H, true, kNothing),
      Move(true, H, true, kNothing), Draw(0, H, true)}},
    {"LeaveReleasesAndRepaintsOnce",
     {Move(true, H, true, kCaptureRepaint), Move(false, N, false, kReleaseRepaint),
      Move(false, N, false, kNothing), Draw(0, N, false)}},
    {"DisabledAloneDrawsDisabledFaceAndDropsCapture",
     {Move(true, H, true, kCaptureRepaint), Draw(kDisabled, D, false)}},
    {"DisabledWithOtherFlagsDrawsCurrentFace",
     {Draw(kDisabled | kFocus, N, false), Move(true, H, true, kCaptureRepaint),
      Draw(kDisabled | kSelected, H, true), Draw(kDisabled | kFocus | kSelected, H, true)}},
    {"AfterDisabledNextDrawIsNormalWhereverThePointerIs",
     {Move(true, H, true, kCaptureRepaint), Draw(kDisabled, D, false), Draw(0, N, false),
      Draw(kFocus, N, false)}},
    {"MoveAfterDisabledFaceRetakesCapture",
     {Move(true, H, true, kCaptureRepaint), Draw(kDisabled, D, false),
      Move(true, H, true, kCaptureRepaint)}},
    {"ClickInsideRetakesCaptureAndKeepsHover",
     {Move(true, H, true, kCaptureRepaint), Up(true, H, true, kCaptureOnly)}},
    // The command ran a modal dialog, which took the capture; the pointer was moved away
    // while the dialog was open.
    {"ClickThatOpensModalThenPointerAway",
     {Move(true, H, true, kCaptureRepaint), Lost(H), Draw(0, H, false),
      Up(false, N, false, kCaptureReleaseRepaint), Move(false, N, false, kNothing)}},
    {"ClickThatOpensModalPointerStillInside",
     {Move(true, H, true, kCaptureRepaint), Lost(H), Up(true, H, true, kCaptureOnly),
      Move(false, N, false, kReleaseRepaint)}},
    {"ButtonUpOutsideWithNormalFace", {Up(false, N, false, kCaptureRelease)}},
    {"ButtonUpInsideWithoutHoverRepaints", {Up(true, H, true, kCaptureRepaint)}},
};

class SkinButtonStateTest : public ::testing::TestWithParam<Case> {};

TEST_P(SkinButtonStateTest, FollowsTheTable) {
    SkinButtonState state;
    int index = 0;
    for (const Step& step : GetParam().m_steps) {
        SCOPED_TRACE("step " + std::to_string(index++));
        // Declared inside the loop so that steps without effects, Draw and CaptureLost, compare a
        // fresh value with kNothing and not the result of an earlier move.
        Effects effects;
        switch (step.m_event) {
            case Event::Draw:
                EXPECT_EQ(state.OnDraw(step.m_nItemState), step.m_expectedFace);
                break;
            case Event::Move:
                effects = state.OnMouseMove(step.m_bInside);
                break;
            case Event::ButtonUp:
                effects = state.OnButtonUp(step.m_bInside);
                break;
            case Event::CaptureLost:
                state.OnCaptureLost();
                break;
        }
        EXPECT_EQ(state.GetState(), step.m_expectedFace);
        EXPECT_EQ(state.IsCaptured(), step.m_bExpectCaptured);
        EXPECT_EQ(effects, step.m_expectedEffects);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SkinButtonStateTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.m_szName); });

}  // namespace
}  // namespace kelvane
