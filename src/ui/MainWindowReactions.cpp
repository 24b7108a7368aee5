// The main window's reactions to the live status.
#include "MainWindow.h"

#include "MainMenu.h"
#include "NotifyIcon.h"

#include "common/Clock.h"
#include "common/DateTime.h"
#include "common/Formats.h"
#include "common/Notices.h"
#include "common/Sounds.h"
#include "common/StringHelpers.h"
#include "common/Timer.h"
#include "common/VestrelError.h"
#include "config/ProfileItem.h"
#include "monitor/DataShare.h"
#include "monitor/Dialer.h"
#include "monitor/Status.h"
#include "monitor/TimeLimitWatch.h"
#include "tariff/Agenda.h"
#include "tariff/Taxations.h"
#include "tariff/TaxItem.h"

#include <QAbstractButton>
#include <QLabel>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

namespace {

// The balloon text for a band; foNone gives an empty string.
QString bandText(TFasciaOraria band)
{
    switch (band) {
    case foPunta:
        return u"Accidenti... siamo nella fascia ora di punta!"_s;
    case foIntera:
        return u"Maledizione... siamo nella fascia intera!"_s;
    case foRidotta:
        return u"fiuuu... siamo nella fascia ridotta!"_s;
    case foNone:
        break;
    }
    return {};
}

// Peak is red and full is yellow; reduced and none are both green.
Fish bandFish(TFasciaOraria band)
{
    return band == foPunta ? Fish::Red : band == foIntera ? Fish::Yellow : Fish::Green;
}

QString bandLine(const TTaxItem* tax)
{
    // A null tariff gives an empty line; otherwise the line has the form "Tariffa <name> - Fascia
    // <band>".
    return tax ? u"Tariffa "_s + tax->DisplayName() + u" - Fascia "_s + FasciaName(tax->FasciaNow()) : QString();
}

} // namespace

void TfmMain::WireStatus()
{
    TStatus* status = &m_ctx.data.Status();
    // Recorded so that the destructor knows to disconnect.
    m_statusWired = true;
    connect(status, &TStatus::OnFasciaChanged, this, [this](TStatus* s, TFasciaOraria band) {
        // The period figures reset on every band change, before the text is compared.
        m_figures.ResetPeriod(*s, true);
        const QString text = bandText(band);
        // No band (no tariff, or a table with a gap) forgets the last one, so the same band
        // returning is announced again; the fish stays as it is.
        if (band == foNone) {
            m_lastBandText.clear();
            return;
        }
        // The same band reported twice gives no second fish change or balloon.
        if (text == m_lastBandText)
            return;
        m_lastBandText = text;
        setBandFish(bandFish(band));
        // During start-up the fish changes silently.
        if (!m_startUpPhase)
            ShowNotice(Balloon::Notice, text);
    });
    connect(status, &TStatus::OnTimeChanged, this, [this](TStatus* s) {
        m_figures.ShowTime(*s);
        // The first second of a count, not the reset of an idle status.
        if (s->Elapsed() == 0 && s->HasStartTick())
            ShowNotice(Balloon::Notice, u"Selezione del numero "_s + s->DialingNumber().trimmed() + u" eseguita"_s);
    });
    connect(status, &TStatus::OnScattiChanged, this, [this](TStatus* s) { m_figures.ShowPulses(*s); });
    connect(status, &TStatus::OnCostChanged, this, [this](TStatus* s) { m_figures.ShowCost(*s); });
    connect(status, &TStatus::OnRemainingChanged, this, [this](TStatus* s) { m_figures.ShowRemaining(*s); });
    connect(status, &TStatus::OnPreCountingStarted, this, [this](TStatus* s) {
        m_figures.ResetBytes();
        m_figures.ShowCost(*s);
        m_figures.ShowPulses(*s);
        const TProfileItem* profile = s->Profile();
        // A window hidden by auto-hide reappears when counting is about to start; one the user
        // forced hidden stays hidden and is only repainted.
        if (m_hidden && !(profile && profile->ForceHide()))
            ApplyHidden(false);
        else
            repaint();
        // The tariff name balloon appears only while the window is visible.
        if (!m_hidden && s->Tax())
            ShowNotice(Balloon::Information, s->Tax()->DisplayName());
    });
    connect(status, &TStatus::OnCountingStarted, this, [this](TStatus* s) {
        m_figures.ShowPulses(*s);
        Button(u"SpeedButtonDisconnetti"_s)->show();
        // Counting always shows the window, even one the user forced hidden.
        ApplyHidden(false);
    });
    connect(status, &TStatus::OnConnected, this, [this](TStatus*) { onConnected(); });
    connect(status, &TStatus::OnConnectionLogged, this, [this](TStatus*, const TConnectionData&) { onConnectionLogged(); });
    connect(status, &TStatus::OnTaxChanged, this, [this](TStatus*, TTaxItem* previous) { onTaxChanged(previous); });
    connect(status, &TStatus::OnTaxNeeded, this, [this](TStatus* s) {
        ShowNotice(Balloon::Notice, u"Scegli la tariffa da applicare alla connessione «"_s + s->EntryName() + u"»"_s);
        if (m_commands.taxChooser)
            m_commands.taxChooser();
        // Marks the question pending, so systemTick keeps bringing the chooser forward.
        s->SetQuestionPending(true);
    });
    connect(status, &TStatus::OnMinLimiteReached, this, [](TStatus* s) {
        PlayEvent(u"CambioStato"_s);
        // Without a tariff the notice reports 0 minutes.
        const qint32 minutes = s->Tax() ? s->Tax()->MinLimite() : 0;
        ShowNotice(Balloon::Notice, u"Siamo passati nella fascia bassa oltre i "_s + QString::number(minutes) + u" minuti"_s);
    });
    connect(status, &TStatus::OnCallRateChanged, this, [](TStatus* s) {
        // A zero rate is not announced.
        if (s->CallRate() > 0)
            ShowNotice(Balloon::Information, u"Connesso a "_s + FormatCount(s->CallRate()) + u" bps"_s);
    });
    connect(status, &TStatus::OnBytesTransmittedChanged, this, [this](TStatus* s) { m_figures.ShowBytesSent(*s); });
    connect(status, &TStatus::OnBytesReceivedChanged, this, [this](TStatus* s) { m_figures.ShowBytesReceived(*s); });
    connect(status, &TStatus::OnSecond, this, [this](TStatus* s) {
        // The byte figures redraw on the next second only while m_redrawBytes is set, and the flag
        // is cleared so they redraw once.
        if (!m_redrawBytes)
            return;
        m_redrawBytes = false;
        m_figures.ShowBytesSent(*s);
        m_figures.ShowBytesReceived(*s);
    });
    connect(status, &TStatus::OnDayChanged, this, [this](TStatus*) { onDayChanged(); });
}

void TfmMain::UnwireStatus()
{
    // Drops every connection from the status to this window.
    m_ctx.data.Status().disconnect(this);
    m_statusWired = false;
}

void TfmMain::onConnected()
{
    TStatus& status = m_ctx.data.Status();
    QString text = u"Felicemente connesso a: "_s + status.EntryName();
    // The speed part appears only with a known rate; the lines of the notice are joined with \r.
    if (status.CallRate() > 0)
        text += u" alla velocità di "_s + FormatCount(status.CallRate()) + u" bps"_s;
    if (!status.DinamicIP().isEmpty())
        text += u"\r"_s + status.EntryName() + u" ti ha assegnato l'indirizzo "_s + status.DinamicIP();
    if (status.Tax())
        text += u"\r"_s + bandLine(status.Tax());
    ShowNotice(Balloon::Notice, text);
    UpdateMenu();
}

void TfmMain::onConnectionLogged()
{
    TStatus& status = m_ctx.data.Status();
    // Once the connection is logged the Disconnetti button disappears and the window follows the
    // profile's auto-hide.
    Button(u"SpeedButtonDisconnetti"_s)->hide();
    if (const TProfileItem* profile = status.Profile())
        ApplyHidden(profile->AutoHide());
    m_figures.ResetPeriod(status, false);
    ShowNotice(Balloon::Notice, u"Sconnesso!"_s);
    PlayEvent(u"EndConnection"_s);
    // The data module closes the applications and compares the tariffs after this; the
    // comparison's own balloon follows the disconnection notice.
}

void TfmMain::onTaxChanged(TTaxItem* previous)
{
    TStatus& status = m_ctx.data.Status();
    TTaxItem* tax = status.Tax();
    // Without a tariff the progress hint keeps its previous text.
    if (tax)
        m_figures.SetProgressHint(u"La tariffa corrente è "_s + tax->Nome() + u"\r"_s + tax->Descrizione());
    ApplyCurrentSkin();
    // Balloons and sound come only after start-up, and the sound only when a tariff replaces
    // another one.
    if (!m_startUpPhase && tax) {
        ShowNotice(Balloon::Information, tax->DisplayName());
        ShowNotice(Balloon::Notice, u"Tariffa impostata "_s + tax->DisplayName());
        if (previous)
            PlayEvent(u"CambioStato"_s);
    }
    // The period figures reset after the skin has been applied.
    m_figures.ResetPeriod(status, true);
    if (m_commands.refreshTaxWindows)
        m_commands.refreshTaxWindows();
    m_ctx.data.Dialer().ShowMachineState();
}

void TfmMain::onDayChanged()
{
    TStatus& status = m_ctx.data.Status();
    const TProfileItem* profile = status.Profile();
    // Profiles with SanctiOff get neither the saint hint nor the greetings.
    if (!(profile && profile->SanctiOff())) {
        const TDateTime today = Now();
        QString hint;
        // A calendar without the day has no saints to tell; the greetings still come.
        try {
            // A failing lookup leaves the hint empty, so neither a tray hint nor a notice is
            // shown.
            hint = TrimBlanks(u"Oggi si festeggia "_s + m_ctx.data.Agenda().SantoDelGiorno(today));
        } catch (const VestrelError&) {
        }
        if (!hint.isEmpty())
            m_tray->SetHint(hint);
        const DateParts d = DecodeDate(today);
        const QString title = u"*** A U G U R I ***"_s;
        // Christmas is checked first, then New Year; the first of January 2000 takes the
        // millennium wording.
        if (d.month == 12 && d.day == 25)
            ShowNotice(Balloon::Greeting, u"Vestrel ti augura un buon Natale!"_s, title);
        else if (d.month == 1 && d.day == 1 && d.year == 2000)
            ShowNotice(Balloon::Greeting, u"Vestrel ti augura un felice anno nuovo ed un meraviglioso nuovo millennio!"_s, title);
        else if (d.month == 1 && d.day == 1)
            ShowNotice(Balloon::Greeting, u"Vestrel ti augura un felice anno nuovo!"_s, title);
        // The saint's notice comes after any greeting.
        if (!hint.isEmpty())
            ShowNotice(Balloon::Notice, hint);
    }
}

} // namespace vestrel
