#include "support/LogCapture.h"

#include "util/Logger.h"

#include <atomic>
#include <fstream>
#include <random>
#include <system_error>

namespace test {

namespace {

std::filesystem::path UniquePath(const char* prefix) {
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    return std::filesystem::temp_directory_path() /
           (std::string(prefix) + std::to_string(random()) + "-" + std::to_string(counter++));
}

}  // namespace

LogCapture::LogCapture() : previous_(logger.File()), file_(UniquePath("kestrova-log-")) {
    logger.SetFile(file_);
    logger.Clear();
}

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

TempDir::TempDir() : path_(UniquePath("kestrova-test-")) { std::filesystem::create_directories(path_); }

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace test
