/*
 * A dialog for writing one message to contacts ticked in a group tree, with a gateway chosen from
 * a list. The chosen gateway sets the maximum length, which onTextChanged enforces as the user
 * types. Send checks the gateway, credentials, text and recipients in turn. It then reuses or
 * creates one message per recipient and either sends each now or queues it. The tree stores
 * contact pointers in its items, and a new contact rebuilds the tree while keeping the current
 * ticks.
 */
#include "ComposeDialog.h"

#include "ContactDialog.h"

#include "common/Dialogs.h"
#include "common/Sounds.h"
#include "widgets/TypingSounds.h"
#include "config/ProfileItem.h"
#include "sms/Internet.h"
#include "sms/SmsStores.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

namespace {

// Item data role holding a contact pointer as an integer; only contact rows carry it.
constexpr int PointerRole = Qt::UserRole + 1;
// The help page for sending without any gateway.
const QString NoGatewayHelp = u"78"_s;

TSmsNumbersItem* contactOf(const QTreeWidgetItem* item)
{
    // A row without the role (a group node) yields nullptr.
    return reinterpret_cast<TSmsNumbersItem*>(item->data(0, PointerRole).value<quintptr>());
}

} // namespace

TfmComponi::TfmComponi(const SmsContext& context, TSmsMsgItem* message, TSmsNumbersItem* contact, const QString& group,
                       QWidget* parent)
    : QDialog(parent), m_ctx(context), m_message(message)
{
    FillDefaultHooks(m_ctx);
    setObjectName(u"fmComponi"_s);
    setWindowTitle(u"Componi il messaggio"_s);
    resize(520, 360);
    TGateWayItems& gateways = m_ctx.Stores->GateWays().GateWays();
    TPhoneBookData& book = m_ctx.Stores->PhoneBook();

    // The combo index is the gateway's position in the list; Send, onGatewayChanged and the
    // message's G all rely on that, so the entries must keep list order.
    m_gateway = new QComboBox(this);
    for (int i = 0; i < gateways.Count(); ++i)
        m_gateway->addItem(gateways[i]->Nome());
    m_text = new QPlainTextEdit(this);
    // Filtered only to play typing sounds; see eventFilter.
    m_text->installEventFilter(this);
    m_tree = new QTreeWidget(this);
    m_tree->setHeaderHidden(true);
    m_caption = new QLabel(this);
    m_status = new QLabel(this);
    m_send = new QPushButton(u"&Invia"_s, this);
    m_queue = new QPushButton(u"&Accoda"_s, this);
    auto* cancel = new QPushButton(u"Annulla"_s, this);
    auto* newContact = new QPushButton(u"Nuovo amichetto..."_s, this);
    m_sound = new QToolButton(this);
    m_sound->setText(u"♪"_s);
    m_sound->setCheckable(true);
    m_sound->setToolTip(u"Abilita\\disabilita i suoni"_s);
    TProfileItem* profile = m_ctx.Profile ? m_ctx.Profile() : nullptr;
    // No profile means the sound button starts unchecked, and toggling it is then not saved.
    m_sound->setChecked(profile && profile->SoundTypeOn());
    connect(m_sound, &QToolButton::toggled, this, [this](bool on) {
        if (TProfileItem* p = m_ctx.Profile ? m_ctx.Profile() : nullptr)
            p->SetSoundTypeOn(on);
    });

    auto* left = new QVBoxLayout;
    auto* gatewayRow = new QHBoxLayout;
    gatewayRow->addWidget(new QLabel(u"GateWay"_s, this));
    gatewayRow->addWidget(m_gateway, 1);
    gatewayRow->addWidget(m_sound);
    left->addLayout(gatewayRow);
    left->addWidget(m_text, 1);
    left->addWidget(m_status);
    auto* right = new QVBoxLayout;
    right->addWidget(m_caption);
    right->addWidget(m_tree, 1);
    right->addWidget(newContact);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 3);
    top->addLayout(right, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_send);
    buttons->addWidget(m_queue);
    buttons->addWidget(cancel);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top, 1);
    all->addLayout(buttons);

    connect(m_gateway, &QComboBox::currentIndexChanged, this, [this] { onGatewayChanged(); });
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] { onTextChanged(); });
    connect(m_tree, &QTreeWidget::itemChanged, this, [this] { onTicksChanged(); });
    connect(m_send, &QPushButton::clicked, this, [this] { Send(true); });
    connect(m_queue, &QPushButton::clicked, this, [this] { Send(false); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The tree is rebuilt with the ticks taken just before, so the new contact appears but is not
    // ticked.
    connect(newContact, &QPushButton::clicked, this, [this, &book] {
        TfmContatto dialog(book, nullptr, QString(), this);
        if (dialog.exec() == QDialog::Accepted) {
            QList<TSmsNumbersItem*> ticked = Recipients();
            buildTree(ticked);
        }
    });

    // Preselection: the contact, the group's contacts, the first contact with the message's number.
    QList<TSmsNumbersItem*> ticked;
    // The same contact may be added more than once; buildTree only tests membership.
    if (contact)
        ticked << contact;
    if (!group.isEmpty())
        ticked << book.ContactsOfGroup(group);
    if (message) {
        for (int i = 0; i < book.SmsNumbers().Count(); ++i)
            if (book.SmsNumbers()[i]->FullNumber() == message->FullNumber()) {
                ticked << book.SmsNumbers()[i];
                break;
            }
    }
    buildTree(ticked);

    // No gateway: the dialog is marked not ready and the help page is opened; the combo gets index
    // -1.
    if (gateways.Count() == 0) {
        m_ready = false;
        m_ctx.OpenHelp(NoGatewayHelp);
    }
    // Gateway choice: the profile's last one, replaced by the message's own; out of range falls
    // back to 0.
    int chosen = profile ? profile->LastGateway() : 0;
    if (message)
        chosen = message->G();
    if (chosen < 0 || chosen >= gateways.Count())
        chosen = 0;
    m_gateway->setCurrentIndex(gateways.Count() > 0 ? chosen : -1);
    // Called directly because setCurrentIndex emits nothing when the index is already the chosen
    // one, e.g. 0 after the first addItem.
    onGatewayChanged();
    // Setting the text runs onTextChanged with the gateway's maximum in place, so an over-long
    // stored text is cut.
    if (message)
        m_text->setPlainText(message->T());
    // Fills the status line even when no text was set.
    onTextChanged();
}

void TfmComponi::buildTree(const QList<TSmsNumbersItem*>& ticked)
{
    TPhoneBookData& book = m_ctx.Stores->PhoneBook();
    // Signals are blocked so setting each check state does not run onTicksChanged; it runs once at
    // the end.
    m_tree->blockSignals(true);
    m_tree->clear();
    // Groups in the saved list's order, then any contact group missing from it in contact order,
    // so a contact with an empty group gets a node with an empty caption.
    QStringList groups = book.Groups().Lines();
    for (int i = 0; i < book.SmsNumbers().Count(); ++i)
        if (!groups.contains(book.SmsNumbers()[i]->B()))
            groups << book.SmsNumbers()[i]->B();
    for (const QString& group : groups) {
        const QList<TSmsNumbersItem*> contacts = book.ContactsOfGroup(group);
        // Groups without contacts get no node.
        if (contacts.isEmpty())
            continue;
        auto* node = new QTreeWidgetItem(m_tree, {group});
        // Auto-tristate: the group node's tick follows its children, and ticking it ticks them
        // all.
        node->setFlags(node->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
        for (TSmsNumbersItem* contact : contacts) {
            auto* child = new QTreeWidgetItem(node, {contact->DisplayName()});
            child->setFlags(child->flags() | Qt::ItemIsUserCheckable);
            child->setData(0, PointerRole, QVariant::fromValue(reinterpret_cast<quintptr>(contact)));
            child->setCheckState(0, ticked.contains(contact) ? Qt::Checked : Qt::Unchecked);
        }
        node->setExpanded(true);
    }
    m_tree->blockSignals(false);
    onTicksChanged();
}

// Only ticked contact rows count, each pointer once, in tree order.
QList<TSmsNumbersItem*> TfmComponi::Recipients() const
{
    QList<TSmsNumbersItem*> result;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* group = m_tree->topLevelItem(i);
        for (int j = 0; j < group->childCount(); ++j)
            if (group->child(j)->checkState(0) == Qt::Checked && !result.contains(contactOf(group->child(j))))
                result << contactOf(group->child(j));
    }
    return result;
}

void TfmComponi::onTicksChanged()
{
    const QList<TSmsNumbersItem*> recipients = Recipients();
    QString hint;
    if (recipients.isEmpty()) {
        hint = u"<nessun destinatario selezionato>"_s;
    } else {
        // Lines are joined with "\r" and turned into "\n" only for the tooltip.
        hint = u"Destinatari del messaggino: "_s + QString::number(recipients.size()) + u"\r"_s;
        QStringList lines;
        for (TSmsNumbersItem* contact : recipients)
            lines << contact->DisplayName() + u" - "_s + contact->C();
        hint += lines.join(u'\r');
    }
    m_tree->setToolTip(QString(hint).replace(u'\r', u'\n'));
    m_caption->setText(u"Destinatari ["_s + QString::number(recipients.size()) + u"]"_s);
}

void TfmComponi::onGatewayChanged()
{
    TGateWayItems& gateways = m_ctx.Stores->GateWays().GateWays();
    const int index = m_gateway->currentIndex();
    // No gateway when the index is -1 or out of range; the maximum then is 0, which disables the
    // text.
    TGateWayItem* gateway = index >= 0 && index < gateways.Count() ? gateways[index] : nullptr;
    m_maxLength = gateway ? gateway->MaxLength() : 0;
    m_gateway->setToolTip(gateway ? QString(u"Per l'invio utilizza "_s + gateway->Nome() + u"\n"_s + gateway->Descrizione()).trimmed()
                                  : QString());
    m_text->setEnabled(m_maxLength > 0);
    // Sending now also needs CheckInternet to pass, while queuing only needs a gateway.
    m_send->setEnabled(gateway && CheckInternet(QString(), m_ctx.Counting && m_ctx.Counting()));
    m_queue->setEnabled(gateway != nullptr);
    onTextChanged();
}

void TfmComponi::onTextChanged()
{
    // A message is never split: the text stops at the gateway's maximum.
    const QString text = m_text->toPlainText();
    // m_cutting stops the textChanged that setPlainText emits from cutting again. With a maximum
    // of 160 and a pasted text of 170, the text becomes 160 characters and the status shows 0. A
    // maximum of 0 cuts nothing.
    if (!m_cutting && text.size() > m_maxLength && m_maxLength > 0) {
        m_cutting = true;
        m_text->setPlainText(text.left(m_maxLength));
        m_text->moveCursor(QTextCursor::End);
        m_cutting = false;
    }
    m_status->setText(u"Caratteri a disposizione "_s + QString::number(m_maxLength - m_text->toPlainText().size()));
}

bool TfmComponi::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_text && event->type() == QEvent::KeyPress) {
        TProfileItem* profile = m_ctx.Profile ? m_ctx.Profile() : nullptr;
        // The second argument is true once the text has reached the maximum; the event still goes
        // on to the editor.
        if (profile && profile->SoundTypeOn())
            PlayTypingSound(*static_cast<QKeyEvent*>(event), m_text->toPlainText().size() >= m_maxLength);
    }
    return QDialog::eventFilter(watched, event);
}

// The checks run in this order and each returns false: no gateway, gateway not configured, no
// credentials (the credential editor is opened), blank text, no recipients.
bool TfmComponi::Send(bool now)
{
    TGateWayItems& gateways = m_ctx.Stores->GateWays().GateWays();
    const int index = m_gateway->currentIndex();
    if (index < 0 || index >= gateways.Count())
        return false;
    TGateWayItem* gateway = gateways[index];
    if (!gateway->IsConfigured()) {
        ShowWarningBox(u"Il GateWay "_s + gateway->Nome() + u" non è configurato!\r\r"_s +
                       u"Controllare che sia stato specificato un comando GET per l'invio!"_s);
        return false;
    }
    if (!gateway->HasCredentials()) {
        m_ctx.EditCredentials(gateway);
        return false;
    }
    const QString text = m_text->toPlainText();
    if (text.trimmed().isEmpty()) {
        ShowWarningBox(u"Se non è troppo disturbo compila il messaggino... magari!"_s);
        return false;
    }
    const QList<TSmsNumbersItem*> recipients = Recipients();
    if (recipients.isEmpty()) {
        ShowWarningBox(u"Se mi dici a chi inviare il messaggino... magari!"_s);
        return false;
    }
    // The gateway is remembered in the profile only once all checks have passed.
    if (TProfileItem* profile = m_ctx.Profile ? m_ctx.Profile() : nullptr)
        profile->SetLastGateway(index);
    PlayEvent(u"MsgToSend"_s);
    TSmsData& sms = m_ctx.Stores->Sms();
    QList<TSmsMsgItem*> messages;
    // A message with the same number and text (case and outer blanks aside) is reused instead of
    // duplicated, and its gateway is set to the current one.
    for (TSmsNumbersItem* contact : recipients) {
        TSmsMsgItem* message = sms.FindOrAddMessage(*contact, text);
        message->SetG(index);
        messages << message;
    }
    // All messages are collected before any is sent; queued ones get ssToSend, which SendQueued
    // picks up.
    for (TSmsMsgItem* message : messages) {
        if (now)
            SendNow(m_ctx, message);
        else
            message->SetK(ssToSend);
    }
    accept();
    return true;
}

} // namespace vestrel
