/*
 * Feeds short runs of window events into StateEventNet and checks which it hands on and which it
 * gives back as cancelled. Each event carries its own index, so the callbacks can tell them apart.
 * Add's callback collects what was dropped, Take's what survived, and together they have to
 * account for each index once.
 */
#include "app/state_event_net.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kelvane {
namespace {

// Two windows; the events are numbered in the order they come.
const int kWindows[2] = {};
// Only the two distinct addresses matter; the tests never read the ints behind them.
const void* const A = &kWindows[0];
const void* const B = &kWindows[1];

constexpr int kNormal = 0;
constexpr int kGrab = 1;
constexpr int kNonlinear = 3;
constexpr int kInferior = 2;

// Callers give the detail before the mode, but the key is filled mode first, so the two swap
// places here.
StateEventKey Enter(const void* window, int detail = kNonlinear, int mode = kNormal) {
    return {window, StateEventKind::Crossing, true, mode, detail};
}
StateEventKey Leave(const void* window, int detail = kNonlinear, int mode = kNormal) {
    return {window, StateEventKind::Crossing, false, mode, detail};
}
StateEventKey FocusIn(const void* window) {
    return {window, StateEventKind::Focus, true};
}
StateEventKey FocusOut(const void* window) {
    return {window, StateEventKind::Focus, false};
}
StateEventKey Move(const void* window) {
    return {window, StateEventKind::Motion};
}

TEST(StateEventNet, KeepsOnlyWhatIsNotUndone) {
    struct Case {
        std::string m_strWhat;
        std::vector<StateEventKey> m_events;
        std::vector<int> m_kept;  // the numbers of the events handed on, in order
    };
    // In {Enter(A), Move(A), Move(A), Move(B), Leave(A)} the leave cancels event 0 along with A's
    // moves, so only B's move, number 3, is left. A focus pair cancels just itself.
    const std::vector<Case> cases = {
        {"nothing", {}, {}},
        {"a window covered and uncovered", {Leave(A), Enter(A)}, {}},
        {"covered, uncovered, covered again", {Leave(A), Enter(A), Leave(A)}, {2}},
        {"many times over", {Leave(A), Enter(A), Leave(A), Enter(A), Leave(A), Enter(A)}, {}},
        {"nested windows, undone inside out",
         {Leave(A), Leave(B, kInferior), Enter(B, kInferior), Enter(A)},
         {}},
        {"a leave is undone only by an enter of its own detail",
         {Leave(A, kNonlinear), Enter(A, kInferior)},
         {0, 1}},
        {"nor of another mode", {Leave(A, kNonlinear, kGrab), Enter(A)}, {0, 1}},
        {"nor of another window", {Leave(A), Enter(B)}, {0, 1}},
        {"focus lost and found", {FocusOut(A), FocusIn(A), FocusOut(A), FocusIn(A)}, {}},
        {"focus lost for good", {FocusOut(A), FocusIn(A), FocusOut(A)}, {2}},
        {"crossings and focus each net by kind", {Leave(A), FocusOut(A), Enter(A), FocusIn(A)}, {}},
        {"the last move of each window", {Move(A), Move(B), Move(A), Move(B), Move(A)}, {3, 4}},
        {"moves between an enter and its leave go with them",
         {Enter(A), Move(A), Move(A), Move(B), Leave(A)},
         {3}},
        {"a crossing keeps the moves before it apart from those after",
         {Move(A), Enter(A, kInferior), Move(A)},
         {0, 1, 2}},
        {"a focus change does not", {Move(A), FocusIn(A), Move(A)}, {1, 2}},
        {"nor do the moves within a lost and found focus go",
         {FocusOut(A), Move(A), FocusIn(A)},
         {1}},
    };
    for (const Case& c : cases) {
        StateEventNet<int> net;
        std::vector<int> gone;
        for (int i = 0; i < static_cast<int>(c.m_events.size()); ++i) {
            // One call may give back several events, the new one included: for {Leave(A),
            // Enter(A)} the second Add has to return both 0 and 1.
            net.Add(c.m_events[static_cast<std::size_t>(i)], i, [&](int g) { gone.push_back(g); });
        }
        std::vector<int> kept;
        net.Take([&](int k) { kept.push_back(k); });
        EXPECT_EQ(kept, c.m_kept) << c.m_strWhat;
        // Every event comes back exactly once, to be freed.
        std::vector<int> all = gone;
        all.insert(all.end(), kept.begin(), kept.end());
        // Dropped and kept indices interleave, so they are sorted before the comparison with
        // 0..n-1, which shows a lost index as well as a doubled one.
        std::sort(all.begin(), all.end());
        std::vector<int> expected(c.m_events.size());
        for (int i = 0; i < static_cast<int>(expected.size()); ++i) {
            expected[static_cast<std::size_t>(i)] = i;
        }
        EXPECT_EQ(all, expected) << c.m_strWhat;
        // The first Take has to leave the net empty, or an event would be freed twice.
        net.Take([&](int k) { ADD_FAILURE() << c.m_strWhat << ": " << k << " handed on twice"; });
    }
}

}  // namespace
}  // namespace kelvane
