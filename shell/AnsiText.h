#pragma once

#include <QString>

#include <string>

namespace korvix::AnsiText {

// Texts of the INI file and the registry are bytes in the host's ANSI code page (Windows-1252).
QString FromAnsi(const std::string& bytes);
// Characters the code page lacks become "?", as the system's conversion does.
std::string ToAnsi(const QString& text);

// The characters of text that the code page lacks, each once, in the order they first appear.
QString Unencodable(const QString& text);
// The message that names them and tells why they cannot be kept.
QString RefusalMessage(const QString& refused);

// File names as the system's file functions take them (UTF-8 on Linux, the ANSI code page on
// Windows).
QString FromPathBytes(const std::string& bytes);
std::string ToPathBytes(const QString& path);

// Text that joins a native path with ANSI text (a message naming a file and a value): well-formed
// UTF-8 sequences read as UTF-8, every other byte as Windows-1252.
QString FromMixed(const std::string& bytes);

} // namespace korvix::AnsiText
