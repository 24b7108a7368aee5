/*
 * Builds on StatusFixture by installing a SimulatedDialUp as the process-wide dial-up service and
 * wiring a TRasControl's callbacks to the state machine, the live status, the dialler and the
 * time-limit watch. Line events become machine events. Errors, busy lines and progress text reach
 * the dialler only while it is open, and going online names the entry, closes the dialler and
 * starts the watch. The status's counting-started and connection-logged signals also start and
 * stop the watch. Helpers add phonebook entries with a login and a tariff, and read back what was
 * dialled or noticed.
 */
#pragma once

// The live status and state machine of StatusFixture with a dial-up monitor over a scripted
// service, the disconnection, the dialler and the time-limit watch, wired as the data module
// wires them.

#include "StatusFixture.h"

#include "monitor/Dialer.h"
#include "monitor/Disconnection.h"
#include "monitor/RasControl.h"
#include "monitor/TimeLimitWatch.h"

#include "platform/SimulatedDialUp.h"

namespace vestrel::testing {

class DialerFixture : public StatusFixture {
protected:
    DialerFixture()
    {
        // The destructor puts back a null service, because dialUp is destroyed with the fixture
        // and must not stay installed for a later test.
        platform::DialUpService::setInstance(&dialUp);
        // The pause after a hang-up is replaced with a callable that does nothing, so hang-ups
        // finish without waiting.
        ras.SetHangUpPause([](int) {});
        ras.OnRasDialing = [this](TRasControl*) { SendMtxEvent(TMtxEvent::RasDialing); };
        ras.OnRasConnecting = [this](TRasControl*) { SendMtxEvent(TMtxEvent::RasConnecting); };
        ras.OnRasOnLine = [this](TRasControl* r) {
            SendMtxEvent(TMtxEvent::RasConnected);
            status.SetEntryName(r->ActiveConnectionName());
            dialer.Close();
            watch.Start();
        };
        ras.OnRasOffLine = [this](TRasControl*) { SendMtxEvent(TMtxEvent::RasIdle); };
        // The failure is recorded before anything reacts to it. While the machine is still
        // dialling, it gets no event and the status resolves the failure itself; in any other
        // state the machine gets RasError.
        ras.OnRasError = [this](TRasControl*, int anError, int lastState) {
            status.SetLastRasFailure(anError, lastState);
            if (dialer.IsOpen())
                dialer.DialError(anError, lastState);
            if (IsMtxState(TMtxState::RasDialing))
                status.ResolveRasFailure();
            else
                SendMtxEvent(TMtxEvent::RasError);
        };
        // The machine is sent to idle before the open dialler hears of the busy line.
        ras.OnRasLineBusy = [this](TRasControl*) {
            SendMtxEvent(TMtxEvent::RasIdle);
            if (dialer.IsOpen())
                dialer.LineBusy();
        };
        ras.OnRasEvent = [this](TRasControl*, const QString& text) {
            if (dialer.IsOpen())
                dialer.DialProgress(text);
        };
        QObject::connect(&status, &TStatus::OnCountingStarted, [this] { watch.Start(); });
        QObject::connect(&status, &TStatus::OnConnectionLogged, [this] { watch.Stop(); });
        ras.SetCheckBusy(true);
    }

    ~DialerFixture() override { platform::DialUpService::setInstance(nullptr); }

    // A phonebook entry with a saved login (or none), on a tariff.
    void addEntry(const QString& name, bool passwordSaved = true, const QString& taxName = u"Telecom - TAT Urbana"_s)
    {
        // The password is stored only when passwordSaved is true, and the last field records that
        // choice. For example, addEntry("Casa", false) stores user mario with an empty password.
        dialUp.addEntry(name, {u"mario"_s, passwordSaved ? u"segreta"_s : QString(), passwordSaved});
        // The dialling number the tests expect, 0212345, is this prefix followed by this number.
        dialUp.setEntryProperties(name, {u"12345"_s, u"02"_s, 39, true});
        // The tariff goes on the settings' entry item, which is created as a keRAS entry if it is
        // missing. The dialler's cycling retries go through the entries that share a tariff.
        settings.Entrys().FindOrAdd(name, keRAS)->SetTaxName(taxName);
    }

    // The names dialled so far.
    QStringList dialled() const
    {
        QStringList names;
        for (const auto& d : dialUp.dials())
            names.append(d.entry);
        return names;
    }

    std::vector<QString> noticeTexts() const
    {
        std::vector<QString> texts;
        for (const auto& n : notices.shown)
            texts.push_back(n.text);
        return texts;
    }

    bool noticed(const QString& text) const
    {
        const auto texts = noticeTexts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    // The members are declared in dependency order, and each one is built from references to those
    // above it. Reordering them would hand out references to objects that are not yet constructed.
    platform::SimulatedDialUp dialUp;
    TRasControl ras{dialUp};
    TDisconnection disconnection{machine, ras};
    TDialer dialer{status, machine, ras, disconnection};
    TTimeLimitWatch watch{status, disconnection};
};

} // namespace vestrel::testing
