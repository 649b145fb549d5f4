/*
 * Turns line counts into the figures and texts of a report. Sums over a whole list, or counts
 * summed by a caller, go through ComputeFigures, which derives the total and the percentages;
 * FormatSummaryLabels then puts those figures into caller-supplied formats by way of
 * FormatCountText. Numbers become text through AppendDecimal, so they look the same in rows and
 * labels. Nothing here keeps state between calls.
 */
#include "core/report.h"

#include <charconv>

namespace kelvane {

namespace {

void AppendDecimal(std::string& out, std::int64_t value) {
    // The longest 64-bit value takes 20 characters with its sign, so to_chars cannot run out of
    // room and its error code needs no check.
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

std::string Decimal(std::int64_t value) {
    std::string text;
    AppendDecimal(text, value);
    return text;
}

// The share in whole percent, rounded half up, evaluated in exactly this order: the order
// decides the exact halves (29 of 200 is 14.499999999999998 here, not 14.5).
std::int64_t Percent(std::int64_t part, std::int64_t divisor) {
    const double share = static_cast<double>(part) / static_cast<double>(divisor) * 100.0 + 0.5;
    // Only hand-made negative counts can push the share this far; the bound leaves room for
    // the remainder 100 - code - comment.
    constexpr double kLimit = 4.0e18;
    // Converting a double outside the range of int64_t is undefined, so the share is clamped
    // before the cast. Even with both shares at the bound, the remainder is about -8.0e18, which
    // still fits.
    if (!(share > -kLimit && share < kLimit)) {
        return share < 0 ? -static_cast<std::int64_t>(kLimit) : static_cast<std::int64_t>(kLimit);
    }
    // The cast drops the fraction, which together with the 0.5 added above rounds a non-negative
    // share: 2 of 3 gives 67.17 and so 67.
    return static_cast<std::int64_t>(share);
}

}  // namespace

std::array<std::string, 5> FormatResultRow(const FileEntry& entry) {
    const LineCounts& counts = entry.m_counts;
    return {std::string(entry.Name()), Decimal(counts.m_nCode), Decimal(counts.m_nComment),
            Decimal(counts.m_nBlank), Decimal(counts.Total())};
}

SummaryFigures ComputeSummary(const FileList& list) {
    LineCounts sum;
    for (const FileEntry& entry : list.Entries()) {
        sum += entry.m_counts;
    }
    return ComputeFigures(sum, list.GetSize());
}

SummaryFigures ComputeFigures(const LineCounts& counts, std::int64_t files) {
    SummaryFigures figures;
    figures.m_nCode = counts.m_nCode;
    figures.m_nComment = counts.m_nComment;
    figures.m_nBlank = counts.m_nBlank;
    figures.m_nTotal = counts.Total();
    figures.m_nFiles = files;

    // A total of 0 would divide by zero; with 1 instead, counts of zero give shares of 0.
    const std::int64_t divisor = figures.m_nTotal == 0 ? 1 : figures.m_nTotal;
    figures.m_nCodePercent = Percent(figures.m_nCode, divisor);
    figures.m_nCommentPercent = Percent(figures.m_nComment, divisor);
    // Taking the remainder makes the three shares add up to 100. When both others round up it can
    // fall below zero: 3 code and 5 comment lines of 8 give 38 and 63, which leaves -1.
    figures.m_nBlankPercent =
        figures.m_nTotal == 0 ? 0 : 100 - figures.m_nCodePercent - figures.m_nCommentPercent;
    return figures;
}

std::int64_t SharePercent(std::int64_t part, std::int64_t whole) {
    return whole == 0 ? 0 : Percent(part, whole);
}

std::vector<LanguageSummary> SummariseLanguages(const FileList& list,
                                                std::span<const Language> languages) {
    std::vector<LanguageSummary> summaries(languages.size());
    for (std::size_t i = 0; i < languages.size(); ++i) {
        summaries[i].m_language = languages[i];
    }
    for (const FileEntry& entry : list.Entries()) {
        for (LanguageSummary& summary : summaries) {
            // The first match takes the entry, so a language listed twice keeps zeros in its
            // second summary, and an entry whose language is not listed counts nowhere.
            if (summary.m_language == entry.m_language) {
                ++summary.m_nFiles;
                summary.m_counts += entry.m_counts;
                break;
            }
        }
    }
    return summaries;
}

std::string FormatCountText(std::string_view format, std::initializer_list<std::int64_t> numbers) {
    std::string out;
    out.reserve(format.size() + 16);
    auto next = numbers.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char ch = format[i];
        // A '%' that ends the format has nothing after it to inspect and is copied like ordinary
        // text.
        if (ch != '%' || i + 1 == format.size()) {
            out += ch;
            continue;
        }
        const char conversion = format[i + 1];
        if (conversion == 'd') {
            if (next != numbers.end()) {
                AppendDecimal(out, *next++);
            }
            // The 'd' is skipped even when the numbers have run out, so "%d/%d" with only 7 gives
            // "7/".
            ++i;
        } else if (conversion == '%') {
            out += '%';
            ++i;
        } else {
            // Only the '%' is copied here; the character after it is handled on the next pass, so
            // "%5d" comes out unchanged.
            out += ch;
        }
    }
    return out;
}

std::array<std::string, 4> FormatSummaryLabels(const SummaryFigures& figures,
                                               const std::array<std::string_view, 4>& formats) {
    return {FormatCountText(formats[0], {figures.m_nCode, figures.m_nCodePercent}),
            FormatCountText(formats[1], {figures.m_nComment, figures.m_nCommentPercent}),
            FormatCountText(formats[2], {figures.m_nBlank, figures.m_nBlankPercent}),
            FormatCountText(formats[3], {figures.m_nTotal})};
}

}  // namespace kelvane
