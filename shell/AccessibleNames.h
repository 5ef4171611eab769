#pragma once

#include <QObject>
#include <QString>

namespace korvix {

class PictureBox;
class frmMain;

// What a screen reader says for each control of the window. A box, slider or up-down takes the
// caption of the label that names it; a page its tab's caption; a swatch says what it stands for
// and the colour it shows, and follows every change of either.
class AccessibleNames : public QObject {
    Q_OBJECT
public:
    explicit AccessibleNames(frmMain& window);

    // Every swatch again, from what it shows and what the settings say it stands for.
    void NameSwatches();

    // A caption as it is spoken: without its access-key mark and trailing colon.
    static QString Spoken(const QString& caption);
    // "red 159, green 75, blue 216"
    static QString ColorWords(std::uint32_t color);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void NameControls();
    void NameSwatch(PictureBox& box);

    frmMain& m_window;
    bool m_modified = false; // the title's unsaved-changes mark, as last reported
};

} // namespace korvix
