#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <type_traits>

#include "core/text_encoding.h"

namespace kelvane {

// Equal once A to Z are taken as a to z, whatever the locale.
inline bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldAsciiLetter(a[i]) != FoldAsciiLetter(b[i])) {
            return false;
        }
    }
    return true;
}

// The one lookup of a word typed by a person in a table of rows (languages, output formats,
// sort keys, encodings): the first row one of whose words equals `word` without regard to
// ASCII case, or nullptr. Each of `words` is a member of Row holding one word
// (std::string_view) or several (std::span<const std::string_view>), tried in turn.
template <class Row, class... Words>
const Row* FindRowByWord(std::span<const Row> rows, std::string_view word, Words... words) {
    const auto matches = [word](const auto& field) {
        if constexpr (std::is_convertible_v<decltype(field), std::string_view>) {
            return EqualsIgnoringAsciiCase(word, field);
        } else {
            for (std::string_view each : field) {
                if (EqualsIgnoringAsciiCase(word, each)) {
                    return true;
                }
            }
            return false;
        }
    };
    for (const Row& row : rows) {
        if ((matches(row.*words) || ...)) {
            return &row;
        }
    }
    return nullptr;
}

}  // namespace kelvane
