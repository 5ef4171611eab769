#pragma once

#include "CommonDialogProperties.h"

#include <QFileDialog>
#include <QStringList>

namespace korvix {

class DialogService;

// Qt's file dialog set up from the common dialog's properties. It checks the flag bits that Qt's
// dialog does not itself honour before it accepts a name, and asks through the dialog service.
class FileDialog : public QFileDialog {
    Q_OBJECT
public:
    enum class Mode { Open, Save };

    FileDialog(const CommonDialogProperties& properties, Mode mode, DialogService& messages,
               QWidget* parent = nullptr);

    // Qt name filters for a "description|pattern|..." filter. On a case-sensitive file system
    // each pattern is also listed in upper and lower case, so that "halverd.ini" shows whatever
    // dialog reads the filter; "*.*" becomes "*" so that names without a dot show too.
    static QStringList NameFilters(const QString& filter, bool caseSensitive);

    // FileName and FilterIndex as the user chose them.
    void ReadBack(CommonDialogProperties& properties) const;

public slots:
    void accept() override;

private:
    void Refuse(const QString& fileName, const QString& problem);

    Mode m_mode;
    std::uint32_t m_flags;
    DialogService& m_messages;
};

} // namespace korvix
