#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;

namespace vestrel::platform {

// The process's one way to the network: one QNetworkAccessManager with its connection pool and
// one cookie store, so a cookie that a login answer sets goes with the next requests to that
// host, whoever makes them. Lives on the user-interface thread.
class NetworkAccess : public QObject {
    Q_OBJECT
public:
    explicit NetworkAccess(QObject* parent = nullptr);
    ~NetworkAccess() override;

    // The installed provider, else one created on first use and owned by the application object.
    static NetworkAccess& instance();
    // nullptr goes back to the default one. The caller keeps ownership.
    static void setInstance(NetworkAccess* access);

    QNetworkAccessManager& manager() { return *m_manager; }

    // Sets one cookie for `url` as a server would: `value` may carry attributes after a ";"
    // ("abc; path=/; expires=…"). False when the store refuses it.
    bool setCookie(const QUrl& url, const QString& name, const QString& value);
    // The cookies that would go with a request to `url`, as "name=value; …".
    QString cookieHeader(const QUrl& url) const;

    // From now on no answer is delivered: the program is ending.
    void beginShutdown() { m_shuttingDown = true; }
    bool shuttingDown() const { return m_shuttingDown; }

private:
    QNetworkAccessManager* m_manager;
    bool m_shuttingDown = false;
};

} // namespace vestrel::platform
