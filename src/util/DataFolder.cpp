#include "util/DataFolder.h"

#include "platform/Platform.h"
#include "util/Logger.h"
#include "util/Paths.h"

#include <cstdio>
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

// The mark of a copy into the local data folder that has not come to its end (a full disk, a file
// held open): while it is there, every start copies again what is missing or older.
constexpr const char* kCopyMark = "copy-incomplete";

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
    fs::path part = to;
    part += ".part";
    if (fs::copy_file(from, part, fs::copy_options::overwrite_existing, ec) && !ec)
        fs::rename(part, to, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(part, ignored);
    }
}

// Recursive copy: creates what is missing, replaces a destination file only when it is older than
// its source, deletes nothing; each file comes over whole or not at all. A linked folder is entered and copied like any other (a player who
// keeps Configs elsewhere and links it in gets the files). An entry that cannot be copied (a file another program holds open
// without sharing, such as the old log) is skipped, so that the entries after it still come over;
// returns the lines for the entries that failed. `incomplete` tells whether anything but the old
// log `oldLog` failed (the log is emptied at start anyway: without it the copy is complete).
std::vector<std::string> CopyUpdateExisting(const fs::path& from, const fs::path& to, const fs::path& oldLog,
                                            bool& incomplete) {
    std::vector<std::string> failures;
    incomplete = false;
    const auto fail = [&](const fs::path& entry, const std::error_code& error) {
        failures.push_back(fmt::format("[Path] copy failed for [{}]: {}", Platform::PathText(entry), error.message()));
        incomplete = incomplete || entry != oldLog;
    };
    std::error_code ec;
    fs::recursive_directory_iterator it(from, fs::directory_options::follow_directory_symlink, ec);
    for (const fs::recursive_directory_iterator end; !ec && it != end; it.increment(ec)) {
        const fs::path target = to / it->path().lexically_relative(from);
        std::error_code entryError;
        if (it->is_directory(entryError))
            fs::create_directories(target, entryError);
        else if (!entryError)
            CopyFileWhole(it->path(), target, entryError);
        if (entryError)
            fail(it->path(), entryError);
    }
    if (ec)
        fail(from, ec);
    return failures;
}

// Clears the read-only attribute of every entry below `root` (links to folders are not entered).
// Returns the lines for the entries that failed, to be logged once the new log has been emptied.
std::vector<std::string> MakeWritable(const fs::path& root) {
    std::vector<std::string> failures;
    std::error_code ec;
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec);
    for (const fs::recursive_directory_iterator end; !ec && it != end; it.increment(ec)) {
        std::string error;
        if (!Platform::ClearReadOnly(it->path(), error))
            failures.push_back(
                fmt::format("[Path] Failed to set permissions on [{}]: {}.", Platform::PathText(it->path()), error));
    }
    if (ec)
        failures.push_back(
            fmt::format("[Path] Failed to set permissions on [{}]: {}.", Platform::PathText(root), ec.message()));
    return failures;
}

bool IsFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool MakeMark(const std::string& folder) {
    std::FILE* mark = Platform::OpenFile(Paths::Join(folder, kCopyMark), "wb");
    return mark != nullptr && std::fclose(mark) == 0;
}

void RemoveMark(const std::string& folder) {
    std::error_code ec;
    fs::remove(ToPath(Paths::Join(folder, kCopyMark)), ec);
}

// The local data folder holds the mark of a copy cut short: what is missing or older comes over
// from the module data folder again; the mark goes once nothing failed.
void CopyAgain(const std::string& moduleFolder, const std::string& localFolder, const std::string& logName) {
    bool incomplete = false;
    const auto copyFailures = CopyUpdateExisting(ToPath(moduleFolder), ToPath(localFolder),
                                                 ToPath(Paths::Join(moduleFolder, logName)), incomplete);
    const auto permissionFailures = MakeWritable(ToPath(localFolder));
    logger.Write(WARNING, "[Path] Copied to [{}] from [{}] again: the last copy was not complete.", localFolder,
                 moduleFolder);
    for (const auto& line : permissionFailures)
        logger.Write(ERROR, line);
    for (const auto& line : copyFailures)
        logger.Write(ERROR, line);
    if (!incomplete)
        RemoveMark(localFolder);
    else
        logger.Write(WARNING, "[Path] The copy is not complete; the next start copies again.");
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
                if (dataFolder == localFolder && IsFile(ToPath(Paths::Join(localFolder, kCopyMark))))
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
        bool incomplete = false;
        const auto copyFailures = CopyUpdateExisting(ToPath(moduleFolder), ToPath(localFolder),
                                                     ToPath(Paths::Join(moduleFolder, logName)), incomplete);
        // A log file that came over in the copy is emptied only after it has been made writable;
        // the lines about entries that stayed read-only follow the copy warning.
        const auto permissionFailures = MakeWritable(ToPath(localFolder));
        logger.ClearError();
        logger.Clear();
        logger.Write(WARNING, "[Path] Copied to [{}] from [{}] due to read/write issues.", localFolder, moduleFolder);
        for (const auto& line : permissionFailures)
            logger.Write(ERROR, line);
        for (const auto& line : copyFailures)
            logger.Write(ERROR, line);
        if (incomplete)
            logger.Write(WARNING, "[Path] The copy is not complete; the next start copies again{}.",
                         marked ? "" : " (its mark could not be made: copy by hand what is missing)");
        else
            RemoveMark(localFolder);
        if (!existsFailure.empty())
            logger.Write(ERROR, existsFailure);
    } catch (const std::exception& e) {
        logger.Write(ERROR, "[Path] Data folder set-up failed: {}", e.what());
    } catch (...) {
        logger.Write(ERROR, "[Path] Data folder set-up failed");
    }
}
