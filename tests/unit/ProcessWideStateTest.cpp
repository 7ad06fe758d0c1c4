// Every object of the core library that lives in the data or bss sections is either a constant
// (named kName, as the code names constants) or one of the process-wide values
// docs/working-on-the-code.md lists with its reason. Anything else is state without an owner: it
// belongs in the plug-in's state, or in the object that uses it.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The process-wide values, as the symbol reads once "(anonymous namespace)::" is taken out.
const std::set<std::string> kProcessWide = {
    "logger",                 // the log
    "Memory::vectorLevel",    // the CPU-capability flag of the pattern scanner
    "Record()::record",       // the data folder record
    "pluginState",            // the spine's one plug-in state, reached from the host's entries
};

// The core library beside the test program: bin/ and src/ of one build folder.
fs::path CoreLibrary() {
    return fs::canonical("/proc/self/exe").parent_path().parent_path() / "src" / "libkestrova_core.a";
}

// The output of `command`, or nullopt when it could not run or failed.
std::optional<std::string> OutputOf(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        return std::nullopt;
    std::string out;
    std::array<char, 4096> buffer{};
    while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe.get()))
        out.append(buffer.data(), n);
    if (pclose(pipe.release()) != 0)
        return std::nullopt;
    return out;
}

TEST(ProcessWideStateTest, OnlyConstantsAndTheListedValuesLiveOutsideAnOwner) {
    const fs::path library = CoreLibrary();
    ASSERT_TRUE(fs::exists(library)) << library;
    const auto symbols = OutputOf("nm -C --defined-only '" + library.string() + "'");
    ASSERT_TRUE(symbols) << "nm failed on " << library;

    // "address type name"; data and bss, small or not, local or global.
    const std::regex line(R"(^[0-9a-fA-F]+ ([bBdDgGsS]) (.+)$)");
    // What the compiler and the sanitizers add: type information, guards, their own tables.
    const std::regex generated(R"(^(typeinfo|vtable|guard variable|construction vtable|__|\.|_GLOBAL))");
    const std::regex constant(R"((^|::)k[A-Z][A-Za-z0-9]*$)");
    const std::string anonymous = "(anonymous namespace)::";

    std::set<std::string> found;
    std::istringstream in(*symbols);
    for (std::string text; std::getline(in, text);) {
        std::smatch match;
        if (!std::regex_match(text, match, line))
            continue;
        std::string name = match[2];
        if (std::regex_search(name, generated))
            continue;
        for (std::size_t at; (at = name.find(anonymous)) != std::string::npos;)
            name.erase(at, anonymous.size());
        if (!std::regex_search(name, constant))
            found.insert(name);
    }
    EXPECT_EQ(found, kProcessWide) << "state outside an owner, or a listed value that is gone";
}

}  // namespace
