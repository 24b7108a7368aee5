/*
 * Builds a layout with a stretch, then the default OK button, then Annulla, both parented to the
 * given widget, and returns all three for the caller to place and connect.
 */
#include "DialogButtons.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

OkCancelRow MakeOkCancelRow(QWidget* parent, const QString& okText)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* ok = new QPushButton(okText, parent);
    ok->setObjectName(u"buOk"_s);
    ok->setDefault(true);
    auto* cancel = new QPushButton(u"&Annulla"_s, parent);
    cancel->setObjectName(u"buAnnulla"_s);
    row->addWidget(ok);
    row->addWidget(cancel);
    return {row, ok, cancel};
}

} // namespace vestrel
