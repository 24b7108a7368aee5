/*
 * Asks for a user name and password for a dial and returns the answer as a TPasswordReply. The
 * dialog starts from the request's caption, name and password. "Save" starts ticked when a
 * password was supplied. accept keeps the dialog open while the user name is blank; otherwise it
 * stores the reply and then closes. AskPasswordModal shows the dialog modally through a static
 * guarded reference and reads the reply from the window after it closes. It returns an empty reply
 * on cancel, or when no window was made by that call.
 */
#include "FormAskPassword.h"

#include "common/Dialogs.h"
#include "widgets/Forms.h"
#include "widgets/DialogButtons.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

TfmAskPassword::TfmAskPassword(const TPasswordRequest& request, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(u"fmAskPassword"_s);
    setWindowTitle(request.Caption);

    auto* text = new QLabel(u"Immettere un nome utente e password con accesso al dominio della rete remota"_s, this);
    text->setWordWrap(true);

    m_user = new QLineEdit(request.UserName, this);
    m_user->setObjectName(u"edUser"_s);
    m_password = new QLineEdit(request.Password, this);
    m_password->setObjectName(u"edPwd"_s);
    m_password->setEchoMode(QLineEdit::Password);
    // Masked with "*", whatever the style's own mask character.
    m_password->setStyleSheet(u"lineedit-password-character: 42"_s);
    m_save = new QCheckBox(u"Salva la password"_s, this);
    m_save->setObjectName(u"ckSavePassword"_s);
    // For example, a request with a saved password starts with "Save" ticked; an empty password
    // starts with it unticked.
    m_save->setChecked(!request.Password.isEmpty());

    auto* userLabel = new QLabel(u"Nome utente:"_s, this);
    userLabel->setBuddy(m_user);
    auto* passwordLabel = new QLabel(u"Password:"_s, this);
    passwordLabel->setBuddy(m_password);
    auto* fields = new QFormLayout;
    fields->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    fields->setHorizontalSpacing(10);
    fields->addRow(userLabel, m_user);
    fields->addRow(passwordLabel, m_password);
    fields->addRow(QString(), m_save);

    const OkCancelRow buttons = MakeOkCancelRow(this);
    m_ok = buttons.ok;
    m_cancel = buttons.cancel;
    // Cancel does not become the default button when it has the focus, so Enter keeps going to the
    // dialog's default.
    m_cancel->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    layout->addWidget(text);
    layout->addLayout(fields);
    layout->addLayout(buttons.row);
    setFixedWidth(340);
    // The height is taken from sizeHint only after all the rows are in the layout; earlier it
    // would be too short.
    setFixedHeight(sizeHint().height());

    connect(m_ok, &QPushButton::clicked, this, &TfmAskPassword::accept);
    connect(m_cancel, &QPushButton::clicked, this, &TfmAskPassword::reject);
    // Trimming makes a user name of only spaces count as missing, so the focus goes to the user
    // field.
    if (!request.UserName.trimmed().isEmpty())
        m_password->setFocus();
    else
        m_user->setFocus();
}

void TfmAskPassword::accept()
{
    // A blank name keeps the dialog open and leaves m_reply untouched.
    if (m_user->text().trimmed().isEmpty()) {
        ShowWarningBox(u"Manca il nome utente!"_s);
        m_user->setFocus();
        return;
    }
    // The texts are stored untrimmed. The first field marks the reply as accepted.
    m_reply = {true, m_user->text(), m_password->text(), m_save->isChecked()};
    QDialog::accept();
}

TPasswordReply AskPasswordModal(const TPasswordRequest& request)
{
    static QPointer<TfmAskPassword> reference;
    // shown is set only when this call's factory creates the window; otherwise it stays null and
    // an empty reply is returned.
    QPointer<TfmAskPassword> shown;
    const int result = ShowForm<TfmAskPassword>(
        reference, false,
        [&] {
            shown = new TfmAskPassword(request);
            return shown.data();
        },
        [&](TfmAskPassword* window) { window->setWindowTitle(request.Caption); });
    // The window waits for its release; its answer is still there.
    if (result != QDialog::Accepted || !shown)
        return {};
    return shown->Reply();
}

} // namespace vestrel
