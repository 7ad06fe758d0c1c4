/*
 * Points the global logger at a unique temporary file for the life of a LogCapture. The destructor
 * restores the logger's previous file and then deletes this one. Lines reads the file back without
 * the time stamp. Matching filters those lines. Take splits them into label and message and then
 * empties the log. TempDir uses the same naming to get a fresh folder.
 */
#include "support/LogCapture.h"

#include "util/Logger.h"

#include <atomic>
#include <fstream>
#include <random>
#include <system_error>

namespace test {

namespace {

// A random number plus a process-wide atomic counter. Within one process, names with the same
// prefix always differ.
std::filesystem::path UniquePath(const char* prefix) {
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    return std::filesystem::temp_directory_path() /
           (std::string(prefix) + std::to_string(random()) + "-" + std::to_string(counter++));
}

}  // namespace

// previous_ is declared before file_, so the logger's current file is read before SetFile replaces
// it.
LogCapture::LogCapture() : previous_(logger.File()), file_(UniquePath("kestrova-log-")) {
    logger.SetFile(file_);
    logger.Clear();
}

// The logger is pointed away before the file is removed. The error_code overload keeps the
// destructor from throwing when the file is already gone.
LogCapture::~LogCapture() {
    logger.SetFile(previous_);
    std::error_code ignored;
    std::filesystem::remove(file_, ignored);
}

std::vector<std::string> LogCapture::Lines() const {
    std::vector<std::string> lines;
    std::ifstream in(file_);
    std::string line;
    while (std::getline(in, line)) {
        // Cuts through the first "] ", so "[t] [INFO   ] hi" becomes "[INFO   ] hi". A line
        // without "] " is kept whole.
        const auto stamp = line.find("] ");
        lines.push_back(stamp == std::string::npos ? line : line.substr(stamp + 2));
    }
    return lines;
}

std::vector<std::string> LogCapture::Matching(const std::string& part) const {
    std::vector<std::string> result;
    for (auto& line : Lines()) {
        if (line.find(part) != std::string::npos)
            result.push_back(line);
    }
    return result;
}

void LogCapture::Reset() { logger.Clear(); }

std::vector<LogLine> LogCapture::Take() {
    std::vector<LogLine> taken;
    for (const auto& line : Lines()) {
        // "[LABEL  ] message"
        const auto end = line.find("] ");
        if (line.empty() || line[0] != '[' || end == std::string::npos) {
            taken.push_back({"?", line});
            continue;
        }
        // Takes the text between '[' and "] " and trims spaces from both ends: "[INFO   ] x" gives
        // level "INFO" and message "x". A label of only spaces becomes empty.
        std::string label = line.substr(1, end - 1);
        label.erase(0, label.find_first_not_of(' '));
        label.erase(label.find_last_not_of(' ') + 1);
        taken.push_back({label, line.substr(end + 2)});
    }
    // Clearing after the read means a second Take returns only lines written since the first.
    Reset();
    return taken;
}

void PrintTo(const LogLine& line, std::ostream* out) { *out << line.level << ": " << line.message; }

TempDir::TempDir() : path_(UniquePath("kestrova-test-")) { std::filesystem::create_directories(path_); }

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace test
