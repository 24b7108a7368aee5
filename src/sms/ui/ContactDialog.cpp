/*
 * Checks and stores an SMS contact. CheckContactNumbers trims the three number fields and lists
 * the missing ones, putting the focus on the first of them. If none is missing, it applies the
 * digit, "039" and leading-zero rules, and the last rule that fails gives the error. TfmContatto
 * fills its fields from the contact, or from defaults for a new one, and keeps OK disabled until
 * the user edits something. On accept, Apply runs the check and then modifies the contact or adds
 * it to the book. The dialog closes only when Apply returns true.
 */
#include "ContactDialog.h"

#include "common/Dialogs.h"
#include "sms/PhoneBook.h"
#include "widgets/DialogButtons.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

namespace {
// The index matches both the order of `fields` in CheckContactNumbers and ContactCheck::focus, so
// one table labels the form rows and the missing-field list.
const QString Captions[] = {u"Prefisso internazionale"_s, u"Prefisso operatore"_s, u"Numero"_s};
}

ContactCheck CheckContactNumbers(const QString& international, const QString& operatorPrefix, const QString& number,
                                 const std::function<bool()>& askZeroPrefix)
{
    ContactCheck check;
    // The fields are trimmed first, so a field holding only spaces counts as missing.
    const QString fields[] = {international.trimmed(), operatorPrefix.trimmed(), number.trimmed()};
    QStringList missing;
    for (int i = 0; i < 3; ++i)
        if (fields[i].isEmpty()) {
            missing << u"- "_s + Captions[i];
            // Only the first missing field takes the focus. For example, with the international
            // prefix and the number both empty, the list gets two lines and focus is 0.
            if (check.focus < 0)
                check.focus = i;
        }
    if (!missing.isEmpty()) {
        check.error = u"I seguenti campi sono obbligatori: \r"_s + missing.join(u'\r');
        return check;
    }
    // Of the later rules that fail, the last one speaks.
    static const QRegularExpression digits(u"^[0-9]+$"_s);
    // All three fields are joined and matched at once, so a single non-digit anywhere gives one
    // error that does not say which field holds it.
    if (!digits.match(fields[0] + fields[1] + fields[2]).hasMatch())
        check.error = u"I numeri inseriti non sono numeri!!!"_s;
    if (fields[0].contains(u"039"_s))
        check.error = u"Il prefisso internazionale deve essere inserito senza zero!\r\rEsempio: 39"_s;
    // The callback is only asked when the operator prefix starts with 0, and an empty callback
    // counts as "no". Focus stays -1 for these three rules. Example: "0039", "0338", "12a" with
    // the answer "no" fails all three rules, and the zero-prefix text is the one returned.
    if (fields[1].startsWith(u'0') && !(askZeroPrefix && askZeroPrefix()))
        check.error = u"Il prefisso locale deve essere inserito senza zero!\r\rEsempio: 338"_s;
    return check;
}

TfmContatto::TfmContatto(TPhoneBookData& book, TSmsNumbersItem* contact, const QString& group, QWidget* parent)
    : QDialog(parent), m_book(book), m_contact(contact)
{
    setObjectName(u"fmContatto"_s);
    setWindowTitle(u"Proprietà - Contatto SMS"_s);
    // A new contact starts with "39" as its international prefix. The other fields start empty.
    m_q = new QLineEdit(contact ? contact->Q() : u"39"_s, this);
    m_r = new QLineEdit(contact ? contact->R() : QString(), this);
    m_p = new QLineEdit(contact ? contact->P() : QString(), this);
    m_n = new QLineEdit(contact ? contact->N() : QString(), this);
    m_b = new QComboBox(this);
    m_b->setEditable(true);
    // The combo is editable, so a group that is not in the book's list can still be typed or
    // preset.
    m_b->addItems(book.Groups().Lines());
    m_b->setCurrentText(contact ? contact->B() : group);
    m_c = new QLineEdit(contact ? contact->C() : QString(), this);
    auto* form = new QFormLayout(this);
    form->addRow(Captions[0], m_q);
    form->addRow(Captions[1], m_r);
    form->addRow(Captions[2], m_p);
    form->addRow(u"Nome"_s, m_n);
    form->addRow(u"Gruppo"_s, m_b);
    form->addRow(u"Commento"_s, m_c);
    const OkCancelRow buttons = MakeOkCancelRow(this);
    form->addRow(buttons.row);
    // OK waits for a change.
    QPushButton* ok = buttons.ok;
    // textEdited fires only on user edits, and the combo signal is connected after setCurrentText.
    // Filling the fields in the constructor therefore never enables OK.
    ok->setEnabled(false);
    for (QLineEdit* edit : {m_q, m_r, m_p, m_n, m_c})
        connect(edit, &QLineEdit::textEdited, ok, [ok] { ok->setEnabled(true); });
    connect(m_b, &QComboBox::currentTextChanged, ok, [ok] { ok->setEnabled(true); });
    connect(ok, &QPushButton::clicked, this, &TfmContatto::accept);
    connect(buttons.cancel, &QPushButton::clicked, this, &TfmContatto::reject);
}

bool TfmContatto::Apply()
{
    const ContactCheck check = CheckContactNumbers(m_q->text(), m_r->text(), m_p->text(), [] {
        return AskYesNo(u"Il prefisso locale deve essere inserito senza zero\ra meno che non abbia 2 zeri...\r\r"_s
                        u"Inserisci lo stesso il prefisso perché è del tipo 00x [Sì]\r"_s
                        u"OK ho sbagliato... il prefisso è del tipo 03xy [No]"_s) == DialogAnswer::Yes;
    });
    if (!check.error.isEmpty()) {
        ShowWarningBox(u"I dati non sono corretti!\r\r"_s + check.error);
        // focus is 0 to 2 or -1, so it indexes this array only when it is set.
        QLineEdit* fields[] = {m_q, m_r, m_p};
        if (check.focus >= 0)
            fields[check.focus]->setFocus();
        return false;
    }
    // Only the three numbers are stored trimmed. Name, group and comment are stored as typed.
    const QString q = m_q->text().trimmed(), r = m_r->text().trimmed(), p = m_p->text().trimmed();
    if (m_contact)
        m_book.ModifyContact(m_contact, q, r, p, m_n->text(), m_b->currentText(), m_c->text());
    else
        m_contact = m_book.AddContact(q, r, p, m_n->text(), m_b->currentText(), m_c->text());
    return true;
}

void TfmContatto::accept()
{
    // Cancel goes to reject, which never validates or stores anything.
    if (Apply())
        QDialog::accept();
}

} // namespace vestrel
