#include "StatusBar.h"

#include "Twips.h"

#include <QDateTime>
#include <QEvent>
#include <QLabel>
#include <QLocale>
#include <QTimer>

#include <utility>

namespace korvix {

const std::array<StatusBar::PanelDecl, 3>& StatusBar::Panels() {
    static const std::array<PanelDecl, 3> panels{{
        {5355, 1440, "Displays the current active task"},
        {850, 850, "Current time"},
        {1200, 1200, "Current Date"},
    }};
    return panels;
}

StatusBar::StatusBar(QWidget* parent) : QStatusBar(parent), m_clock(new QTimer(this)) {
    setSizeGripEnabled(false);
    setFixedHeight(Twips::ToPixels(kHeightTwips));
    int x = 0;
    for (std::size_t i = 0; i < m_panels.size(); ++i) {
        auto* panel = new QLabel(this);
        panel->setObjectName(QStringLiteral("Panels(%1)").arg(i + 1));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setToolTip(QString::fromUtf8(Panels()[i].toolTip));
        panel->setTextFormat(Qt::PlainText);
        if (i > 0) {
            panel->setAlignment(Qt::AlignCenter);
        }
        // Placed by hand, not by the bar's layout, so the widths are the declared ones.
        const int width = Twips::ToPixels(Panels()[i].widthTwips);
        panel->setGeometry(x, 2, width, Twips::ToPixels(kHeightTwips) - 2);
        panel->setMinimumWidth(Twips::ToPixels(Panels()[i].minWidthTwips));
        x += width + 2;
        m_panels[i] = panel;
    }
    // Fixed names: a reader speaks a name that changes, and the clock changes every minute.
    m_panels[1]->setAccessibleName(tr("Time"));
    m_panels[2]->setAccessibleName(tr("Date"));
    UpdateClock();
    // Once a second, so the minute turns over on time without tracking the clock's phase.
    m_clock->setInterval(1000);
    connect(m_clock, &QTimer::timeout, this, &StatusBar::UpdateClock);
    m_clock->start();
}

QLabel* StatusBar::Panel(int number) const {
    return number >= 1 && number <= 3 ? m_panels[std::size_t(number - 1)] : nullptr;
}

void StatusBar::SetText(const QString& text) {
    m_text = text;
    ShowText();
}

QString StatusBar::Text() const {
    return m_text;
}

void StatusBar::ShowText() {
    QLabel* panel = m_panels[0];
    // QLabel's own indent rule: a framed label without one set is indented by half an "x".
    int indent = panel->indent();
    if (indent < 0) {
        indent = panel->frameWidth() > 0
                     ? panel->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2
                     : 0;
    }
    const int room = panel->contentsRect().width() - 2 * panel->margin() - indent;
    const QString shown = panel->fontMetrics().elidedText(m_text, Qt::ElideMiddle, room);
    panel->setText(shown);
    panel->setToolTip(shown == m_text ? QString::fromUtf8(Panels()[0].toolTip) : m_text);
}

void StatusBar::changeEvent(QEvent* event) {
    QStatusBar::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        ShowText(); // the same text may now fit, or no longer fit
    }
}

void StatusBar::UpdateClock() {
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale = QLocale::system();
    const QString time = locale.toString(now.time(), QLocale::ShortFormat);
    const QString date = locale.toString(now.date(), QLocale::ShortFormat);
    for (const auto& [panel, text] : {std::pair{m_panels[1], time}, std::pair{m_panels[2], date}}) {
        if (panel->text() != text) {
            panel->setText(text);
            panel->setAccessibleDescription(text);
        }
    }
}

} // namespace korvix
