// The repository holds no generated file: a picture the simulator or the demo wrote (a screenshot,
// a gearbox plot) is never tracked, except the pictures the docs show (docs/) and the release's own
// (packaging/); a picture is known by its name or by its first bytes, so a renamed one counts too.
// And what the examples write when run from the project folder (the files the scenarios and the
// docs' examples name for screenshots, plots and dumps) is ignored, so `git status` stays clean.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kSource = KESTROVA_SOURCE_DIR;

// What a git command prints in the source folder, split at NUL; `ok` tells whether it succeeded.
// `input`, when given, is its standard input, one name after another, each ended by NUL.
std::vector<std::string> GitLines(const std::string& arguments, bool& ok, const std::set<std::string>& input = {}) {
    std::string command;
    if (!input.empty()) {
        command = "printf '%s\\0'";
        for (const auto& name : input)
            command += " '" + name + "'";
        command += " | ";
    }
    command += "git -C '" + kSource.string() + "' " + arguments + " 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::vector<std::string> files;
    if (!pipe)
        return files;
    std::string name;
    for (int c; (c = std::fgetc(pipe.get())) != EOF;) {
        if (c != '\0') {
            name += static_cast<char>(c);
        } else {
            files.push_back(name);
            name.clear();
        }
    }
    ok = pclose(pipe.release()) == 0;
    return files;
}

std::string ReadText(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool LooksLikeAPicture(const fs::path& file) {
    std::string extension = file.extension().string();
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* picture : {".png", ".jpg", ".jpeg", ".gif", ".bmp", ".webp", ".tif", ".tiff", ".ico", ".svg"}) {
        if (extension == picture)
            return true;
    }
    std::array<char, 12> head{};
    std::ifstream in(file, std::ios::binary);
    in.read(head.data(), head.size());
    const std::string start(head.data(), static_cast<std::size_t>(in.gcount()));
    using namespace std::string_view_literals;
    for (const std::string_view magic : {"\x89PNG\r\n\x1a\n"sv, "\xff\xd8\xff"sv, "GIF8"sv, "II*\0"sv, "MM\0*"sv}) {
        if (start.starts_with(magic))
            return true;
    }
    return start.starts_with("RIFF") && start.size() >= 12 && start.substr(8, 4) == "WEBP";
}

TEST(RepositoryTest, TracksNoPictureOutsideDocsAndPackaging) {
    bool isWorkTree = false;
    const std::vector<std::string> files = GitLines("ls-files -z", isWorkTree);
    if (!isWorkTree)
        GTEST_SKIP() << kSource << " is not a git work tree";
    for (const std::string& file : files) {
        if (file.starts_with("docs/") || file.starts_with("packaging/"))
            continue;
        EXPECT_FALSE(LooksLikeAPicture(kSource / file)) << file << " is a picture outside docs/ and packaging/";
    }
}

// The files the scenarios of examples/ and the commands shown in README.md and docs/ write, relative
// to the folder they run in: the argument of screenshot, gearbox-plot, dump and --dump
// (placeholders such as FILE.png aside) and the file a shell line sends its output to
// ("> fuzz.txt").
std::set<std::string> FilesTheExamplesWrite() {
    std::vector<std::string> texts;
    for (const auto& entry : fs::directory_iterator(kSource / "examples")) {
        if (entry.path().extension() == ".scn")
            texts.push_back(ReadText(entry.path()));
    }
    // In the pages, only code: the blocks between fences and the spans in backquotes.
    static const std::regex code("```[a-z]*\n([^`]*)```|`([^`\n]+)`");
    std::vector<fs::path> pages{kSource / "README.md"};
    for (const auto& entry : fs::directory_iterator(kSource / "docs")) {
        if (entry.path().extension() == ".md")
            pages.push_back(entry.path());
    }
    for (const auto& page : pages) {
        const std::string text = ReadText(page);
        for (std::sregex_iterator at(text.begin(), text.end(), code), end; at != end; ++at)
            texts.push_back((*at)[1].matched ? (*at)[1].str() : (*at)[2].str());
    }
    static const std::regex writes(
        R"re((?:screenshot|gearbox-plot|dump|--dump) +("[^"]+"|[^ \n#\]]+)|[^-=]> +([\w.-]+\.[a-z]+)\b)re");
    static const std::regex placeholder("[A-Z]+(\\.[a-z]+)?");
    std::set<std::string> files;
    for (const auto& text : texts) {
        for (std::sregex_iterator at(text.begin(), text.end(), writes), end; at != end; ++at) {
            std::string file = (*at)[1].matched ? (*at)[1].str() : (*at)[2].str();
            if (file.size() > 1 && file.front() == '"')
                file = file.substr(1, file.size() - 2);
            if (!std::regex_match(file, placeholder) && !file.starts_with("/") && !file.starts_with("&"))
                files.insert(file);
        }
    }
    return files;
}

TEST(RepositoryTest, WhatTheExamplesWriteInTheProjectFolderIsIgnored) {
    const std::set<std::string> written = FilesTheExamplesWrite();
    ASSERT_TRUE(written.contains("story/02-main-menu-status.png") && written.contains("now.png"))
        << "the examples' files are not read as they are written";
    bool isWorkTree = false;
    GitLines("rev-parse --is-inside-work-tree", isWorkTree);
    if (!isWorkTree)
        GTEST_SKIP() << kSource << " is not a git work tree";
    // As a fresh clone holds them: by the rules of .gitignore, whatever the index holds.
    bool ok = false;
    const std::vector<std::string> ignored = GitLines("check-ignore --no-index --stdin -z", ok, written);
    for (const auto& file : written)
        EXPECT_NE(std::find(ignored.begin(), ignored.end(), file), ignored.end()) << file << " is not ignored";
}

}  // namespace
