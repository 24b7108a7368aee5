#pragma once

#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>

namespace vestrel {

// One [section] of an INI file with its keys in file order.
struct IniSection {
    QString name;
    QList<QPair<QString, QString>> values;

    // The first value of the key (without regard to case), or `fallback`.
    QString value(const QString& key, const QString& fallback = {}) const;
    int integer(const QString& key, int fallback) const;
};

// The sections of an INI text as the system's profile functions read them: "[name]" lines,
// "key=value" lines with both sides trimmed and a value's enclosing quotes removed, ";" comments.
// Lines before the first section are ignored. Each line is UTF-8 where valid, else Windows-1252.
QList<IniSection> ParseIni(QByteArrayView bytes);

// "[name]" and "key=value" lines, CR LF, a blank line between sections; Windows-1252 unless a
// text needs more. Line breaks inside a name or a value become spaces.
QByteArray WriteIni(const QList<IniSection>& sections);

} // namespace vestrel
