/*
 * Fetches text with an HTTP GET, either with a signal at the end or, through httpGet(), by waiting
 * for it. get() clears the former state, builds and checks the address and sends the request;
 * onSlotFinished() stores the body as UTF-8 text and emits finished(). A failed request and an
 * empty body both leave result() empty with isFinished() true.
 */
#include "ui/httploader.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

HttpLoader::HttpLoader(QObject *parent)
    : QObject(parent)
{ }

// Names and values are percent-encoded, so a = "x&y" and b = "2" append "?a=x%26y&b=2". The first
// separator is a question mark, so url should have no query of its own; without parameters it
// comes back unchanged.
QString HttpLoader::fullAddress(const QString &url, const QMap<QString, QString> &parameters)
{
    QString address = url;
    QChar separator = QLatin1Char('?');
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it) {
        address += separator + QString::fromLatin1(QUrl::toPercentEncoding(it.key())) + QLatin1Char('=')
            + QString::fromLatin1(QUrl::toPercentEncoding(it.value()));
        separator = QLatin1Char('&');
    }
    return address;
}

bool HttpLoader::isAllowedAddress(const QUrl &address)
{
    if (!address.isValid() || address.host().isEmpty())
        return false;
    if (address.scheme() == QLatin1String("https"))
        return true;
    if (address.scheme() != QLatin1String("http"))
        return false;
    const QString host = address.host();
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

bool HttpLoader::get(const QString &url, const QMap<QString, QString> &parameters)
{
    // Deleting the manager also deletes its replies, so an earlier request can't deliver into the
    // new one's state.
    delete m_manager;
    m_manager = nullptr;
    m_finished = false;
    m_reply.clear();

    // Strict parsing makes a malformed address invalid, and so refused, where the tolerant mode
    // would try to correct it.
    const QUrl address(fullAddress(url, parameters), QUrl::StrictMode);
    if (!isAllowedAddress(address)) {
        qWarning("Couldn't download url, refused address");
        // A refusal counts as finished but emits no signal, so callers must look at the return
        // value before they wait.
        m_finished = true;
        return false;
    }
    m_manager = new QNetworkAccessManager(this);
    connect(m_manager, &QNetworkAccessManager::finished, this, &HttpLoader::onSlotFinished);
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    if (!m_manager->get(request)) {
        m_finished = true;
        return false;
    }
    return true;
}

void HttpLoader::onSlotFinished(QNetworkReply *reply)
{
    if (!reply) {
        m_reply.clear();
        qWarning("Couldn't download url, no reply");
    } else {
        if (reply->error() != QNetworkReply::NoError) {
            m_reply.clear();
            qWarning("Couldn't download url, error code %d", int(reply->error()));
        } else {
            m_reply = QString::fromUtf8(reply->readAll());
        }
        // The reply is still in use by the signal being delivered, so its deletion waits for the
        // event loop.
        reply->deleteLater();
    }
    // Set before the signal, so that a receiver already sees the request as finished.
    m_finished = true;
    emit finished();
}

QString httpGet(const QString &url, const QMap<QString, QString> &parameters, int maxSeconds)
{
    HttpLoader loader;
    if (!loader.get(url, parameters))
        return QString();
    if (!loader.isFinished()) {
        // Waiting in an event loop keeps the window painting and returns as soon as the reply is in.
        QEventLoop loop;
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(&loader, &HttpLoader::finished, &loop, &QEventLoop::quit);
        // A limit of 5 gives 5000 ms; a negative one counts as 0 and ends the wait at once.
        limit.start(qMax(0, maxSeconds) * 1000);
        loop.exec();
    }
    // After a timeout the result is empty, and the loader's destruction drops the request still
    // running.
    return loader.isFinished() ? loader.result() : QString();
}
