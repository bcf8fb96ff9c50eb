/*
 * Checks the log pane's line limit, its scrolling, the enabled state of its buttons and its
 * protection against editing. Messages go in through appendMessage() and are read back from the
 * text edit's document, where a block is one line.
 */
#include "ui/widgets/logpane.h"
#include "ui/widgets/logtextedit.h"

#include "testregistry.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>
#include <QToolButton>
#include <QtTest>

class TestLogPane : public QObject
{
    Q_OBJECT

private slots:
    void keepsTheNewestLinesInView();
    void buttonsFollowTextAndSelection();
    void logIsReadOnlyWithoutUndo();
    void resizeIsReported();
};

void TestLogPane::keepsTheNewestLinesInView()
{
    LogPane pane;
    pane.resize(400, 200);
    pane.show();
    // The scroll bar's range depends on the laid out text, so the pane is on screen before lines
    // are added.
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    for (int line = 1; line <= 5001; ++line)
        pane.appendMessage(QStringLiteral("line %1").arg(line));
    QTextDocument *document = pane.textEdit()->document();
    QCOMPARE(document->blockCount(), 5000);
    QCOMPARE(document->firstBlock().text(), QStringLiteral("line 2"));
    QCOMPARE(document->lastBlock().text(), QStringLiteral("line 5001"));
    QScrollBar *scrollBar = pane.textEdit()->verticalScrollBar();
    QCOMPARE(scrollBar->value(), scrollBar->maximum());

    // A message with a line break is two lines.
    pane.appendMessage(QStringLiteral("first\nsecond"));
    QCOMPARE(document->lastBlock().text(), QStringLiteral("second"));
}

void TestLogPane::buttonsFollowTextAndSelection()
{
    LogPane pane;
    QVERIFY(!pane.clearButton()->isEnabled());
    QVERIFY(!pane.selectAllButton()->isEnabled());
    QVERIFY(!pane.copyButton()->isEnabled());

    pane.appendMessage(QStringLiteral("Started run at: 10:00"));
    QVERIFY(pane.clearButton()->isEnabled());
    QVERIFY(pane.selectAllButton()->isEnabled());
    // Copy depends on a selection, whereas the other two buttons only need text.
    QVERIFY(!pane.copyButton()->isEnabled());

    pane.selectAllButton()->click();
    QVERIFY(pane.copyButton()->isEnabled());
    // textCursor() returns a copy, so the selection goes only once the cursor is set back.
    QTextCursor cursor = pane.textEdit()->textCursor();
    cursor.clearSelection();
    pane.textEdit()->setTextCursor(cursor);
    QVERIFY(!pane.copyButton()->isEnabled());

    pane.clearButton()->click();
    QVERIFY(pane.textEdit()->toPlainText().isEmpty());
    QVERIFY(!pane.clearButton()->isEnabled());
    QVERIFY(!pane.selectAllButton()->isEnabled());
}

void TestLogPane::logIsReadOnlyWithoutUndo()
{
    LogPane pane;
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    pane.appendMessage(QStringLiteral("kept"));
    pane.textEdit()->setFocus();
    QTest::keyClicks(pane.textEdit(), QStringLiteral("typed"));
    QCOMPARE(pane.textEdit()->toPlainText(), QStringLiteral("kept"));

    // Clearing must be final: both the shortcut and a direct undo() are tried, and neither may
    // bring "kept" back.
    pane.clear();
    QTest::keyClick(pane.textEdit(), Qt::Key_Z, Qt::ControlModifier);
    pane.textEdit()->undo();
    QVERIFY(pane.textEdit()->toPlainText().isEmpty());
}

void TestLogPane::resizeIsReported()
{
    LogPane pane;
    QCOMPARE(pane.sizeHint().height(), 200);
    // Qt holds back the resize event of a hidden widget until it is shown, so the signal is
    // counted after the window is exposed.
    QSignalSpy spy(&pane, &LogPane::sizeChange);
    pane.resize(300, 120);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    QVERIFY(spy.count() >= 1);
}

MORVANE_TEST(TestLogPane)
#include "test_logpane.moc"
