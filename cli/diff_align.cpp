#include "cli/diff_align.h"

#include <dtl/dtl.hpp>

namespace kelvane {

void SequenceAligner::Match(std::span<const std::string_view> a,
                            std::span<const std::string_view> b,
                            std::vector<std::pair<std::size_t, std::size_t>>& kept) {
    using Lines = std::vector<std::string_view>;
    dtl::Diff<std::string_view, Lines> diff(Lines(a.begin(), a.end()), Lines(b.begin(), b.end()));
    diff.compose();
    // dtl counts from 1, and names the sides as given even when it swapped them inside.
    for (const auto& [line, info] : diff.getSes().getSequence()) {
        if (info.type == dtl::SES_COMMON) {
            kept.emplace_back(static_cast<std::size_t>(info.beforeIdx - 1),
                              static_cast<std::size_t>(info.afterIdx - 1));
        }
    }
}

}  // namespace kelvane
