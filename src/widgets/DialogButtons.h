#pragma once

#include <QHBoxLayout>
#include <QPushButton>
#include <QString>

namespace vestrel {

// The confirming row at the bottom right of a dialog: "&OK" (the default button, named buOk)
// then "&Annulla" (named buAnnulla), in that order on every desktop. The buttons are not
// connected: each window decides what confirming and cancelling do.
struct OkCancelRow {
    QHBoxLayout* row;
    QPushButton* ok;
    QPushButton* cancel;
};

OkCancelRow MakeOkCancelRow(QWidget* parent, const QString& okText = QStringLiteral("&OK"));

} // namespace vestrel
