#pragma once

#include <QWidget>

#include <cstdint>

class QLineEdit;
class QToolButton;

namespace korvix {

// A spin button attached to a text box, its buddy. An arrow click reads the number in the buddy,
// moves it by the increment within the range (it stops at the ends), writes it back as plain
// digits and then reports the change. Its own value, the last number the buddy held, is where a
// click starts when the buddy holds no number.
class UpDown : public QWidget {
    Q_OBJECT
public:
    explicit UpDown(QWidget* parent = nullptr);

    // A buddy that this box overlaps keeps its text clear of the arrows.
    void SetBuddy(QLineEdit* buddy);
    QLineEdit* Buddy() const { return m_buddy; }

    void SetRange(std::int32_t minimum, std::int32_t maximum);
    std::int32_t Minimum() const { return m_min; }
    std::int32_t Maximum() const { return m_max; }
    void SetIncrement(std::int32_t increment) { m_increment = increment; }
    std::int32_t Increment() const { return m_increment; }
    void SetValue(std::int32_t value) { m_value = value; }
    std::int32_t Value() const { return m_value; }

    // What a click on the upper (+1) or lower (-1) arrow does.
    void Step(int direction);
    // What clicks that end on value do: a value outside the range is taken to its end.
    void StepTo(std::int32_t value);

    QToolButton* UpButton() const { return m_up; }
    QToolButton* DownButton() const { return m_down; }

signals:
    void changed();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QToolButton* m_up;
    QToolButton* m_down;
    QLineEdit* m_buddy = nullptr;
    std::int32_t m_min = 0;
    std::int32_t m_max = 100;
    std::int32_t m_increment = 1;
    std::int32_t m_value = 0;
};

} // namespace korvix
