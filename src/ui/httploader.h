#pragma once

#include <QMap>
#include <QObject>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

// One HTTP GET at a time. Only https addresses are fetched, and plain http only from a loopback
// host; a redirect may not lower that.
class HttpLoader : public QObject
{
    Q_OBJECT

public:
    explicit HttpLoader(QObject *parent = nullptr);

    // Starts a GET of url with the parameters as its query, in ascending order of name, and
    // drops any request still running. False when no request started.
    virtual bool get(const QString &url, const QMap<QString, QString> &parameters);
    virtual bool isFinished() const { return m_finished; }
    // The body of the last reply; empty until it arrives and after a failure.
    virtual QString result() const { return m_reply; }

    // The address with the query built from the parameters.
    static QString fullAddress(const QString &url, const QMap<QString, QString> &parameters);
    static bool isAllowedAddress(const QUrl &address);

signals:
    void finished();

public slots:
    void onSlotFinished(QNetworkReply *reply);

private:
    QNetworkAccessManager *m_manager = nullptr;
    QString m_reply;
    bool m_finished = false;
};

// The body of the reply to a GET of url with the parameters; empty when the request failed or
// did not end within maxSeconds. Events are processed while it waits.
QString httpGet(const QString &url, const QMap<QString, QString> &parameters, int maxSeconds);
