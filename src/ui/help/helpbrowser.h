#pragma once

#include <QTextBrowser>

class QHelpEngineCore;

// Shows the pages of the help file. Links between pages stay in the browser; other addresses
// (web pages, mail) go to the desktop.
class HelpBrowser : public QTextBrowser
{
    Q_OBJECT

public:
    explicit HelpBrowser(QWidget *parent = nullptr);

    void setEngine(QHelpEngineCore *engine) { m_engine = engine; }
    QVariant loadResource(int type, const QUrl &name) override;

private slots:
    void onAnchorClicked(const QUrl &url);

private:
    QHelpEngineCore *m_engine = nullptr;
};
