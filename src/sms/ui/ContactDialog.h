#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QComboBox;
class QLineEdit;

namespace vestrel {

class TPhoneBookData;
class TSmsNumbersItem;

// The rules of a contact's numbers, in their order. Empty when they hold; otherwise the text
// shown after "I dati non sono corretti!". `askZeroPrefix` is asked when the operator prefix
// begins with 0 and tells whether it is meant (true keeps it).
struct ContactCheck {
    QString error;
    // The field to focus: 0 international prefix, 1 operator prefix, 2 number; -1 none.
    int focus = -1;
};
ContactCheck CheckContactNumbers(const QString& international, const QString& operatorPrefix, const QString& number,
                                 const std::function<bool()>& askZeroPrefix);

// "Proprietà - Contatto SMS": a new contact (nullptr) or the given one, preset to `group`.
class TfmContatto : public QDialog {
public:
    TfmContatto(TPhoneBookData& book, TSmsNumbersItem* contact, const QString& group, QWidget* parent = nullptr);

    // Validates and stores; false leaves the dialog open.
    bool Apply();
    QLineEdit* International() const { return m_q; }
    QLineEdit* OperatorPrefix() const { return m_r; }
    QLineEdit* Number() const { return m_p; }
    QLineEdit* Name() const { return m_n; }
    QComboBox* Group() const { return m_b; }
    QLineEdit* Comment() const { return m_c; }
    TSmsNumbersItem* Contact() const { return m_contact; }

    void accept() override;

private:
    TPhoneBookData& m_book;
    TSmsNumbersItem* m_contact;
    QLineEdit* m_q;
    QLineEdit* m_r;
    QLineEdit* m_p;
    QLineEdit* m_n;
    QComboBox* m_b;
    QLineEdit* m_c;
};

} // namespace vestrel
