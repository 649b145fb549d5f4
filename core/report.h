#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_list.h"

namespace kelvane {

// The five cells of a result row: name, code, comment, blank, total.
std::array<std::string, 5> FormatResultRow(const FileEntry& entry);

struct SummaryFigures {
    std::int64_t m_nCode = 0;
    std::int64_t m_nComment = 0;
    std::int64_t m_nBlank = 0;
    std::int64_t m_nTotal = 0;
    std::int64_t m_nCodePercent = 0;
    std::int64_t m_nCommentPercent = 0;
    std::int64_t m_nBlankPercent = 0;  // the remainder: may be -1
    std::int64_t m_nFiles = 0;
};

SummaryFigures ComputeSummary(const FileList& list);

// The figures of any sum of `files` files: the summary of a language or a folder.
SummaryFigures ComputeFigures(const LineCounts& counts, std::int64_t files);

// `part` lines of `whole` in whole percent, rounded as the summary's shares are; 0 of none.
std::int64_t SharePercent(std::int64_t part, std::int64_t whole);

// The sums of the files of one language.
struct LanguageSummary {
    Language m_language = Language::Cpp;
    std::int64_t m_nFiles = 0;
    LineCounts m_counts;
};

// One summary per language of `languages`, in that order, over the list's entries; a
// language without files has one of zeros.
std::vector<LanguageSummary> SummariseLanguages(const FileList& list,
                                                std::span<const Language> languages);

// Formats a text of the string table: each "%d" takes the next number in plain decimal,
// "%%" gives '%'. Any other '%' sequence is copied as it stands, and a "%d" without a number
// left prints nothing, so a text can never read past its arguments.
std::string FormatCountText(std::string_view format, std::initializer_list<std::int64_t> numbers);

// The texts of the four summary labels (code, comment, blank, total) from their formats.
std::array<std::string, 4> FormatSummaryLabels(const SummaryFigures& figures,
                                               const std::array<std::string_view, 4>& formats);

}  // namespace kelvane
