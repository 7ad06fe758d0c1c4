/*
 * TempRoot makes a private folder with mkdtemp and adds a "game" folder inside it. RunSim writes
 * the scenario into a work folder and forks. The child points its standard streams at files and
 * executes the simulator, optionally behind a runAs prefix. The parent waits and collects the exit
 * status and both outputs. RunInRoot fills in --root and the working folder. UnprivilegedPrefix
 * probes once for a way to run as nobody.
 */
#include "support/SimRun.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace simtest {

TempRoot::TempRoot() {
    // mkdtemp replaces the XXXXXX in place, which is why the buffer of pattern is passed and then
    // kept.
    std::string pattern = (fs::temp_directory_path() / "kestrova-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    // mkdtemp creates the folder for its owner only. Opening it to reading and entering lets a
    // child that runs as another user reach the files.
    fs::permissions(path_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
    fs::create_directory(Game());
}

TempRoot::~TempRoot() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

// The ofstream truncates any existing file, and binary mode keeps the text byte for byte.
void TempRoot::Write(const fs::path& relative, const std::string& text) const {
    const fs::path file = path_ / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

namespace {

// Used only in the forked child. _exit skips the atexit handlers and stdio flushing copied from
// the parent. Status 126 marks a setup failure, apart from 127 for a failed exec.
int OpenOrDie(const fs::path& file, int flags) {
    const int fd = ::open(file.c_str(), flags, 0644);
    if (fd < 0)
        ::_exit(126);
    return fd;
}

}  // namespace

RunResult RunSim(const fs::path& work, const RunOptions& options) {
    fs::create_directories(work);
    const fs::path scenarioFile = work / "scenario.scn";
    const fs::path outFile = work / "stdout.txt";
    const fs::path errFile = work / "stderr.txt";
    std::ofstream(scenarioFile, std::ios::binary) << options.scenario;

    // The runAs words come first. For example, {"runuser", "-u", "nobody", "--"} gives "runuser -u
    // nobody -- SIM args... scenario.scn".
    std::vector<std::string> command = options.runAs;
    command.push_back(KESTROVA_SIM_EXE);
    command.insert(command.end(), options.args.begin(), options.args.end());
    if (!options.viaStdin)
        command.push_back(scenarioFile.string());
    // The argv pointers point into the strings of command and are built before fork, so the child
    // only has to execute.
    std::vector<char*> argv;
    for (auto& word : command)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    const pid_t child = ::fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child == 0) {
        // Without viaStdin, standard input is /dev/null, so a read by the simulator ends at once
        // instead of waiting.
        const int in = options.viaStdin ? OpenOrDie(scenarioFile, O_RDONLY) : OpenOrDie("/dev/null", O_RDONLY);
        ::dup2(in, 0);
        ::dup2(OpenOrDie(outFile, O_WRONLY | O_CREAT | O_TRUNC), 1);
        ::dup2(OpenOrDie(errFile, O_WRONLY | O_CREAT | O_TRUNC), 2);
        // chdir comes after the output files are opened, so they land in work whatever the child's
        // working folder is.
        if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0)
            ::_exit(126);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int wstatus = 0;
    ::waitpid(child, &wstatus, 0);
    RunResult result;
    // A child ended by a signal gives -1. Failed setup gives 126 and a failed exec gives 127.
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    result.out = ReadFile(outFile);
    result.err = ReadFile(errFile);
    return result;
}

RunResult RunInRoot(const TempRoot& root, const std::string& scenario, std::vector<std::string> args) {
    RunOptions options;
    options.args = {"--root", root.Path().string()};
    options.args.insert(options.args.end(), args.begin(), args.end());
    options.scenario = scenario;
    // cwd also serves as the work folder, so scenario.scn, stdout.txt and stderr.txt land in
    // ROOT/run, which RunSim creates.
    options.cwd = root.Path() / "run";
    return RunSim(options.cwd, options);
}

const std::optional<std::vector<std::string>>& UnprivilegedPrefix() {
    using Prefix = std::optional<std::vector<std::string>>;
    // The static lambda runs the probes once per process. Each probe runs the tool with `true` to
    // check that it can really switch users, trying setpriv before runuser.
    static const Prefix prefix = []() -> Prefix {
        if (::geteuid() != 0)
            return std::vector<std::string>{};  // permissions already apply
        if (std::system("setpriv --reuid=nobody --regid=nogroup --clear-groups true >/dev/null 2>&1") == 0)
            return std::vector<std::string>{"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
        if (std::system("runuser -u nobody -- true >/dev/null 2>&1") == 0)
            return std::vector<std::string>{"runuser", "-u", "nobody", "--"};
        return std::nullopt;
    }();
    return prefix;
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// getline drops each '\n', and a trailing newline adds no empty last line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// With exceptions off, text that is not valid JSON gives nlohmann's discarded value instead of a
// throw.
nlohmann::json ReadJson(const fs::path& file) {
    return nlohmann::json::parse(ReadFile(file), nullptr, /*allow_exceptions=*/false);
}

}  // namespace simtest
