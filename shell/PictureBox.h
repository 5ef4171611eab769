#pragma once

#include <QPalette>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QMenu;
class QMimeData;

namespace korvix {

// A picture box: a colour swatch, or a surface that a paint handler draws on. It is flat (a one
// pixel line) or three-dimensional (a sunken two-pixel border); coordinates handed to the paint
// handler and in the mouse signals are pixels of the drawing area inside the border.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    enum class DragMode { Manual, Automatic };
    using PaintHandler = std::function<void(QPainter&, const QRect& drawingArea)>;
    // Which swatches a drop target takes; without one it takes every swatch of its window.
    using DropFilter = std::function<bool(const PictureBox& source)>;

    static constexpr const char* kMimeType = "application/x-korvix-swatch";

    explicit PictureBox(QWidget* parent = nullptr);

    // A colour value, red in the low byte.
    void SetBackColor(std::uint32_t color);
    std::uint32_t BackColor() const;
    // Follow a colour of the system palette until a colour is set.
    void SetSystemBackColor(QPalette::ColorRole role);

    void SetFlat(bool flat);
    bool IsFlat() const { return m_flat; }

    // Automatic: a press that moves the start-drag distance starts a drag, and the box reports
    // neither mouse-down nor click. The box then takes the focus by the Tab key only.
    void SetDragMode(DragMode mode);
    DragMode GetDragMode() const { return m_dragMode; }

    void SetDropTarget(bool target);
    bool IsDropTarget() const { return acceptDrops(); }
    void SetDropFilter(DropFilter filter) { m_dropFilter = std::move(filter); }
    // The swatch that data would drop here, or null where this box refuses that drop.
    PictureBox* AcceptedSource(const QMimeData* data) const;

    // The keyboard's way to a drop: Copy puts on the clipboard what a drag of this box carries,
    // and Paste on a drop target runs the drop of the swatch on the clipboard, refusing it
    // exactly where a drag would be refused.
    void SetCopyable(bool copyable) { m_copyable = copyable; }
    bool IsCopyable() const { return m_copyable; }
    bool Copy() const;
    // False, with a beep, when the drop is refused.
    bool Paste();
    // The swatch a paste would drop here, or null.
    PictureBox* PasteSource() const;
    // What Space and Enter do: what a click does, in the box's drag mode.
    void KeyboardClick();
    // The context menu, with Copy and Paste named in words; null for a box that offers neither.
    std::unique_ptr<QMenu> MakeContextMenu();

    // The member's index in its control array, -1 for a box of its own.
    void SetIndex(int index) { m_index = index; }
    int Index() const { return m_index; }

    QRect DrawingArea() const;
    void SetPaintHandler(PaintHandler handler);
    // An immediate repaint.
    void Refresh();

    // What a drag of this box carries.
    static std::unique_ptr<QMimeData> MakeDragData(const PictureBox& source);
    // The swatch a drag came from, when it is one of ours in this window.
    PictureBox* DropSource(const QMimeData* data) const;

signals:
    void gotFocus();
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPointF position);
    void mouseMoved(QPointF position);
    void clicked();
    void dropped(korvix::PictureBox* source, QPointF position);
    // What the box shows or stands for may have changed: after a new colour and after a drop.
    void shownChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    int BorderWidth() const { return m_flat ? 1 : 2; }
    QPointF ToDrawingArea(const QPointF& widgetPos) const;
    QColor CurrentColor() const;
    void StartDrag(QPoint hotSpot);
    // The one way in for drops and pastes.
    void Drop(PictureBox* source, QPointF position);

    std::optional<std::uint32_t> m_color;
    QPalette::ColorRole m_systemColor = QPalette::Button;
    bool m_flat = false;
    DragMode m_dragMode = DragMode::Manual;
    Qt::FocusPolicy m_manualFocus = Qt::StrongFocus;
    int m_index = -1;
    bool m_copyable = false;
    DropFilter m_dropFilter;
    PaintHandler m_paint;
    std::optional<QPoint> m_pressAt; // where the left button went down, while it is down
    bool m_pressDrags = false;       // whether that press found the box in automatic mode
};

} // namespace korvix
