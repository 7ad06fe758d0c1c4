#pragma once
// Shared by the fuzz targets: a scratch folder of this process for the file-reading targets, and a
// check that turns a broken property into a crash libFuzzer records with its input.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace fuzz {

// A folder of this process in /dev/shm (else the system's temporary folder), made on first use and removed
// with everything in it when the process ends.
const std::filesystem::path& ScratchFolder();

// Writes the bytes to `name` in the scratch folder (replacing it) and returns its full path.
std::string WriteScratchFile(std::string_view name, const std::uint8_t* data, std::size_t size);

// Reads a whole file; empty when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& path);

// Prints the message and aborts, so libFuzzer keeps the input as a crash.
[[noreturn]] void Fail(std::string_view what);

}  // namespace fuzz

#define FUZZ_CHECK(condition, what)    \
    do {                               \
        if (!(condition))              \
            ::fuzz::Fail(what);        \
    } while (false)
