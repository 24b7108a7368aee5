/*
 * Builds the model of the settings window: the tree of three roots, the pages each node kind
 * shows, and the caption/value rows and status texts of those pages. Tree nodes point into the
 * settings' entry collection. PagesForKind maps a node's kind to its pages through bit tags. The
 * row functions render stored values with YesNo, SecondsText and DurationText, and both duration
 * helpers reduce to a time of day.
 */
#include "SettingsPages.h"

#include "config/Settings.h"
#include "tariff/TaxItem.h"
#include "tariff/Taxations.h"

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

std::vector<TInfoData> BuildSettingsTree(TSettings& settings)
{
    TInfoData system{NodeKind::System, nullptr, u"Sistema"_s, {}};
    TInfoData ras{NodeKind::RasRoot, nullptr, u"Connessioni RAS"_s, {}};
    TInfoData phone{NodeKind::PhoneRoot, nullptr, u"Connessioni non RAS"_s, {}};
    TEntryItems& entries = settings.Entrys();
    for (int i = 0; i < entries.Count(); ++i) {
        TEntryItem* entry = entries[i];
        // Entries of any other kind get no node. A telephone-line entry is skipped when its name
        // equals ManualStartCaption().
        if (entry->Kind() == keRAS)
            ras.Children.push_back({NodeKind::RasEntry, entry, entry->Nome(), {}});
        else if (entry->Kind() == keTAPI && entry->Nome() != ManualStartCaption())
            phone.Children.push_back({NodeKind::PhoneEntry, entry, entry->Nome(), {}});
    }
    // Roots come in the order Sistema, RAS, non-RAS, with children in collection order.
    return {system, ras, phone};
}

const std::vector<PageInfo>& SettingsPages()
{
    // Tag bits, traced: 2 is bit 1 (System); 4 is bit 2 (RasRoot); 16 is bit 4 (PhoneRoot); 40 is
    // bits 3 and 5 (RasEntry and PhoneEntry); 14 is bits 1 to 3 (System, RasRoot and RasEntry).
    static const std::vector<PageInfo> pages = {
        {SettingsPage::SystemGeneral, u"Generale", 2},
        {SettingsPage::Sms, u"Sms", 2},
        {SettingsPage::Sounds, u"Suoni", 2},
        {SettingsPage::Messages, u"Messaggi", 2},
        {SettingsPage::RasGeneral, u"Generale", 4},
        {SettingsPage::EntryGeneral, u"Generale", 40},
        {SettingsPage::Applications, u"Applicazioni", 14},
        {SettingsPage::PhoneGeneral, u"Generale", 16},
    };
    return pages;
}

std::vector<SettingsPage> PagesForKind(NodeKind kind)
{
    // Kinds start at 1, so bit 0 is never used. For RasEntry (3) the bit is 8, which matches tags
    // 40 and 14 and gives EntryGeneral and then Applications.
    const int bit = 1 << int(kind);
    std::vector<SettingsPage> shown;
    for (const PageInfo& page : SettingsPages())
        if ((page.Tag & bit) == bit)
            shown.push_back(page.Page);
    return shown;
}

QString YesNo(bool value)
{
    return value ? u"sì"_s : u"no"_s;
}

QString SecondsText(qint32 seconds)
{
    return QString::number(seconds) + u" secondi"_s;
}

QString DurationText(qint32 seconds)
{
    // A time of day: whole days fall away, as they do for the picker.
    qint64 s = qint64(seconds) % 86400;
    if (s < 0)
        s += 86400;
    // Hours are not padded, while minutes and seconds are padded to two digits.
    return QString::number(s / 3600) + u':' + QString::number(s / 60 % 60).rightJustified(2, u'0') + u':' +
           QString::number(s % 60).rightJustified(2, u'0');
}

qint32 DurationSeconds(int hours, int minutes, int seconds)
{
    // Example: 25:00:00 gives 90000 % 86400 = 3600. The result stays within 0..86399 only for
    // non-negative fields.
    return ((hours * 60 + minutes) * 60 + seconds) % 86400;
}

SettingsRows SystemRows(const TSettings& settings, const TProfileItem& profile)
{
    // An empty server is shown as "<nessuno>".
    const QString server = settings.TimeServer();
    return {
        {u"Time server"_s, server.isEmpty() ? u"<nessuno>"_s : server},
        {u"Controlla l'orologio del PC ad ogni connessione"_s, YesNo(settings.AutoTimeCheck())},
        {u"Controlla il prefisso internazionale"_s, settings.InternationalPrefix()},
        {u"Mostra il conteggio solo se connesso "_s, YesNo(profile.AutoHide())},
        {u"Avvisami sempre in caso di nuove versioni"_s, YesNo(settings.CheckAnnounce())},
        {u"Avvia alla partenza di Windows"_s, YesNo(settings.WinStart())},
        {u"Dispositivo da monitorare"_s, settings.DeviceName()},
        {u"Connessione RAS predefinita"_s, profile.RasStartEntry()},
        {u"Tempo di attesa prima di avviare la connessione predefinita"_s,
         SecondsText(profile.TimeWaitApplications())},
    };
}

SettingsRows MessagesRows(const TProfileItem& profile)
{
    // -1 means the messages are off. Otherwise the value is in milliseconds and is shown in whole
    // seconds, so 2500 shows as "2 secondi".
    const qint32 pause = profile.TrayHintPause();
    return {
        {u"Visualizza il confronto delle tariffe per"_s,
         pause == -1 ? u"(disabilitato)"_s : SecondsText(pause / 1000)},
        {u"Visualizza i messaggi sulla Tray Icon"_s, YesNo(pause != -1)},
        {u"Mostra il santo del giorno"_s, YesNo(!profile.SanctiOff())},
    };
}

SettingsRows RasGeneralRows(const TProfileItem& profile)
{
    // When interruption is off, the duration and confirmation rows show "(disabilitata)" whatever
    // is stored.
    const bool on = profile.AutoDisconnect();
    return {
        {u"Interruzione della connessione"_s, YesNo(on)},
        {u"Durata della connessione"_s, on ? DurationText(profile.TimeOutConnection()) : u"(disabilitata)"_s},
        {u"Richiedi conferma disconnessione"_s, on ? YesNo(profile.AskDisconnect()) : u"(disabilitata)"_s},
    };
}

SettingsRows EntryRows(const TEntryItem& entry, const TTaxations& taxations)
{
    // When FindTax finds no tariff, the row shows "(nessuna)".
    const TTaxItem* tax = taxations.FindTax(entry.TaxName());
    SettingsRows rows = {{u"Tariffa associata"_s, tax ? tax->DisplayName() : u"(nessuna)"_s}};
    if (entry.Kind() != keRAS)
        return rows;
    const bool on = entry.AutoDisconnect();
    rows.push_back({u"Interruzione della connessione"_s, YesNo(on)});
    rows.push_back({u"Durata della connessione"_s, on ? DurationText(entry.TimeOutConnection()) : u"(disabilitata)"_s});
    rows.push_back({u"Richiedi conferma disconnessione"_s, on ? YesNo(entry.AskDisconnect()) : u"(disabilitata)"_s});
    rows.push_back({u"Richiamata su occupato"_s, SecondsText(entry.RetryTime())});
    rows.push_back({u"Tempo per la selezione"_s, SecondsText(entry.DialTime())});
    return rows;
}

SettingsRows PhoneGeneralRows(const TSettings& settings)
{
    return {
        {u"Tempo per la selezione"_s, SecondsText(settings.DialTimeTAPI())},
        {u"Chiedi se il provider ha risposto alla chiamata"_s, YesNo(settings.AskRespondingCall())},
    };
}

QString PhoneGeneralNote()
{
    return u"Le connessioni non RAS sono quelle rilevate dal monitoraggio del dispositivo TAPI"_s;
}

QString StatusTextFor(const TInfoData& node, const QString& taxRow)
{
    // Every kind returns inside the switch; the empty result after it only covers a value outside
    // the enum.
    switch (node.Kind) {
    case NodeKind::System:
        return u"Parametri generali di sistema"_s;
    case NodeKind::RasRoot:
        return u"Impostazioni generali per tutte le connessioni RAS"_s;
    case NodeKind::RasEntry:
        // taxRow is appended exactly as given.
        return u"Impostazioni per la connessione RAS "_s + node.Text + u" - tariffa associata "_s + taxRow;
    case NodeKind::PhoneRoot:
        return u"Impostazioni generali per tutte le connessioni telefoniche"_s;
    case NodeKind::PhoneEntry:
        return u"Impostazioni per la connessione telefonica "_s + node.Text;
    }
    return {};
}

QString ApplicationsTitleFor(const TInfoData& node)
{
    switch (node.Kind) {
    case NodeKind::System:
        return u"Applicazioni da lanciare manualmente - all'avvio - alla connessione"_s;
    case NodeKind::RasRoot:
        return u"Applicazioni da lanciare a tutte le connessioni RAS"_s;
    case NodeKind::RasEntry:
        return u"Applicazioni da lanciare alla connessione RAS "_s + node.Text;
    // PhoneRoot and PhoneEntry get no title; their page tags never include Applications.
    default:
        return {};
    }
}

} // namespace vestrel
