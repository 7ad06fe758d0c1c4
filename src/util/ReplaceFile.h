#pragma once
// Writes a user's file so that a write failing part-way never destroys the file that was there:
// the new content goes to a temporary file in the same folder (named `path` + ".tmp"), which is
// then moved over `path`. A file that cannot be opened for writing (read-only) is not replaced.
#include <functional>
#include <string>

// `write` fills the temporary file at the path it is given and returns whether it succeeded.
// Returns true when `path` now holds the new content; otherwise the temporary file is removed and
// `path` is as it was.
[[nodiscard]] bool ReplaceFile(const std::string& path, const std::function<bool(const std::string&)>& write);
