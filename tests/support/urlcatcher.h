#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

// Records the file URLs the desktop is asked to open, in place of opening them, for its lifetime.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    UrlCatcher();
    ~UrlCatcher() override;

    QList<QUrl> urls;

public slots:
    void open(const QUrl &url);
};
