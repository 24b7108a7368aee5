// Writes PNG pictures of the popup windows filled with a few users, groups and messages, for
// looking at them: vestrel_popup_shots DIR.
#include "messenger/Messenger.h"
#include "messenger/ui/PopupComposeDialog.h"
#include "messenger/ui/PopupDialogs.h"
#include "messenger/ui/PopupGroupDialog.h"
#include "messenger/ui/PopupWindow.h"
#include "platform/PopupService.h"
#include "common/Clock.h"
#include "common/Timer.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTreeWidget>

using namespace vestrel;
using namespace Qt::Literals::StringLiterals;

namespace {

// Reports itself available and returns 0 for every delivery without sending anything, so taking
// the pictures never runs an external messaging client.
class Recorder final : public platform::PopupService {
public:
    bool available() const override { return true; }
    qint32 deliver(const QString&, const QString&, const std::atomic_bool&) override { return 0; }
};

// processEvents lets the show and layout events be handled before grab() renders the widget, so
// the PNG holds the laid-out window rather than one not yet shown.
void shoot(QWidget& w, const QString& file)
{
    w.show();
    QApplication::processEvents();
    w.grab().save(file);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The first argument is the output directory; without one the pictures are written to the
    // current directory.
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"."_s;
    TMessenger messenger(nullptr, std::make_shared<Recorder>());
    // The check timer is switched off so no timed check runs while the messages below are staged
    // in fixed states.
    messenger.TimerCheckMessenger().setEnabled(false);
    // The slot overwrites the string it is handed, so every message gets the same sign-off.
    QObject::connect(&messenger, &TMessenger::OnAddSignature, [](QString& s) { s = u"\r\nMario - ufficio acquisti"_s; });
    messenger.AddUser(u"anna"_s, u"Amministrazione"_s);
    messenger.AddUserToGroup(u"bruno"_s, u"Amici"_s);
    messenger.AddUserToGroup(u"carla"_s, u"Amici"_s);
    messenger.AddUserToGroup(u"PC-MAGAZZINO"_s, u"Ufficio"_s);
    // Send moments are offsets in days from now: -0.1 is about 2.4 hours ago, +0.2 about 4.8 hours
    // ahead and -0.01 about 14 minutes ago.
    const TDateTime now = Now();
    messenger.QueueMessage({mkOneTime, false, u"anna"_s, u"La riunione è spostata alle 15."_s, now - 0.1, 0, msToSend})->SetStato(msSent);
    messenger.QueueMessage({mkOneTime, false, u"bruno"_s, u"Pizza stasera?"_s, now + 0.2, 0, msToSend});
    // Given an error state and code so that the errors node has an entry to show.
    TMsgItem* failed = messenger.QueueMessage({mkOneTime, false, u"carla"_s, u"Ci sei?"_s, now - 0.01, 0, msToSend});
    failed->SetStato(msError);
    failed->SetErrorCode(2273);
    messenger.QueueMessage({mkAllDays, false, u"PC-MAGAZZINO"_s, u"Ricordati il backup!"_s, now, 0, msTemplate});

    // The main window is shot twice: first on the users node with a send result in its status,
    // then on the errors node.
    TfmPopup window(messenger);
    window.Tree()->setCurrentItem(window.NodeOf(pnUsers));
    window.ShowSendResult(messenger.Msgs()[0], true);
    shoot(window, dir + u"/popup-window.png"_s);
    window.Tree()->setCurrentItem(window.NodeOf(pnError));
    shoot(window, dir + u"/popup-window-errors.png"_s);

    TfmPopupCompose compose(messenger);
    compose.Recipient()->setCurrentText(u"Amici"_s);
    compose.Text()->setPlainText(u"Stasera pizza da Gino alle 20:30, chi viene?"_s);
    shoot(compose, dir + u"/popup-compose.png"_s);

    TfmPopupSchedule schedule;
    shoot(schedule, dir + u"/popup-schedule.png"_s);

    TfmPopupGroup group(messenger, messenger.FindGroup(u"Amici"_s));
    shoot(group, dir + u"/popup-group.png"_s);

    TfmPopupUser user(messenger, messenger.FindUser(u"anna"_s));
    shoot(user, dir + u"/popup-user.png"_s);
    return 0;
}
