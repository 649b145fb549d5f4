/*
 * Reads a gettext .mo file into a sorted table of views and answers lookups by binary search. Read
 * loads the file, and Parse checks the bounds of every string before a catalog exists, so the
 * lookups need no checks of their own on the file's layout. The catalog keeps the owner of the
 * bytes beside the views, because sources and translations are not copied out of them. For
 * plurals, the rule found in the header is evaluated anew for each count, and the result selects
 * one of the NUL-separated forms of a translation.
 */
#include "platform/mo_catalog.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace kelvane {

namespace {

// The same word as seen in the machine's own byte order and in the opposite one; which of them a
// file starts with decides whether its other words are swapped.
constexpr std::uint32_t kMagic = 0x950412de;
constexpr std::uint32_t kMagicSwapped = 0xde120495;

// The header's words: the magic, the revision, the number of strings, where the table of
// originals and the table of translations start.
constexpr std::size_t kHeaderSize = 20;

// The caller makes sure that four bytes exist at `at`. They are copied out because a file may
// place its tables at any alignment. Swapping turns 0x01020304 into 0x04030201.
std::uint32_t ReadWord(std::string_view bytes, std::size_t at, bool swapped) {
    std::uint32_t word = 0;
    std::memcpy(&word, bytes.data() + at, sizeof word);
    if (swapped) {
        word = ((word & 0xFFU) << 24) | ((word & 0xFF00U) << 8) | ((word >> 8) & 0xFF00U) |
               (word >> 24);
    }
    return word;
}

// The string the table entry at `entry` describes: its length, then its offset; the string
// is followed by a NUL that its length does not count. Empty optional when it is out of bounds.
std::optional<std::string_view> ReadString(std::string_view bytes, std::uint64_t entry,
                                           bool swapped) {
    if (entry + 8 > bytes.size()) {
        return std::nullopt;
    }
    const std::uint64_t length = ReadWord(bytes, entry, swapped);
    const std::uint64_t offset = ReadWord(bytes, entry + 4, swapped);
    // The sum of two 32-bit values cannot wrap in 64 bits. Equality fails too, as the NUL must lie
    // inside: in 100 bytes, offset 90 with length 10 would put it at 100. Checking the NUL lets
    // Find return the text as a C string.
    if (offset + length >= bytes.size() || bytes[offset + length] != '\0') {
        return std::nullopt;
    }
    return std::string_view(bytes.data() + offset, length);
}

// Evaluates the C subset of gettext's plural rules by recursive descent, the value of `n`
// given: ?:, ||, &&, == !=, < > <= >=, + -, * / %, !, parentheses, `n` and decimal numbers.
class PluralEvaluator {
  public:
    PluralEvaluator(std::string_view rule, unsigned long n) : m_rule(rule), m_n(n) {}

    std::optional<unsigned long> Evaluate() {
        const unsigned long value = Conditional();
        SkipBlanks();
        // Text left over is a failure as well: "n 1" stops after "n" and yields no value.
        if (m_bFailed || m_nPos != m_rule.size()) {
            return std::nullopt;
        }
        return value;
    }

  private:
    void SkipBlanks() {
        while (m_nPos < m_rule.size() &&
               (m_rule[m_nPos] == ' ' || m_rule[m_nPos] == '\t' || m_rule[m_nPos] == '\n')) {
            ++m_nPos;
        }
    }

    // Takes `token` when it comes next (and, for "<" or ">", is no "<=" or ">=").
    bool Take(std::string_view token) {
        SkipBlanks();
        // The position never passes the end, so substr does not throw; at the end it gives an
        // empty view, which equals no token.
        if (m_rule.substr(m_nPos, token.size()) != token) {
            return false;
        }
        const std::size_t after = m_nPos + token.size();
        // "!" is held back as well, so a "!=" where an operand should start fails instead of being
        // read as a negation.
        if (token.size() == 1 && (token == "<" || token == ">" || token == "!") &&
            after < m_rule.size() && m_rule[after] == '=') {
            return false;
        }
        m_nPos = after;
        return true;
    }

    // Parsing and evaluating are one pass, so both branches are computed and a zero divisor in
    // either fails the rule. The recursion after ":" makes chains group to the right: a ? b : c ?
    // d : e.
    unsigned long Conditional() {
        const unsigned long condition = Or();
        if (!Take("?")) {
            return condition;
        }
        const unsigned long yes = Conditional();
        if (!Take(":")) {
            m_bFailed = true;
            return 0;
        }
        const unsigned long no = Conditional();
        return condition != 0 ? yes : no;
    }

    unsigned long Or() {
        unsigned long value = And();
        while (Take("||")) {
            // The right side is read before it is combined; a short-circuiting || around the call
            // would leave its text unread. And() does the same.
            const unsigned long right = And();
            value = (value != 0 || right != 0) ? 1 : 0;
        }
        return value;
    }

    unsigned long And() {
        unsigned long value = Equality();
        while (Take("&&")) {
            const unsigned long right = Equality();
            value = (value != 0 && right != 0) ? 1 : 0;
        }
        return value;
    }

    unsigned long Equality() {
        unsigned long value = Relation();
        for (;;) {
            if (Take("==")) {
                value = value == Relation() ? 1 : 0;
            } else if (Take("!=")) {
                value = value != Relation() ? 1 : 0;
            } else {
                return value;
            }
        }
    }

    // Comparisons chain from the left as in C: 3 > 2 > 1 is (3 > 2) > 1, which gives 0.
    unsigned long Relation() {
        unsigned long value = Sum();
        for (;;) {
            if (Take("<=")) {
                value = value <= Sum() ? 1 : 0;
            } else if (Take(">=")) {
                value = value >= Sum() ? 1 : 0;
            } else if (Take("<")) {
                value = value < Sum() ? 1 : 0;
            } else if (Take(">")) {
                value = value > Sum() ? 1 : 0;
            } else {
                return value;
            }
        }
    }

    // The arithmetic is unsigned and wraps: with n = 1, n - 2 is the largest unsigned long, so n -
    // 2 < 3 is false.
    unsigned long Sum() {
        unsigned long value = Product();
        for (;;) {
            if (Take("+")) {
                value += Product();
            } else if (Take("-")) {
                value -= Product();
            } else {
                return value;
            }
        }
    }

    unsigned long Product() {
        unsigned long value = Unary();
        for (;;) {
            // Take moves the position when it succeeds, so each operator is tried only if none
            // before it was taken.
            const bool times = Take("*");
            const bool divide = !times && Take("/");
            const bool remainder = !times && !divide && Take("%");
            if (!times && !divide && !remainder) {
                return value;
            }
            const unsigned long right = Unary();
            if (times) {
                value *= right;
            } else if (right == 0) {
                // No rule divides by zero; one that would picks no form.
                m_bFailed = true;
                value = 0;
            } else {
                value = divide ? value / right : value % right;
            }
        }
    }

    unsigned long Unary() {
        if (Take("!")) {
            return Unary() == 0 ? 1 : 0;
        }
        return Primary();
    }

    unsigned long Primary() {
        SkipBlanks();
        // Only a parenthesis leads back here while a call is still open, so the depth counts
        // nested parentheses: "n" inside 63 pairs is read, inside 64 it fails. Returning early
        // leaves the depth raised, which no longer matters once the rule has failed.
        if (m_bFailed || ++m_nDepth > kMostDepth) {
            m_bFailed = true;
            return 0;
        }
        unsigned long value = 0;
        if (Take("(")) {
            value = Conditional();
            if (!Take(")")) {
                m_bFailed = true;
            }
        } else if (Take("n")) {
            value = m_n;
        } else if (m_nPos < m_rule.size() && m_rule[m_nPos] >= '0' && m_rule[m_nPos] <= '9') {
            while (m_nPos < m_rule.size() && m_rule[m_nPos] >= '0' && m_rule[m_nPos] <= '9') {
                value = value * 10 + static_cast<unsigned long>(m_rule[m_nPos] - '0');
                ++m_nPos;
            }
        } else {
            m_bFailed = true;
        }
        --m_nDepth;
        return value;
    }

    // Nesting past this is no rule any language has: the descent stops there.
    static constexpr int kMostDepth = 64;

    std::string_view m_rule;
    unsigned long m_n;
    std::size_t m_nPos = 0;  // <= m_rule.size()
    int m_nDepth = 0;
    // Once set it stays set: Primary then reads nothing more, and Evaluate drops the number
    // computed.
    bool m_bFailed = false;
};

}  // namespace

std::optional<unsigned long> EvaluatePluralRule(std::string_view rule, unsigned long count) {
    // An evaluator serves one evaluation, since its position and failure flag are not reset.
    return PluralEvaluator(rule, count).Evaluate();
}

std::optional<MoCatalog> MoCatalog::Parse(std::vector<char> bytes) {
    auto owned = std::make_shared<const std::vector<char>>(std::move(bytes));
    // Taken from the vector in its final place; the next line moves only the pointer to it, so the
    // view stays valid.
    const std::string_view view(owned->data(), owned->size());
    return Parse(CatalogBytes{std::move(owned), view});
}

std::optional<MoCatalog> MoCatalog::Parse(CatalogBytes file) {
    const std::string_view bytes = file.m_bytes;
    if (bytes.size() < kHeaderSize) {
        return std::nullopt;
    }
    std::uint32_t magic = 0;
    std::memcpy(&magic, bytes.data(), sizeof magic);
    if (magic != kMagic && magic != kMagicSwapped) {
        return std::nullopt;
    }
    const bool swapped = magic == kMagicSwapped;
    // The words at 0 and 4 are the magic and the revision; the revision is not examined.
    const std::uint64_t count = ReadWord(bytes, 8, swapped);
    const std::uint64_t originals = ReadWord(bytes, 12, swapped);
    const std::uint64_t translations = ReadWord(bytes, 16, swapped);
    // Each string needs an 8-byte entry in both tables, so 1600 bytes can describe 100 strings at
    // most. A larger count is refused before memory is reserved for it.
    if (count > bytes.size() / 16) {
        return std::nullopt;
    }
    MoCatalog catalog;
    catalog.m_entries.reserve(count);
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::optional<std::string_view> source =
            ReadString(bytes, originals + 8 * i, swapped);
        const std::optional<std::string_view> translation =
            ReadString(bytes, translations + 8 * i, swapped);
        // One string out of bounds rejects the whole catalog, not just its entry.
        if (!source || !translation) {
            return std::nullopt;
        }
        // A plural entry's msgid is its singular, a NUL and its plural.
        const std::string_view singular = source->substr(0, source->find('\0'));
        // The entry with the empty msgid holds the catalog's header; it stays out of m_entries, so
        // looking up an empty text finds nothing.
        if (singular.empty()) {
            catalog.m_header = *translation;
        } else if (!translation->empty()) {
            catalog.m_entries.push_back({singular, *translation});
        }
    }
    const auto bySource = [](const Entry& a, const Entry& b) { return a.m_source < b.m_source; };
    // Lookup's binary search depends on this order. The stable sort keeps equal sources in file
    // order, and the search then finds the first of them.
    if (!std::is_sorted(catalog.m_entries.begin(), catalog.m_entries.end(), bySource)) {
        // Not as msgfmt writes them (a catalog made by another tool).
        std::stable_sort(catalog.m_entries.begin(), catalog.m_entries.end(), bySource);
    }
    // Moving the owner does not move the bytes, so the views collected above remain valid while
    // the catalog holds it.
    catalog.m_file = std::move(file);
    const std::string_view forms = catalog.HeaderField("Plural-Forms");
    if (const std::size_t at = forms.find("plural="); at != std::string_view::npos) {
        // From "nplurals=2; plural=(n != 1);" this takes "(n != 1)". The search passes over
        // "nplurals=", where an "s" stands before the equals sign.
        std::string_view rule = forms.substr(at + 7);
        rule = rule.substr(0, rule.find(';'));
        catalog.m_pluralRule = rule;
    }
    return catalog;
}

std::optional<MoCatalog> MoCatalog::Read(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file.is_open()) {
        return std::nullopt;
    }
    // The file was opened at its end, so the position is its size; it is negative when the
    // position cannot be told. An empty file gets through here and is refused by Parse as shorter
    // than a header.
    const std::streamoff size = file.tellg();
    if (size < 0 || !file.seekg(0)) {
        return std::nullopt;
    }
    // Not zeroed first: every byte is read over.
    std::shared_ptr<char[]> bytes(new char[static_cast<std::size_t>(size)]);
    // A request as large as the file goes past the stream's buffer straight into `bytes`.
    if (file.rdbuf()->sgetn(bytes.get(), size) != size) {
        return std::nullopt;
    }
    const std::string_view view(bytes.get(), static_cast<std::size_t>(size));
    return Parse(CatalogBytes{std::move(bytes), view});
}

const MoCatalog::Entry* MoCatalog::Lookup(std::string_view source) const {
    const auto found = std::lower_bound(
        m_entries.begin(), m_entries.end(), source,
        [](const Entry& entry, std::string_view wanted) { return entry.m_source < wanted; });
    // lower_bound gives the first entry not less than `source`, which may be a different text,
    // hence the comparison.
    return found != m_entries.end() && found->m_source == source ? &*found : nullptr;
}

const char* MoCatalog::Find(std::string_view source) const {
    const Entry* found = Lookup(source);
    // For a plural entry this is its first form, as a C string ends at the first NUL.
    return found == nullptr ? nullptr : found->m_translation.data();
}

const char* MoCatalog::FindPlural(std::string_view source, unsigned long count) const {
    const Entry* found = Lookup(source);
    if (found == nullptr) {
        return nullptr;
    }
    // Without a rule, the Germanic one that msgfmt assumes.
    const std::optional<unsigned long> form = m_pluralRule.empty()
                                                  ? std::optional<unsigned long>(count != 1 ? 1 : 0)
                                                  : EvaluatePluralRule(m_pluralRule, count);
    if (!form) {
        return nullptr;
    }
    std::string_view forms = found->m_translation;
    // Each round drops one form and its NUL: in "file\0files", form 1 removes five characters and
    // leaves "files". Form 2 finds no further NUL and gives null, so a rule cannot lead past the
    // entry.
    for (unsigned long i = 0; i < *form; ++i) {
        const std::size_t end = forms.find('\0');
        if (end == std::string_view::npos) {
            return nullptr;
        }
        forms.remove_prefix(end + 1);
    }
    return forms.data();
}

std::string_view MoCatalog::HeaderField(std::string_view name) const {
    for (std::size_t start = 0; start < m_header.size();) {
        std::size_t end = m_header.find('\n', start);
        if (end == std::string_view::npos) {
            end = m_header.size();
        }
        const std::string_view line = m_header.substr(start, end - start);
        // The length test comes first so that the character after the name exists. Requiring ":"
        // there keeps a longer field name with the same beginning from matching.
        if (line.size() > name.size() && line.substr(0, name.size()) == name &&
            line[name.size()] == ':') {
            std::string_view value = line.substr(name.size() + 1);
            while (!value.empty() && value.front() == ' ') {
                value.remove_prefix(1);
            }
            return value;
        }
        start = end + 1;
    }
    // A missing field looks the same as an empty one; for "Plural-Forms" either leaves the rule
    // empty, and FindPlural uses its default.
    return {};
}

}  // namespace kelvane
