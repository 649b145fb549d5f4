#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane {

// The text domain of every message catalog of the system.
inline constexpr char kTextDomain[] = "kelvane";

// The language of the source texts, which need no catalog and stand wherever no catalog
// serves: Chinese, as the programs were first written.
inline constexpr char kSourceLanguage[] = "zh";

// The folder that holds the message catalogs as <language>/LC_MESSAGES/kelvane.mo: the one
// beside the running program (share/locale next to its bin/), which is both the build
// tree's and an installed prefix's, when it holds the English catalog; else the folder the
// build was configured to install to.
std::string MessageCatalogFolder();

// The languages the user asks for, first choice first, as gettext spells them ("en_GB",
// "zh_CN.UTF-8", "de@euro"): LANGUAGE's colon-separated list when it is set, in every
// locale, the C locale included; else on POSIX the locale of the messages (none for C and
// POSIX), on Windows the user's UI language.
std::vector<std::string> PreferredLanguages();

// The entries of a LANGUAGE value, in order: colon-separated, empty entries passed over.
std::vector<std::string> SplitLanguageList(std::string_view list);

// The folder names a preferred language is looked up under, most specific first, as gettext
// tries them: "zh_CN.UTF-8@x" gives "zh_CN@x", "zh@x", "zh_CN", "zh".
std::vector<std::string> LanguageFallbacks(std::string_view language);

// The first of the fallbacks of `preferred`, in order, for which `hasCatalog` is true; the
// source language when there is none, so that an unknown language gets the source texts.
std::string ChooseLanguage(const std::vector<std::string>& preferred,
                           const std::function<bool(const std::string&)>& hasCatalog);

// Chooses the language of PreferredLanguages() among the catalogs of MessageCatalogFolder()
// and loads its catalog: from now on the texts come from it, as UTF-8 whatever the locale's
// codeset. May be called again after the environment changed; not while another thread
// translates.
void BindMessageCatalogs();

// The language BindMessageCatalogs chose ("en"); kSourceLanguage before it is called and
// when the source texts stand.
std::string MessageLanguage();

// The chosen catalog's text for a source text (a NUL-terminated literal, which it may return
// itself).
const char* TranslateMessage(const char* source);

// The chosen catalog's text for a count of `count`: `source` is the text for one, `plural`
// for more, and the catalog's plural rule picks among its forms. Without a catalog: `source`
// for one, else `plural`.
const char* TranslateMessagePlural(const char* source, const char* plural, unsigned long count);

// The system's words for the error number `error` (an errno value), as UTF-8 in the chosen
// language, so that a message reads in one language whichever call reported it: on POSIX the
// C library's own catalog, on Windows the system's message table. Its untranslated words
// where the system has none in that language.
std::string SystemErrorText(int error);

// Makes ready what SystemErrorText needs for `language` (on POSIX it maps the C library's
// catalog), so that a later error, one of too many open files among them, opens nothing.
// BindMessageCatalogs calls it; SystemErrorText makes ready by itself what is not ready.
void PrepareSystemErrorTexts(const std::string& language);

}  // namespace kelvane
