#include "util/DataFolder.h"

#include "platform/Platform.h"
#include "util/Logger.h"
#include "util/FileNameCase.h"
#include "util/Paths.h"
#include "util/ReplaceFile.h"
#include "util/TemporaryName.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <functional>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A file system step that failed. The set-up has no recovery of its own: the step's error is
// logged and start-up goes on with the folder chosen so far.
struct StepFailure {
    std::string step;
    std::string path;  // the folder the step was taken on
    std::string what;
};

fs::path ToPath(const std::string& utf8) { return Platform::ToPath(utf8); }

// Whether a folder or file stands at `path`; a link counts by what it points to, so a link that
// leads nowhere is no folder (the system's own test follows links).
bool Exists(const fs::path& path) {
    std::error_code ec;
    const auto status = fs::status(path, ec);
    if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory)
        throw StepFailure{"exists", Platform::PathText(path), ec.message()};
    return fs::exists(status) && status.type() != fs::file_type::not_found;
}

void CreateDirectories(const fs::path& path) {
    std::error_code ec;
    const auto status = fs::status(path, ec);
    if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory)
        throw StepFailure{"status", Platform::PathText(path), ec.message()};
    if (fs::is_directory(status))
        return;
    fs::create_directories(path, ec);
    if (ec)
        throw StepFailure{"create_directories", Platform::PathText(path), ec.message()};
}

// A line for the log, kept until the log has been emptied after the copy.
struct SLogLine {
    int level;
    std::string text;
};

void WriteLines(const std::vector<SLogLine>& lines) {
    for (const SLogLine& line : lines)
        logger.Write(line.level, line.text);
}

// Whether the final path `inner` is `outer` or lies inside it, by Windows' letter-case rule.
bool IsWithin(const std::string& inner, const std::string& outer) {
    const std::string innerKey = FileNameCaseKey(inner);
    std::string outerKey = FileNameCaseKey(outer);
    if (innerKey == outerKey)
        return true;
    if (outerKey.empty() || (outerKey.back() != '\\' && outerKey.back() != '/'))
        outerKey += Platform::kPathSeparator;
    return innerKey.rfind(outerKey, 0) == 0;
}

// An entry met by WalkTree: its path, its path relative to the walk's root, whether it is a folder.
struct STreeEntry {
    fs::path path;
    fs::path relative;
    bool folder = false;
};

struct STreeWalk {
    // Called for each entry below the root, a folder before what it holds.
    std::function<void(const STreeEntry&)> visit;
    // Called for a folder that cannot be listed (the root included, with an empty relative path)
    // or resolved, with the system's reason; the walk goes on with the next entry.
    std::function<void(const STreeEntry&, const std::string&)> fail;
    // Whether a folder reached through a link is entered (when it leads outside the tree).
    bool followLinks = false;
};

// Folders deeper than this below the root are not entered (each is reported): a file system whose
// links WalkTree cannot see through still ends.
constexpr std::size_t kMaxTreeDepth = 64;

// Walks the tree below the folder `root`. A folder reached through a link (a junction or a
// symbolic link; Wine shows a Unix link to a folder as a reparse point or a plain folder) is
// entered only when `walk.followLinks` is set, it leads outside the tree, and it is neither one of
// the folders being walked nor above one: "Configs\back" leading to ".." would copy the tree into
// itself without end. Such a link is reported in `lines` and left out. An entry that fails is
// reported and the walk goes on with the next one, so what a sub-folder holds never keeps the rest
// of the tree from its turn.
void WalkTree(const fs::path& root, const STreeWalk& walk, std::vector<SLogLine>& lines) {
    std::string reason;
    const std::string rootFinal = Platform::FinalPath(Platform::PathText(root), reason);
    if (rootFinal.empty()) {
        walk.fail({root, fs::path(), true}, reason);
        return;
    }
    // The final paths of the folders being walked, the root first.
    std::vector<std::string> chain{rootFinal};
    std::function<void(const fs::path&, const fs::path&)> walkFolder = [&](const fs::path& folder,
                                                                            const fs::path& relative) {
        std::error_code ec;
        fs::directory_iterator it(folder, ec);
        for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
            STreeEntry entry{it->path(), relative / it->path().filename(), false};
            std::error_code typeError;
            entry.folder = it->is_directory(typeError);
            if (!entry.folder) {
                walk.visit(entry);
                continue;
            }
            std::string why;
            const std::string final = Platform::FinalPath(Platform::PathText(entry.path), why);
            if (final.empty()) {
                walk.fail(entry, why);
                continue;
            }
            const std::string expected =
                Paths::Join(chain.back(), Platform::PathText(entry.path.filename()));
            const bool linked = FileNameCaseKey(final) != FileNameCaseKey(expected);
            const bool loops = std::any_of(chain.begin(), chain.end(),
                                           [&](const std::string& walked) { return IsWithin(walked, final); });
            if (linked && (loops || IsWithin(final, rootFinal))) {
                lines.push_back({WARNING, fmt::format("[Path] [{}] leads to [{}], which it is in: not followed",
                                                      Platform::PathText(entry.path), final)});
                continue;
            }
            walk.visit(entry);
            if (linked && !walk.followLinks)
                continue;
            if (chain.size() > kMaxTreeDepth) {
                walk.fail(entry, "too many folders inside each other");
                continue;
            }
            chain.push_back(final);
            walkFolder(entry.path, entry.relative);
            chain.pop_back();
        }
        if (ec)
            walk.fail({folder, relative, true}, ec.message());
    };
    walkFolder(root, fs::path());
}

// Copies one file, whole or not at all: the content goes to a temporary name beside the target
// and is renamed over it once complete, so a copy cut short (a full disk) never leaves a cut file
// that a later start would read as the player's. A target not older than its source is kept.
void CopyFileWhole(const fs::path& from, const fs::path& to, std::error_code& ec) {
    std::error_code timeError;
    if (fs::exists(to, timeError)) {
        const auto source = fs::last_write_time(from, timeError);
        if (!timeError && fs::last_write_time(to, timeError) >= source && !timeError)
            return;
    }
    // A name of 251 to 255 bytes has no room for ".part": the temporary name is then a shorter one.
    const fs::path part = ToPath(TemporaryPath(Platform::PathText(to), ".part"));
    if (fs::copy_file(from, part, fs::copy_options::overwrite_existing, ec) && !ec)
        fs::rename(part, to, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(part, ignored);
    }
}

// The mark of a copy into the local data folder that has not come to its end (a full disk, a file
// held open). It lists what is left to copy, one entry a line: how many starts have tried it, a
// space, and its path relative to the data folder ('/' between its parts; '%', CR and LF as %25,
// %0D, %0A). Only those entries are copied again, so a file the player has deleted since never
// comes back. A mark without entries is one the copy made before it began (or an earlier
// version's, which listed nothing): the copy was cut short, and the next start copies again
// whatever is missing or older.
constexpr const char* kCopyMark = "copy-incomplete";
constexpr std::string_view kMarkHeading =
    "# Files of the module data folder that did not come over; each start tries them again.\n";
// An entry that has failed this many starts is given up (logged), so it never keeps the copy open.
constexpr int kMaxCopyTries = 3;

struct SCopyEntry {
    int tries = 0;
    fs::path relative;
};

std::string MarkLine(const SCopyEntry& entry) {
    std::string line = fmt::format("{} ", entry.tries);
    for (const char c : Platform::PathText(entry.relative)) {
        if (c == '%' || c == '\r' || c == '\n')
            line += fmt::format("%{:02X}", static_cast<unsigned char>(c));
        else
            line += c == Platform::kPathSeparator ? '/' : c;
    }
    return line + "\n";
}

// The entries of a mark's text; lines that are no entry are skipped.
std::vector<SCopyEntry> MarkEntries(std::string_view text) {
    std::vector<SCopyEntry> entries;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        const std::size_t space = line.find(' ');
        int tries = 0;
        if (space == std::string_view::npos ||
            std::from_chars(line.data(), line.data() + space, tries).ptr != line.data() + space || tries < 1)
            continue;
        std::string path;
        for (std::size_t at = space + 1; at < line.size(); ++at) {
            unsigned value = 0;
            if (line[at] == '%' && at + 2 < line.size() &&
                std::from_chars(line.data() + at + 1, line.data() + at + 3, value, 16).ptr == line.data() + at + 3) {
                path += static_cast<char>(value);
                at += 2;
            } else {
                path += line[at];
            }
        }
        entries.push_back({tries, ToPath(path)});
    }
    return entries;
}

// What a copy left: the entries that failed (with the starts that have tried them) and its lines.
struct SCopyResult {
    std::vector<SCopyEntry> left;
    std::vector<SLogLine> lines;
};

// Copies the entry `relative` of the folder `from` into `to` (a file; a folder with everything
// below it; the whole folder when `relative` is empty): what is missing is created, a file older
// than its source replaced, nothing deleted; each file comes over whole or not at all. A linked
// folder leading elsewhere is copied like any other (a player who keeps Configs elsewhere and
// links it in gets the files). An entry that fails (a file another program holds open without
// sharing, a full disk) is listed in `result.left` with `tries`, and the entries after it still
// come over. The old log `oldLog` is never listed (the log is emptied at start anyway), nor is a
// mark of the module data folder's own.
void CopyEntry(const fs::path& from, const fs::path& to, const fs::path& relative, int tries, const fs::path& oldLog,
               SCopyResult& result) {
    const auto fail = [&](const STreeEntry& entry, const std::string& why) {
        result.lines.push_back(
            {ERROR, fmt::format("[Path] copy failed for [{}]: {}", Platform::PathText(entry.path), why)});
        if (entry.relative != oldLog)
            result.left.push_back({tries, entry.relative});
    };
    const auto copy = [&](const STreeEntry& entry) {
        if (entry.relative == fs::path(kCopyMark))
            return;
        const fs::path target = to / entry.relative;
        std::error_code ec;
        if (entry.folder)
            fs::create_directories(target, ec);
        else
            CopyFileWhole(entry.path, target, ec);
        if (ec)
            fail(entry, ec.message());
    };
    const fs::path source = relative.empty() ? from : from / relative;
    std::error_code ec;
    const fs::file_status status = fs::status(source, ec);
    if (!relative.empty() && status.type() == fs::file_type::not_found)
        return;  // gone from the module data folder: nothing left to copy
    const bool folder = fs::is_directory(status);
    if (!relative.empty())
        copy({source, relative, folder});
    if (!folder)
        return;
    const STreeWalk walk{[&](const STreeEntry& entry) { copy({entry.path, relative / entry.relative, entry.folder}); },
                         [&](const STreeEntry& entry, const std::string& why) {
                             fail({entry.path, relative / entry.relative, entry.folder}, why);
                         },
                         true};
    WalkTree(source, walk, result.lines);
}

// Clears the read-only attribute of every entry below `root` (links to folders are not entered).
// Returns the lines for the entries that failed, to be logged once the new log has been emptied.
std::vector<SLogLine> MakeWritable(const fs::path& root) {
    std::vector<SLogLine> lines;
    const auto failed = [&](const fs::path& path, const std::string& why) {
        lines.push_back(
            {ERROR, fmt::format("[Path] Failed to set permissions on [{}]: {}.", Platform::PathText(path), why)});
    };
    const STreeWalk walk{[&](const STreeEntry& entry) {
                             std::string error;
                             if (!Platform::ClearReadOnly(entry.path, error))
                                 failed(entry.path, error);
                         },
                         [&](const STreeEntry& entry, const std::string& why) { failed(entry.path, why); }, false};
    WalkTree(root, walk, lines);
    return lines;
}

bool MakeMark(const std::string& folder) {
    std::FILE* mark = Platform::OpenFile(Paths::Join(folder, kCopyMark), "wb");
    return mark != nullptr && std::fclose(mark) == 0;
}

void RemoveMark(const std::string& folder) {
    std::error_code ec;
    fs::remove(ToPath(Paths::Join(folder, kCopyMark)), ec);
}

// Ends a copy: entries tried kMaxCopyTries times are given up (logged); the mark then lists what
// is left, or goes when nothing is. `marked`: whether the copy could make its mark when it began.
void FinishCopy(const std::string& moduleFolder, const std::string& localFolder, SCopyResult& result, bool marked) {
    std::vector<SCopyEntry> left;
    for (const SCopyEntry& entry : result.left) {
        if (entry.tries < kMaxCopyTries) {
            left.push_back(entry);
            continue;
        }
        const std::string path = Platform::PathText(ToPath(moduleFolder) / entry.relative);
        logger.Write(ERROR, "[Path] Gave up copying [{}] after {} tries: copy it by hand if it is needed.", path,
                     entry.tries);
    }
    if (left.empty()) {
        RemoveMark(localFolder);
        return;
    }
    std::string text(kMarkHeading);
    for (const SCopyEntry& entry : left)
        text += MarkLine(entry);
    const std::string markPath = Paths::Join(localFolder, kCopyMark);
    const auto write = [&](std::FILE* file) { return std::fwrite(text.data(), 1, text.size(), file) == text.size(); };
    std::string reason;
    if (marked && !ReplaceFile(markPath, write, reason))
        logger.Write(ERROR, "[Path] The mark [{}] could not be written: {}", markPath, reason);
    logger.Write(WARNING, "[Path] The copy is not complete; the next start copies again{}.",
                 marked ? "" : " (its mark could not be made: copy by hand what is missing)");
}

// The local data folder holds the mark of a copy cut short: what it lists (or, for a mark that
// lists nothing, whatever is missing or older) comes over from the module data folder again.
// A mark that is no file (a folder in its place) is reported; when it can be removed, the copy is
// made again as for a mark that lists nothing; when it cannot (a folder with content), it is left
// and nothing is copied, as nothing could be recorded.
void CopyAgain(const std::string& moduleFolder, const std::string& localFolder, const std::string& logName) {
    const std::string markPath = Paths::Join(localFolder, kCopyMark);
    std::error_code ec;
    const fs::file_status status = fs::status(ToPath(markPath), ec);
    if (!fs::exists(status))
        return;
    std::vector<SCopyEntry> entries;
    if (!fs::is_regular_file(status)) {
        std::error_code removeError;
        if (!fs::remove(ToPath(markPath), removeError) || removeError) {
            logger.Write(WARNING, "[Path] [{}] is in the place of the mark of an unfinished copy and cannot be "
                                  "removed ({}): it is left as it is, and nothing is copied again.",
                         markPath, removeError ? removeError.message() : "it is not a file");
            return;
        }
        logger.Write(WARNING, "[Path] [{}] was in the place of the mark of an unfinished copy, not a file: it is "
                              "removed and the copy made again.",
                     markPath);
    } else {
        std::FILE* file = Platform::OpenFile(markPath, "rb");
        std::string text;
        if (file != nullptr) {
            char block[4096];
            for (std::size_t read; (read = std::fread(block, 1, sizeof(block), file)) > 0;)
                text.append(block, read);
            std::fclose(file);
        }
        entries = MarkEntries(text);
    }
    if (entries.empty())
        entries.push_back({0, fs::path()});

    SCopyResult result;
    const fs::path oldLog(logName);
    for (const SCopyEntry& entry : entries)
        CopyEntry(ToPath(moduleFolder), ToPath(localFolder), entry.relative, entry.tries + 1, oldLog, result);
    const auto permissionFailures = MakeWritable(ToPath(localFolder));
    logger.Write(WARNING, "[Path] Copied to [{}] from [{}] again: the last copy was not complete.", localFolder,
                 moduleFolder);
    WriteLines(permissionFailures);
    WriteLines(result.lines);
    FinishCopy(moduleFolder, localFolder, result, MakeMark(localFolder));
}

}  // namespace

void SetUpDataFolder(ModuleHandle module) {
    try {
        const fs::path appDataPath = Paths::GetLocalAppDataPath();
        const std::string appData = appDataPath.empty() ? std::string() : Platform::PathText(appDataPath);
        const std::string localFolder = Paths::Join(Paths::Join(appData, "Orvessa"), "Kestrova");
        const std::string moduleFolder = Paths::Join(Paths::GetModuleFolder(module), "Kestrova");
        const std::string logName = Paths::GetModuleStem(module) + ".log";
        Paths::SetDataFolder(moduleFolder);

        std::string dataFolder = moduleFolder;
        // A local data folder that cannot be tested counts as absent; the line naming it goes into
        // the log once the log is open.
        std::string existsFailure;
        try {
            if (Exists(ToPath(localFolder)))
                dataFolder = localFolder;
        } catch (const StepFailure& failure) {
            existsFailure = fmt::format("[Path] {} failed for [{}]: {}", failure.step, failure.path, failure.what);
        }
        // Why the module data folder could not be made: the data then goes to the local data
        // folder, whose log says so.
        std::string createFailure;
        try {
            Paths::SetDataFolder(dataFolder);
            logger.SetFile(ToPath(Paths::Join(dataFolder, logName)));
            try {
                CreateDirectories(ToPath(dataFolder));
            } catch (const StepFailure& failure) {
                if (dataFolder == localFolder)
                    throw;
                createFailure = fmt::format("[Path] {} failed for [{}]: {}", failure.step, failure.path, failure.what);
            }
        } catch (const StepFailure& failure) {
            Paths::SetDataFolder(dataFolder);
            logger.SetFile(ToPath(Paths::Join(dataFolder, logName)));
            logger.Clear();
            logger.Write(ERROR, "[Path] {} failed for [{}]: {}", failure.step, failure.path, failure.what);
            return;
        }
        if (createFailure.empty()) {
            logger.Clear();
            if (!logger.Error()) {
                if (!existsFailure.empty())
                    logger.Write(ERROR, existsFailure);
                if (dataFolder == localFolder)
                    CopyAgain(moduleFolder, localFolder, logName);
                return;
            }
        }

        // The log cannot be written in the chosen folder (a game folder under Program Files, say),
        // or the folder cannot even be made: move everything into the local data folder.
        try {
            CreateDirectories(ToPath(localFolder));
        } catch (const StepFailure& failure) {
            logger.Write(ERROR, "[Path] {} failed for [{}]: {}", failure.step, failure.path, failure.what);
            return;
        }
        Paths::SetDataFolder(localFolder);
        logger.SetFile(ToPath(Paths::Join(localFolder, logName)));
        if (!createFailure.empty()) {
            // Nothing to copy: the module data folder was never made.
            logger.ClearError();
            logger.Clear();
            if (!existsFailure.empty())
                logger.Write(ERROR, existsFailure);
            logger.Write(ERROR, createFailure);
            logger.Write(WARNING, "[Path] Using [{}] instead of [{}], which could not be made.", localFolder,
                         moduleFolder);
            return;
        }
        const bool marked = MakeMark(localFolder);
        SCopyResult result;
        CopyEntry(ToPath(moduleFolder), ToPath(localFolder), fs::path(), 1, fs::path(logName), result);
        // A log file that came over in the copy is emptied only after it has been made writable;
        // the lines about entries that stayed read-only follow the copy warning.
        const auto permissionFailures = MakeWritable(ToPath(localFolder));
        logger.ClearError();
        logger.Clear();
        logger.Write(WARNING, "[Path] Copied to [{}] from [{}] due to read/write issues.", localFolder, moduleFolder);
        WriteLines(permissionFailures);
        WriteLines(result.lines);
        FinishCopy(moduleFolder, localFolder, result, marked);
        if (!existsFailure.empty())
            logger.Write(ERROR, existsFailure);
    } catch (const std::exception& e) {
        logger.Write(ERROR, "[Path] Data folder set-up failed: {}", e.what());
    } catch (...) {
        logger.Write(ERROR, "[Path] Data folder set-up failed");
    }
}
