/*
 * Builds the gateway editing windows. TCommandEditor highlights placeholders in a command template
 * and offers a menu that inserts them. TfmGateWay shows a three-tab property dialog and moves its
 * data through TGateWayForm: SetForm loads an existing or proposed form, Form reads the widgets
 * back, and Apply validates and saves, appending a new item on the first save. TfmCredenziali
 * hands checking and saving of a login to SaveCredentials. FillDefaultHooks points the empty
 * SmsContext hooks at these dialogs and at the help pages.
 */
#include "GateWayDialog.h"

#include "SmsContext.h"

#include "common/Dialogs.h"
#include "common/Sounds.h"
#include "sms/SmsStores.h"
#include "widgets/Help.h"
#include "widgets/DialogButtons.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QSyntaxHighlighter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

namespace {

// This is the index of the "Autenticazione" tab, the third one added in the constructor. It must
// follow that addTab order.
constexpr int PageAuthentication = 2;

// Placeholders stand out from the rest of a command.
class PlaceholderHighlighter : public QSyntaxHighlighter {
public:
    explicit PlaceholderHighlighter(QTextDocument* document) : QSyntaxHighlighter(document)
    {
        m_format.setForeground(QColor(0x00, 0x00, 0xC0));
        m_format.setBackground(QColor(0xFF, 0xF0, 0xB0));
        m_format.setFontWeight(QFont::Bold);
    }

protected:
    void highlightBlock(const QString& text) override
    {
        // The pattern is static, so it is built from CommandPlaceholders on the first call only.
        // The angle brackets are stripped from each name and put back once around the alternation;
        // for example, placeholders "<a>" and "<b>" give "<(?:a|b)>".
        static const QRegularExpression placeholder(
            u"<(?:"_s + CommandPlaceholders().join(u'|').remove(u'<').remove(u'>') + u")>"_s);
        // Highlighting works one text block (line) at a time. Every match found in the block gets
        // the bold coloured format.
        for (auto it = placeholder.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            setFormat(int(match.capturedStart()), int(match.capturedLength()), m_format);
        }
    }

private:
    QTextCharFormat m_format;
};

void UsePasswordMask(QLineEdit* edit)
{
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(u"lineedit-password-character: 42"_s);
}

QLabel* LinkLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setOpenExternalLinks(true);
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    return label;
}

void SetLink(QLabel* label, const QString& text, const QString& address)
{
    // Both the address and the caption are HTML-escaped, so quotes or angle brackets in them
    // cannot break the anchor markup.
    label->setText(u"<a href=\""_s + address.toHtmlEscaped() + u"\">"_s + text.toHtmlEscaped() + u"</a>"_s);
    label->setToolTip(address);
}

} // namespace

TCommandEditor::TCommandEditor(std::function<QList<PlaceholderInsertion>()> insertions, QWidget* parent)
    : QPlainTextEdit(parent), m_insertions(std::move(insertions))
{
    // The highlighter is parented to the document, so it lives and dies with the editor's text.
    new PlaceholderHighlighter(document());
    setTabChangesFocus(true);
}

QMenu* TCommandEditor::BuildMenu()
{
    auto* menu = new QMenu(this);
    menu->addAction(u"Incolla"_s, this, [this] {
        PlayEvent(u"MsgBack"_s);
        paste();
    });
    menu->addAction(u"Copia"_s, this, [this] {
        PlayEvent(u"MsgBack"_s);
        copy();
    });
    QMenu* add = menu->addMenu(u"&Aggiungi"_s);
    // The insertion list is asked anew every time the menu is built, so it follows the gateway
    // type chosen at that moment. An empty list leaves "&Aggiungi" disabled.
    for (const PlaceholderInsertion& insertion : m_insertions())
        add->addAction(insertion.caption, this, [this, text = insertion.placeholder] { insertPlainText(text); });
    add->setEnabled(!add->isEmpty());
    return menu;
}

void TCommandEditor::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = BuildMenu();
    // A new menu is built on each right click. WA_DeleteOnClose frees it once it closes, so menus
    // do not pile up under the editor.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

TfmGateWay::TfmGateWay(TGateWayData& gateways, TGateWayItem* gateway, QWidget* parent)
    : QDialog(parent), m_gateways(gateways), m_gateway(gateway)
{
    setObjectName(u"fmGateWay"_s);
    setWindowTitle(u"Proprietà - GateWay SMS"_s);
    resize(520, 400);
    m_pages = new QTabWidget(this);

    auto* general = new QWidget(m_pages);
    m_nome = new QLineEdit(general);
    m_sito = new QLineEdit(general);
    m_porta = new QLineEdit(general);
    // The validator keeps typed ports within 1 to 65535. An empty field is still allowed while
    // typing, so an empty port can reach Form.
    m_porta->setValidator(new QIntValidator(1, 65535, m_porta));
    m_tipo = new QComboBox(general);
    m_tipo->addItems({u"<non richiede autenticazione>"_s, u"<richiede autenticazione>"_s, u"<modem del computer>"_s});
    m_note = new QPlainTextEdit(general);
    auto* generalForm = new QFormLayout(general);
    generalForm->addRow(u"Nome"_s, m_nome);
    generalForm->addRow(u"Sito"_s, m_sito);
    generalForm->addRow(u"Porta HTTP"_s, m_porta);
    generalForm->addRow(u"Tipo"_s, m_tipo);
    generalForm->addRow(u"Note"_s, m_note);
    m_pages->addTab(general, u"Generale"_s);

    auto* sending = new QWidget(m_pages);
    m_maxLength = new QSpinBox(sending);
    // The range is 1 to 160. SetForm clamps the stored text into it: "0" or non-numeric text
    // becomes 1, and "200" becomes 160.
    m_maxLength->setRange(1, 160);
    m_referenceURL = new QLineEdit(sending);
    m_successSend = new QLineEdit(sending);
    // The first argument is true for the send command and false for the login command. choice() is
    // read when the menu opens, not when the editor is built.
    m_commandSend = new TCommandEditor([this] { return PlaceholderInsertions(true, choice() == GateWayChoice::Authenticated); },
                                       sending);
    m_commandSend->setToolTip(
        u"Formato: \nURL senza host\n? separatore URL e valori delle variabili del POST\nVariabili del POST separate da &"_s);
    auto* sendingForm = new QFormLayout(sending);
    sendingForm->addRow(u"Numero massimo di caratteri di un sms"_s, m_maxLength);
    sendingForm->addRow(u"URL di provenienza"_s, m_referenceURL);
    sendingForm->addRow(u"Stringa di invio con successo"_s, m_successSend);
    sendingForm->addRow(new QLabel(u"Comando HTML per l'invio sms"_s, sending));
    sendingForm->addRow(m_commandSend);
    m_pages->addTab(sending, u"Invio SMS"_s);

    auto* login = new QWidget(m_pages);
    m_utente = new QLineEdit(login);
    m_password = new QLineEdit(login);
    UsePasswordMask(m_password);
    m_unmask = new QCheckBox(u"Smaschera"_s, login);
    m_successRegistration = new QLineEdit(login);
    m_commandRegistration = new TCommandEditor(
        [this] { return PlaceholderInsertions(false, choice() == GateWayChoice::Authenticated); }, login);
    m_link = LinkLabel(login);
    auto* passwordRow = new QHBoxLayout;
    passwordRow->addWidget(m_password, 1);
    passwordRow->addWidget(m_unmask);
    auto* loginForm = new QFormLayout(login);
    loginForm->addRow(m_link);
    loginForm->addRow(u"Utente"_s, m_utente);
    loginForm->addRow(u"Password"_s, passwordRow);
    loginForm->addRow(u"Stringa di registrazione con successo"_s, m_successRegistration);
    loginForm->addRow(new QLabel(u"Comando HTML per l'autenticazione"_s, login));
    loginForm->addRow(m_commandRegistration);
    m_pages->addTab(login, u"Autenticazione"_s);

    const OkCancelRow buttons = MakeOkCancelRow(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addLayout(buttons.row);

    connect(m_unmask, &QCheckBox::toggled, this,
            [this](bool shown) { m_password->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password); });
    // Every change of type reshows or hides the login tab and enables or disables the web-only
    // fields.
    connect(m_tipo, &QComboBox::currentIndexChanged, this, [this] { onChoiceChanged(); });
    connect(buttons.ok, &QPushButton::clicked, this, &TfmGateWay::accept);
    connect(buttons.cancel, &QPushButton::clicked, this, &TfmGateWay::reject);

    // The call comes after the widgets and connections exist, because SetForm ends in
    // onChoiceChanged, which touches them.
    SetForm(gateway ? TGateWayForm::Of(*gateway) : TGateWayForm::Proposed());
}

GateWayChoice TfmGateWay::choice() const
{
    // qBound turns an index of -1 (no selection) into 0, so the cast always yields one of the
    // three choices.
    return GateWayChoice(qBound(0, m_tipo->currentIndex(), 2));
}

void TfmGateWay::onChoiceChanged()
{
    const GateWayChoice tipo = choice();
    // The login tab is only hidden, not removed. Form still reads its fields whatever the type.
    m_pages->setTabVisible(PageAuthentication, tipo == GateWayChoice::Authenticated);
    // The modem sends through the machine's own line: no site, port or command.
    const bool web = tipo != GateWayChoice::Modem;
    for (QWidget* w : std::initializer_list<QWidget*>{m_sito, m_porta, m_referenceURL, m_successSend, m_commandSend})
        w->setEnabled(web);
}

TGateWayForm TfmGateWay::Form() const
{
    TGateWayForm form;
    form.Nome = m_nome->text();
    form.Sito = m_sito->text();
    form.Porta = m_porta->text();
    form.Tipo = choice();
    form.Note = m_note->toPlainText();
    form.MaxLength = QString::number(m_maxLength->value());
    form.ReferenceURL = m_referenceURL->text();
    form.SuccessSend = m_successSend->text();
    form.CommandSend = m_commandSend->toPlainText();
    form.Utente = m_utente->text();
    form.Password = m_password->text();
    form.SuccessRegistration = m_successRegistration->text();
    form.CommandRegistration = m_commandRegistration->toPlainText();
    // The registration URL has no widget. It is carried unchanged from the loaded form to the one
    // returned.
    form.RegistrationURL = m_registrationURL;
    return form;
}

void TfmGateWay::SetForm(const TGateWayForm& form)
{
    m_nome->setText(form.Nome);
    m_sito->setText(form.Sito);
    m_porta->setText(form.Porta);
    m_tipo->setCurrentIndex(int(form.Tipo));
    m_note->setPlainText(form.Note);
    m_maxLength->setValue(qBound(1, form.MaxLength.toInt(), 160));
    m_referenceURL->setText(form.ReferenceURL);
    m_successSend->setText(form.SuccessSend);
    m_commandSend->setPlainText(form.CommandSend);
    m_utente->setText(form.Utente);
    m_password->setText(form.Password);
    m_successRegistration->setText(form.SuccessRegistration);
    m_commandRegistration->setPlainText(form.CommandRegistration);
    m_registrationURL = form.RegistrationURL;
    // The account link shows only when the form has link text. When shown, it points to the form's
    // registration URL.
    m_link->setVisible(!form.AccountLink().isEmpty());
    if (!form.AccountLink().isEmpty())
        SetLink(m_link, form.AccountLink(), form.RegistrationURL);
    onChoiceChanged();
}

bool TfmGateWay::Apply()
{
    const TGateWayForm form = Form();
    const QString error = form.ValidationError();
    if (!error.isEmpty()) {
        ShowWarningBox(error);
        return false;
    }
    // The new item is appended only after validation passes, so an invalid or cancelled dialog
    // adds nothing. Keeping it in m_gateway makes a later Apply update the same item.
    if (!m_gateway)
        m_gateway = m_gateways.GateWays().Add();
    form.SaveTo(*m_gateway);
    return true;
}

void TfmGateWay::accept()
{
    if (Apply())
        QDialog::accept();
}

bool EditGateWay(TGateWayData& gateways, TGateWayItem* gateway, QWidget* parent)
{
    TfmGateWay dialog(gateways, gateway, parent);
    // The dialog runs modally on the stack and is destroyed when this returns.
    return dialog.exec() == QDialog::Accepted;
}

TfmCredenziali::TfmCredenziali(TGateWayItem& gateway, QWidget* parent) : QDialog(parent), m_gateway(gateway)
{
    setObjectName(u"fmCredenziali"_s);
    setWindowTitle(gateway.Nome());
    setMinimumWidth(400);
    // The saved login, if any, fills the fields.
    gateway.HasCredentials();
    m_link = LinkLabel(this);
    SetLink(m_link, CredentialsLinkText(gateway), gateway.RegistrationURL());
    m_user = new QLineEdit(gateway.UserName(), this);
    m_password = new QLineEdit(gateway.UserPassword(), this);
    UsePasswordMask(m_password);
    auto* unmask = new QCheckBox(u"Smaschera la password"_s, this);
    const OkCancelRow buttons = MakeOkCancelRow(this);
    auto* form = new QFormLayout(this);
    form->addRow(m_link);
    form->addRow(u"Nome utente:"_s, m_user);
    form->addRow(u"Password:"_s, m_password);
    form->addRow(QString(), unmask);
    form->addRow(buttons.row);
    connect(unmask, &QCheckBox::toggled, this,
            [this](bool shown) { m_password->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password); });
    connect(buttons.ok, &QPushButton::clicked, this, &TfmCredenziali::accept);
    connect(buttons.cancel, &QPushButton::clicked, this, &TfmCredenziali::reject);
}

bool TfmCredenziali::Apply()
{
    // An empty string means the login was saved; any other text is the message shown to the user.
    const QString error = SaveCredentials(m_gateway, m_user->text(), m_password->text());
    if (!error.isEmpty()) {
        ShowWarningBox(error);
        return false;
    }
    return true;
}

void TfmCredenziali::accept()
{
    if (Apply())
        QDialog::accept();
}

bool EditCredentials(TGateWayItem& gateway, QWidget* parent)
{
    TfmCredenziali dialog(gateway, parent);
    return dialog.exec() == QDialog::Accepted;
}

void FillDefaultHooks(SmsContext& context)
{
    // Only empty hooks are filled, so hooks a caller has already set are kept.
    if (!context.OpenHelp)
        context.OpenHelp = [](const QString& topic) { OpenHelp(topic); };
    if (!context.EditGateway)
        context.EditGateway = [stores = context.Stores](TGateWayItem* gateway) {
            EditGateWay(stores->GateWays(), gateway, QApplication::activeWindow());
        };
    if (!context.EditCredentials)
        context.EditCredentials = [](TGateWayItem* gateway) { EditCredentials(*gateway, QApplication::activeWindow()); };
}

} // namespace vestrel
