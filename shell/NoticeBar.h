#pragma once

#include <QFrame>
#include <QList>
#include <QString>

class QLabel;
class QPushButton;

namespace korvix {

// A bar across the window that tells of something which needs the user's choice without
// stopping the work, with buttons for the choices (after KDE's message widget). Hidden until
// there is something to tell.
class NoticeBar : public QFrame {
    Q_OBJECT
public:
    enum class Kind { Information, Warning };

    explicit NoticeBar(QWidget* parent = nullptr);

    // Shows text with one button per choice; a click on one hides the bar and emits chosen.
    void Show(Kind kind, const QString& text, const QStringList& choices);
    QString Text() const;
    Kind CurrentKind() const { return m_kind; }
    QList<QPushButton*> Buttons() const { return m_buttons; }
    // The button that offers choice, or null.
    QPushButton* Button(const QString& choice) const;

signals:
    void chosen(const QString& choice);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor Tint() const;

    Kind m_kind = Kind::Information;
    QLabel* m_icon;
    QLabel* m_text;
    QList<QPushButton*> m_buttons;
};

} // namespace korvix
