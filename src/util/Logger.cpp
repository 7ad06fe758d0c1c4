/*
 * Writes timestamped log lines to the file named by SetFile, opening it in append mode for each
 * line and closing it again while holding mutex_. Clear truncates that file. Any failure to open,
 * write or close sets error_, which stays set until ClearError, so one lost line can be noticed
 * later through Error. The formatting overloads build the text first and pass it to the plain
 * Write. A formatting exception becomes an ERROR line through WriteFormatFailure. Every access to
 * the file name and the error flag is made under mutex_.
 */
#include "util/Logger.h"

#include <chrono>
#include <fstream>

KESTROVA_LOGGER_CONSTINIT Logger logger;

namespace {

// "[2024-05-06T07:08:09.123Z] [ INFO  ] text\n": UTC, truncated towards the past to whole ms.
std::string FormatLine(std::string_view label, std::string_view text) {
    using namespace std::chrono;
    const auto now = time_point_cast<milliseconds>(system_clock::now());
    // floor<days> gives midnight UTC of the current day, so the difference below is the time since
    // midnight: 07:08:09.123 splits into hours 7, minutes 8, seconds 9 and subseconds 123.
    const auto day = floor<days>(now);
    const year_month_day ymd{day};
    const hh_mm_ss<milliseconds> tod{now - day};
    return fmt::format("[{:04d}-{:02d}-{:02d}T{:02d}:{:02d}:{:02d}.{:03d}Z] [{}] {}\n", static_cast<int>(ymd.year()),
                       static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), tod.hours().count(),
                       tod.minutes().count(), static_cast<long long>(tod.seconds().count()),
                       static_cast<long long>(tod.subseconds().count()), label, text);
}

}  // namespace

void Logger::SetFile(const std::filesystem::path& file) {
    std::lock_guard lock(mutex_);
    file_ = file.native();
}

std::filesystem::path Logger::File() const {
    std::lock_guard lock(mutex_);
    return file_;
}

void Logger::Clear() {
    std::lock_guard lock(mutex_);
    std::ofstream stream;
    if (!file_.empty())
        stream.open(std::filesystem::path(file_), std::ios::out | std::ios::trunc);
    else
        stream.setstate(std::ios::failbit);
    stream.close();
    if (stream.fail() || stream.bad())
        error_ = true;
}

void Logger::Write(int level, std::string_view text) {
    // The level test comes before the lock, so a dropped line neither waits for the mutex nor
    // opens the file.
    if (level < minLevel_)
        return;
    std::lock_guard lock(mutex_);
    std::ofstream stream;
    if (!file_.empty())
        stream.open(std::filesystem::path(file_), std::ios::out | std::ios::app);
    else
        stream.setstate(std::ios::failbit);
    if (stream.is_open()) {
        try {
            // Formatting happens after the open and inside the lock. If it throws, badbit is set
            // so that the lost line raises the error flag instead of the exception leaving Write.
            const std::string line = FormatLine(LevelLabel(level), text);
            stream.write(line.data(), static_cast<std::streamsize>(line.size()));
        } catch (const std::exception&) {
            stream.setstate(std::ios::badbit);
        }
    }
    stream.close();
    if (stream.fail() || stream.bad())
        error_ = true;
}

void Logger::WriteRuntime(int level, std::string_view format, fmt::format_args args) {
    std::string text;
    try {
        text = fmt::vformat(format, args);
    } catch (const std::exception& e) {
        // A format string that does not match its arguments at run time is reported as an ERROR
        // line and not passed on to the caller.
        WriteFormatFailure(format, e.what());
        return;
    }
    Write(level, std::string_view(text));
}

void Logger::WriteFormatFailure(fmt::string_view format, const char* reason) {
    try {
        // The format view need not end in a NUL, so its text is copied by data and size; if
        // building or writing this report throws too, it is dropped.
        Write(ERROR, fmt::format("Failed to format: [{}], {}", std::string_view(format.data(), format.size()), reason));
    } catch (...) {
        // Out of memory while reporting a formatting failure: the line is lost.
    }
}

bool Logger::Error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

void Logger::ClearError() {
    std::lock_guard lock(mutex_);
    error_ = false;
}

std::string_view Logger::LevelLabel(int level) {
    switch (level) {
    case DEBUG: return " DEBUG ";
    case INFO: return " INFO  ";
    case WARNING: return "WARNING";
    case ERROR: return " ERROR ";
    case FATAL: return " FATAL ";
    default: return "UNKNOWN";
    }
}
