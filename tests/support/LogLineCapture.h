#pragma once
// Sends the plug-in's log to a file of its own for one test and reads it back as level labels and
// messages, without the time stamps.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct LogLine {
    std::string level;  // "INFO", "WARNING", "ERROR", ...
    std::string message;
    bool operator==(const LogLine&) const = default;
};

class LogCapture {
public:
    explicit LogCapture(const std::filesystem::path& file);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The lines written since construction or the last Take, which empties the log.
    [[nodiscard]] std::vector<LogLine> Take();

private:
    std::filesystem::path previous_;
};

// Printed by gtest in failure messages.
void PrintTo(const LogLine& line, std::ostream* out);

}  // namespace testsupport
