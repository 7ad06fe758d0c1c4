/*
 * Reads and edits the plug-in's INI files on the simulated machine with a small line-based parser
 * of its own. SectionName and KeyName classify one line each. IniValue and SetIniValue walk a file
 * with them, tracking whether the current line lies in the wanted section, and compare section and
 * key names in lower case. PluginDataFolder picks the folder those files live in, and
 * SetSpeedUnit, driven by the `unit` command, chains the two to write one setting.
 */
#include "PluginFiles.h"

#include "Registry.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <vector>

namespace sim {

namespace {

std::string Lower(std::string text) {
    // The lambda takes unsigned char because passing a negative char to std::tolower is undefined,
    // and bytes above 0x7F are negative where char is signed.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return "";
    // The length runs to the last kept character inclusive; e.g. "  a b \r" has first 2 and last
    // 4, so 4 + 1 - 2 = 3 characters, "a b".
    return text.substr(first, text.find_last_not_of(" \t\r") + 1 - first);
}

// A section header's name in lower case, or nullopt for another line. A UTF-8 signature before the
// first header is skipped.
std::optional<std::string> SectionName(std::string line) {
    if (line.starts_with("\xEF\xBB\xBF"))
        line.erase(0, 3);
    line = Trim(line);
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    // The text between '[' and the first ']' is trimmed, so "[ Options ]" yields "options".
    return Lower(Trim(line.substr(1, line.find(']') - 1)));
}

// The key of a "key = value" line in lower case, or empty.
std::string KeyName(const std::string& line) {
    const std::string trimmed = Trim(line);
    // A line starting with ';' or '#' never has a key, even if it holds '='.
    if (trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '#')
        return "";
    const auto eq = trimmed.find('=');
    return eq == std::string::npos ? "" : Lower(Trim(trimmed.substr(0, eq)));
}

}  // namespace

std::filesystem::path PluginDataFolder(const Host& host) {
    const auto local = host.LocalAppData() / "Orvessa" / "Kestrova";
    std::error_code ec;
    return std::filesystem::is_directory(local, ec) ? local : host.Config().root / "game" / "Kestrova";
}

std::optional<std::string> IniValue(const std::filesystem::path& file, const std::string& section,
                                    const std::string& key) {
    std::ifstream in(file);
    std::string line;
    bool inSection = false;
    while (std::getline(in, line)) {
        if (const auto name = SectionName(line)) {
            // Each header ends the previous section, so a key matches only under the most recent
            // header, and keys before the first header never match. A missing or unreadable file
            // reads no line and gives nullopt.
            inSection = *name == Lower(section);
            continue;
        }
        if (inSection && KeyName(line) == Lower(key))
            return Trim(line.substr(line.find('=') + 1));
    }
    return std::nullopt;
}

void SetIniValue(const std::filesystem::path& file, const std::string& section, const std::string& key,
                 const std::string& value) {
    std::vector<std::string> lines;
    {
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
    }
    // The entry uses the key in the letter case the caller gave, and it replaces the old line
    // whole.
    const std::string entry = key + " = " + value;
    bool inSection = false;
    std::optional<std::size_t> sectionEnd;
    bool written = false;
    // sectionEnd ends just after the last non-blank line of the matching section, so an added key
    // goes before the blank lines that precede the next header. The loop stops at the first match,
    // so only the first occurrence of the key is rewritten.
    for (std::size_t i = 0; i < lines.size() && !written; ++i) {
        if (const auto name = SectionName(lines[i])) {
            inSection = *name == Lower(section);
            if (inSection)
                sectionEnd = i + 1;
            continue;
        }
        if (!inSection)
            continue;
        if (KeyName(lines[i]) == Lower(key)) {
            lines[i] = entry;
            written = true;
        } else if (!Trim(lines[i]).empty()) {
            sectionEnd = i + 1;
        }
    }
    if (!written) {
        if (sectionEnd) {
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(*sectionEnd), entry);
        } else {
            lines.push_back("[" + section + "]");
            lines.push_back(entry);
        }
    }
    // Untouched lines are written back as read, and binary mode keeps each "\n" from being
    // translated.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    for (const auto& line : lines)
        out << line << "\n";
}

void SetSpeedUnit(const Host& host, bool mph) {
    const auto folder = PluginDataFolder(host);
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        throw ScenarioError("unit: the plug-in has no data folder yet (" + folder.string() + ")");
    SetIniValue(folder / "settings_general.ini", "OPTIONS", "Unit", mph ? "1" : "0");
}

namespace {

const Registration unitCommand("unit",
    "unit kph|mph — the player's speed unit in the plug-in's settings file (read at start-up and when the menu opens)",
    [](Host& host, const CommandArgs& args, std::ostream&) {
    if (args.size() != 1 || (args[0] != "kph" && args[0] != "mph"))
        throw ScenarioError("unit kph|mph");
    SetSpeedUnit(host, args[0] == "mph");
});

}  // namespace

}  // namespace sim
