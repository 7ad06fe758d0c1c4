#pragma once
// Writes a user's file so that a write failing part-way never destroys the file that was there:
// the new content goes to a temporary file in the same folder (the target's name + ".tmp", or a
// shorter name when that would be too long: see TemporaryPath), which is then moved over the
// target. A file that cannot be opened for writing (read-only) is not replaced. A link is written
// through: the file it points to gets the content, the link stays.
// Never worse than writing in place: when the folder refuses the temporary file for want of
// permission, or refuses the move, while the target itself can be written, the target is written
// directly. A temporary file that fails for any other reason (a full disk) leaves the target
// alone. A target that another program holds open is tried again a few times, briefly, before the
// save gives up.
#include <cstdio>
#include <functional>
#include <string>

// `write` fills the file it is given, opened empty for binary writing, and returns whether it
// succeeded. `path` is UTF-8. Returns true when `path` now holds the new content; otherwise the
// temporary file is removed, `path` is as it was and `reason` tells why, in the system's words.
[[nodiscard]] bool ReplaceFile(const std::string& path, const std::function<bool(std::FILE*)>& write,
                               std::string& reason);
