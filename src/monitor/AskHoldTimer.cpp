/*
 * Asks, when a timer armed by Start fires, whether a failed call was answered, and sends the
 * matrix status machine Answered for Yes and NoAnswered for any other answer. OnQuestionPending,
 * when set, is called with true before the modal question and false after it.
 */
#include "AskHoldTimer.h"

#include "MatrixStatus.h"

#include "common/Dialogs.h"
#include "common/Timer.h"

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

TAskHoldTimer::TAskHoldTimer(TMtxMatrixStatus& machine, QObject* owner)
    : QObject(owner), m_machine(machine), m_timer(new Timer(this, u"TimerAskHold"_s, 10))
{
    connect(m_timer, &Timer::timeout, this, &TAskHoldTimer::TimerAskHoldTimer);
}

TAskHoldTimer::~TAskHoldTimer() = default;

void TAskHoldTimer::Start()
{
    m_timer->start();
}

bool TAskHoldTimer::IsEnabled() const
{
    return m_timer->isEnabled();
}

void TAskHoldTimer::TimerAskHoldTimer()
{
    // Stopped before the modal question, whose event loop could otherwise let the timer fire again
    // while it is open.
    m_timer->stop();
    if (OnQuestionPending)
        OnQuestionPending(true);
    const DialogAnswer answer =
        AskYesNo(u"La connessione non è riuscita!"_s + u"\r\r"_s + u"C'è stata risposta alla chiamata?"_s);
    if (OnQuestionPending)
        OnQuestionPending(false);
    m_machine.SendMtxEvent(answer == DialogAnswer::Yes ? TMtxEvent::Answered : TMtxEvent::NoAnswered);
}

} // namespace vestrel
