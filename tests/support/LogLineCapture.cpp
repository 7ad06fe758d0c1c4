/*
 * Redirects the global logger to a file the caller supplies, and puts the previous file back on
 * destruction without deleting the supplied one. Take parses each whole "[time] [LABEL] message"
 * line and then clears the log.
 */
#include "support/LogLineCapture.h"

#include "util/Logger.h"

#include <fstream>
#include <ostream>
#include <sstream>

namespace testsupport {

LogCapture::LogCapture(const std::filesystem::path& file) : previous_(logger.File()) {
    logger.SetFile(file);
    logger.Clear();
}

LogCapture::~LogCapture() { logger.SetFile(previous_); }

std::vector<LogLine> LogCapture::Take() {
    std::vector<LogLine> lines;
    std::ifstream in(logger.File(), std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // "[time] [LABEL  ] message"
        const auto labelStart = line.find("] [");
        const auto labelEnd = line.find("] ", labelStart + 3);
        if (labelStart == std::string::npos || labelEnd == std::string::npos) {
            lines.push_back({"?", line});
            continue;
        }
        // The label lies between "] [" and the next "] ". For example, "[t] [WARNING] m" gives
        // level "WARNING" and message "m".
        std::string label = line.substr(labelStart + 3, labelEnd - labelStart - 3);
        label.erase(0, label.find_first_not_of(' '));
        label.erase(label.find_last_not_of(' ') + 1);
        lines.push_back({label, line.substr(labelEnd + 2)});
    }
    // The reader is closed before Clear, so this test is no longer reading the file when the
    // logger empties it.
    in.close();
    logger.Clear();
    return lines;
}

void PrintTo(const LogLine& line, std::ostream* out) { *out << line.level << ": " << line.message; }

}  // namespace testsupport
