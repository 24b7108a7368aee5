#pragma once

#include "settings/ApplicationList.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;

namespace vestrel {

// The icon of an application: the desktop theme's icon of its program or launcher, else the
// icon of its file type, else a generic program icon.
QIcon ApplicationIcon(const QString& path);

// "Proprietà - " name: one application of a profile or entry. "Avvia" can be changed only when
// opened from "Sistema"; OK stores the values when the path names a file.
class TfmDialogApplication : public QDialog {
public:
    // `start` starts the item at once (a double click on the icon); `open` opens a path with a
    // show command (the link).
    TfmDialogApplication(TProcessItem& item, bool runKindEnabled, std::function<void(TProcessItem*)> start,
                         std::function<void(const QString& path, qint32 cmdShow)> open, QWidget* parent = nullptr);

    ApplicationValues Values() const;
    QLabel* Link() const { return m_link; }
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshLink();

    TProcessItem& m_item;
    std::function<void(TProcessItem*)> m_start;
    std::function<void(const QString&, qint32)> m_open;
    QLabel* m_image;
    QLabel* m_link;
    QLineEdit* m_nome;
    QLineEdit* m_path;
    QLineEdit* m_directory;
    QLineEdit* m_parameters;
    QComboBox* m_runKind;
    QComboBox* m_closeKind;
    QComboBox* m_mode;
};

} // namespace vestrel
