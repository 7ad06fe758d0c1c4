#pragma once
// Points the process-wide logger at a fresh file for one test and reads back what was written
// (the part of each line after the time stamp: "[LEVEL  ] message").
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace test {

// One log line as level label (trimmed: "INFO", "WARNING", ...) and message.
struct LogLine {
    std::string level;
    std::string message;
    bool operator==(const LogLine&) const = default;
};
// Printed by gtest in failure messages.
void PrintTo(const LogLine& line, std::ostream* out);

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Lines so far, without the time stamp, e.g. "[WARNING] [Settings] Invalid option Unit(2), revert to 0".
    [[nodiscard]] std::vector<std::string> Lines() const;
    // Lines so far that contain `part`.
    [[nodiscard]] std::vector<std::string> Matching(const std::string& part) const;
    void Reset();
    // The lines so far as level and message; empties the log.
    [[nodiscard]] std::vector<LogLine> Take();
    // The file the logger writes to while the capture lives.
    [[nodiscard]] const std::filesystem::path& File() const { return file_; }

private:
    std::filesystem::path previous_;
    std::filesystem::path file_;
};

// A fresh empty folder under the system's temporary folder, removed when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    [[nodiscard]] const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace test
