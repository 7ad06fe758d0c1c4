#pragma once
// The name a file is written under before it is moved over the file it replaces.
#include <cstddef>
#include <string>
#include <string_view>

// The most bytes a file name may have where the plug-in runs: a Linux name under Wine and Proton,
// which keep a Windows name as a Linux name; as UTF-8 never has fewer bytes than UTF-16 units, it
// also keeps within the 255 units of a Windows name.
inline constexpr std::size_t kMaxFileNameBytes = 255;

// The temporary file beside the UTF-8 `path`: its name followed by `suffix` (".tmp", ".part")
// when that keeps within kMaxFileNameBytes; otherwise the name cut by whole characters, followed by
// "~", eight hexadecimal digits of a hash of the whole name and `suffix`. A name within the limit
// therefore never gets a temporary name beyond it, and two long names that share their start get
// two temporary names.
[[nodiscard]] std::string TemporaryPath(const std::string& path, std::string_view suffix);
