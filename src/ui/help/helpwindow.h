#pragma once

#include <QMainWindow>
#include <QPointer>

class HelpBrowser;
class HelpCollection;
class HelpSearch;
class QLineEdit;
class QTabWidget;
class QTextBrowser;

// The help window: the contents, an index and a full-text search beside the page.
class HelpWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit HelpWindow(QWidget *parent = nullptr);

    // Reads the help file; false when it is missing or damaged. Opening the file that is already
    // open does nothing.
    bool open(const QString &helpFile);
    QString helpFile() const;
    // False when the help file has no page for the topic.
    bool showTopic(const QString &topic);
    // The topic of the page on show.
    QString currentTopic() const;
    HelpBrowser *browser() const { return m_browser; }
    // Keeps the window above the dialog while the dialog is shown, then above its owner again;
    // null for no dialog.
    void stayAbove(QWidget *dialog);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void showPage(const QUrl &url);
    void onSourceChanged(const QUrl &url);
    void onIndexFilterChanged(const QString &text);
    void onSearch();
    void showSearchResults();

private:
    void buildSidePanel();
    void updateTransientParent();

    HelpCollection *m_collection = nullptr;
    HelpBrowser *m_browser = nullptr;
    QTabWidget *m_sideTabs = nullptr;
    QLineEdit *m_indexFilter = nullptr;
    HelpSearch *m_search = nullptr;
    QTextBrowser *m_searchResults = nullptr;
    QPointer<QWidget> m_dialog;
};
