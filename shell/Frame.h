#pragma once

#include <QGroupBox>
#include <QPointF>

namespace korvix {

// A frame with a caption. It reports mouse moves over itself, outside the controls it holds.
class Frame : public QGroupBox {
    Q_OBJECT
public:
    explicit Frame(QWidget* parent = nullptr);

signals:
    void mouseMoved(QPointF position);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
};

} // namespace korvix
