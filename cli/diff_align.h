#pragma once

#include "core/diff_lines.h"

namespace kelvane {

// Aligns lines with dtl's O(NP) algorithm (Wu, Manber, Myers and Miller), the shortest edit
// script. Past dtl's bound on the paths it keeps, it aligns in pieces, so memory stays bounded
// by the lengths of the two sequences.
class SequenceAligner final : public LineAligner {
  public:
    void Match(std::span<const std::string_view> a, std::span<const std::string_view> b,
               std::vector<std::pair<std::size_t, std::size_t>>& kept) override;
};

}  // namespace kelvane
