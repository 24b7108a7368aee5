/*
 * Provides the properties dialog for one TProcessItem, plus the icon lookup it uses. The
 * constructor builds a header of icon and link labels, both routed through eventFilter, and a form
 * of edits and combos filled from the item. refreshLink keeps the link's text and tooltip in step
 * with the name, path and mode. Values reads the controls into an ApplicationValues, which both
 * the link click and accept use. A double click on the icon calls `start`, and the item itself is
 * written only when OK passes ValidateApplication.
 */
#include "ApplicationDialog.h"

#include "common/Dialogs.h"
#include "common/DesktopEntry.h"
#include "common/StringHelpers.h"
#include "widgets/DialogButtons.h"

#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

QIcon ApplicationIcon(const QString& path)
{
    const QFileInfo info(path);
    // For a launcher file, the Icon key is tried: an absolute path is loaded as a file, anything
    // else is looked up in the theme. Any failure falls through to the steps below.
    if (info.suffix().toLower() == u"desktop"_s) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            const auto keys = ParseDesktopEntry(QString::fromUtf8(file.readAll()));
            // A missing parse result or a missing key gives an empty name, which skips this
            // branch.
            const QString icon = keys ? keys->value(u"Icon"_s) : QString();
            if (!icon.isEmpty()) {
                const QIcon themed = QFileInfo(icon).isAbsolute() ? QIcon(icon) : QIcon::fromTheme(icon);
                if (!themed.isNull())
                    return themed;
            }
        }
    }
    // Tries a theme icon named after the lowercased base name, for example "/usr/bin/Gedit" tries
    // "gedit". An empty base name is skipped.
    const QIcon themed = QIcon::fromTheme(info.completeBaseName().toLower());
    if (!info.completeBaseName().isEmpty() && !themed.isNull())
        return themed;
    // An existing file gets the icon of its file type.
    if (info.exists())
        return QFileIconProvider().icon(info);
    const QIcon generic = QIcon::fromTheme(u"application-x-executable"_s);
    // The last resort is the theme's generic program icon, else the provider's plain file icon.
    return generic.isNull() ? QFileIconProvider().icon(QFileIconProvider::File) : generic;
}

TfmDialogApplication::TfmDialogApplication(TProcessItem& item, bool runKindEnabled,
                                           std::function<void(TProcessItem*)> start,
                                           std::function<void(const QString&, qint32)> open, QWidget* parent)
    : QDialog(parent), m_item(item), m_start(std::move(start)), m_open(std::move(open))
{
    setObjectName(u"fmDialogApplication"_s);
    setWindowTitle(u"Proprietà - "_s + item.Nome());
    auto* layout = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    m_image = new QLabel(this);
    m_image->setObjectName(u"Image"_s);
    // The icon comes from the path at construction and is not redrawn when the path field is
    // edited.
    m_image->setPixmap(ApplicationIcon(item.Path()).pixmap(32, 32));
    m_image->setToolTip(ScreenLines(item.Nome() + u"\rPercorso "_s + item.Path()));
    // Labels have no click signal, so the filter catches the double click on the icon and the
    // click on the link.
    m_image->installEventFilter(this);
    m_link = new QLabel(this);
    m_link->setObjectName(u"lbLink"_s);
    m_link->setCursor(Qt::PointingHandCursor);
    m_link->installEventFilter(this);
    QFont font = m_link->font();
    font.setUnderline(true);
    font.setBold(true);
    m_link->setFont(font);
    m_link->setStyleSheet(u"color: blue"_s);
    head->addWidget(m_image);
    head->addWidget(m_link, 1);
    layout->addLayout(head);

    auto* form = new QFormLayout;
    const auto edit = [this, form](const QString& caption, const QString& name, const QString& text) {
        auto* e = new QLineEdit(text, this);
        e->setObjectName(name);
        e->setMinimumWidth(320);
        form->addRow(caption, e);
        return e;
    };
    m_nome = edit(u"Nome"_s, u"edNome"_s, item.Nome());
    m_path = edit(u"Percorso"_s, u"edPath"_s, item.Path());
    m_directory = edit(u"Directory di lavoro"_s, u"edDirectory"_s, item.WorkingDirectory());
    m_parameters = edit(u"Parametri"_s, u"edParametri"_s, item.CommandLine());
    m_runKind = new QComboBox(this);
    m_runKind->setObjectName(u"cbRunKind"_s);
    m_runKind->addItems({u"a connessione avvenuta"_s, u"manualmente"_s, u"alla partenza di Vestrel"_s});
    // The combo row and the TRunKind value are used interchangeably here and in Values(), so the
    // item order must follow the enum; the same holds for the close combo.
    m_runKind->setCurrentIndex(int(item.RunKind()));
    m_runKind->setEnabled(runKindEnabled);
    form->addRow(u"Avvia"_s, m_runKind);
    m_closeKind = new QComboBox(this);
    m_closeKind->setObjectName(u"cbCloseKind"_s);
    m_closeKind->addItems({u"mai"_s, u"alla disconnessione"_s, u"alla chiusura di Vestrel"_s});
    m_closeKind->setCurrentIndex(int(item.CloseKind()));
    form->addRow(u"Chiudi"_s, m_closeKind);
    m_mode = new QComboBox(this);
    m_mode->setObjectName(u"cbModalita"_s);
    // Each mode's CmdShow is kept as item data, and Values() reads it back from the selected row.
    for (const ShowMode& mode : ShowModes())
        m_mode->addItem(QString::fromUtf16(mode.Text), mode.CmdShow);
    m_mode->setCurrentIndex(ShowModeIndex(item.CmdShow()));
    form->addRow(u"Modalità"_s, m_mode);
    layout->addLayout(form);

    const OkCancelRow buttons = MakeOkCancelRow(this);
    layout->addLayout(buttons.row);
    connect(buttons.ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);

    connect(m_nome, &QLineEdit::textChanged, this, &TfmDialogApplication::refreshLink);
    connect(m_path, &QLineEdit::textChanged, this, &TfmDialogApplication::refreshLink);
    connect(m_mode, &QComboBox::currentIndexChanged, this, &TfmDialogApplication::refreshLink);
    // Called once so that the link shows the initial values before any edit.
    refreshLink();
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfmDialogApplication::refreshLink()
{
    m_link->setText(m_nome->text());
    m_link->setToolTip(ScreenLines(ApplicationLinkHint(m_nome->text(), m_path->text(), m_mode->currentText())));
}

ApplicationValues TfmDialogApplication::Values() const
{
    ApplicationValues v;
    v.Nome = m_nome->text();
    v.Path = m_path->text();
    v.WorkingDirectory = m_directory->text();
    v.CommandLine = m_parameters->text();
    // std::max turns "no selection" (-1) into the first kind.
    v.RunKind = TRunKind(std::max(0, m_runKind->currentIndex()));
    v.CloseKind = TCloseKind(std::max(0, m_closeKind->currentIndex()));
    // With no mode selected, the item's stored show command is kept.
    v.CmdShow = m_mode->currentIndex() < 0 ? m_item.CmdShow() : m_mode->currentData().toInt();
    return v;
}

bool TfmDialogApplication::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_image && event->type() == QEvent::MouseButtonDblClick) {
        if (m_start)
            m_start(&m_item);
        // The event is consumed so the label does not handle it further, even when no callback is
        // set.
        return true;
    }
    if (watched == m_link && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // Opens the edited path with the selected mode, not the stored ones, so they can be tried
        // before OK.
        if (m_open)
            m_open(m_path->text(), Values().CmdShow);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfmDialogApplication::accept()
{
    const ApplicationValues v = Values();
    const QString fault = ValidateApplication(v);
    // On a fault the dialog stays open and nothing is written to the item.
    if (!fault.isEmpty()) {
        ShowWarningBox(fault);
        return;
    }
    StoreApplication(m_item, v);
    QDialog::accept();
}

} // namespace vestrel
