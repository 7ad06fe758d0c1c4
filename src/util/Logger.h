#pragma once
// The single log writer. Each line is "[UTC time with ms] [LABEL  ] message"; the file is opened
// and closed for every line, so nothing is held between frames. Safe from any thread.
#include "util/LogMutex.h"

#include <fmt/format.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

enum LogLevel : int {
    DEBUG = 0,
    INFO = 1,
    WARNING = 2,
    ERROR = 3,
    FATAL = 4,
};

class Logger {
public:
    constexpr Logger() = default;
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    void SetFile(const std::filesystem::path& file);
    [[nodiscard]] std::filesystem::path File() const;
    // Truncates the log file; sets the error flag when it cannot be opened.
    void Clear();
    // Writes one line. Levels below INFO are dropped before the file is touched.
    void Write(int level, std::string_view text);

    // Formats with {fmt} replacement fields; a formatting failure becomes an ERROR line
    // "Failed to format: [format], reason" and never reaches the caller.
    template <typename... Args>
    void Write(int level, fmt::format_string<Args...> format, Args&&... args) {
        std::string text;
        try {
            text = fmt::vformat(static_cast<fmt::string_view>(format), fmt::make_format_args(args...));
        } catch (const std::exception& e) {
            WriteFormatFailure(static_cast<fmt::string_view>(format), e.what());
            return;
        }
        Write(level, std::string_view(text));
    }
    // Run-time format string (the text is not known at compile time).
    void WriteRuntime(int level, std::string_view format, fmt::format_args args);

    [[nodiscard]] bool Error() const;
    void ClearError();

    // Label of a level as written in each line: seven characters, "UNKNOWN" for any other value.
    [[nodiscard]] static std::string_view LevelLabel(int level);

private:
    void WriteFormatFailure(fmt::string_view format, const char* reason);

    // Native string of the path, so the logger is constant-initialised and usable before any
    // start-up code runs.
    std::filesystem::path::string_type file_;
    int minLevel_ = INFO;
    bool error_ = false;
    mutable LogMutex mutex_;
};

// The logger is constant-initialised, so it works before any start-up code runs. Clang 14 cannot
// evaluate libstdc++ 12's constexpr std::string constructor; in that build (the fuzz targets only)
// it is initialised dynamically instead.
#if defined(__clang__) && __clang_major__ < 15
#define KESTROVA_LOGGER_CONSTINIT
#else
#define KESTROVA_LOGGER_CONSTINIT constinit
#endif

extern KESTROVA_LOGGER_CONSTINIT Logger logger;
