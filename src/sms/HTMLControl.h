#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

class QNetworkReply;
class QNetworkRequest;

namespace vestrel {

class Timer;

// One HTTP request per call over the process's network access (one connection pool and one
// cookie store for all). A POST takes its page from the command before the first "?" and its
// form body from after it (the whole command as both when there is none); a GET asks for a page
// as it is. The answer, its lines joined with CR LF, or an Italian error arrives later through
// OnResult or OnError, on the thread that made the request, with the sender given to the call.
// A request that gets no answer for TimeoutMs fails; nothing is delivered once the process is
// shutting down or the component is gone.
class THTMLControl : public QObject {
    Q_OBJECT
public:
    explicit THTMLControl(QObject* owner = nullptr);
    ~THTMLControl() override;

    // A stored 0 reads as 80; 443 makes the requests HTTPS.
    qint32 Port() const { return m_port == 0 ? 80 : m_port; }
    void SetPort(qint32 port) { m_port = port; }
    QString Host() const { return m_host; }
    void SetHost(const QString& host) { m_host = host; }
    // HTTP authentication, offered when the server asks for it.
    QString User() const { return m_user; }
    void SetUser(const QString& user) { m_user = user; }
    QString Password() const { return m_password; }
    void SetPassword(const QString& password) { m_password = password; }
    // Not used by the requests: the body comes from the command.
    QString PostData() const { return m_postData; }
    void SetPostData(const QString& data) { m_postData = data; }
    // The Referer of every request; none when empty.
    QString ReferenceURL() const { return m_referenceURL; }
    void SetReferenceURL(const QString& url) { m_referenceURL = url; }
    // Answers only from the local cache, never from the network.
    bool UseOfflineCache() const { return m_useOfflineCache; }
    void SetUseOfflineCache(bool on) { m_useOfflineCache = on; }
    int TimeoutMs() const { return m_timeoutMs; }
    void SetTimeoutMs(int ms) { m_timeoutMs = ms; }

    // Raises VestrelError when the request cannot be made (no host, an address that is no URL);
    // then nothing is delivered.
    void Post(const QString& command, const QVariant& sender);
    // A request that cannot be made becomes OnError, with this component as sender.
    void Get(const QString& objectName, const QVariant& sender);

    // The answer bytes as the program's text: its lines, each followed by CR LF.
    static QString AnswerText(const QString& answer);

Q_SIGNALS:
    void OnStartRequest(THTMLControl* sender);
    void OnError(const QVariant& sender, const QString& text);
    void OnResult(const QVariant& sender, const QString& text);

private:
    struct Pending {
        QPointer<QNetworkReply> reply;
        QVariant sender;
        QPointer<Timer> timer;
        bool timedOut = false;
    };

    QNetworkRequest prepare(const QString& objectName, const QString& command);
    void start(QNetworkReply* reply, const QVariant& sender);
    void finished(QNetworkReply* reply);

    qint32 m_port = 0;
    QString m_host;
    QString m_user;
    QString m_password;
    QString m_postData;
    QString m_referenceURL;
    bool m_useOfflineCache = false;
    int m_timeoutMs = 60'000;
    QList<Pending> m_pending;
};

} // namespace vestrel
