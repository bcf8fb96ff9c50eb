#include "ui/mainwindow/websites.h"

namespace {

const QString websiteHost = QStringLiteral("www.palvenor.example");

} // namespace

QString websiteAddress(const QString &path)
{
    return QStringLiteral("https://%1%2").arg(websiteHost, path);
}

QString forumHost()
{
    return QStringLiteral("forum.palvenor.example");
}

QString forumAddress()
{
    return QStringLiteral("https://%1/").arg(forumHost());
}
