/*
 * Holds the calendar store's data: a 31-by-12 holiday table, one day item per day of a leap year
 * built from the saint lines, and the laws read from text records. A new object fills the table,
 * laws and saint lines from built-in resource files, but leaves Giorni empty. DoLoaded, run after
 * a load, builds Giorni from the saint lines. When a bound store has neither days nor saints, it
 * instead sets the file aside and starts over from the built-in content. Every date maps to its
 * position in 1996, so each year shares the same items.
 */
#include "Agenda.h"

#include "common/DateFormat.h"
#include "common/Dates.h"
#include "common/VestrelError.h"
#include "store/Cp1252.h"

#include <QFile>
#include <QRandomGenerator>
#include <QStringDecoder>

namespace vestrel {

using namespace store;
using namespace Qt::Literals::StringLiterals;

namespace {

// A record ends only at a line of exactly 46 asterisks; any other line belongs to the corollaries.
const QString LawSeparator = QString(46, u'*');

// Lines as a text file holds them: CR LF, LF or CR end a line, and a final line break adds no
// empty line.
QStringList splitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        // CR LF counts as a single break: "a" CR LF "b" LF gives "a", "b", while "a" LF LF "b"
        // gives "a", "", "b".
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

// UTF-8 when the bytes are valid UTF-8 (the built-in files are), otherwise Windows-1252.
QString decodeText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    // Any invalid UTF-8 makes the whole buffer be decoded again as Windows-1252; the two are never
    // mixed.
    if (utf8.hasError())
        text = FromCp1252(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

QStringList readLines(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw VestrelError(withDetail(u"Impossibile aprire il file: "_s + fileName, file.errorString()));
    return splitLines(decodeText(file.readAll()));
}

[[noreturn]] void listIndexError(qsizetype index)
{
    throw VestrelError(u"Indice di lista fuori dai limiti (%1)"_s.arg(index));
}

} // namespace

TAgenda::TAgenda(QObject* owner) : TPersistentComponent(owner)
{
    // Giorni stays empty here; DoLoaded builds it from whatever saint lines the load leaves.
    restoreBuiltIn();
    // The built-in content is the constructor default, not a change.
    SetModified(false);
}

TAgenda::~TAgenda()
{
    SaveOnDestroy();
}

const ClassInfo& TAgenda::staticClassInfo()
{
    using T = TAgenda;
    static const ClassInfo info =
        ClassBuilder<T>("TAgenda", &TPersistentComponent::staticClassInfo())
            .collection("Murphy", &T::Murphy)
            .collection("Giorni", qNonConstOverload<>(&T::Giorni))
            .nested("SanctiDays", &T::SanctiDays)
            .string("LoadingFile", &T::LoadingFile, &T::SetLoadingFile)
            .binary("Data", &T::HasData, &T::Data, &T::SetData)
            .build();
    return info;
}

bool TAgenda::DefaultFesta(int day, int month)
{
    struct Holiday { int day, month; };
    static constexpr Holiday holidays[] = {{1, 1},  {6, 1},  {25, 4},  {1, 5},  {15, 8},
                                            {1, 11}, {8, 12}, {25, 12}, {26, 12}};
    for (const Holiday& h : holidays)
        if (h.day == day && h.month == month)
            return true;
    return false;
}

bool TAgenda::HolidayFlag(int day, int month) const
{
    // Out-of-range positions read as no holiday. Impossible dates such as 31 February have cells,
    // but no real date reaches them.
    if (day < 1 || day > 31 || month < 1 || month > 12)
        return false;
    return m_holidays[day - 1][month - 1];
}

void TAgenda::SetHolidayFlag(int day, int month, bool festa)
{
    if (day < 1 || day > 31 || month < 1 || month > 12)
        return;
    assign(m_holidays[day - 1][month - 1], festa);
}

bool TAgenda::IsFesta(TDateTime date) const
{
    const DateParts d = DecodeDate(date);
    return HolidayFlag(d.day, d.month) || IsEasterMonday(date);
}

int TAgenda::DayIndex(TDateTime date)
{
    const DateParts d = DecodeDate(date);
    // Every year maps onto the leap year 1996: 1 March gives 31 + 29 = 60 in any year, so index 59
    // is reached only by 29 February.
    return int(EncodeDate(1996, d.month, d.day) - EncodeDate(1996, 1, 1));
}

QString TAgenda::SantoDelGiorno(TDateTime date) const
{
    const int index = DayIndex(date);
    // The index is never negative; it exceeds Giorni only while fewer than 366 items exist.
    if (index >= m_giorni.Count())
        throw VestrelError(u"Il giorno "_s + DateToStr(date) + u" non ha un santo!"_s);
    return m_giorni[index]->Santi();
}

TAgenda::DayText TAgenda::DayDescription(TDateTime date, bool withEaster) const
{
    const int index = DayIndex(date);
    if (index >= m_giorni.Count())
        listIndexError(index);
    DayText result;
    result.item = m_giorni[index];
    result.text = FormatDateTime(u"d mmmm yyyy"_s, date) + u'\r' + result.item->Santi();
    if (withEaster) {
        if (IsEasterSunday(date))
            result.text.prepend(u"Pasqua "_s);
        else if (IsEasterMonday(date))
            result.text.prepend(u"Lunedì dell'Angelo "_s);
    }
    return result;
}

QStringList TAgenda::DayTextProblems(const QString& santi)
{
    const QString label = u"Oggi si festeggia"_s;
    // The first rule found wins: blank text returns the two-line required-field list, and length
    // (in UTF-16 units) is checked only on non-blank text. An empty list means the text is
    // accepted.
    if (santi.trimmed().isEmpty())
        return {u"I seguenti campi sono obbligatori: "_s, u"- "_s + label};
    if (santi.size() > 64)
        return {u"Il campo "_s + label + u" non può superare i 64 caratteri!"_s};
    return {};
}

void TAgenda::SetDay(TDateTime date, const QString& santi, bool festa)
{
    const int index = DayIndex(date);
    if (index >= m_giorni.Count())
        listIndexError(index);
    TDayItem* item = m_giorni[index];
    item->SetSanti(santi);
    item->SetIsFesta(festa);
}

std::vector<int> TAgenda::FindSanti(const QString& text) const
{
    std::vector<int> found;
    // Both sides are lowercased, so case is ignored; the positions are the same indexes DayIndex
    // gives.
    const QString wanted = text.trimmed().toLower();
    if (wanted.isEmpty())
        return found;
    for (int i = 0; i < m_giorni.Count(); ++i)
        if (m_giorni[i]->Santi().toLower().contains(wanted))
            found.push_back(i);
    return found;
}

void TAgenda::BuildGiorni()
{
    const QStringList& saints = m_sanctiDays.Lines();
    // Checked before clearing, so a short list leaves the current days as they are.
    if (saints.size() < 366)
        listIndexError(saints.size());
    m_giorni.Clear();
    m_giorni.Reserve(366);
    const TDateTime first = EncodeDate(1996, 1, 1);
    // Days come from walking 1996 from 1 January, so item i has the day and month whose DayIndex
    // is i. Saint lines past the 366th are ignored.
    for (int i = 0; i < 366; ++i) {
        const DateParts d = DecodeDate(first + i);
        TDayItem* item = m_giorni.Add();
        item->SetGiorno(quint8(d.day));
        item->SetMese(quint8(d.month));
        item->SetSanti(saints[i]);
        item->SetIsFesta(DefaultFesta(d.day, d.month));
    }
}

QString TAgenda::RandomMurphy()
{
    const int count = m_murphy.Count();
    if (count == 0)
        listIndexError(0);
    QRandomGenerator* random = QRandomGenerator::global();
    int pos = int(random->bounded(count));
    // Redraws while the law is already marked and fewer draws than laws have been made. With three
    // laws, the first three draws are distinct; from the fourth, any law can come again. Positions
    // from MaxShownLaws on are never marked, so they are never redrawn.
    while (pos < MaxShownLaws && m_shown[std::size_t(pos)] && m_shownCount < count)
        pos = int(random->bounded(count));
    ++m_shownCount;
    if (pos < MaxShownLaws)
        m_shown[std::size_t(pos)] = true;
    return m_murphy[pos]->Text();
}

void TAgenda::fillMurphy(const QStringList& lines)
{
    m_murphy.Clear();
    qsizetype i = 0;
    // A record needs four lines from i. For [C, T, L, c1, separator], one law with corollary c1 is
    // made and i jumps to 5; a tail of three lines or fewer is dropped.
    while (i < lines.size() - 3) {
        TMurphyItem* law = m_murphy.Add();
        law->SetCapitolo(lines[i]);
        law->SetTitolo(lines[i + 1]);
        law->SetLegge(lines[i + 2]);
        qsizetype end = i + 3;
        while (end < lines.size() && lines[end] != LawSeparator)
            ++end;
        // Corollaries are the lines between the law and the separator, or up to the end when no
        // separator follows.
        law->Corollari().SetLines(lines.mid(i + 3, end - (i + 3)));
        i = end + 1;
    }
}

void TAgenda::ImportMurphy(const QString& fileName)
{
    // readLines runs before fillMurphy clears anything, so an unreadable file leaves the current
    // laws in place. The explicit SetModified makes the import get saved.
    fillMurphy(readLines(fileName));
    SetModified(true);
}

void TAgenda::DoLoaded()
{
    if (m_giorni.Count() == 0 && m_sanctiDays.Lines().size() < 366 && !FileName().isEmpty()) {
        // Neither days nor saints to make them from: the file is of no use, and the calendar
        // starts again from the built-in one rather than failing every start.
        SetAsideUnusableFile(u"Indice di lista fuori dai limiti (%1)"_s.arg(m_sanctiDays.Lines().size()));
        // SetAsideUnusableFile raises in a command, so these steps run only in the program, after
        // the file has been moved aside.
        restoreBuiltIn();
        BuildGiorni();
        Save();
    } else if (m_giorni.Count() == 0) {
        BuildGiorni();
    }
    TPersistentComponent::DoLoaded();
}

void TAgenda::restoreBuiltIn()
{
    for (int month = 1; month <= 12; ++month)
        for (int day = 1; day <= 31; ++day)
            m_holidays[day - 1][month - 1] = DefaultFesta(day, month);
    fillMurphy(readLines(u":/tariff/laws.txt"_s));
    m_sanctiDays.SetLines(readLines(u":/tariff/saints.txt"_s));
}

} // namespace vestrel
