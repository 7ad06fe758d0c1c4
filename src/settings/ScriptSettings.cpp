#include "settings/ScriptSettings.h"

#include "settings/IniFile.h"
#include "util/Logger.h"

#include <fmt/format.h>

#include <utility>

namespace {

constexpr const char* kFailureFormat = "[Settings] {} Failed to {}, SI_Error [{}]";
// The options are read from "OPTIONS" and written to "Options": the library's names ignore
// letter case, so both are the one section the file has, whatever case it spells it in.
constexpr const char* kReadSection = "OPTIONS";
constexpr const char* kWriteSection = "Options";

void LogFailure(const char* operation, const char* step, SI_Error code) {
    logger.Write(ERROR, kFailureFormat, operation, step, static_cast<int>(code));
}

// An option as the file gives it. For a text that is no value, `value` is what the field becomes
// when `replaces` is set (otherwise the field keeps its value), and `line` the log message.
template <typename T>
struct SOptionRead {
    EIniValue state = EIniValue::Absent;
    T value{};
    bool replaces = false;
    std::string text;
    std::string line;
};

std::string RejectedLine(const std::string& file, const char* key, const std::string& text, const char* kind,
                         const std::string& used) {
    return fmt::format("[Settings] {}: [{}] holds [{}], not {}: {} is used and the line is kept as written", file, key,
                       text, kind, used);
}

// A yes-or-no option ("true" or "false" when written).
struct SFlagOption {
    static constexpr const char* kKind = "true or false";

    static SOptionRead<bool> Read(const CSimpleIniA& ini, const char* key, bool current, const std::string& file) {
        SIniValue<bool> read = ReadIniValue(ini, kReadSection, key, &ParseIniBool);
        SOptionRead<bool> option{read.state, read.value, false, std::move(read.text), {}};
        if (option.state == EIniValue::Rejected)
            option.line = RejectedLine(file, key, option.text, kKind, current ? "true" : "false");
        return option;
    }
    static void Write(CSimpleIniA& ini, const char* key, bool value) { ini.SetBoolValue(kWriteSection, key, value); }
};

// The speed unit: 0 or 1 ("%ld" when written); any other number becomes 0.
struct SUnitOption {
    static constexpr const char* kKind = "a number";

    static SOptionRead<std::int32_t> Read(const CSimpleIniA& ini, const char* key, std::int32_t current,
                                          const std::string& file) {
        SIniValue<long> read = ReadIniValue(ini, kReadSection, key, &ParseIniLong);
        SOptionRead<std::int32_t> option{read.state, 0, false, std::move(read.text), {}};
        if (option.state == EIniValue::Rejected) {
            option.line = RejectedLine(file, key, option.text, kKind, std::to_string(current));
        } else if (option.state == EIniValue::Value) {
            // `long` is 32 bits on Windows and 64 on Linux: judge the value as read, before
            // narrowing; negative values count as out of range.
            if (static_cast<unsigned long>(read.value) > 1) {
                option.state = EIniValue::Rejected;
                option.replaces = true;
                option.line = fmt::format("[Settings] Invalid option Unit({}), revert to 0", read.value);
            } else {
                option.value = static_cast<std::int32_t>(read.value);
            }
        }
        return option;
    }
    static void Write(CSimpleIniA& ini, const char* key, std::int32_t value) {
        ini.SetLongValue(kWriteSection, key, value);
    }
};

}  // namespace

CScriptSettings::CScriptSettings(std::string settingsFile) : settingsFile_(std::move(settingsFile)) {}

template <typename Visit>
void CScriptSettings::ForEachOption(Visit&& visit) {
    visit("EnableNPC", EnableNPC, loadedEnableNPC_, SFlagOption{});
    visit("Unit", Unit, loadedUnit_, SUnitOption{});
    visit("GearboxChart", GearboxChart, loadedGearboxChart_, SFlagOption{});
}

void CScriptSettings::NoteRejected(const char* key, const std::string* text, const std::string& line) {
    if (text == nullptr) {
        rejected_.erase(key);
        return;
    }
    const auto [it, added] = rejected_.try_emplace(key, *text);
    if (!added && it->second == *text)
        return;
    it->second = *text;
    logger.Write(WARNING, line);
}

void CScriptSettings::Load() {
    CIniFile file;
    std::string reason;
    bool exists = false;
    const SI_Error result = file.Load(settingsFile_, reason, exists);
    if (result < 0) {
        LogFailure("CScriptSettings::Load", "load", result);
        // A missing file is the first start; anything else is worth its reason.
        if (exists)
            logger.Write(ERROR, "[Settings] {}: {}", settingsFile_, reason);
    }
    ForEachOption([&](const char* key, auto& field, auto& loaded, auto kind) {
        const auto read = kind.Read(file.ini, key, field, settingsFile_);
        NoteRejected(key, read.state == EIniValue::Rejected ? &read.text : nullptr, read.line);
        if (read.state == EIniValue::Value || read.replaces)
            field = read.value;
        loaded = field;
    });
}

void CScriptSettings::Save() {
    CIniFile file;
    std::string reason;
    bool exists = false;
    const SI_Error loaded = file.Load(settingsFile_, reason, exists);
    if (loaded < 0) {
        LogFailure("CScriptSettings::Save", "load", loaded);
        if (exists) {
            // Written now, the file would lose everything it holds.
            logger.Write(ERROR, "[Settings] {}: {}; not saved, the file is kept as it is", settingsFile_, reason);
            return;
        }
    }
    ForEachOption([&](const char* key, auto& field, const auto& loadedField, auto kind) {
        const auto read = kind.Read(file.ini, key, field, settingsFile_);
        NoteRejected(key, read.state == EIniValue::Rejected ? &read.text : nullptr, read.line);
        if (field != loadedField || read.state == EIniValue::Absent)
            kind.Write(file.ini, key, field);
        else if (read.state == EIniValue::Value)
            field = read.value;
        // A text that is no value, and that the player did not replace in the menu, stays.
    });
    const SI_Error saved = file.Save(settingsFile_, reason);
    if (saved < 0) {
        LogFailure("CScriptSettings::Save", "save", saved);
        if (!reason.empty())
            logger.Write(ERROR, "[Settings] {}: {}", settingsFile_, reason);
        return;
    }
    ForEachOption([](const char*, const auto& field, auto& loadedField, auto) { loadedField = field; });
}
