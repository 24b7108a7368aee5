/*
 * Connects the dialler's callbacks and the international-number signals to the dial-up windows.
 * The constructor installs hooks that capture this object. The destructor puts inert ones in their
 * place and deletes every dial window still alive. m_waitRas is the current dial window: ShowForm
 * creates it only when it is missing, and it is refreshed after each show. m_made tracks every
 * window created, including those released but not yet freed, so the destructor can reach them.
 * The international warning is deferred for the status signal and shown straight away for the data
 * module's finding.
 */
#include "DialWindows.h"

#include "FormAskPassword.h"
#include "FormDialogDisconnetti.h"
#include "FormWaitRas.h"
#include "FormWarningInternational.h"

#include "monitor/DataShare.h"
#include "monitor/Dialer.h"
#include "monitor/Status.h"

#include "widgets/Forms.h"

#include <QApplication>

namespace vestrel {

DialWindows::DialWindows(TDataShare& data, TSettings& settings, std::function<void()> openTariffChooser,
                         QObject* owner)
    : QObject(owner), m_data(data), m_settings(settings), m_openTariffChooser(std::move(openTariffChooser))
{
    // Every hook captures this, which is why the destructor must replace each one.
    TDialer& dialer = data.Dialer();
    dialer.AskPassword = &AskPasswordModal;
    dialer.OnShow = [this](TDialer*) { showDialWindow(); };
    dialer.OnChanged = [this](TDialer*) { RefreshDialWindow(); };
    dialer.OnClose = [this](TDialer*) { closeDialWindow(); };
    dialer.OnDialError = [this](TDialer*, bool bringToForeground) {
        QApplication::beep();
        if (bringToForeground)
            BringDialWindowToFront();
    };
    // The queued call lets the code that emitted OnInternationalNumber return before the modal
    // warning opens.
    connect(&data.Status(), &TStatus::OnInternationalNumber, this, [this] {
        QMetaObject::invokeMethod(this, [this] { ShowInternationalWarning(); }, Qt::QueuedConnection);
    });
    // The data module's search of the phonebook waits while the warning is open.
    connect(&data, &TDataShare::OnInternationalFound, this,
            [this](const QString& entry, const QString& number) { ShowInternationalWarning(entry, number); });
}

DialWindows::~DialWindows()
{
    TDialer& dialer = m_data.Dialer();
    // Rather than null, an empty reply is installed (its first flag false, as AskPasswordModal
    // returns on cancel), so a later dial is treated as a cancelled prompt.
    dialer.AskPassword = [](const TPasswordRequest&) { return TPasswordReply{}; };
    dialer.OnShow = nullptr;
    dialer.OnChanged = nullptr;
    dialer.OnClose = nullptr;
    dialer.OnDialError = nullptr;
    // Entries whose window is already gone hold null, and deleting null does nothing.
    for (const QPointer<TfmWaitRas>& window : m_made)
        delete window.data();
}

bool DialWindows::IsDialWindowVisible() const
{
    return m_waitRas && m_waitRas->isVisible();
}

TfmWaitRas* DialWindows::DialWindow() const
{
    return m_waitRas.data();
}

void DialWindows::BringDialWindowToFront()
{
    if (m_waitRas)
        BringToForeground(m_waitRas.data());
}

void DialWindows::RefreshDialWindow()
{
    if (m_waitRas)
        m_waitRas->Refresh();
}

void DialWindows::OpenScheduleDialog()
{
    vestrel::OpenScheduleDialog(m_data.Status());
}

void DialWindows::ShowInternationalWarning(const QString& entry, const QString& number)
{
    ShowWarningInternational(m_settings, m_data.Status(), entry, number);
}

TCheckInternationalThread::FoundHandler DialWindows::FoundHandler()
{
    // The guarded pointer is checked on each call, so the handler may be kept after this object
    // has been destroyed.
    return [self = QPointer<DialWindows>(this)](const QString& entry, const QString& number) {
        if (self)
            self->ShowInternationalWarning(entry, number);
    };
}

void DialWindows::showDialWindow()
{
    ShowForm<TfmWaitRas>(m_waitRas, true, [this] {
        // Dead entries are pruned each time a window is made, so the list does not grow with
        // windows that are already freed.
        std::erase_if(m_made, [](const QPointer<TfmWaitRas>& window) { return window.isNull(); });
        auto* window = new TfmWaitRas(m_data.Dialer(), m_data.Ras(), m_data.Status(), m_openTariffChooser);
        m_made.emplace_back(window);
        return window;
    });
    // Refreshing after the show also updates a reused window with the dialler's current state.
    RefreshDialWindow();
}

void DialWindows::closeDialWindow()
{
    // The window stays in m_made until it is actually freed, so the destructor can still delete
    // it.
    ReleaseFormLater(m_waitRas);
}

} // namespace vestrel
