#pragma once
// Runs the rest of a scope as an unprivileged user when the tests run as root (as CI does): root
// writes read-only files and passes every permission check, so a test of a refused write drops
// its rights for the run. Only the effective ids change, so they can be taken back at the end.
#include <filesystem>
#include <sys/types.h>
#include <vector>

namespace test {

class Unprivileged {
public:
    // `owned`: files and folders the user owns for the scope (their owners are put back after),
    // such as the test's folder and the log file. Does nothing when the tests are not root.
    explicit Unprivileged(std::vector<std::filesystem::path> owned);
    ~Unprivileged();
    Unprivileged(const Unprivileged&) = delete;
    Unprivileged& operator=(const Unprivileged&) = delete;

    // Whether this scope runs as the unprivileged user (false: the tests were not root to begin with).
    [[nodiscard]] bool Dropped() const { return dropped_; }

private:
    struct Owner {
        std::filesystem::path path;
        uid_t uid;
        gid_t gid;
    };
    std::vector<Owner> owners_;
    bool dropped_ = false;
};

}  // namespace test
