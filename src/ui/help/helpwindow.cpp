/*
 * Builds the help window in two stages. The constructor lays out the side tabs, the page and the
 * navigation bar with no help file behind them; open() then makes the collection, gives its engine
 * to the page view and fills the tabs. Links from the contents, the index and the search results
 * end in showPage(), which sets the page view's source, and the view's sourceChanged signal moves
 * the contents tree to the new page. The slots wired in buildSidePanel() use the engine or the
 * search without a null check, so they have to stay unreachable until open() has succeeded.
 */
#include "ui/help/helpwindow.h"

#include "ui/help/helpbrowser.h"
#include "ui/help/helpcollection.h"
#include "ui/help/helpsearch.h"

#include <QAction>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QLineEdit>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindow>

HelpWindow::HelpWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowFlag(Qt::Window);
    // Closing destroys the window and its children, so a pointer to it kept elsewhere must be one
    // that notices, such as a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    // Help is read beside the dialog that asked for it: a modal dialog that is not one of the
    // window's own does not block it.
    setAttribute(Qt::WA_GroupLeader);
    setWindowTitle(QStringLiteral("Morvane Help"));
    resize(800, 600);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    m_sideTabs = new QTabWidget(splitter);
    m_sideTabs->setObjectName(QStringLiteral("m_sideTabs"));
    m_browser = new HelpBrowser(splitter);
    // The stretch factors below go by position: the tabs have to be at 0 and the page at 1, so
    // that the page gets the larger share of added width.
    splitter->addWidget(m_sideTabs);
    splitter->addWidget(m_browser);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 3);
    setCentralWidget(splitter);
    // Connected before any engine exists, which is why onSourceChanged() checks for one.
    connect(m_browser, &QTextBrowser::sourceChanged, this, &HelpWindow::onSourceChanged);

    QToolBar *toolBar = addToolBar(QStringLiteral("Navigation"));
    toolBar->setObjectName(QStringLiteral("m_navigationToolBar"));
    toolBar->setMovable(false);
    QAction *back = toolBar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), QStringLiteral("Back"),
                                       m_browser, &QTextBrowser::backward);
    back->setShortcut(QKeySequence::Back);
    // Disabled by hand, because backwardAvailable reports changes of the history and a new view
    // has not sent one yet. Forward is handled the same way.
    back->setEnabled(false);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    QAction *forward = toolBar->addAction(style()->standardIcon(QStyle::SP_ArrowForward),
                                          QStringLiteral("Forward"), m_browser, &QTextBrowser::forward);
    forward->setShortcut(QKeySequence::Forward);
    forward->setEnabled(false);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    toolBar->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), QStringLiteral("Introduction"), this,
                       [this] { showTopic(QStringLiteral("Introduction")); });
}

// A window takes one help file for its life. The first call makes the collection; later calls load
// nothing and just answer whether that same file is the one open with a working engine. A failed
// first call keeps its collection too, so it is not tried again. This also lets buildSidePanel()
// run at most once, where a second run would double the tabs and connections.
bool HelpWindow::open(const QString &helpFile)
{
    if (m_collection)
        return m_collection->helpFile() == helpFile && m_collection->engine();
    // Made after the widgets, so that the widgets that show its models go first.
    m_collection = new HelpCollection(this);
    if (!m_collection->open(helpFile))
        return false;
    m_browser->setEngine(m_collection->engine());
    buildSidePanel();
    return true;
}

QString HelpWindow::helpFile() const
{
    return m_collection ? m_collection->helpFile() : QString();
}

// Before open() there is no collection, so the address stays empty and the answer is false; the
// toolbar's Introduction button then does nothing.
bool HelpWindow::showTopic(const QString &topic)
{
    const QUrl url = m_collection ? m_collection->topicUrl(topic) : QUrl();
    if (url.isEmpty())
        return false;
    showPage(url);
    return true;
}

QString HelpWindow::currentTopic() const
{
    return HelpCollection::topicOf(m_browser->source());
}

// The window watches one dialog at a time: the filter comes off the former dialog before it goes
// on the new one, or hiding the former would still reach eventFilter(). m_dialog is a QPointer, so
// a dialog deleted in the meantime reads as null here.
void HelpWindow::stayAbove(QWidget *dialog)
{
    if (m_dialog)
        m_dialog->removeEventFilter(this);
    m_dialog = dialog;
    if (dialog)
        dialog->installEventFilter(this);
    updateTransientParent();
}

bool HelpWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The hidden dialog is let go of, which hands the window back to its parent's window. The
    // event is still passed on, so the dialog hides as usual.
    if (watched == m_dialog && event->type() == QEvent::Hide)
        stayAbove(nullptr);
    return QMainWindow::eventFilter(watched, event);
}

// Window managers keep a window above the one it is transient for.
void HelpWindow::updateTransientParent()
{
    // The transient parent belongs to the QWindow, which a widget has once its native window is
    // created.
    QWindow *handle = windowHandle();
    if (!handle)
        return;
    QWidget *over = m_dialog ? m_dialog->window() : parentWidget();
    // The parent may be a widget inside a window, so its top-level window is taken. Without a
    // dialog or parent, null clears the earlier setting.
    handle->setTransientParent(over ? over->window()->windowHandle() : nullptr);
}

// Invalid addresses are dropped here, so callers can pass on what an entry or a link gives them
// and the page on show stays.
void HelpWindow::showPage(const QUrl &url)
{
    if (url.isValid())
        m_browser->setSource(url);
}

void HelpWindow::onSourceChanged(const QUrl &url)
{
    QHelpEngine *engine = m_collection ? m_collection->engine() : nullptr;
    if (!engine)
        return;
    QHelpContentWidget *contents = engine->contentWidget();
    // The index is invalid for a page that has no place in the tree, and also while the tree is
    // still being filled; the selection then stays as it was. Setting the current index does not
    // count as a click or an activation, so this does not lead back to showPage().
    const QModelIndex index = contents->indexOf(url);
    if (index.isValid())
        contents->setCurrentIndex(index);
}

void HelpWindow::onIndexFilterChanged(const QString &text)
{
    if (QHelpEngine *engine = m_collection->engine())
        engine->indexWidget()->filterIndices(text);
}

// The typed text is read from the engine's query widget, but the search runs in m_search. Its
// finished() signal brings the results to showSearchResults(), also when the text held no words.
void HelpWindow::onSearch()
{
    m_search->search(m_collection->engine()->searchEngine()->queryWidget()->searchInput());
}

void HelpWindow::showSearchResults()
{
    const QList<HelpSearch::Hit> hits = m_search->hits();
    if (hits.isEmpty()) {
        m_searchResults->setHtml(QStringLiteral("<p>Your search did not match any documents.</p>"));
        return;
    }
    QString html;
    for (const HelpSearch::Hit &hit : hits) {
        // The found words stay in bold; anything else in the page's words is text.
        const QString snippet = hit.snippet.toHtmlEscaped()
                                    .replace(QLatin1String("&lt;b&gt;"), QLatin1String("<b>"))
                                    .replace(QLatin1String("&lt;/b&gt;"), QLatin1String("</b>"));
        // All three texts go in through one arg() call, which does not look for markers in what it
        // has inserted. With chained calls, an encoded address holding "%2F" would have its "%2"
        // replaced by the title.
        html += QStringLiteral("<p><a href=\"%1\">%2</a><br>%3</p>\n")
                    .arg(hit.url.toString(QUrl::FullyEncoded).toHtmlEscaped(), hit.title.toHtmlEscaped(),
                         snippet);
    }
    m_searchResults->setHtml(html);
}

// Needs an engine that opened successfully. The contents, index and query widgets belong to the
// engine and are placed in this window's tabs, while the filter line, the result list and the
// search are made here.
void HelpWindow::buildSidePanel()
{
    QHelpEngine *engine = m_collection->engine();
    QHelpContentWidget *contents = engine->contentWidget();
    contents->setObjectName(QStringLiteral("m_contents"));
    m_sideTabs->addTab(contents, QStringLiteral("Contents"));
    connect(contents, &QHelpContentWidget::linkActivated, this, &HelpWindow::showPage);
    // One click opens the page; the tree's own activation needs two.
    connect(contents, &QTreeView::clicked, this, [this, engine](const QModelIndex &index) {
        if (const QHelpContentItem *item = engine->contentModel()->contentItemAt(index))
            showPage(item->url());
    });
    // The tree is filled after the engine is set up: show the page's place once it is.
    connect(engine->contentModel(), &QHelpContentModel::contentsCreated, this,
            [this] { onSourceChanged(m_browser->source()); });

    auto *indexPage = new QWidget(m_sideTabs);
    auto *indexLayout = new QVBoxLayout(indexPage);
    m_indexFilter = new QLineEdit(indexPage);
    m_indexFilter->setObjectName(QStringLiteral("m_indexFilter"));
    m_indexFilter->setPlaceholderText(QStringLiteral("Look for"));
    m_indexFilter->setClearButtonEnabled(true);
    QHelpIndexWidget *index = engine->indexWidget();
    index->setObjectName(QStringLiteral("m_index"));
    indexLayout->addWidget(m_indexFilter);
    indexLayout->addWidget(index);
    m_sideTabs->addTab(indexPage, QStringLiteral("Index"));
    connect(m_indexFilter, &QLineEdit::textChanged, this, &HelpWindow::onIndexFilterChanged);
    // Enter in the filter line opens the index entry that is current after filtering, without a
    // move to the list.
    connect(m_indexFilter, &QLineEdit::returnPressed, index, &QHelpIndexWidget::activateCurrentItem);
    connect(index, &QHelpIndexWidget::documentActivated, this,
            [this](const QHelpLink &document) { showPage(document.url); });
    // An index entry that leads to several pages opens the first of them without asking.
    connect(index, &QHelpIndexWidget::documentsActivated, this, [this](const QList<QHelpLink> &documents) {
        if (!documents.isEmpty())
            showPage(documents.first().url);
    });

    // The engine's own result list shows what its index gives for the text as typed: the list here
    // shows the pages in the order of the words they hold.
    QHelpSearchEngine *search = engine->searchEngine();
    m_search = new HelpSearch(engine, this);
    auto *searchPage = new QWidget(m_sideTabs);
    auto *searchLayout = new QVBoxLayout(searchPage);
    m_searchResults = new QTextBrowser(searchPage);
    m_searchResults->setObjectName(QStringLiteral("m_searchResults"));
    // The list must not follow its own links, or the clicked page would replace the results;
    // anchorClicked sends the address to the page view instead.
    m_searchResults->setOpenLinks(false);
    searchLayout->addWidget(search->queryWidget());
    searchLayout->addWidget(m_searchResults, 1);
    search->queryWidget()->setObjectName(QStringLiteral("m_searchQuery"));
    m_sideTabs->addTab(searchPage, QStringLiteral("Search"));
    connect(search->queryWidget(), &QHelpSearchQueryWidget::search, this, &HelpWindow::onSearch);
    connect(m_search, &HelpSearch::finished, this, &HelpWindow::showSearchResults);
    connect(m_searchResults, &QTextBrowser::anchorClicked, this, &HelpWindow::showPage);
}
