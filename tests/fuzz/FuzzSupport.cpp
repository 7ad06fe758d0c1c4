/*
 * Gives every fuzz target of the process one scratch folder, made on the first call and removed by
 * a static's destructor at normal exit. WriteScratchFile replaces a file there with the input's
 * bytes, ReadWholeFile reads one back, and Fail prints and aborts.
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include <unistd.h>

namespace fuzz {

namespace {

struct Scratch {
    std::filesystem::path path;
    Scratch() {
        // A memory file system when there is one: truncating a file on a disk file system flushes
        // it, which would cost milliseconds per input.
        std::error_code ec;
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                          : std::filesystem::temp_directory_path();
        // The process id in the name keeps parallel fuzzing processes out of each other's files.
        path = base / ("kestrova-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
    }
    ~Scratch() {
        std::error_code ignored;
        // The error_code overload keeps the destructor from throwing at exit.
        std::filesystem::remove_all(path, ignored);
    }
};

}  // namespace

const std::filesystem::path& ScratchFolder() {
    // Built on first use; std::abort runs no static destructors, so a Fail leaves the folder
    // behind.
    static const Scratch scratch;
    return scratch.path;
}

std::string WriteScratchFile(std::string_view name, const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path path = ScratchFolder() / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    // Checking after close also catches a failed flush.
    if (!out)
        Fail("cannot write the scratch file " + path.string());
    return path.string();
}

std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void Fail(std::string_view what) {
    std::fprintf(stderr, "fuzz property broken: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

}  // namespace fuzz
