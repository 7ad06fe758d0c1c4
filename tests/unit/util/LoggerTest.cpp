/*
 * Checks Logger's file output: the line format with a UTC millisecond timestamp and a
 * seven-character level label, the dropping of levels below INFO, runtime format failures,
 * clearing, and the sticky error flag. Each test writes into a directory of its own under the
 * system temporary directory, which SetUp creates and points a Logger at and TearDown removes.
 */
#include "util/Logger.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

namespace fs = std::filesystem;

class LoggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The random seed and the test name keep runs and tests from sharing a directory, and
        // remove_all first clears one left over from an earlier run.
        dir_ = fs::temp_directory_path() /
               ("kestrova-logger-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        file_ = dir_ / "Kestrova.log";
        log_.SetFile(file_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Reads the whole file in binary mode, so line endings are compared as written.
    std::string Contents() const {
        std::ifstream in(file_, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path dir_;
    fs::path file_;
    Logger log_;
};

TEST_F(LoggerTest, LineFormatAndLabels) {
    // Labels are seven characters, padded with spaces; 5 and 1000 show that any level past the
    // known ones is labelled UNKNOWN.
    const std::vector<std::pair<int, std::string>> cases = {
        {INFO, " INFO  "}, {WARNING, "WARNING"}, {ERROR, " ERROR "}, {FATAL, " FATAL "}, {5, "UNKNOWN"}, {1000, "UNKNOWN"},
    };
    for (const auto& [level, label] : cases)
        log_.Write(level, "[Script] Registered");
    std::istringstream lines(Contents());
    // Groups 1 to 7 match a UTC timestamp with milliseconds; group 8 captures the label.
    const std::regex format(R"(^\[(\d{4})-(\d\d)-(\d\d)T(\d\d):(\d\d):(\d\d)\.(\d{3})Z\] \[(.{7})\] \[Script\] Registered$)");
    std::string line;
    for (const auto& [level, label] : cases) {
        ASSERT_TRUE(std::getline(lines, line)) << "level " << level;
        std::smatch match;
        ASSERT_TRUE(std::regex_match(line, match, format)) << line;
        EXPECT_EQ(match[8].str(), label) << "level " << level;
    }
    EXPECT_FALSE(std::getline(lines, line)) << "one line per write";
    EXPECT_FALSE(log_.Error());
}

TEST_F(LoggerTest, LevelsBelowInfoNeverTouchTheFile) {
    // DEBUG and every negative level fall below INFO.
    for (int level : {static_cast<int>(DEBUG), -1, -100})
        log_.Write(level, "dropped");
    EXPECT_FALSE(fs::exists(file_)) << "a dropped line must not even open the file";
    EXPECT_FALSE(log_.Error());
}

TEST_F(LoggerTest, FormattedWriteAndFormatFailure) {
    log_.Write(INFO, "[Game] Version: {} ({})", "Legacy - v1.0.3095.0", 85);
    log_.Write(INFO, "{:.2f} {:02d} {:X}", 3.14159, 7, 255);
    // A format that does not fit its arguments is reported instead of the message.
    const std::string badFormat = "[Config] {:d}";
    const std::string argument = "text";
    // The argument is a string but {:d} asks for an integer, so formatting fails at run time and
    // an ERROR line quoting the format takes the message's place.
    log_.WriteRuntime(INFO, badFormat, fmt::make_format_args(argument));
    const std::string text = Contents();
    EXPECT_NE(text.find("] [ INFO  ] [Game] Version: Legacy - v1.0.3095.0 (85)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("] [ INFO  ] 3.14 07 FF\n"), std::string::npos) << text;
    EXPECT_NE(text.find("] [ ERROR ] Failed to format: [[Config] {:d}], "), std::string::npos) << text;
    EXPECT_EQ(text.find("[Config] text"), std::string::npos);
}

TEST_F(LoggerTest, ClearEmptiesAndErrorsAreSticky) {
    log_.Write(INFO, "first");
    // Clear truncates the file to empty, and later writes still reach it.
    log_.Clear();
    EXPECT_EQ(Contents(), "");
    log_.Write(INFO, "second");
    EXPECT_NE(Contents().find("second"), std::string::npos);

    Logger unset;
    unset.Write(INFO, "before any file is set");
    EXPECT_TRUE(unset.Error()) << "a write without a file sets the error flag";

    Logger blocked;
    // The error flag set here stays even after SetFile points at a usable file and a write
    // succeeds, until ClearError.
    blocked.SetFile(dir_);  // a directory cannot be opened as the log
    blocked.Clear();
    EXPECT_TRUE(blocked.Error());
    blocked.SetFile(file_);
    blocked.Write(INFO, "works again");
    EXPECT_TRUE(blocked.Error()) << "the flag stays until cleared";
    blocked.ClearError();
    EXPECT_FALSE(blocked.Error());
}

}  // namespace
