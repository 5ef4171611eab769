/*
 * Records every PreviewCanvas call as one line in Calls, in call order, with colours written as
 * six hex digits, so a test can compare a whole paint as a single string list.
 */
#pragma once

#include "PreviewCanvas.h"

#include <QString>
#include <QStringList>

namespace korvix {

// Keeps every canvas call as one line of text, so a test can compare a whole paint at once.
class RecordingCanvas final : public PreviewCanvas {
public:
    QStringList Calls;

    void SetBackground(std::uint32_t color) override {
        Calls << QStringLiteral("SetBackground %1").arg(Hex(color));
    }
    void FilledBox(int x1, int y1, int x2, int y2, std::uint32_t color) override {
        Calls << QStringLiteral("FilledBox %1,%2,%3,%4 %5")
                     .arg(x1)
                     .arg(y1)
                     .arg(x2)
                     .arg(y2)
                     .arg(Hex(color));
    }
    void Box(int x1, int y1, int x2, int y2, std::uint32_t color) override {
        Calls
            << QStringLiteral("Box %1,%2,%3,%4 %5").arg(x1).arg(y1).arg(x2).arg(y2).arg(Hex(color));
    }
    // QString::arg on a double uses the shortest general form, so 245.0 records as 245 and 78.5 as
    // 78.5, the forms the expected lists use.
    void Line(double x1, double y1, double x2, double y2, std::uint32_t color) override {
        Calls << QStringLiteral("Line %1,%2,%3,%4 %5")
                     .arg(x1)
                     .arg(y1)
                     .arg(x2)
                     .arg(y2)
                     .arg(Hex(color));
    }
    void SetFillTransparent() override { Calls << QStringLiteral("SetFillTransparent"); }

    // Zero-padded to six lowercase hex digits: 255 records as 0000ff.
    static QString Hex(std::uint32_t color) {
        return QStringLiteral("%1").arg(color, 6, 16, QLatin1Char('0'));
    }
};

} // namespace korvix
