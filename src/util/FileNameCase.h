#pragma once
// Windows' rule for file names: two names that differ only in letter case name the same file.
// New file names are kept unique by this rule on every platform, so that a name the simulation
// accepts is one Windows accepts as well.
#include <string>
#include <string_view>

// `name` (UTF-8) with its letters in upper case, as the file system compares them: each letter of
// Latin (ASCII, Latin-1, Latin Extended-A), Greek, Cyrillic (with its extension) and the
// full-width Latin letters maps to its capital, one character for one. Every other character and
// every byte that is not well-formed UTF-8 is kept.
[[nodiscard]] std::string FileNameCaseKey(std::string_view name);

// Whether `a` and `b` name the same file under that rule.
[[nodiscard]] bool SameFileName(std::string_view a, std::string_view b);
