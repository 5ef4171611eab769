#include "PictureBox.h"

#include "ColorValue.h"
#include "FocusMove.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <qdrawutil.h>

#include <algorithm>

namespace korvix {

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(m_manualFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::SetBackColor(std::uint32_t color) {
    color &= 0xFFFFFF;
    if (m_color == color) {
        return; // also keeps a paint handler that sets the colour from scheduling another paint
    }
    m_color = color;
    update();
    emit shownChanged();
}

std::uint32_t PictureBox::BackColor() const {
    return FromQColor(CurrentColor());
}

void PictureBox::SetSystemBackColor(QPalette::ColorRole role) {
    m_color.reset();
    m_systemColor = role;
    update();
    emit shownChanged();
}

QColor PictureBox::CurrentColor() const {
    return m_color ? ToQColor(*m_color) : palette().color(m_systemColor);
}

void PictureBox::SetFlat(bool flat) {
    if (m_flat != flat) {
        m_flat = flat;
        update();
    }
}

void PictureBox::SetDragMode(DragMode mode) {
    if (m_dragMode == mode) {
        return;
    }
    m_dragMode = mode;
    // A press on an automatic drag source starts a drag, not a focus change.
    if (mode == DragMode::Automatic) {
        m_manualFocus = focusPolicy();
        setFocusPolicy(Qt::TabFocus);
    } else {
        setFocusPolicy(m_manualFocus);
    }
}

void PictureBox::SetDropTarget(bool target) {
    setAcceptDrops(target);
}

QRect PictureBox::DrawingArea() const {
    const int b = BorderWidth();
    return rect().adjusted(b, b, -b, -b);
}

void PictureBox::SetPaintHandler(PaintHandler handler) {
    m_paint = std::move(handler);
    update();
}

void PictureBox::Refresh() {
    repaint();
}

QPointF PictureBox::ToDrawingArea(const QPointF& widgetPos) const {
    return widgetPos - QPointF(DrawingArea().topLeft());
}

void PictureBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area = DrawingArea();
    painter.fillRect(area, CurrentColor());
    if (m_paint) {
        painter.save();
        painter.translate(area.topLeft());
        const QRect local(QPoint(0, 0), area.size());
        painter.setClipRect(local);
        m_paint(painter, local);
        painter.restore();
    }
    if (m_flat) {
        qDrawPlainRect(&painter, rect(), palette().color(QPalette::WindowText), 1);
    } else {
        qDrawWinPanel(&painter, rect(), palette(), true);
    }
    QStyleOption state;
    state.initFrom(this);
    // Once the keyboard has moved the focus, as the platform's own frames show. A style's frame
    // may fill or tint what it surrounds, and the colour is what a swatch is for: the frame is a
    // dotted line on the outer ring of the picture, every other pixel left to the colour, in a
    // shade that stands out from it as the Windows frame does by inverting what lies under it.
    if (hasFocus() && (state.state & QStyle::State_KeyboardFocusChange)) {
        QPen dots(CurrentColor().lightness() > 128 ? Qt::black : Qt::white, 0);
        dots.setDashPattern({1.0, 1.0});
        painter.setPen(dots);
        painter.setBrush(Qt::NoBrush);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.drawRect(area.adjusted(0, 0, -1, -1));
    }
}

void PictureBox::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // Coming back from another window, a menu or the menu bar is not a new focus.
    if (MovesBetweenControls(*event)) {
        emit gotFocus();
    }
}

void PictureBox::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        if (!Copy()) {
            QApplication::beep();
        }
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        Paste();
        return;
    }
    const bool menuKey = event->key() == Qt::Key_Menu ||
                         (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
    if (menuKey) {
        const QPoint centre = rect().center();
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, centre, mapToGlobal(centre),
                               event->modifiers());
        QApplication::sendEvent(this, &menu);
        return;
    }
    const bool press = event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
                       event->key() == Qt::Key_Enter;
    if (press && event->modifiers() == Qt::NoModifier) {
        if (!event->isAutoRepeat()) {
            KeyboardClick();
        }
        return;
    }
    QWidget::keyPressEvent(event);
}

void PictureBox::KeyboardClick() {
    // A press on an automatic drag source only starts a drag, which the keyboard does by Copy.
    if (m_dragMode == DragMode::Automatic) {
        return;
    }
    const QPointF centre = ToDrawingArea(QRectF(rect()).center());
    emit mouseDown(Qt::LeftButton, Qt::NoModifier, centre);
    emit clicked();
}

bool PictureBox::Copy() const {
    if (!m_copyable) {
        return false;
    }
    QGuiApplication::clipboard()->setMimeData(MakeDragData(*this).release());
    return true;
}

PictureBox* PictureBox::PasteSource() const {
    if (!IsDropTarget()) {
        return nullptr;
    }
    return AcceptedSource(QGuiApplication::clipboard()->mimeData());
}

bool PictureBox::Paste() {
    PictureBox* source = PasteSource();
    if (source == nullptr) {
        QApplication::beep();
        return false;
    }
    Drop(source, ToDrawingArea(QRectF(rect()).center()));
    return true;
}

std::unique_ptr<QMenu> PictureBox::MakeContextMenu() {
    if (!m_copyable && !IsDropTarget()) {
        return nullptr;
    }
    auto menu = std::make_unique<QMenu>(this);
    if (m_copyable) {
        QAction* copy = menu->addAction(tr("&Copy color table entry %1").arg(m_index));
        copy->setShortcut(QKeySequence::Copy);
        connect(copy, &QAction::triggered, this, [this] { Copy(); });
    }
    if (IsDropTarget()) {
        const PictureBox* source = PasteSource();
        QAction* paste = menu->addAction(
            source != nullptr ? tr("&Paste color table entry %1").arg(source->Index())
                              : tr("&Paste color table entry"));
        paste->setShortcut(QKeySequence::Paste);
        paste->setEnabled(source != nullptr);
        connect(paste, &QAction::triggered, this, [this] { Paste(); });
    }
    return menu;
}

void PictureBox::contextMenuEvent(QContextMenuEvent* event) {
    std::unique_ptr<QMenu> menu = MakeContextMenu();
    if (!menu) {
        event->ignore();
        return;
    }
    event->accept();
    // Not modal: the menu closes itself, and goes with its closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QMenu* shown = menu.release();
    shown->popup(event->globalPos());
    // Opened by a key, it starts on its first item, so that a reader says where the user is.
    if (event->reason() == QContextMenuEvent::Keyboard) {
        for (QAction* action : shown->actions()) {
            if (action->isEnabled() && !action->isSeparator()) {
                shown->setActiveAction(action);
                break;
            }
        }
    }
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::LeftButton) {
        m_pressAt = event->position().toPoint();
        // Only a press that finds the box armed drags it; the press that arms it does not.
        m_pressDrags = m_dragMode == DragMode::Automatic;
    }
    if (m_dragMode == DragMode::Manual) {
        emit mouseDown(event->button(), event->modifiers(), ToDrawingArea(event->position()));
    }
}

void PictureBox::mouseMoveEvent(QMouseEvent* event) {
    event->accept(); // not on to the frame around us
    if (m_dragMode == DragMode::Automatic && m_pressAt && m_pressDrags &&
        (event->buttons() & Qt::LeftButton) &&
        (event->position().toPoint() - *m_pressAt).manhattanLength() >=
            QApplication::startDragDistance()) {
        const QPoint hotSpot = *m_pressAt;
        m_pressAt.reset();
        StartDrag(hotSpot);
        return;
    }
    // The border belongs to neither the picture nor the frame around it.
    if (DrawingArea().contains(event->position().toPoint())) {
        emit mouseMoved(ToDrawingArea(event->position()));
    }
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    const bool wasPressed = m_pressAt.has_value();
    if (event->button() == Qt::LeftButton) {
        m_pressAt.reset();
    }
    if (m_dragMode == DragMode::Manual && wasPressed && event->button() == Qt::LeftButton &&
        rect().contains(event->position().toPoint())) {
        emit clicked();
    }
}

std::unique_ptr<QMimeData> PictureBox::MakeDragData(const PictureBox& source) {
    auto data = std::make_unique<QMimeData>();
    const QString payload = QStringLiteral("%1\n%2\n%3\n%4")
                                .arg(QCoreApplication::applicationPid())
                                .arg(quintptr(&source))
                                .arg(source.Index())
                                .arg(source.BackColor());
    data->setData(QString::fromLatin1(kMimeType), payload.toUtf8());
    return data;
}

PictureBox* PictureBox::AcceptedSource(const QMimeData* data) const {
    PictureBox* source = DropSource(data);
    if (source != nullptr && m_dropFilter && !m_dropFilter(*source)) {
        return nullptr;
    }
    return source;
}

PictureBox* PictureBox::DropSource(const QMimeData* data) const {
    if (data == nullptr || !data->hasFormat(QString::fromLatin1(kMimeType))) {
        return nullptr;
    }
    const QStringList fields =
        QString::fromUtf8(data->data(QString::fromLatin1(kMimeType))).split(QLatin1Char('\n'));
    if (fields.size() < 2 || fields[0].toLongLong() != QCoreApplication::applicationPid()) {
        return nullptr; // another program's swatch
    }
    // The address names the swatch only while it lives: it is matched against the window's
    // swatches, never used on its own.
    bool ok = false;
    const quintptr address = fields[1].toULongLong(&ok);
    if (!ok) {
        return nullptr;
    }
    const auto swatches = window()->findChildren<PictureBox*>();
    const auto it = std::find_if(swatches.begin(), swatches.end(),
                                 [address](PictureBox* p) { return quintptr(p) == address; });
    return it != swatches.end() ? *it : nullptr;
}

void PictureBox::StartDrag(QPoint hotSpot) {
    auto* drag = new QDrag(this); // Qt deletes it when the drag is over
    drag->setMimeData(MakeDragData(*this).release());
    // The outline of the box follows the pointer.
    QPixmap outline(size());
    outline.fill(Qt::transparent);
    {
        QPainter painter(&outline);
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
        painter.drawRect(outline.rect().adjusted(0, 0, -1, -1));
    }
    drag->setPixmap(outline);
    drag->setHotSpot(hotSpot);
    drag->exec(Qt::CopyAction);
}

void PictureBox::dragEnterEvent(QDragEnterEvent* event) {
    if (AcceptedSource(event->mimeData()) != nullptr) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void PictureBox::dragMoveEvent(QDragMoveEvent* event) {
    if (AcceptedSource(event->mimeData()) != nullptr) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void PictureBox::dropEvent(QDropEvent* event) {
    PictureBox* source = AcceptedSource(event->mimeData());
    if (source == nullptr) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    Drop(source, ToDrawingArea(event->position()));
}

void PictureBox::Drop(PictureBox* source, QPointF position) {
    emit dropped(source, position);
    emit shownChanged();
}

} // namespace korvix
