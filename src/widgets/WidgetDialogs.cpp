#include "WidgetDialogs.h"

#include "common/ProcessValues.h"
#include "common/StringHelpers.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

namespace {

// "vestrel.dialogs": each box once it is on screen and waiting for its answer (off unless
// QT_LOGGING_RULES turns it on; a test of the whole program waits for it).
Q_LOGGING_CATEGORY(lcDialogs, "vestrel.dialogs", QtWarningMsg)

} // namespace

WidgetDialogs::WidgetDialogs()
{
    Dialogs::setInstance(this);
}

WidgetDialogs::~WidgetDialogs()
{
    Dialogs::setInstance(nullptr);
}

void WidgetDialogs::CloseAll()
{
    m_closingAll = true;
    for (const QPointer<QMessageBox>& box : m_open)
        if (box)
            box->done(-1);
}

DialogAnswer WidgetDialogs::show(DialogKind kind, const QString& text)
{
    // Nothing more is asked once the program is ending.
    if (m_closingAll)
        return DialogAnswer::Unanswered;
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(ApplicationTitle());
    // The program's texts break lines with CR alone.
    box.setText(ScreenLines(text));
    box.setWindowFlag(Qt::WindowStaysOnTopHint);

    QPushButton* ok = nullptr;
    QPushButton* yes = nullptr;
    QPushButton* no = nullptr;
    QPushButton* cancel = nullptr;
    switch (kind) {
    case DialogKind::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case DialogKind::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case DialogKind::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case DialogKind::YesNo:
    case DialogKind::YesNoCancel:
    case DialogKind::YesNoDefaultNo:
        box.setIcon(QMessageBox::Question);
        yes = box.addButton(u"Sì"_s, QMessageBox::YesRole);
        no = box.addButton(u"No"_s, QMessageBox::NoRole);
        if (kind == DialogKind::YesNoCancel)
            cancel = box.addButton(u"Annulla"_s, QMessageBox::RejectRole);
        box.setDefaultButton(kind == DialogKind::YesNoDefaultNo ? no : yes);
        box.setEscapeButton(cancel ? cancel : no);
        break;
    }
    if (!yes) {
        ok = box.addButton(u"OK"_s, QMessageBox::AcceptRole);
        box.setDefaultButton(ok);
        box.setEscapeButton(ok);
    }
    m_open.emplace_back(&box);
    // Runs inside exec(), once the box is shown.
    QTimer::singleShot(0, &box, [&box] {
        qCInfo(lcDialogs, "box on screen: %s", qUtf8Printable(box.text().section(u'\n', 0, 0)));
    });
    box.exec();
    std::erase_if(m_open, [&box](const QPointer<QMessageBox>& open) { return open == &box; });
    if (m_closingAll)
        return DialogAnswer::Unanswered;
    const auto* clicked = box.clickedButton();
    if (yes && clicked == yes)
        return DialogAnswer::Yes;
    if (no && clicked == no)
        return DialogAnswer::No;
    if (cancel)
        return DialogAnswer::Cancel;
    return yes ? DialogAnswer::No : DialogAnswer::Ok;
}

} // namespace vestrel
