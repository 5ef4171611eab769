#pragma once

#include <QString>

#include <cstdint>

namespace korvix {

// The properties of the shared common dialog. They keep their values between uses; each caller
// sets what it needs before it shows a dialog.
struct CommonDialogProperties {
    bool CancelError = false;
    std::uint32_t Flags = 0;
    QString FileName; // a native path
    QString Filter;   // "description|pattern|description|pattern"
    std::int16_t FilterIndex = 0;
    QString DefaultExt;
    std::uint32_t Color = 0; // colour value: red in the low byte
    QString FontName;
    float FontSize = 0;
    bool FontBold = false;
};

// The flag bits that the dialogs honour.
namespace DialogFlags {
constexpr std::uint32_t OverwritePrompt = 0x2;
constexpr std::uint32_t HideReadOnly = 0x4;
constexpr std::uint32_t PathMustExist = 0x800;
constexpr std::uint32_t FileMustExist = 0x1000;
constexpr std::uint32_t NoReadOnlyReturn = 0x8000;
constexpr std::uint32_t LongNames = 0x200000;
constexpr std::uint32_t ColorRgbInit = 0x1;
constexpr std::uint32_t ScreenFonts = 0x1;
constexpr std::uint32_t PrinterFonts = 0x2;
} // namespace DialogFlags

} // namespace korvix
