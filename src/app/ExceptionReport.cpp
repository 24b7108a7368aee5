/*
 * Reports exceptions to the user and to a file. ReportException may prefix a low-resources warning
 * and counts every call. Only the first call writes Exception.txt, and only when a data share is
 * present; every call shows a notice naming the sender. ReportText builds the file's lines from
 * the status, the monitored TAPI device, the start and exception times and the OS.
 */
#include "ExceptionReport.h"

#include "common/Clock.h"
#include "common/DateFormat.h"
#include "common/Dialogs.h"
#include "common/Notices.h"
#include "common/ProcessValues.h"
#include "common/SystemInfo.h"
#include "common/Timer.h"
#include "monitor/DataShare.h"
#include "monitor/Status.h"
#include "monitor/SysResource9x.h"
#include "monitor/TapiControl.h"

#include <QMetaObject>
#include <QObject>
#include <QSaveFile>

#include <cstdio>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

namespace {

// The program's classes are named after their designed names, with the namespace dropped.
QString className(const QObject* object)
{
    // Timer is matched before the meta-object name, so it always reads TTimer. For other classes
    // the name is cut after the last "::": "vestrel::TStatus" gives "TStatus".
    if (qobject_cast<const Timer*>(object))
        return u"TTimer"_s;
    QString name = QString::fromLatin1(object->metaObject()->className());
    const qsizetype colon = name.lastIndexOf(u"::"_s);
    return colon >= 0 ? name.mid(colon + 2) : name;
}

} // namespace

QString SupportAddress()
{
    return u"segnalazioni@vestrel.example.org"_s;
}

ExceptionReporter::ExceptionReporter(const TDataShare* data, const TSettings* settings)
    : m_data(data), m_settings(settings)
{
}

QString ExceptionReporter::Describe(const QObject* sender)
{
    if (!sender)
        return {};
    const QString cls = className(sender);
    // A null sender gives an empty description. A named object gives, for example, "tmrClock -
    // TTimer"; an unnamed one gives the class name alone.
    return sender->objectName().isEmpty() ? cls : sender->objectName() + u" - "_s + cls;
}

void ExceptionReporter::ReportException(const QObject* sender, const QString& text)
{
    const QString description = Describe(sender);
    QString message = text;
    // When the data share reports too few resources, the message gains a prefix naming the OS and
    // an extra information balloon is shown. Without a data share no check is made.
    if (m_data && !m_data->Resources().EnoughResources(3)) {
        message = u"Risorse di "_s + OSName() +
                  u" in esaurimento: Vestrel non riesce a funzionare correttamente - "_s + message;
        ShowNotice(Balloon::Information,
                   u"Vestrel non ha risorse sufficienti per funzionare correttamente!\r"_s +
                       u"Chiudere qualche applicazione altrimenti anche "_s + OSName() +
                       u" potrebbe bloccarsi!"_s);
    }
    // Only the first report is written, so later errors never overwrite it. Without a data share
    // nothing is written, though the count still grows.
    ++m_count;
    if (m_count == 1 && m_data)
        writeReport(description, message);
    ShowNotice(Balloon::Notice, u"Attenzione: si è verificata l'eccezione \r«"_s + message + u"» nell'oggetto "_s +
                                    description + u"\rinviare le informazioni contenute in "_s + DataDirectory() +
                                    u"Exception.txt a "_s + SupportAddress());
}

QString ExceptionReporter::ReportText(const QString& senderDescription, const QString& message) const
{
    QStringList lines;
    lines << u"Vestrel: "_s + ProgramVersion() + u" debug info:"_s;
    if (m_data && m_data->Resources().Active())
        lines << u"Risorse: "_s + m_data->Resources().ResourcesText();
    if (m_data) {
        lines << u"Stato: "_s + m_data->Status().ConnectionStateText();
        const auto device = m_data->Tapi().MonitoredDevice();
        lines << (device ? u"Monitoraggio TAPI: "_s + device->Name : u"Monitoraggio TAPI: [disabilitato]"_s);
    }
    // The line keeps the report's layout; no Linux library has that version, so it reads "???".
    lines << u"Wininet.dll: "_s + FileVersion(u"Wininet.dll"_s);
    // With no data share the start time is 0, and that zero date is what gets formatted.
    const TDateTime start = m_data ? m_data->Status().ProgramStart() : 0;
    lines << u"Orario avvio     "_s + FormatDateTime(u"h.nn.ss"_s, start);
    lines << u"Orario eccezione "_s + FormatDateTime(u"h.nn.ss"_s, Now());
    lines << u"Oggetto          "_s + senderDescription;
    lines << u"«"_s + message + u"»"_s;
    lines << u"SO: "_s + OSDescription();
    lines << QString();
    lines << u"Si verifica quando..."_s;
    // Lines are joined with CR LF, and a final CR LF ends the text.
    return lines.join(u"\r\n"_s) + u"\r\n"_s;
}

void ExceptionReporter::writeReport(const QString& senderDescription, const QString& message) const
{
    // QSaveFile replaces Exception.txt only on commit, so a failed write leaves any earlier file
    // intact. If the file cannot be opened, the report is silently skipped.
    QSaveFile file(DataDirectory() + u"Exception.txt"_s);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(ReportText(senderDescription, message).toUtf8());
    file.commit();
}

void ReportException(ExceptionReporter* reporter, const QObject* sender, const QString& message)
{
    // With no reporter the message alone goes to stderr: no sender description, notice or file.
    if (reporter)
        reporter->ReportException(sender, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace vestrel
