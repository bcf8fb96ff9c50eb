/*
 * Feeds the text browser pages from the help engine it was given, and routes each clicked link by
 * its scheme.
 */
#include "ui/help/helpbrowser.h"

#include <QDesktopServices>
#include <QHelpEngineCore>

namespace {

bool isHelpPage(const QUrl &url)
{
    return url.scheme() == QLatin1String("qthelp");
}

} // namespace

HelpBrowser::HelpBrowser(QWidget *parent)
    : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("HelpBrowser"));
    // Otherwise the browser would also follow each clicked link itself, web addresses included.
    setOpenLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &HelpBrowser::onAnchorClicked);
}

QVariant HelpBrowser::loadResource(int type, const QUrl &name)
{
    if (m_engine && isHelpPage(name))
        return m_engine->fileData(name);
    return QTextBrowser::loadResource(type, name);
}

void HelpBrowser::onAnchorClicked(const QUrl &url)
{
    // Resolved before the scheme test: "b.html" on a qthelp page has no scheme until it takes that
    // page's.
    const QUrl target = url.isRelative() ? source().resolved(url) : url;
    if (isHelpPage(target))
        setSource(target);
    else
        QDesktopServices::openUrl(target);
}
