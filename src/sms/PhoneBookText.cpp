#include "PhoneBook.h"

#include "common/Dialogs.h"
#include "common/StringHelpers.h"
#include "common/VestrelError.h"
#include "store/Cp1252.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

namespace {

// A number field of a contact file: digits only (the typing check's backspace and Enter are no
// part of a number; a CR inside one would be taken for digits and then split wrongly).
bool digitsOnly(const QString& field)
{
    return !field.isEmpty() && std::all_of(field.cbegin(), field.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Windows-1252, as the files always were, unless a text holds what that code page cannot.
QByteArray encodeLine(const QString& line)
{
    const QByteArray bytes = store::ToCp1252(line);
    return store::FromCp1252(bytes) == line ? bytes : line.toUtf8();
}

// UTF-8 where the line is valid UTF-8, else Windows-1252.
QString decodeLine(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? store::FromCp1252(bytes) : text;
}

} // namespace

bool TPhoneBookData::exportLines(const QString& fileName, bool readable, const QString& successText) const
{
    const int width = MaxNameLength();
    QByteArray bytes;
    for (const TSmsNumbersItem* contact : UniqueContacts()) {
        const QString p = contact->P();
        const QString name = PadRight(contact->N(), width);
        const QString line = readable
            ? QString(u"+"_s + contact->Q() + u" 0"_s + contact->R() + p + u"\t"_s + name + u"\t"_s + contact->C())
            : QString(name + u"\t"_s + contact->Q() + u"\t"_s + contact->R() + u"\t"_s + p);
        bytes += encodeLine(line) + "\r\n";
    }
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        ShowWarningBox(u"Impossibile esportare i contatti: \r\r"_s + file.errorString());
        return false;
    }
    ShowInfoBox(successText + fileName);
    return true;
}

bool TPhoneBookData::ExportText(const QString& fileName) const
{
    return exportLines(fileName, true, u"I contatti sono stati salvati con successo in "_s);
}

bool TPhoneBookData::ExportImportable(const QString& fileName) const
{
    return exportLines(fileName, false, u"I contatti sono stati esportati con successo in "_s);
}

int TPhoneBookData::ImportContacts(const QString& fileName, const QString& group)
{
    QFile file(fileName);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        ShowWarningBox(u"Impossibile importare i contatti: \r\r"_s + file.errorString());
        return 0;
    }
    return ImportContactLines(bytes, group);
}

int TPhoneBookData::ImportContactLines(QByteArrayView bytes, const QString& group)
{
    int added = 0;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        QByteArrayView raw = bytes.sliced(start, end - start);
        start = end + 1;
        if (raw.endsWith('\r'))
            raw.chop(1);
        const QString line = decodeLine(raw) + u"\t"_s;
        // The numbers without the blanks and controls around them (a blank would travel inside the
        // number), checked as they will be stored: a field of controls alone is no number.
        const QString q = TrimBlanks(Token(line, 2, u"\t"_s)), r = TrimBlanks(Token(line, 3, u"\t"_s)),
                      p = TrimBlanks(Token(line, 4, u"\t"_s));
        if (!digitsOnly(q) || !digitsOnly(r) || !digitsOnly(p))
            continue;
        AddContact(q, r, p, TrimBlanks(Token(line, 1, u"\t"_s)), group, {});
        ++added;
    }
    return added;
}

} // namespace vestrel
