#include "util/ReplaceFile.h"

#include "platform/Platform.h"
#include "util/TemporaryName.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <system_error>

namespace {

// Another program (an editor, a virus scan) holding the file is given this long to let it go, on
// the script's thread: the game waits at most 0.4 s for the file to open and as long again for the
// move over it.
constexpr int kBusyTries = 5;
constexpr std::uint32_t kBusyPauseMs = 100;

bool Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(Platform::ToPath(path), ec));
}

void Remove(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove(Platform::ToPath(path), ec);
}

Platform::WriteAccess ProbeUntilFree(const std::string& path, std::string& reason) {
    Platform::WriteAccess access = Platform::ProbeWrite(path, reason);
    for (int attempt = 1; access == Platform::WriteAccess::Busy && attempt < kBusyTries; ++attempt) {
        Platform::SleepMs(kBusyPauseMs);
        reason.clear();
        access = Platform::ProbeWrite(path, reason);
    }
    return access;
}

bool MoveUntilFree(const std::string& from, const std::string& to, std::string& reason) {
    bool busy = false;
    for (int attempt = 0; attempt < kBusyTries; ++attempt) {
        if (attempt > 0)
            Platform::SleepMs(kBusyPauseMs);
        reason.clear();
        if (Platform::MoveReplacing(from, to, busy, reason))
            return true;
        if (!busy)
            return false;
    }
    return false;
}

enum class Written { Done, NotMade, Failed };

// `openError` gets errno when the file could not be opened (NotMade).
Written WriteFile(const std::string& path, const std::function<bool(std::FILE*)>& write, std::string& reason,
                  int& openError) {
    std::FILE* file = Platform::OpenFile(path, "wb");
    if (file == nullptr) {
        openError = errno;
        reason = std::strerror(openError);
        return Written::NotMade;
    }
    errno = 0;
    bool written = write(file);
    written = std::fflush(file) == 0 && std::ferror(file) == 0 && written;
    const int error = errno;
    written = std::fclose(file) == 0 && written;
    if (written)
        return Written::Done;
    reason = error != 0 ? std::strerror(error) : "the file could not be written";
    return Written::Failed;
}

bool Replace(const std::string& path, const std::function<bool(std::FILE*)>& write, std::string& reason) {
    const std::string target = Platform::LinkTarget(path, reason);
    if (target.empty())
        return false;
    const Platform::WriteAccess access = ProbeUntilFree(target, reason);
    if (access == Platform::WriteAccess::Busy || access == Platform::WriteAccess::Refused)
        return false;
    const bool inPlaceAllowed = access == Platform::WriteAccess::Writable;

    const std::string temporary = TemporaryPath(target, ".tmp");
    std::string writeReason;
    int openError = 0;
    const Written written = WriteFile(temporary, write, writeReason, openError);
    std::string ignored;
    int ignoredError = 0;
    if (written == Written::Done) {
        if (MoveUntilFree(temporary, target, reason))
            return true;
        Remove(temporary);
        return inPlaceAllowed && WriteFile(target, write, ignored, ignoredError) == Written::Done;
    }
    if (written == Written::Failed)
        Remove(temporary);
    // A temporary file refused for want of permission while nothing has its name: the folder
    // refuses new files (a folder whose files the player may change but not add to), so the
    // target is written in place. Any other failure (no space for a new file on a full disk, a
    // temporary file that was made and failed, a folder in its place) is no reason to risk the
    // target: a write in place would fail the same way, half-way through the player's file.
    reason = writeReason;
    const bool refusedByPermission = openError == EACCES || openError == EPERM;
    return written == Written::NotMade && refusedByPermission && !Exists(temporary) && inPlaceAllowed &&
           WriteFile(target, write, ignored, ignoredError) == Written::Done;
}

}  // namespace

bool ReplaceFile(const std::string& path, const std::function<bool(std::FILE*)>& write, std::string& reason) {
    reason.clear();
    try {
        return Replace(path, write, reason);
    } catch (const std::exception& e) {
        // A path the file system cannot take: a failed write like any other.
        reason = e.what();
    }
    return false;
}
