/*
 * Checks by table which backend ChooseDisplayBackend picks from three strings: "x11" is expected
 * where a Wayland and an X11 display are both named and no backend is preset, and an empty
 * optional in the other rows.
 */
#include "app/display_backend.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kelvane {
namespace {

struct BackendCase {
    const char* m_szName;
    const char* m_szWayland;
    const char* m_szX11;
    const char* m_szGdkBackend;
    // Empty means that no choice is made, which the comparison keeps apart from an empty string.
    std::optional<std::string> m_expected;
};

TEST(DisplayBackend, X11IsChosenWhenAWaylandSessionOffersIt) {
    const BackendCase cases[] = {
        {"WaylandWithXWayland", "wayland-0", ":0", nullptr, "x11"},
        {"WaylandOnly", "wayland-0", nullptr, nullptr, std::nullopt},
        {"X11Only", nullptr, ":0", nullptr, std::nullopt},
        {"Neither", nullptr, nullptr, nullptr, std::nullopt},
        {"EmptyValuesCountAsUnset", "", ":0", nullptr, std::nullopt},
        {"EmptyDisplay", "wayland-0", "", nullptr, std::nullopt},
        {"TheUsersChoiceStands", "wayland-0", ":0", "wayland", std::nullopt},
        {"TheUsersX11ChoiceStandsToo", "wayland-0", ":0", "x11", std::nullopt},
        {"AnEmptyChoiceIsNoChoice", "wayland-0", ":0", "", "x11"},
    };
    for (const BackendCase& row : cases) {
        // EXPECT lets the loop go on after a mismatch, so one run names all the failing rows.
        EXPECT_EQ(ChooseDisplayBackend(row.m_szWayland, row.m_szX11, row.m_szGdkBackend),
                  row.m_expected)
            << row.m_szName;
    }
}

}  // namespace
}  // namespace kelvane
