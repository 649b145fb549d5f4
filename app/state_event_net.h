#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace kelvane {

// What an event that only tells where the pointer or the focus is says.
enum class StateEventKind { Crossing, Focus, Motion };

struct StateEventKey {
    const void* m_window = nullptr;  // the window it is for
    StateEventKind m_kind = StateEventKind::Motion;
    bool m_bIn = false;  // crossing: an enter, not a leave; focus: focus in, not out
    // Crossing only (0 otherwise): an enter undoes a leave, and a leave an enter, of the same
    // mode and detail alone, which puts the window back as it was.
    int m_nMode = 0;
    int m_nDetail = 0;
};

// The net of the pointer and focus events gathered while a count run held the UI thread. A
// window covered and uncovered many times a second sends pairs of leave and enter, focus out
// and focus in, that undo each other; handing every one of them to the toolkit costs the run
// more than the repaint does, and changes nothing once both are in. So an event that undoes
// the window's last held one of its kind goes with it (a pair of crossings takes the moves
// between them along), and of a window's moves since its last crossing only the last stays.
// `Event` is the caller's handle; every event added is handed back exactly once, to Add's
// `release` (no longer wanted) or to Take's `handle` (still to be handled).
template <typename Event>
class StateEventNet {
  public:
    // Holds `event`; hands the events that no longer matter to `release`, `event` among them
    // when it undid a held one.
    template <typename Release>
    void Add(const StateEventKey& key, Event event, Release&& release) {
        switch (key.m_kind) {
            case StateEventKind::Motion:
                for (std::size_t i = m_held.size(); i-- > 0;) {
                    const StateEventKey& held = m_held[i].first;
                    if (held.m_window != key.m_window || held.m_kind == StateEventKind::Focus) {
                        continue;
                    }
                    if (held.m_kind == StateEventKind::Motion) {
                        Drop(i, release);
                    }
                    break;
                }
                break;
            case StateEventKind::Focus:
            case StateEventKind::Crossing: {
                const std::size_t i = LastOf(key);
                if (i == kNone || !Undoes(key, m_held[i].first)) {
                    break;
                }
                // The moves after an undone crossing go with it.
                for (std::size_t j = m_held.size(); j-- > i + 1;) {
                    if (key.m_kind == StateEventKind::Crossing &&
                        m_held[j].first.m_window == key.m_window &&
                        m_held[j].first.m_kind == StateEventKind::Motion) {
                        Drop(j, release);
                    }
                }
                Drop(i, release);
                release(std::move(event));
                return;
            }
        }
        m_held.emplace_back(key, std::move(event));
    }

    // Hands the events that still matter to `handle`, in the order they came; none are held
    // after.
    template <typename Handle>
    void Take(Handle&& handle) {
        std::vector<std::pair<StateEventKey, Event>> held;
        held.swap(m_held);
        for (auto& [key, event] : held) {
            handle(std::move(event));
        }
    }

  private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    // The other way, with the same mode and detail (which focus changes do not have).
    static bool Undoes(const StateEventKey& key, const StateEventKey& held) {
        return key.m_bIn != held.m_bIn && key.m_nMode == held.m_nMode &&
               key.m_nDetail == held.m_nDetail;
    }

    // The window's last held event of the key's kind.
    std::size_t LastOf(const StateEventKey& key) const {
        for (std::size_t i = m_held.size(); i-- > 0;) {
            if (m_held[i].first.m_window == key.m_window && m_held[i].first.m_kind == key.m_kind) {
                return i;
            }
        }
        return kNone;
    }

    template <typename Release>
    void Drop(std::size_t i, Release& release) {
        Event event = std::move(m_held[i].second);
        m_held.erase(m_held.begin() + static_cast<std::ptrdiff_t>(i));
        release(std::move(event));
    }

    std::vector<std::pair<StateEventKey, Event>> m_held;
};

}  // namespace kelvane
