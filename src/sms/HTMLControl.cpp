/*
 * Turns each Post or Get into a request on the process-wide network manager. The request stays in
 * m_pending, with its sender and a time-out timer, until the reply finishes. finished then removes
 * the entry and emits at most one of OnError or OnResult with that sender. It checks for a
 * time-out first, then an HTTP status of 400 or more, then a network error; otherwise it emits the
 * decoded answer text. prepare builds every request and emits OnStartRequest before the URL is
 * made.
 */
#include "HTMLControl.h"

#include "common/Timer.h"
#include "common/VestrelError.h"
#include "platform/NetworkAccess.h"
#include "store/Cp1252.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;
using platform::NetworkAccess;

namespace {

// The error descriptions of the network layer, in the program's language.
QString describe(QNetworkReply::NetworkError error)
{
    // Unlisted errors fall to the default, which finished turns into "Errore di rete".
    switch (error) {
    case QNetworkReply::ConnectionRefusedError: return u"connessione rifiutata dal server"_s;
    case QNetworkReply::RemoteHostClosedError: return u"connessione chiusa dal server"_s;
    case QNetworkReply::HostNotFoundError: return u"host non trovato"_s;
    case QNetworkReply::TimeoutError: return u"tempo di connessione scaduto"_s;
    case QNetworkReply::SslHandshakeFailedError: return u"connessione sicura non riuscita"_s;
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError: return u"rete non disponibile"_s;
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError: return u"proxy non raggiungibile"_s;
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError: return u"troppi reindirizzamenti"_s;
    case QNetworkReply::ContentNotFoundError: return u"pagina non disponibile"_s;
    default: return u"di rete"_s;
    }
}

// The answer bytes as text: UTF-8 when the server says so, else Windows-1252 as the program
// always read them.
QString decodeAnswer(const QByteArray& bytes, const QString& contentType)
{
    // UTF-8 is used only when the header declares it and the bytes decode without error; invalid
    // bytes under that header fall back to Windows-1252.
    if (contentType.contains(u"charset=utf-8"_s, Qt::CaseInsensitive)) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8.decode(bytes);
        if (!utf8.hasError())
            return text;
    }
    return store::FromCp1252(bytes);
}

} // namespace

THTMLControl::THTMLControl(QObject* owner) : QObject(owner) {}

THTMLControl::~THTMLControl()
{
    // Requests still running end here, and none of them says anything.
    for (const Pending& pending : std::as_const(m_pending))
        if (pending.reply) {
            // Disconnecting first keeps the finished signal that abort may raise from reaching
            // this object while it is being destroyed.
            pending.reply->disconnect(this);
            pending.reply->abort();
            pending.reply->deleteLater();
        }
}

QString THTMLControl::AnswerText(const QString& answer)
{
    QString text;
    text.reserve(answer.size() + 2);
    qsizetype start = 0;
    const qsizetype n = answer.size();
    // Lines end at CR, LF or a CR LF pair, and each line gets CR LF: "a\nb" gives "a\r\nb\r\n",
    // "a\r\n" stays "a\r\n", "a\n\nb" keeps its empty line, and an empty answer stays empty.
    while (start < n) {
        qsizetype end = start;
        while (end < n && answer[end] != u'\r' && answer[end] != u'\n')
            ++end;
        text += QStringView(answer).sliced(start, end - start);
        text += u"\r\n"_s;
        // A CR directly followed by LF is one break, so the pair does not produce an extra empty
        // line.
        if (end < n && answer[end] == u'\r' && end + 1 < n && answer[end + 1] == u'\n')
            ++end;
        start = end + 1;
    }
    return text;
}

QNetworkRequest THTMLControl::prepare(const QString& objectName, const QString& command)
{
    // An empty host throws before OnStartRequest, so listeners never see a start for a request
    // that is never made.
    if (m_host.isEmpty())
        throw VestrelError(u"Impossibile connettersi: nessun host specificato"_s);
    Q_EMIT OnStartRequest(this);

    QString path = objectName;
    if (!path.startsWith(u'/'))
        path.prepend(u'/');
    const QString scheme = Port() == 443 ? u"https"_s : u"http"_s;
    QUrl url(scheme + u"://"_s + m_host + u':' + QString::number(Port()) + path, QUrl::TolerantMode);
    // A host that does not survive parsing throws, with the command in the message.
    if (!url.isValid() || url.host().isEmpty())
        throw VestrelError(u"Impossibile creare la richiesta HTTP: "_s + command +
                           u" fallita la HttpOpenRequest: errore 0 [indirizzo non valido]"_s);
    // Credentials go into the URL only when at least one of them is set.
    if (!m_user.isEmpty() || !m_password.isEmpty()) {
        url.setUserName(m_user);
        url.setPassword(m_password);
    }

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/x-www-form-urlencoded"_s);
    if (!m_referenceURL.isEmpty())
        request.setRawHeader("Referer", m_referenceURL.toUtf8());
    request.setRawHeader("Connection", "Keep-Alive");
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         m_useOfflineCache ? QNetworkRequest::AlwaysCache : QNetworkRequest::AlwaysNetwork);
    // Answers are never saved to the cache, and HTTP/2 is turned off.
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    return request;
}

void THTMLControl::Post(const QString& command, const QVariant& sender)
{
    // The command is split at its first "?": "send.php?a=1&b=2" posts "a=1&b=2" to "/send.php",
    // while "page" with no "?" posts "page" to "/page".
    const qsizetype question = command.indexOf(u'?');
    const QString objectName = question < 0 ? command : command.left(question);
    const QString body = question < 0 ? command : command.mid(question + 1);
    // prepare may throw here, before any request starts, so a failed Post leaves no pending entry
    // and emits nothing.
    const QNetworkRequest request = prepare(objectName, command);
    start(NetworkAccess::instance().manager().post(request, store::ToCp1252(body)), sender);
}

void THTMLControl::Get(const QString& objectName, const QVariant& sender)
{
    QNetworkRequest request;
    try {
        request = prepare(objectName, objectName);
    } catch (const VestrelError& e) {
        // The error's sender is this component, not the sender the caller passed.
        Q_EMIT OnError(QVariant::fromValue<QObject*>(this), u"Fallita la GetRequest "_s + e.message());
        return;
    }
    request.setRawHeader("Pragma", "no-cache");
    start(NetworkAccess::instance().manager().get(request), sender);
}

void THTMLControl::start(QNetworkReply* reply, const QVariant& sender)
{
    // A server that never answers must not keep the message waiting for ever.
    auto* timer = new Timer(reply, {}, m_timeoutMs);
    // The entry is added before the signals are connected, so finished can always find it.
    m_pending.append({reply, sender, timer, false});
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finished(reply); });
    // On time-out the entry is marked and the reply aborted. The abort finishes the reply, and
    // finished then reports the time-out instead of the abort's own error. Stopping the timer
    // first keeps it from firing again.
    connect(timer, &Timer::timeout, this, [this, reply, timer] {
        timer->stop();
        for (Pending& pending : m_pending)
            if (pending.reply == reply)
                pending.timedOut = true;
        reply->abort();
    });
    timer->start();
}

void THTMLControl::finished(QNetworkReply* reply)
{
    // deleteLater is used because this code runs inside the reply's own finished signal.
    reply->deleteLater();
    Pending done;
    for (qsizetype i = 0; i < m_pending.size(); ++i)
        if (m_pending[i].reply == reply) {
            done = m_pending.takeAt(i);
            break;
        }
    // The time-out ends with the request (unless it is the one ending it, inside its own tick).
    if (done.timer && !done.timer->isRunningHandler())
        delete done.timer;
    // While the process shuts down, the request ends without any signal.
    if (NetworkAccess::instance().shuttingDown() || QCoreApplication::closingDown())
        return;

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    // The time-out is checked before the error because the abort it caused also sets an error.
    // With integer division, 60000 ms reads as 60 seconds and 1500 ms as 1.
    if (done.timedOut) {
        Q_EMIT OnError(done.sender, u"Nessuna risposta da "_s + m_host + u" in "_s + QString::number(m_timeoutMs / 1000) +
                                        u" secondi: richiesta HTTP annullata"_s);
        return;
    }
    // A status of 400 or more is reported with its number and reason, for example "Errore HTTP 404
    // Not Found [404] …". It is checked before the network error, which such a status also sets.
    if (status.isValid() && status.toInt() >= 400) {
        const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        Q_EMIT OnError(done.sender, u"Errore HTTP "_s + QString::number(status.toInt()) +
                                        (reason.isEmpty() ? QString() : u' ' + reason) + u" ["_s +
                                        QString::number(status.toInt()) +
                                        u"] durante la richiesta HTTP: fallita la HttpSendRequest"_s);
        return;
    }
    if (error != QNetworkReply::NoError) {
        // With the headers in, the answer broke off while it was being read.
        Q_EMIT OnError(done.sender, status.isValid()
                                        ? QString(u"Fallita la InternetReadFile "_s + QString::number(int(error)))
                                        : u"Errore "_s + describe(error) + u" ["_s + QString::number(int(error)) +
                                              u"] durante la richiesta HTTP: fallita la HttpSendRequest"_s);
        return;
    }
    // Only a reply that passed every check is decoded; its lines are normalized by AnswerText.
    const QString text =
        decodeAnswer(reply->readAll(), reply->header(QNetworkRequest::ContentTypeHeader).toString());
    Q_EMIT OnResult(done.sender, AnswerText(text));
}

} // namespace vestrel
