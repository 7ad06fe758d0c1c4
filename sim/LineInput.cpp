#include "LineInput.h"

#include <iostream>

#ifdef KESTROVA_LINE_EDITING
#include <editline/readline.h>
#include <unistd.h>

#include <cstdlib>
#endif

namespace sim {

namespace {

bool ReadPlainLine(std::istream& in, std::ostream& out, const char* prompt, std::string& line) {
    out << prompt << std::flush;
    return static_cast<bool>(std::getline(in, line));
}

}  // namespace

bool ReadCommandLine(std::istream& in, std::ostream& out, const char* prompt, std::string& line) {
#ifdef KESTROVA_LINE_EDITING
    // Line editing only for a person at a terminal; piped input and output stay plain text.
    if (&in == &std::cin && &out == &std::cout && isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
        out.flush();
        char* read = readline(prompt);
        if (read == nullptr)
            return false;
        line = read;
        std::free(read);
        if (!line.empty())
            add_history(line.c_str());
        return true;
    }
#endif
    return ReadPlainLine(in, out, prompt, line);
}

}  // namespace sim
