#pragma once

#include <QString>

#include <string>

namespace korvix::AnsiText {

// Texts of the INI file and the registry are bytes in the host's ANSI code page (Windows-1252).
QString FromAnsi(const std::string& bytes);
// Characters the code page lacks become "?", as the system's conversion does.
std::string ToAnsi(const QString& text);

// File names as the system's file functions take them (UTF-8 on Linux, the ANSI code page on
// Windows).
QString FromPathBytes(const std::string& bytes);
std::string ToPathBytes(const QString& path);

// Text that joins a native path with ANSI text (a message naming a file and a value): well-formed
// UTF-8 sequences read as UTF-8, every other byte as Windows-1252.
QString FromMixed(const std::string& bytes);

} // namespace korvix::AnsiText
