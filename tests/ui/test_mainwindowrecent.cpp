/*
 * Checks how MainWindow remembers documents in a shorter and a longer list, and how the Recent
 * submenu and the Open Recent choice follow from them. Both stored lists are removed before each
 * test, which then fills them by saving documents or by writing the settings itself. A window
 * takes up the stored lists when it is constructed, so settings and prepared answers have to be in
 * place before that.
 */
#include "ui/mainwindow/mainwindow.h"

#include "fakeprompts.h"
#include "services/settings.h"
#include "testregistry.h"

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The submenu as plain texts in menu order, with a bar for each separator, so one comparison
// covers entries, order and grouping. A menu without actions gives an empty list.
QStringList menuTexts(const MainWindow &window)
{
    QStringList texts;
    for (const QAction *entry : window.findChild<QMenu *>(QStringLiteral("m_fileRecentDocsMenu"))->actions())
        texts << (entry->isSeparator() ? QStringLiteral("|") : entry->text());
    return texts;
}

// The lists offered by the Open Recent choices asked so far.
QList<QStringList> recentChoices(const FakePrompts &prompts)
{
    // One inner list for each time the question was asked, so the outer size also tells how often
    // that was; other kinds of prompt are skipped.
    QList<QStringList> offered;
    for (const FakePrompts::Prompt &prompt : prompts.prompts) {
        if (prompt.kind == FakePrompts::Kind::RecentDocument)
            offered << prompt.labels;
    }
    return offered;
}

} // namespace

// The documents the window remembers, and the Recent submenu built from them.
class TestMainWindowRecent : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        appSettings()->remove(QStringLiteral("recent_docs"));
        appSettings()->remove(QStringLiteral("recent_docs_window"));
    }

    void listsKeepNewestFirstWithinLimits()
    {
        QTemporaryDir folder;
        FakePrompts prompts;
        MainWindow window;
        QStringList saved;
        // Sixteen saves are one more than the longer list holds. Prepending keeps the expected
        // order, doc16 first and doc1 last.
        for (int i = 1; i <= 16; ++i) {
            saved.prepend(folder.filePath(QStringLiteral("doc%1.transform").arg(i)));
            QVERIFY(window.saveDocument(saved.first()));
        }
        // Saving an earlier one again moves it to the front, once.
        const QString again = saved.at(3);
        QVERIFY(window.saveDocument(again));
        saved.removeAll(again);
        saved.prepend(again);

        // Index 3 was doc13, so the seven are doc13, doc16, doc15, doc14, doc12, doc11 and doc10.
        // In the longer list only doc1 drops out.
        QCOMPARE(window.recentDocs(), saved.mid(0, 7));
        QCOMPARE(window.recentDocsWindow(), saved.mid(0, 15));
        QCOMPARE(appSettings()->value(QStringLiteral("recent_docs")).toStringList(), saved.mid(0, 7));
        // The open document is not offered.
        QCOMPARE(menuTexts(window), saved.mid(1, 6) + QStringList({"|", "&Clear Menu"}));
    }

    void submenuShowsEachExistingDocumentOnce()
    {
        QTemporaryDir folder;
        const QString first = folder.filePath(QStringLiteral("a.transform"));
        const QString second = folder.filePath(QStringLiteral("b.transform"));
        {
            // This window only puts the two files on disk. It is gone before the settings are
            // written below, so it cannot change them afterwards.
            FakePrompts prompts;
            MainWindow writer;
            QVERIFY(writer.saveDocument(first));
            QVERIFY(writer.saveDocument(second));
        }
        appSettings()->remove(QStringLiteral("recent_docs_window"));
        // Of these four, the second repeats b.transform in capitals behind a space and the third
        // was never written. Neither may appear, which leaves two entries.
        appSettings()->setValue(QStringLiteral("recent_docs"),
                                QStringList {second, QStringLiteral(" ") + second.toUpper(),
                                             folder.filePath(QStringLiteral("gone.transform")), first});
        FakePrompts prompts;
        MainWindow window;
        QCOMPARE(menuTexts(window), (QStringList {second, first, "|", "&Clear Menu"}));
        // Only the submenu's list existed: the Open Recent list starts as its copy.
        QCOMPARE(window.recentDocsWindow().size(), 4);
        QVERIFY(window.findChild<QAction *>(QStringLiteral("m_fileOpenRecentAction"))->isEnabled());

        // The last action is Clear Menu. It empties the submenu's list only: the longer one keeps
        // its four entries, so Open Recent stays enabled.
        window.findChild<QMenu *>(QStringLiteral("m_fileRecentDocsMenu"))->actions().last()->trigger();
        QVERIFY(menuTexts(window).isEmpty());
        QVERIFY(!window.findChild<QMenu *>(QStringLiteral("m_fileRecentDocsMenu"))->isEnabled());
        QVERIFY(window.recentDocs().isEmpty());
        QCOMPARE(window.recentDocsWindow().size(), 4);
        QVERIFY(window.findChild<QAction *>(QStringLiteral("m_fileOpenRecentAction"))->isEnabled());
    }

    void choosingAnEntryOpensIt()
    {
        QTemporaryDir folder;
        const QString first = folder.filePath(QStringLiteral("a.transform"));
        const QString second = folder.filePath(QStringLiteral("b.transform"));
        FakePrompts prompts;
        MainWindow window;
        QVERIFY(window.saveDocument(first));
        QVERIFY(window.saveDocument(second));
        // The document saved last is the open one and is not offered, so the earlier one comes
        // first.
        QCOMPARE(menuTexts(window).first(), first);
        window.findChild<QMenu *>(QStringLiteral("m_fileRecentDocsMenu"))->actions().first()->trigger();
        QCOMPARE(window.documentPath(), first);
        QCOMPARE(window.recentDocs().first(), first);

        // A listed file that disappeared before the click.
        QCOMPARE(menuTexts(window).first(), second);
        // The menu was filled while the file existed, so its entry can still be clicked; the click
        // must then report the loss and keep the current document open.
        QFile::remove(second);
        window.findChild<QMenu *>(QStringLiteral("m_fileRecentDocsMenu"))->actions().first()->trigger();
        QCOMPARE(prompts.prompts.last().text, QStringLiteral("'%1' not found.").arg(second));
        QCOMPARE(window.documentPath(), first);
    }

    void openRecentChoosesFromTheLongerList()
    {
        QTemporaryDir folder;
        const QString first = folder.filePath(QStringLiteral("a.transform"));
        const QString second = folder.filePath(QStringLiteral("b.transform"));
        FakePrompts prompts;
        {
            MainWindow writer;
            QVERIFY(writer.saveDocument(first));
            QVERIFY(writer.saveDocument(second));
        }
        // At start-up, "open_previous_at_start" 2 offers the list.
        prompts.recentAnswer = first;
        // The question is asked during construction, so the answer had to be set before this line.
        MainWindow window;
        QCOMPARE(recentChoices(prompts), (QList<QStringList> {{second, first}}));
        QCOMPARE(window.documentPath(), first);

        prompts.recentAnswer = second;
        // Forgets the prompt from start-up, so the count below covers the action alone.
        prompts.prompts.clear();
        window.findChild<QAction *>(QStringLiteral("m_fileOpenRecentAction"))->trigger();
        QCOMPARE(recentChoices(prompts).size(), 1);
        QCOMPARE(window.documentPath(), second);
    }
};

MORVANE_TEST(TestMainWindowRecent)
#include "test_mainwindowrecent.moc"
