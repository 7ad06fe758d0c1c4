#include "support/Unprivileged.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace test {

namespace {

// "nobody", or its usual ids where the user database has no such entry.
void UnprivilegedIds(uid_t& uid, gid_t& gid) {
    uid = 65534;
    gid = 65534;
    if (const passwd* entry = ::getpwnam("nobody")) {
        uid = entry->pw_uid;
        gid = entry->pw_gid;
    }
}

}  // namespace

Unprivileged::Unprivileged(std::vector<std::filesystem::path> owned) {
    if (::geteuid() != 0)
        return;
    uid_t uid;
    gid_t gid;
    UnprivilegedIds(uid, gid);
    for (auto& path : owned) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || ::lchown(path.c_str(), uid, gid) != 0)
            throw std::runtime_error("cannot hand " + path.string() + " to the unprivileged user");
        owners_.push_back({std::move(path), info.st_uid, info.st_gid});
    }
    // The group first: once the user is dropped, the group can no longer be changed.
    if (::setegid(gid) != 0 || ::seteuid(uid) != 0)
        throw std::runtime_error("cannot drop to the unprivileged user");
    dropped_ = true;
}

Unprivileged::~Unprivileged() {
    if (dropped_) {
        // Errors cannot be reported from here; a failure shows in every later test that needs root.
        [[maybe_unused]] const int user = ::seteuid(0);
        [[maybe_unused]] const int group = ::setegid(0);
    }
    for (const Owner& owner : owners_)
        [[maybe_unused]] const int owned = ::lchown(owner.path.c_str(), owner.uid, owner.gid);
}

}  // namespace test
