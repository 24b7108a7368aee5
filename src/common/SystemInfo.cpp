/*
 * Builds the operating-system description line and reads the version of program files.
 * OSDescription takes the kernel release and name from uname and the pretty name from os-release;
 * OSDescriptionOf turns the first three dotted release parts into numbers. FileVersion answers for
 * this executable with ProgramVersion and for other files by scanning their bytes for the version
 * marker.
 */
#include "SystemInfo.h"

#include "ProcessValues.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cctype>

#include <sys/utsname.h>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

namespace {

// The leading digits of a release component ("45-generic" gives 45); 0 when there are none.
qint64 leadingNumber(const QString& part)
{
    // Counts only ASCII digits, and at most 18 of them, so toLongLong cannot overflow. For
    // example, "15-rc3" gives 15.
    qsizetype digits = 0;
    while (digits < part.size() && digits < 18 && part.at(digits).isDigit() &&
           part.at(digits).unicode() < 128)
        ++digits;
    return digits == 0 ? 0 : part.left(digits).toLongLong();
}

QString readOsRelease()
{
    // The first file that opens wins. When neither opens, the text is empty and OSDescription
    // falls back to the kernel's name.
    for (const QString& path : {u"/etc/os-release"_s, u"/usr/lib/os-release"_s}) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            return QString::fromUtf8(file.readAll());
    }
    return {};
}

} // namespace

QString OSName()
{
    return u"Linux"_s;
}

QString OSDescription()
{
    utsname names{};
    QString release;
    QString sysname = OSName();
    // If uname fails, the release stays empty, so every number is 0, and the name stays OSName().
    if (uname(&names) == 0) {
        release = QString::fromLocal8Bit(names.release);
        sysname = QString::fromLocal8Bit(names.sysname);
    }
    QString platform = PrettyNameOf(readOsRelease());
    if (platform.isEmpty())
        platform = sysname;
    return OSDescriptionOf(release, platform);
}

QString OSDescriptionOf(const QString& kernelRelease, const QString& platform)
{
    const QStringList parts = kernelRelease.split(u'.');
    // Missing parts count as 0: "6.1" gives 6, 1 and 0.
    auto component = [&](int i) { return i < parts.size() ? leadingNumber(parts.at(i)) : 0; };
    return OSName() + u" -> "_s + u"MajorVersion: "_s + QString::number(component(0)) +
           u" MinorVersion: "_s + QString::number(component(1)) + u" BuildNumber: "_s +
           QString::number(component(2)) + u" PlatformId: "_s + platform;
}

QString PrettyNameOf(const QString& osRelease)
{
    for (const QString& raw : osRelease.split(u'\n')) {
        const QString line = raw.trimmed();
        if (!line.startsWith(u"PRETTY_NAME="_s))
            continue;
        QString value = line.mid(12);
        // Matching quotes of either kind are stripped. Each backslash is then dropped and the
        // character after it kept; a lone trailing backslash stays.
        if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
            value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        QString out;
        for (qsizetype i = 0; i < value.size(); ++i) {
            if (value.at(i) == u'\\' && i + 1 < value.size())
                ++i;
            out += value.at(i);
        }
        return out.trimmed();
    }
    return {};
}

QString FileVersion(const QString& file)
{
    const QString self = QFileInfo(ExecutablePath()).canonicalFilePath();
    const QString other = QFileInfo(file).canonicalFilePath();
    if (!other.isEmpty() && other == self)
        return ProgramVersion();
    QFile in(other);
    if (other.isEmpty() || !in.open(QIODevice::ReadOnly))
        return u"???"_s;
    const QByteArray bytes = in.readAll();
    // Built from two pieces, so that this search text is not itself a marker in the binary.
    const QByteArray prefix = QByteArray("@(#)Vestrel") + QByteArray(" version ");
    for (qsizetype at = bytes.indexOf(prefix); at >= 0; at = bytes.indexOf(prefix, at + 1)) {
        const qsizetype start = at + prefix.size();
        qsizetype end = start;
        // A match counts only when 1 to 32 digits and dots follow it and a NUL byte ends them;
        // otherwise the search continues from the next byte.
        while (end < bytes.size() && end - start < 32 &&
               (std::isdigit(static_cast<unsigned char>(bytes[end])) || bytes[end] == '.'))
            ++end;
        if (end > start && end < bytes.size() && bytes[end] == '\0')
            return QString::fromLatin1(bytes.mid(start, end - start));
    }
    return u"???"_s;
}

QString LeggiVersione()
{
    return ProgramVersion();
}

} // namespace vestrel
