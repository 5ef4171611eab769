/*
 * Converts between Qt strings and the bytes that settings texts and file names are stored as,
 * always by way of UTF-8 strings handled by the Windows1252 helpers. Unencodable walks the text
 * one code point at a time and asks whether the code page has each one. FromMixed decodes text
 * that joins native paths with ANSI text, one UTF-8 sequence or single byte at a time.
 */
#include "AnsiText.h"

#include "Windows1252.h"

#include <QFile>

namespace korvix::AnsiText {

QString FromAnsi(const std::string& bytes) {
    return QString::fromStdString(Windows1252::ToUtf8(bytes));
}

std::string ToAnsi(const QString& text) {
    // Only the byte string of FromUtf8's result is kept.
    return Windows1252::FromUtf8(text.toStdString()).bytes;
}

namespace {

template <class F> void ForEachCharacter(const QString& text, F f) {
    // Walking by code point rather than by UTF-16 unit hands a character outside the basic plane
    // to f as one two-unit string, tested as one character.
    for (const uint c : text.toUcs4()) {
        const char32_t character = char32_t(c);
        f(QString::fromUcs4(&character, 1), Windows1252::FromUnicode(character).has_value());
    }
}

} // namespace

QString Unencodable(const QString& text) {
    QString refused;
    ForEachCharacter(text, [&refused](const QString& one, bool encodable) {
        // The contains check keeps each refused character once, so a text holding the same
        // unencodable character three times yields it a single time.
        if (!encodable && !refused.contains(one)) {
            refused += one;
        }
    });
    return refused;
}

QString RefusalMessage(const QString& refused) {
    return QStringLiteral("The character(s) \"%1\" cannot be stored in the settings file, which "
                          "holds text in the Windows-1252 code page.")
        .arg(refused);
}

QString FromPathBytes(const std::string& bytes) {
#ifdef _WIN32
    // Windows file functions take the local 8-bit code page; elsewhere the mixed reading keeps
    // well-formed UTF-8 names and still gives stray bytes a character.
    return QString::fromLocal8Bit(bytes.data(), qsizetype(bytes.size()));
#else
    return FromMixed(bytes);
#endif
}

std::string ToPathBytes(const QString& path) {
    const QByteArray encoded = QFile::encodeName(path);
    return std::string(encoded.constData(), std::size_t(encoded.size()));
}

QString FromMixed(const std::string& bytes) {
    std::string utf8;
    utf8.reserve(bytes.size());
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        // NextMixed must move pos past what it decoded on every call, or this loop never ends.
        Windows1252::AppendUtf8(utf8, Windows1252::NextMixed(bytes, pos));
    }
    return QString::fromStdString(utf8);
}

} // namespace korvix::AnsiText
