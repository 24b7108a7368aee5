/*
 * Holds the process's shared QNetworkAccessManager and its cookie jar, and the process-wide
 * instance. An installed instance wins; otherwise a default one is created on first use. Both are
 * held through QPointer, so a destroyed instance reads as absent rather than dangling.
 */
#include "NetworkAccess.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QPointer>

namespace vestrel::platform {

using namespace Qt::Literals::StringLiterals;

namespace {
QPointer<NetworkAccess> g_installed;
QPointer<NetworkAccess> g_default;
} // namespace

NetworkAccess::NetworkAccess(QObject* parent)
    : QObject(parent), m_manager(new QNetworkAccessManager(this))
{
    m_manager->setCookieJar(new QNetworkCookieJar(m_manager));
    // Nothing is cached: every request goes to the server.
    m_manager->setCache(nullptr);
}

NetworkAccess::~NetworkAccess() = default;

NetworkAccess& NetworkAccess::instance()
{
    if (g_installed)
        return *g_installed;
    // The default is parented to the application object and lives until that object ends. When no
    // application object exists, it has no owner.
    if (!g_default)
        g_default = new NetworkAccess(QCoreApplication::instance());
    return *g_default;
}

void NetworkAccess::setInstance(NetworkAccess* access)
{
    g_installed = access;
}

bool NetworkAccess::setCookie(const QUrl& url, const QString& name, const QString& value)
{
    // Parsing "name=value" lets attributes after a ";" set the path or expiry; for example, the
    // value "abc; path=/" gives a cookie with value abc and path "/". If parsing yields anything
    // other than exactly one cookie with that name, the raw value is stored unparsed.
    QList<QNetworkCookie> cookies = QNetworkCookie::parseCookies((name + u'=' + value).toUtf8());
    if (cookies.size() != 1 || QString::fromUtf8(cookies.front().name()) != name) {
        // Not what a Set-Cookie header would say: the value as it stands.
        cookies = {QNetworkCookie(name.toUtf8(), value.toUtf8())};
    }
    return m_manager->cookieJar()->setCookiesFromUrl(cookies, url);
}

QString NetworkAccess::cookieHeader(const QUrl& url) const
{
    QStringList parts;
    for (const QNetworkCookie& cookie : m_manager->cookieJar()->cookiesForUrl(url))
        parts << QString::fromUtf8(cookie.name() + '=' + cookie.value());
    return parts.join(u"; "_s);
}

} // namespace vestrel::platform
