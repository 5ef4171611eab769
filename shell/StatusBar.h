#pragma once

#include <QStatusBar>

#include <array>

class QLabel;
class QTimer;

namespace korvix {

// Three panels at fixed widths: the text the program sets, the time and the date, the last two
// in the system's short formats and kept current by the bar itself.
class StatusBar : public QStatusBar {
    Q_OBJECT
public:
    struct PanelDecl {
        int widthTwips;
        int minWidthTwips;
        const char* toolTip;
    };
    static const std::array<PanelDecl, 3>& Panels();
    static constexpr int kHeightTwips = 375;

    explicit StatusBar(QWidget* parent = nullptr);

    // Panels are numbered from 1.
    QLabel* Panel(int number) const;
    void SetText(const QString& text);
    QString Text() const;

    // The time and date texts for now.
    void UpdateClock();

private:
    std::array<QLabel*, 3> m_panels{};
    QTimer* m_clock;
};

} // namespace korvix
