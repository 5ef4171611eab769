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
    // Panel 1: a text wider than the panel is cut in the middle, where a path is least telling,
    // and shown whole in the panel's tooltip.
    void SetText(const QString& text);
    // The whole text, as set.
    QString Text() const;

    // The time and date texts for now.
    void UpdateClock();

protected:
    void changeEvent(QEvent* event) override;

private:
    void ShowText();

    std::array<QLabel*, 3> m_panels{};
    QString m_text;
    QTimer* m_clock;
};

} // namespace korvix
