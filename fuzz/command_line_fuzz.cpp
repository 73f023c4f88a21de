// libFuzzer target for the command line's reader: the input is split at zero bytes into the
// arguments after the program's name. Reading may refuse them, but nothing may crash, and what
// it says quotes them safely: no control character but the line ends, no byte that is not
// UTF-8, and no argument echoed at any length.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/command_line.h"

namespace {

void Require(bool condition, const char* what, const std::string& message) {
    if (condition) return;
    std::fprintf(stderr, "command_line_fuzz: %s in:\n%s\n", what, message.c_str());
    std::abort();
}

bool IsUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const std::size_t length = byte < 0x80           ? 1
                                   : (byte >> 5) == 0x6  ? 2
                                   : (byte >> 4) == 0xE  ? 3
                                   : (byte >> 3) == 0x1E ? 4
                                                         : 0;
        if (length == 0 || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        }
        i += length;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> arguments{"stipendo"};
    std::string current;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            arguments.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    arguments.push_back(current);
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());

    const std::string problem = stipendo::CommandLineProblem(static_cast<int>(argv.size()), argv.data());
    for (const char c : problem) {
        const auto byte = static_cast<unsigned char>(c);
        Require(byte >= 0x20 || c == '\n', "a control character", problem);
        Require(byte != 0x7F, "a delete character", problem);
    }
    Require(IsUtf8(problem), "bytes that are not UTF-8", problem);
    // The usage and a few quoted arguments at most, however long the arguments are.
    Require(problem.size() < 4096, "too long a message", problem.substr(0, 200));
    return 0;
}
