/*
 * Reads and writes INI text as lists of IniSection, working on bytes with no file access. Each
 * line is decoded on its own, so one file may mix UTF-8 lines and Windows-1252 lines. Writing also
 * chooses the encoding line by line.
 */
#include "IniText.h"

#include "common/StringHelpers.h"
#include "store/Cp1252.h"

#include <QStringDecoder>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

namespace {

QString decodeLine(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    // A single invalid UTF-8 sequence sends the whole line through Windows-1252.
    return utf8.hasError() ? store::FromCp1252(bytes) : text;
}

QByteArray encodeLine(const QString& line)
{
    const QByteArray bytes = store::ToCp1252(line);
    // A line stays in Windows-1252 only when decoding it back gives the same text; otherwise it is
    // written as UTF-8.
    return store::FromCp1252(bytes) == line ? bytes : line.toUtf8();
}

QString oneLine(const QString& text)
{
    QString line = text;
    // CR LF is replaced first, so a pair becomes one space rather than two.
    line.replace(u"\r\n"_s, u" "_s);
    line.replace(u'\r', u' ');
    line.replace(u'\n', u' ');
    return line;
}

} // namespace

QString IniSection::value(const QString& key, const QString& fallback) const
{
    for (const auto& [k, text] : values)
        if (k.compare(key, Qt::CaseInsensitive) == 0)
            return text;
    return fallback;
}

int IniSection::integer(const QString& key, int fallback) const
{
    bool ok = false;
    // A missing key, an empty value or non-numeric text gives the fallback.
    const int number = value(key).toInt(&ok);
    return ok ? number : fallback;
}

QList<IniSection> ParseIni(QByteArrayView bytes)
{
    QList<IniSection> sections;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = start;
        // Lines end at CR or LF; a CR LF pair leaves an empty line between them, which the blank
        // check skips.
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        const QString line = TrimBlanks(decodeLine(bytes.sliced(start, end - start)));
        start = end + 1;
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            // When "]" is missing, the rest of the line is the name, so "[abc" names "abc"; any
            // text after "]" is dropped.
            sections.append({TrimBlanks(line.mid(1, close < 0 ? -1 : close - 1)), {}});
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // Lines without "=" and lines before the first section are dropped.
        if (sections.isEmpty() || equals < 0)
            continue;
        QString value = TrimBlanks(line.mid(equals + 1));
        // Only matching outer quotes are removed: "\"x\"" gives x, "'x\"" stays as it is, and a
        // lone quote stays.
        if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        // Duplicate keys are all kept; value returns the first.
        sections.back().values.append({TrimBlanks(line.left(equals)), value});
    }
    return sections;
}

QByteArray WriteIni(const QList<IniSection>& sections)
{
    QByteArray bytes;
    for (const IniSection& section : sections) {
        // The blank line only separates sections; none goes before the first one.
        if (!bytes.isEmpty())
            bytes += "\r\n";
        bytes += encodeLine(u"["_s + oneLine(section.name) + u"]"_s) + "\r\n";
        for (const auto& [key, value] : section.values)
            bytes += encodeLine(key + u"="_s + oneLine(value)) + "\r\n";
    }
    return bytes;
}

} // namespace vestrel
