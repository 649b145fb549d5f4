#pragma once

#include <cstddef>

namespace kelvane {

// The longest pattern MatchWildcard takes; a longer one matches nothing. Each '*' of a
// pattern may take a level of the call stack, so this bounds the stack a hostile ignore file
// can ask for; no real pattern comes near it.
inline constexpr std::size_t kMaxWildcardLength = 4096;

// Whether `text` matches `pattern` as git's wildmatch matches a path with WM_PATHNAME, byte
// by byte: '?' and '*' never take a '/'; "**" between slashes (or at either end) takes any
// number of whole folders, "a/**/b" taking "a/b" too; "[...]" one byte of a set (ranges,
// "[:class:]" of ASCII, negated by '!' or '^'), never '/'; '\' takes the next byte
// literally. With `caseFold`, ASCII letters match either case (core.ignorecase).
// Both end in a NUL (a name never holds one, and an ignore file's line ends at its first).
bool MatchWildcard(const char* pattern, const char* text, bool caseFold);

}  // namespace kelvane
