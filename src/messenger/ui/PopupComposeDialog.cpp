/*
 * Builds the compose dialog, which lists users, groups and "*" as recipients, and hands its
 * contents to the rules. SendNow makes an immediate message; Schedule opens TfmPopupSchedule and
 * ScheduleWith makes a scheduled one. When editing, the result replaces the message through
 * ModifyMessage; otherwise StorePopup queues it. Errors from the rules show a box and keep the
 * dialog open, and accept closes it only on success. The sound button and the typing sounds follow
 * the profile supplied by SetProfile.
 */
#include "PopupComposeDialog.h"

#include "PopupDialogs.h"

#include "common/Clock.h"
#include "common/Dialogs.h"
#include "common/VestrelError.h"
#include "messenger/Messenger.h"
#include "messenger/MessengerRules.h"
#include "config/ProfileItem.h"
#include "skins/SkinConvert.h"
#include "widgets/TypingSounds.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

namespace {
// Each recipient item stores in this role whether it names a group.
constexpr int GroupRole = Qt::UserRole;
}

TfmPopupCompose::TfmPopupCompose(TMessenger& messenger, TMsgItem* editing, QWidget* parent)
    : QDialog(parent), m_messenger(messenger), m_editing(editing)
{
    setObjectName(u"fmPopupCompose"_s);
    setWindowTitle(editing ? u"Modifica il messaggio"_s : u"Nuovo messaggio"_s);
    m_dest = new QComboBox(this);
    m_dest->setEditable(true);
    const QIcon userIcon = style()->standardIcon(QStyle::SP_FileIcon);
    const QIcon groupIcon = style()->standardIcon(QStyle::SP_DirIcon);
    for (int i = 0; i < messenger.Users().Count(); ++i)
        m_dest->addItem(userIcon, messenger.Users()[i]->N(), false);
    for (int i = 0; i < messenger.Groups().Count(); ++i)
        m_dest->addItem(groupIcon, messenger.Groups()[i]->N(), true);
    m_dest->addItem(groupIcon, u"*"_s, true);
    m_dest->setItemData(m_dest->count() - 1, u"Tutti gli amichetti"_s, Qt::ToolTipRole);
    // Starts with no recipient, so sending before one is chosen fails the compose check.
    m_dest->setCurrentIndex(-1);
    m_text = new QPlainTextEdit(this);
    m_text->setFont(ToQFont(messenger.TextFont()));
    m_text->installEventFilter(this);
    m_sound = new QToolButton(this);
    m_sound->setText(u"♪"_s);
    m_sound->setCheckable(true);
    m_sound->setToolTip(u"Abilita\\disabilita i suoni"_s);
    // Stays disabled until SetProfile supplies a profile.
    m_sound->setEnabled(false);
    connect(m_sound, &QToolButton::toggled, this, [this](bool on) {
        if (TProfileItem* p = profile())
            p->SetSoundTypeOn(on);
    });
    if (editing) {
        m_dest->setCurrentText(editing->Dest());
        m_text->setPlainText(editing->Msg());
    }

    m_sendNow = new QPushButton(u"&Invia"_s, this);
    m_sendNow->setToolTip(u"Invia il messaggio immediatamente"_s);
    m_sendNow->setEnabled(!(editing && editing->Stato() == msTemplate));
    auto* schedule = new QPushButton(u"&Programma..."_s, this);
    schedule->setToolTip(u"Programma l'invio del messaggio"_s);
    auto* cancel = new QPushButton(u"&Annulla"_s, this);
    connect(m_sendNow, &QPushButton::clicked, this, [this] { SendNow(); });
    connect(schedule, &QPushButton::clicked, this, [this] { Schedule(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* destRow = new QHBoxLayout;
    destRow->addWidget(m_dest, 1);
    destRow->addWidget(m_sound);
    auto* form = new QFormLayout;
    form->addRow(u"Destinatario"_s, destRow);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_sendNow);
    buttons->addWidget(schedule);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_text);
    layout->addLayout(buttons);
    resize(420, 300);
}

void TfmPopupCompose::SetProfile(std::function<TProfileItem*()> profileOf)
{
    m_profile = std::move(profileOf);
    const TProfileItem* p = profile();
    m_sound->setEnabled(p != nullptr);
    m_sound->setChecked(p && p->SoundTypeOn());
}

bool TfmPopupCompose::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_text && event->type() == QEvent::KeyPress) {
        const TProfileItem* p = profile();
        if (p && p->SoundTypeOn())
            PlayTypingSound(*static_cast<QKeyEvent*>(event), false);
    }
    // The event always reaches the base class, so keys get to the editor whether or not a sound
    // plays.
    return QDialog::eventFilter(watched, event);
}

bool TfmPopupCompose::toGroup() const
{
    // Qt::MatchFixedString ignores case, so typing "amici" picks the group "Amici". Users are
    // listed first, so a name shared by a user and a group counts as the user, and text matching
    // no item counts as a user too.
    const int index = m_dest->findText(m_dest->currentText(), Qt::MatchFixedString);
    return index >= 0 && m_dest->itemData(index, GroupRole).toBool();
}

void TfmPopupCompose::SendNow()
{
    try {
        const TMsgData message = ImmediatePopup(m_dest->currentText(), m_text->toPlainText(), toGroup(), Now());
        if (m_editing)
            m_messenger.ModifyMessage(m_editing, message);
        else
            StorePopup(m_messenger, message);
    } catch (const VestrelError& e) {
        // Returns before accept, so the dialog stays open for the input to be corrected.
        ShowErrorBox(e.message());
        return;
    }
    accept();
}

void TfmPopupCompose::Schedule()
{
    TfmPopupSchedule schedule(this);
    // A sent message's old moment is not offered, and the pickers keep their default of one minute
    // from now.
    if (m_editing && m_editing->Stato() != msSent)
        schedule.SetMoment(m_editing->DataInvio(), m_editing->Stato() == msTemplate);
    if (schedule.exec() == QDialog::Accepted)
        ScheduleWith(schedule);
}

void TfmPopupCompose::ScheduleWith(TfmPopupSchedule& schedule)
{
    try {
        const TMsgData message = ScheduledPopup(m_dest->currentText(), m_text->toPlainText(), toGroup(),
                                             schedule.Moment(), schedule.EveryDay(), Now());
        if (m_editing) {
            m_messenger.ModifyMessage(m_editing, message);
            // ModifyMessage bypasses StorePopup, so a template needs CheckTemplates called here as
            // well.
            if (message.Stato == msTemplate)
                m_messenger.CheckTemplates();
        } else {
            StorePopup(m_messenger, message);
        }
    } catch (const VestrelError& e) {
        ShowErrorBox(e.message());
        return;
    }
    accept();
}

} // namespace vestrel
