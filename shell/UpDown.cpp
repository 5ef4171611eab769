#include "UpDown.h"

#include "Globals.h"
#include "ValueFormats.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>
#include <optional>
#include <string>

namespace korvix {

namespace {

// The box's number: its leading decimal number rounded, kept within reach of any range; nothing
// when the text does not begin with a number.
std::optional<std::int64_t> BoxValue(const QString& text) {
    const std::string trimmed = text.trimmed().toStdString();
    if (ValueFormats::ScanDecimal(trimmed, 0).end == 0) {
        return std::nullopt;
    }
    const double v = RoundHalfEven(ValueFormats::LeadingNumber(trimmed));
    constexpr double kReach = double(std::int64_t(1) << 40);
    return std::int64_t(std::clamp(v, -kReach, kReach));
}

} // namespace

UpDown::UpDown(QWidget* parent)
    : QWidget(parent), m_up(new QToolButton(this)), m_down(new QToolButton(this)) {
    for (QToolButton* button : {m_up, m_down}) {
        button->setArrowType(button == m_up ? Qt::UpArrow : Qt::DownArrow);
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
    m_up->setObjectName(QStringLiteral("up"));
    m_down->setObjectName(QStringLiteral("down"));
    connect(m_up, &QToolButton::clicked, this, [this] { Step(+1); });
    connect(m_down, &QToolButton::clicked, this, [this] { Step(-1); });
}

void UpDown::SetBuddy(QLineEdit* buddy) {
    if (m_buddy != nullptr) {
        m_buddy->removeEventFilter(this);
    }
    m_buddy = buddy;
    if (m_buddy == nullptr) {
        return;
    }
    m_buddy->installEventFilter(this); // the arrow keys in the box step too
    // A load writes its number into the box; that number becomes the value.
    connect(m_buddy, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (const auto number = BoxValue(text)) {
            m_value = std::int32_t(std::clamp<std::int64_t>(*number, m_min, m_max));
        }
    });
    if (m_buddy->parentWidget() == parentWidget()) {
        const int overlap = m_buddy->geometry().right() - geometry().left() + 1;
        if (overlap > 0 && overlap <= width()) {
            QMargins margins = m_buddy->textMargins();
            margins.setRight(overlap);
            m_buddy->setTextMargins(margins);
        }
    }
}

void UpDown::SetRange(std::int32_t minimum, std::int32_t maximum) {
    m_min = std::min(minimum, maximum);
    m_max = std::max(minimum, maximum);
}

void UpDown::Step(int direction) {
    if (m_buddy == nullptr || !isEnabled()) {
        return;
    }
    // The click starts from the box's number clamped into the range, or from the value when the
    // box holds none.
    const std::int64_t start =
        std::clamp<std::int64_t>(BoxValue(m_buddy->text()).value_or(m_value), m_min, m_max);
    const std::int64_t next =
        std::clamp<std::int64_t>(start + std::int64_t(direction) * m_increment, m_min, m_max);
    if (next == start) {
        return; // at the end of the range: nothing moves, nothing is reported
    }
    m_value = std::int32_t(next);
    m_buddy->setText(QString::number(next));
    emit changed();
}

void UpDown::StepTo(std::int32_t value) {
    if (m_buddy == nullptr || !isEnabled()) {
        return;
    }
    const std::int32_t next = std::clamp(value, m_min, m_max);
    if (BoxValue(m_buddy->text()) == next) {
        return;
    }
    m_value = next;
    m_buddy->setText(QString::number(next));
    emit changed();
}

void UpDown::resizeEvent(QResizeEvent*) {
    const int upper = height() / 2;
    m_up->setGeometry(0, 0, width(), upper);
    m_down->setGeometry(0, upper, width(), height() - upper);
}

bool UpDown::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_buddy && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            Step(key->key() == Qt::Key_Up ? +1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace korvix
