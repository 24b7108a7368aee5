/*
 * Moves gateway definitions between INI files and the gateway list. Each INI section is one
 * gateway, named by the section, with its description, port, length limit, host, send command,
 * success text and referer as keys. Failures are shown in an error box and returned as zero or
 * false.
 */
#include "GateWay.h"
#include "IniText.h"

#include "common/Dialogs.h"

#include <QFile>
#include <QSaveFile>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

int TGateWayData::ImportIni(const QString& fileName)
{
    // A file that cannot be opened or read imports nothing and changes nothing.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowErrorBox(u"Importazione fallita: "_s + file.errorString());
        return 0;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        ShowErrorBox(u"Importazione fallita: "_s + file.errorString());
        return 0;
    }
    return ImportIniText(bytes);
}

int TGateWayData::ImportIniText(QByteArrayView bytes)
{
    int added = 0;
    for (const IniSection& section : ParseIni(bytes)) {
        // Each section becomes a new gateway at the end of the list, even when a gateway of the
        // same name already exists. A missing or non-numeric Port gives 80, and a missing or
        // non-numeric MaxLength gives 160.
        TGateWayItem* gateway = m_gateWays.Add();
        gateway->SetNome(section.name);
        gateway->SetDescrizione(section.value(u"Descrizione"_s));
        gateway->SetPort(section.integer(u"Port"_s, 80));
        gateway->SetMaxLength(section.integer(u"MaxLength"_s, 160));
        gateway->SetHostAddress(section.value(u"HostAddress"_s));
        gateway->SetCommandSend(section.value(u"CommandSend"_s));
        gateway->SetSuccessSend(section.value(u"SuccessSend"_s));
        gateway->SetReferenceURL(section.value(u"ReferenceURL"_s));
        ++added;
    }
    // A file with no sections leaves the data unmodified and returns 0.
    if (added > 0)
        SetModified(true);
    return added;
}

bool TGateWayData::ExportIni(const QString& fileName) const
{
    QList<IniSection> sections;
    for (int i = 0; i < m_gateWays.Count(); ++i) {
        const TGateWayItem& g = *m_gateWays[i];
        sections.append({g.Nome(),
                         {{u"Descrizione"_s, g.Descrizione()},
                          {u"Port"_s, QString::number(g.Port())},
                          {u"MaxLength"_s, QString::number(g.MaxLength())},
                          {u"HostAddress"_s, g.HostAddress()},
                          {u"CommandSend"_s, g.CommandSend()},
                          {u"SuccessSend"_s, g.SuccessSend()},
                          {u"ReferenceURL"_s, g.ReferenceURL()}}});
    }
    const QByteArray bytes = WriteIni(sections);
    // QSaveFile writes to a temporary file that replaces the target only on commit, so a failed or
    // short write leaves any earlier file as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        ShowErrorBox(u"Esportazione fallita: "_s + file.errorString());
        return false;
    }
    return true;
}

} // namespace vestrel
