/*
 * Splits a command line taken from the registry into a program and its arguments, with no shell
 * involved. Split skips leading blanks and lets Program read the program part, which also moves
 * the shared position past it. Each argument is then read one character at a time, tracking
 * whether the reader is inside quotes and treating each run of backslashes by what follows it. The
 * fileExists callback is consulted only for an unquoted program; the arguments never touch the
 * file system.
 */
#include "CommandLine.h"

#include <cstddef>

namespace korvix::CommandLine {

namespace {

// Only space and tab separate parts, so a newline or other whitespace stays inside an argument.
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Returns the first index at or after pos that is not a blank, or text.size() when only blanks
// remain.
std::size_t SkipBlanks(const std::string& text, std::size_t pos) {
    while (pos < text.size() && IsBlank(text[pos])) {
        ++pos;
    }
    return pos;
}

// The program part; pos ends just past it.
std::string Program(const std::string& text, std::size_t& pos,
                    const std::function<bool(const std::string&)>& fileExists) {
    // A quoted program is the text between the quotes as it stands, with no backslash or
    // doubled-quote handling. With no closing quote the rest of the line is the program, so "C:\a
    // b\c.exe gives C:\a b\c.exe.
    if (pos < text.size() && text[pos] == '"') {
        const std::size_t close = text.find('"', pos + 1);
        const std::size_t end = close == std::string::npos ? text.size() : close;
        std::string program = text.substr(pos + 1, end - pos - 1);
        pos = close == std::string::npos ? text.size() : close + 1;
        return program;
    }
    const std::size_t start = pos;
    std::size_t firstBlank = std::string::npos;
    // Tries each prefix that ends at a blank, shortest first, and runs up to end == size so that
    // the whole rest of the line is the last candidate. For C:\Program Files\x.exe it tests
    // C:\Program, then C:\Program Files\x.exe, and stops at the first that exists.
    for (std::size_t end = start; end <= text.size(); ++end) {
        if (end < text.size() && !IsBlank(text[end])) {
            continue;
        }
        if (firstBlank == std::string::npos) {
            firstBlank = end;
        }
        const std::string candidate = text.substr(start, end - start);
        // The candidate is returned as written, without any .exe that made it match, and pos stays
        // on the blank that ends it.
        if (!candidate.empty() && (fileExists(candidate) || fileExists(candidate + ".exe"))) {
            pos = end;
            return candidate;
        }
    }
    // Nothing exists, so the program is the part before the first blank. firstBlank is always set
    // by now, because the last pass of the loop has end == size; when the line has no blank at
    // all, that is the whole rest of the line.
    pos = firstBlank;
    return text.substr(start, firstBlank - start);
}

} // namespace

std::vector<std::string> Split(const std::string& commandLine,
                               const std::function<bool(const std::string&)>& fileExists) {
    std::vector<std::string> argv;
    // An empty line, or one of only blanks, yields an empty vector with no program.
    std::size_t pos = SkipBlanks(commandLine, 0);
    if (pos == commandLine.size()) {
        return argv;
    }
    argv.push_back(Program(commandLine, pos, fileExists));

    while (true) {
        pos = SkipBlanks(commandLine, pos);
        if (pos >= commandLine.size()) {
            break;
        }
        std::string argument;
        bool quoted = false;
        // An argument ends at an unquoted blank or at the end of the line. Blanks inside quotes
        // are kept, and an unclosed quote runs to the end of the line.
        while (pos < commandLine.size() && (quoted || !IsBlank(commandLine[pos]))) {
            const char c = commandLine[pos];
            // A run of backslashes is literal unless a quote follows it. So a\\"b c" gives a\b c
            // (one backslash, and the quote opens quoting), while d\"e gives d"e.
            if (c == '\\') {
                std::size_t backslashes = 0;
                while (pos < commandLine.size() && commandLine[pos] == '\\') {
                    ++backslashes;
                    ++pos;
                }
                if (pos < commandLine.size() && commandLine[pos] == '"') {
                    // 2n backslashes before a quote are n and the quote is a delimiter;
                    // 2n + 1 are n and a literal quote.
                    argument.append(backslashes / 2, '\\');
                    if (backslashes % 2 == 1) {
                        argument.push_back('"');
                        ++pos;
                    }
                } else {
                    argument.append(backslashes, '\\');
                }
                continue;
            }
            // A quote toggles quoting and is not kept. So "" outside quotes opens and closes
            // quoting and leaves an empty argument.
            if (c == '"') {
                if (quoted && pos + 1 < commandLine.size() && commandLine[pos + 1] == '"') {
                    argument.push_back('"'); // a doubled quote inside quotes is one quote
                    pos += 2;
                    continue;
                }
                quoted = !quoted;
                ++pos;
                continue;
            }
            argument.push_back(c);
            ++pos;
        }
        // Pushed even when empty, so a quoted empty string still counts as an argument.
        argv.push_back(argument);
    }
    return argv;
}

} // namespace korvix::CommandLine
