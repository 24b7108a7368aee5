/*
 * Gives each test fresh gateway, phone book and message stores bound to one settings object, plus
 * a network access of its own that is installed as the process instance for the test's lifetime.
 * Helpers add a gateway, add one contact lazily, and queue messages for that contact. A signal spy
 * on OnSendResult records every send outcome, and the first argument of each is the success flag.
 * Members are built in declaration order, so the stores get a settings object that already exists
 * and the spy gets a store that already exists.
 */
#pragma once

#include "sms/SmsStores.h"

#include "config/Settings.h"
#include "platform/NetworkAccess.h"
#include "support/QStringPrinter.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace vestrel::testing {

// The three SMS stores, unbound, with a settings store for the logins and a network access of
// their own (no cookie of another test).
class SmsFixture : public ::testing::Test {
protected:
    // `network` is already constructed here, and the destructor clears the instance before
    // `network` is destroyed.
    SmsFixture() { platform::NetworkAccess::setInstance(&network); }
    ~SmsFixture() override { platform::NetworkAccess::setInstance(nullptr); }

    // Every gateway gets the same name, the loopback host and a reference URL; only kind, port and
    // the two commands differ.
    TGateWayItem* addGateway(TGatewayKind kind, int port, const QString& commandSend, const QString& successSend)
    {
        TGateWayItem* g = stores.GateWays().GateWays().Add();
        g->SetNome(QStringLiteral("Prova"));
        g->SetHostAddress(QStringLiteral("127.0.0.1"));
        g->SetPort(port);
        g->SetKind(kind);
        g->SetCommandSend(commandSend);
        g->SetSuccessSend(successSend);
        g->SetReferenceURL(QStringLiteral("http://127.0.0.1/sms.html"));
        return g;
    }

    TSmsNumbersItem* mario()
    {
        // Created once per test, so every message made by message() belongs to the same contact.
        if (!m_mario)
            m_mario = stores.PhoneBook().AddContact(QStringLiteral("39"), QStringLiteral("338"),
                                                    QStringLiteral("1234567"), QStringLiteral("Mario"), {}, {});
        return m_mario;
    }

    TSmsMsgItem* message(const QString& text, int gateway = 0)
    {
        // The message may already exist for this text, so its gateway and state are reset each
        // time.
        TSmsMsgItem* m = stores.Sms().FindOrAddMessage(*mario(), text);
        m->SetG(gateway);
        m->SetK(ssToSend);
        return m;
    }

    // Waits for `count` send results in all.
    bool waitForResults(int count)
    {
        // QSignalSpy::wait returns false when no result arrives within 30 s; `count` is the total
        // since the test began, not the number of new results.
        while (results.count() < count)
            if (!results.wait(30'000))
                return false;
        return true;
    }
    // `i` indexes results in arrival order across the whole test.
    bool succeeded(int i) const { return results.at(i).at(0).toBool(); }

    platform::NetworkAccess network;
    TSettings settings;
    SmsStores stores{&settings};
    QSignalSpy results{&stores.Sms(), &TSmsData::OnSendResult};

private:
    TSmsNumbersItem* m_mario = nullptr;
};

} // namespace vestrel::testing
