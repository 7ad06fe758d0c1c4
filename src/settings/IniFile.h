#pragma once
// The INI library as the plug-in uses it: narrow text stored as UTF-8 without any character set
// conversion (no <windows.h>, no extra conversion sources), case-insensitive section and key names.
// The library's template code is compiled from its header (Debian's header keeps it behind
// SI_IMPLEMENTATION), so nothing is linked from a shared library.
#ifndef SI_NO_CONVERSION
#define SI_NO_CONVERSION
#endif
#ifndef SI_IMPLEMENTATION
#define SI_IMPLEMENTATION
#endif
#include <SimpleIni.h>

#include <string>

namespace IniFile {

// Loads `ini` from the file at the UTF-8 `path` like CSimpleIniA::LoadFile (SI_FILE when it cannot
// be opened); the file is opened by its wide name on Windows. On failure `reason` gets the system's
// words, and `exists` whether there is a file by that name (one that could not be read: held by
// another program, unreadable) rather than none.
// Only a regular file (or a link to one) is read: a folder or a FIFO by that name fails as a file
// that cannot be opened, as on Windows, where neither opens.
[[nodiscard]] SI_Error Load(CSimpleIniA& ini, const std::string& path, std::string& reason, bool& exists);
[[nodiscard]] SI_Error Load(CSimpleIniA& ini, const std::string& path);

// Saves `ini` with the UTF-8 signature like CSimpleIniA::SaveFile ("wb", SI_FILE when the file
// cannot be written), but always with CR LF line ends, so the file reads the same on every setting.
// `reason` gets the system's words for a failure.
[[nodiscard]] SI_Error SaveWithSignature(const CSimpleIniA& ini, const std::string& path, std::string& reason);

}  // namespace IniFile
