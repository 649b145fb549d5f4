/*
 * Turns the rows of the option table into three texts: a bash completion, a zsh completion and the
 * option entries of a troff manual page. The three builders of whole documents each walk
 * OptionTable() in its order and put a row's piece together from the helpers, so a new row reaches
 * all of them. The words offered for a value come from OfferedWords. Escaping differs by output:
 * Troff and Bold serve the page, Quoted serves zsh's single quotes.
 */
#include "cli/option_docs.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "cli/messages.h"
#include "core/language.h"
#include "core/word_lookup.h"

namespace kelvane {

namespace {

// The newline is part of the marker, so replacing it takes the whole line away and leaves no empty
// line for troff to print.
constexpr std::string_view kOptionsMarker = "@OPTIONS@\n";

// The separator depends on the text so far, not on the position: {"a", "b"} with ", " gives "a,
// b", while an empty first part gets no separator after it.
std::string Joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string text;
    for (const std::string& part : parts) {
        text += text.empty() ? "" : separator;
        text += part;
    }
    return text;
}

std::vector<std::string> Strings(const std::vector<std::string_view>& words) {
    return {words.begin(), words.end()};
}

// The forms a person types: "-l" and "--lang", or "--lang" alone.
std::vector<std::string> Forms(const OptionRow& row) {
    std::vector<std::string> forms;
    if (row.m_chShort != '\0') {
        forms.push_back(std::string{'-', row.m_chShort});
    }
    forms.push_back("--" + std::string(row.m_strLong));
    return forms;
}

// A word as troff prints it: '-' would be a hyphen, '\' an escape.
std::string Troff(std::string_view word) {
    std::string text;
    for (char ch : word) {
        // Escape a word only once: a second pass would turn the "\-" made here into "\e\-" and
        // print the backslash.
        text += ch == '-' ? "\\-" : ch == '\\' ? "\\e" : std::string(1, ch);
    }
    return text;
}

// Ends in the roman font, not in the font before it, so it can't be nested inside italic text.
std::string Bold(std::string_view word) {
    return "\\fB" + Troff(word) + "\\fR";
}

// "[LANG=]EXT[,EXT...]" with its capital words in italics.
std::string Placeholder(std::string_view text) {
    std::string troff;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t end = i;
        // The cast keeps bytes above 127 from reaching isupper as negative numbers, for which its
        // behaviour is undefined.
        while (end < text.size() && std::isupper(static_cast<unsigned char>(text[end])) != 0) {
            ++end;
        }
        // Either branch moves i forward, so the loop ends. "[=DEPTH]" becomes "[=\fIDEPTH\fR]".
        if (end > i) {
            troff += "\\fI" + std::string(text.substr(i, end - i)) + "\\fR";
            i = end;
        } else {
            troff += Troff(text.substr(i, 1));
            ++i;
        }
    }
    return troff;
}

// What a man paragraph's "%s" gets: each language by its names ("\fBc\fR (also \fBcpp\fR,
// ...)"), the words of other tables in bold.
std::string ManValueList(OptionValues values) {
    std::vector<std::string> items;
    if (values != OptionValues::Languages) {
        for (std::string_view word : OfferedWords(values)) {
            items.push_back(Bold(word));
        }
        return Joined(items, ", ");
    }
    for (const LanguageRow& row : LanguageTable()) {
        std::vector<std::string> others;
        // The first name heads the item, so only the later ones are listed as others. A language
        // row therefore needs at least one name.
        for (std::string_view name : row.m_names.subspan(1)) {
            others.push_back(Bold(name));
        }
        // The combo text is listed only when it adds something: one that differs from a name just
        // in ASCII case would repeat that name.
        const bool comboIsAName =
            std::any_of(row.m_names.begin(), row.m_names.end(), [&row](std::string_view name) {
                return EqualsIgnoringAsciiCase(name, row.m_strComboText);
            });
        if (!comboIsAName) {
            others.push_back(Bold(row.m_strComboText));
        }
        items.push_back(Bold(row.m_names.front()) +
                        (others.empty() ? "" : " (also " + Joined(others, ", ") + ")"));
    }
    return Joined(items, ", ");
}

std::string Quoted(std::string_view text) {
    std::string quoted;
    for (char ch : text) {
        // A single-quoted shell string can't hold a quote, so the string is closed, an escaped
        // quote is written and the string is opened again: "git's" becomes "git'\''s".
        quoted += ch == '\'' ? "'\\''" : std::string(1, ch);
    }
    return quoted;
}

// The values of an option as _arguments takes them: ":message:action".
std::string ZshValues(const OptionRow& row) {
    switch (row.m_values) {
        case OptionValues::None:
            return "";
        case OptionValues::Languages:
            return ":" + std::string(row.m_strPlaceholder) + ":_kelvane_cli_languages";
        case OptionValues::File:
            return ":" + std::string(row.m_strPlaceholder) + ":_files";
        case OptionValues::Text:
        case OptionValues::Number:
        case OptionValues::OptionalNumber:
            // An action of one space tells _arguments that a value is needed but that there is
            // nothing to complete.
            return ":" + std::string(row.m_strPlaceholder) + ": ";
        default:
            return ":" + std::string(row.m_strPlaceholder) + ":(" +
                   Joined(Strings(OfferedWords(row.m_values)), " ") + ")";
    }
}

// The bash case that completes an option's value, if it has one.
std::string BashValueCase(const OptionRow& row) {
    // The pattern matches the word before the cursor, as in "-l|--lang)".
    const std::string pattern = "        " + Joined(Forms(row), "|") + ")\n";
    const std::string words = Joined(Strings(OfferedWords(row.m_values)), " ");
    switch (row.m_values) {
        case OptionValues::Languages:
            // With "c,ba" under the cursor, done is "c" and last is "ba"; done then becomes "c,"
            // and compgen puts it before each match, so the languages already typed are kept.
            // Without a comma done equals cur and is emptied.
            return pattern +
                   "            # Several languages go comma-separated: complete the last one.\n"
                   "            local done=${cur%,*} last=${cur##*,}\n"
                   "            [[ \"$done\" == \"$cur\" ]] && done=\"\" || done=\"$done,\"\n"
                   "            COMPREPLY=($(compgen -P \"$done\" -W \"" +
                   words + "\" -- \"$last\"))\n            return\n            ;;\n";
        case OptionValues::File:
            return pattern + "            COMPREPLY=($(compgen -f -- \"$cur\"))\n" +
                   "            return\n            ;;\n";
        case OptionValues::Formats:
        case OptionValues::SortKeys:
        case OptionValues::Encodings:
            return pattern + "            COMPREPLY=($(compgen -W \"" + words +
                   "\" -- \"$cur\"))\n            return\n            ;;\n";
        // Text and number options share one case that BashCompletion writes. An optional number is
        // taken only after '=', so the word after that option is not its value.
        default:
            return "";
    }
}

// `words` in lines of at most 90 columns, the first going on from `column`, the later ones
// indented.
std::string Wrapped(const std::vector<std::string>& words, std::size_t column,
                    std::string_view indent) {
    constexpr std::size_t kWidth = 90;
    std::string text;
    for (const std::string& word : words) {
        // At column 80 a word of 9 characters ends at 90 with its space and stays, while one of 10
        // goes to the next line. A word too long for a line is not split.
        if (!text.empty() && column + 1 + word.size() > kWidth) {
            text += "\n";
            text += indent;
            column = indent.size();
        } else if (!text.empty()) {
            text += ' ';
            ++column;
        }
        text += word;
        column += word.size();
    }
    return text;
}

}  // namespace

std::string BashCompletion() {
    std::string cases;
    // Forms whose next word is free text or a number. They become one case pattern, which needs at
    // least one form to be valid bash.
    std::vector<std::string> free;
    std::vector<std::string> forms;
    for (const OptionRow& row : OptionTable()) {
        cases += BashValueCase(row);
        const std::vector<std::string> own = Forms(row);
        forms.insert(forms.end(), own.begin(), own.end());
        if (row.m_values == OptionValues::Text || row.m_values == OptionValues::Number) {
            free.insert(free.end(), own.begin(), own.end());
        }
    }
    // The case on the previous word comes before the test for a leading dash, so a value that
    // starts with '-' is still completed as a value. File names are offered last, when neither
    // applies.
    return "# bash completion for kelvane-cli\n"
           "# Made from cli/option_table.cpp by kelvane-option-docs: edit the table, not this.\n"
           "_kelvane_cli() {\n"
           "    local cur prev\n"
           "    cur=${COMP_WORDS[COMP_CWORD]}\n"
           "    prev=${COMP_WORDS[COMP_CWORD-1]}\n"
           "    case \"$prev\" in\n" +
           cases + "        " + Joined(free, "|") +
           ")\n"
           "            # Free text: nothing to offer.\n"
           "            return\n"
           "            ;;\n"
           "    esac\n"
           "    if [[ \"$cur\" == -* ]]; then\n"
           "        COMPREPLY=($(compgen -W \"" +
           Wrapped(forms, std::string_view("        COMPREPLY=($(compgen -W \"").size(),
                   "            ") +
           "\" -- \"$cur\"))\n"
           "        return\n"
           "    fi\n"
           "    COMPREPLY=($(compgen -f -- \"$cur\"))\n"
           "}\n"
           "complete -o filenames -F _kelvane_cli kelvane-cli\n";
}

// Builds one shell word from exclusion, forms, summary and values. The jobs row gives '(-j
// --jobs)'{-j+,--jobs=}'[files counted at once]:N: '.
std::string ZshArgumentWord(const OptionRow& row) {
    const std::vector<std::string> forms = Forms(row);
    // What the option shuts out once given: everything (help, version), nothing (a list), or
    // its other form.
    std::string exclusion;
    if (std::holds_alternative<ShowsHelp>(row.m_binding) ||
        std::holds_alternative<ShowsVersion>(row.m_binding)) {
        exclusion = "(- *)";
    } else if (IsRepeatable(row)) {
        exclusion = "*";
    } else if (forms.size() > 1) {
        exclusion = "(";
        exclusion += Joined(forms, " ");
        exclusion += ")";
    }
    // A value follows a short form in the same word or the next (+), a long one after '=' or
    // in the next word (=); an optional one only after '=' (=-).
    const bool takesValue = row.m_values != OptionValues::None;
    std::vector<std::string> typed;
    for (const std::string& form : forms) {
        typed.push_back(form);
        if (row.m_values == OptionValues::OptionalNumber) {
            // A form of two characters is the short one, since a long one has two dashes and a
            // name.
            typed.back() += form.size() == 2 ? "-" : "=-";
        } else if (takesValue) {
            typed.back() += form.size() == 2 ? '+' : '=';
        }
    }
    std::string zshWord = "'" + exclusion;
    // The braces must stand outside the quotes for zsh to expand them. The expansion repeats the
    // quoted parts around each form, so both forms get the same exclusion, summary and values.
    if (typed.size() > 1) {
        zshWord += exclusion.empty() ? "{" : "'{";
        zshWord += Joined(typed, ",");
        zshWord += "}'";
    } else {
        zshWord += typed.front();
    }
    zshWord += "[";
    zshWord += Quoted(row.m_strSummary);
    zshWord += "]";
    zshWord += Quoted(ZshValues(row));
    zshWord += "'";
    return exclusion.empty() && typed.size() > 1 ? zshWord.substr(1) : zshWord;
}

std::string ZshCompletion() {
    std::string text =
        "#compdef kelvane-cli\n"
        "# zsh completion for kelvane-cli\n"
        "# Made from cli/option_table.cpp by kelvane-option-docs: edit the table, not this.\n"
        "\n"
        "_kelvane_cli_languages() {\n"
        "    _values -s , 'language' " +
        Joined(Strings(OfferedWords(OptionValues::Languages)), " ") +
        "\n"
        "}\n"
        "\n"
        "_arguments -s -S \\\n";
    for (const OptionRow& row : OptionTable()) {
        text += "    " + ZshArgumentWord(row) + " \\\n";
    }
    // Each option line ends in a backslash, so this closing word for the paths must stay last to
    // end the command.
    return text + "    '*:file or folder:_files'\n";
}

std::string ManHeading(const OptionRow& row) {
    std::vector<std::string> forms;
    for (const std::string& form : Forms(row)) {
        forms.push_back(Bold(form));
    }
    std::string heading = Joined(forms, ", ");
    switch (row.m_values) {
        case OptionValues::None:
            return heading;
        case OptionValues::Languages:
            // The word "all" is written out because the placeholder stands for language names
            // only.
            return heading + " " + Placeholder(row.m_strPlaceholder) + "|" + Bold("all");
        case OptionValues::Formats:
        case OptionValues::SortKeys:
        case OptionValues::Encodings: {
            std::vector<std::string> words;
            for (std::string_view word : OfferedWords(row.m_values)) {
                words.push_back(Bold(word));
            }
            // Kinds with a fixed set of words show the words themselves instead of the
            // placeholder.
            return heading + " " + Joined(words, "|");
        }
        case OptionValues::OptionalNumber:
            return heading + "[=" + Placeholder(row.m_strPlaceholder) + "]";
        default:
            return heading + " " + Placeholder(row.m_strPlaceholder);
    }
}

std::string ManPage(std::string_view page) {
    const std::size_t marker = page.find(kOptionsMarker);
    // The marker must start the page or follow a newline. Just the first occurrence is tested, so
    // the page must not have the marker's text at the end of an earlier line.
    if (marker == std::string_view::npos || (marker > 0 && page[marker - 1] != '\n')) {
        return "";
    }
    std::string entries;
    for (const OptionRow& row : OptionTable()) {
        // Paragraphs without a "%s" simply leave the value list unused. The temporary string lives
        // until the end of this expression, so the view that FillIn gets stays valid.
        entries += ".TP\n" + ManHeading(row) + "\n" +
                   FillIn(row.m_strManual, {ManValueList(row.m_values)}) + "\n";
    }
    return ".\\\" Made from kelvane-cli.1.in and cli/option_table.cpp by kelvane-option-docs.\n" +
           std::string(page.substr(0, marker)) + entries +
           std::string(page.substr(marker + kOptionsMarker.size()));
}

}  // namespace kelvane
