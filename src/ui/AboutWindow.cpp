/*
 * Builds the about dialog: a fish icon beside a column holding the enlarged program name, a
 * plain-text block with version, build, support address and system description, and an
 * announcement panel, with OK and Menu buttons below. The single check action is added both to the
 * dialog's right-click menu and to the Menu button's drop-down, so enabling it once covers both
 * places. SetAnnouncement can be called again at any time; it hides the panel for blank text and
 * lets the dialog resize.
 */
#include "AboutWindow.h"

#include "common/ProcessValues.h"
#include "common/SystemInfo.h"
#include "widgets/FishIcons.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QMenu>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

// Delegates with an empty announcement and an empty function, so the panel starts hidden and the
// check item starts disabled.
TfmAbout::TfmAbout(const QString& supportAddress, QWidget* parent) : TfmAbout(supportAddress, {}, {}, parent) {}

TfmAbout::TfmAbout(const QString& supportAddress, const QString& announcement, std::function<void()> checkNow,
                   QWidget* parent)
    : QDialog(parent)
{
    setObjectName(u"fmAbout"_s);
    setWindowTitle(u"Informazioni su Vestrel"_s);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* icon = new QLabel(this);
    icon->setPixmap(QPixmap::fromImage(FishImage(Fish::Green, 48)));
    icon->setAlignment(Qt::AlignTop);
    auto* title = new QLabel(u"Vestrel"_s, this);
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 8);
    big.setBold(true);
    title->setFont(big);
    auto* text = new QLabel(this);
    // Plain text keeps any markup characters in the support address or the system description
    // literal.
    text->setTextFormat(Qt::PlainText);
    text->setText(u"Versione "_s + ProgramVersion() + u" (build "_s + QString::number(BuildNumber()) + u")\n\n"_s +
                  u"Il conto della connessione, secondo per secondo:\n"_s +
                  u"tempo, scatti e lire della tariffa scelta.\n\n"_s + u"Per segnalare un errore scrivi a "_s +
                  supportAddress + u"\n"_s + u"allegando il file Exception.txt della cartella dei dati.\n\n"_s +
                  OSDescription());
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_announcement = new QLabel(this);
    m_announcement->setObjectName(u"Announcement"_s);
    m_announcement->setTextFormat(Qt::PlainText);
    m_announcement->setWordWrap(true);
    m_announcement->setFrameShape(QFrame::StyledPanel);
    m_announcement->setMargin(6);
    SetAnnouncement(announcement);

    auto* column = new QVBoxLayout;
    column->addWidget(title);
    column->addWidget(text);
    column->addWidget(m_announcement);
    auto* row = new QHBoxLayout;
    row->addWidget(icon);
    row->addSpacing(12);
    row->addLayout(column, 1);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(u"&OK"_s, QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    m_checkNow = new QAction(u"Controlla la presenza di nuove versioni adesso"_s, this);
    m_checkNow->setObjectName(u"MenuCheckVersion"_s);
    // An empty function leaves the item greyed; the lambda still tests the function before calling
    // it.
    m_checkNow->setEnabled(bool(checkNow));
    connect(m_checkNow, &QAction::triggered, this, [checkNow = std::move(checkNow)] {
        if (checkNow)
            checkNow();
    });
    addAction(m_checkNow);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    QPushButton* menuButton = buttons->addButton(u"&Menu"_s, QDialogButtonBox::ActionRole);
    auto* menu = new QMenu(menuButton);
    menu->addAction(m_checkNow);
    menuButton->setMenu(menu);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->addLayout(row);
    layout->addWidget(buttons);
    // The width is fixed at the layout's preferred width once everything is built, so a later
    // announcement wraps inside it and adjustSize only changes the height.
    setFixedWidth(sizeHint().width());
}

void TfmAbout::SetAnnouncement(const QString& text)
{
    m_announcement->setText(text);
    // Whitespace-only text counts as empty: "  " hides the panel although the label keeps that
    // text.
    m_announcement->setVisible(!text.trimmed().isEmpty());
    adjustSize();
}

} // namespace vestrel
