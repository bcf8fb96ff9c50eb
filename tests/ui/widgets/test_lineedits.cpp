/*
 * Drives the line edits with synthetic key and focus events and checks which signals come out,
 * then checks the attention colour of the controls that ask for input. Typing in a delayed edit
 * starts a timer, and leaving the field reports the text at once and stops it. The tests look at
 * that timer to tell an early report from one that merely timed out. The combo and check box set
 * their style when painted, so they are grabbed before each comparison.
 */
#include "testregistry.h"
#include "ui/widgets/attentionmark.h"
#include "ui/widgets/delayededitlineedit.h"
#include "ui/widgets/delayedfilteredit.h"
#include "ui/widgets/highlightnotlastitemcombo.h"
#include "ui/widgets/highlightuncheckedcheckbox.h"

#include <QApplication>
#include <QFocusEvent>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

// The delayed edits' flush on leaving the field, and the controls that ask for attention.
class TestLineEdits : public QObject
{
    Q_OBJECT

private slots:
    void leavingTheFieldFlushesAPendingEdit();
    void nothingToFlushWithoutTyping();
    void escapeIsReported();
    void filterEditFlushesOnLeaving();
    void escapeClearsTheFilter();
    void selectAllOnKeyPress();
    void emptyEditFramedOnlyWhileEnabled();
    void comboHighlightsAllButTheLastItem_data();
    void comboHighlightsAllButTheLastItem();
    void checkBoxHighlightsWhileUnchecked();
};

namespace {

// Sends the focus event straight to the widget, so the widget needs neither a visible window nor
// real focus, and its reaction is complete on return.
void leave(QWidget *widget)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(widget, &out);
}

// The timer is found by its object name. If that name changes this returns null, and the callers
// use the result without a check.
QTimer *delayTimer(QObject *edit)
{
    return edit->findChild<QTimer *>(QStringLiteral("delayTimer"));
}

} // namespace

void TestLineEdits::leavingTheFieldFlushesAPendingEdit()
{
    DelayedEditLineEdit edit;
    QSignalSpy delayed(&edit, &DelayedEditLineEdit::delayedEditTextChanged);
    QTest::keyClicks(&edit, QStringLiteral("abc"));
    // A timer still running here proves that the signal counted below comes from leaving the
    // field.
    QVERIFY(delayTimer(&edit)->isActive());

    leave(&edit);

    QCOMPARE(delayed.count(), 1);
    QCOMPARE(delayed.first().first().toString(), QStringLiteral("abc"));
    QVERIFY(!delayTimer(&edit)->isActive());
}

void TestLineEdits::nothingToFlushWithoutTyping()
{
    DelayedEditLineEdit edit;
    QSignalSpy delayed(&edit, &DelayedEditLineEdit::delayedEditTextChanged);
    // Text set by code does not count as typing: no timer starts, so leaving has nothing to
    // report.
    edit.setText(QStringLiteral("from code"));
    QVERIFY(!delayTimer(&edit)->isActive());
    leave(&edit);
    QCOMPARE(delayed.count(), 0);
}

void TestLineEdits::escapeIsReported()
{
    DelayedEditLineEdit edit;
    QSignalSpy escaped(&edit, &DelayedEditLineEdit::escapePressed);
    QTest::keyClick(&edit, Qt::Key_Escape);
    QCOMPARE(escaped.count(), 1);
}

void TestLineEdits::filterEditFlushesOnLeaving()
{
    DelayedFilterEdit edit(nullptr, QStringLiteral("Filter"), true);
    QSignalSpy delayed(&edit, &DelayedFilterEdit::delayedEditTextChanged);
    leave(&edit);
    QCOMPARE(delayed.count(), 0);
    QTest::keyClicks(&edit, QStringLiteral("ab"));
    leave(&edit);
    QCOMPARE(delayed.count(), 1);
    QVERIFY(!delayTimer(&edit)->isActive());
}

void TestLineEdits::escapeClearsTheFilter()
{
    DelayedFilterEdit edit(nullptr, QStringLiteral("Filter"), true);
    QTest::keyClicks(&edit, QStringLiteral("ab"));
    // Drops the pending report of "ab", so that a running timer after Escape can only come from
    // the clearing.
    delayTimer(&edit)->stop();
    QTest::keyClick(&edit, Qt::Key_Escape);
    QCOMPARE(edit.text(), QString());
    // The cleared filter is reported after the delay like any change.
    QVERIFY(delayTimer(&edit)->isActive());
    QCOMPARE(edit.palette().color(QPalette::PlaceholderText), QColor(Qt::darkGray));
}

void TestLineEdits::selectAllOnKeyPress()
{
    HighlightEmptyLineEdit edit;
    edit.setText(QStringLiteral(","));
    // By default the key is added to the comma, giving ",;". With select-all on, the next key
    // replaces both characters, leaving "|".
    QTest::keyClick(&edit, Qt::Key_Semicolon);
    QCOMPARE(edit.text(), QStringLiteral(",;"));
    edit.setSelectAllOnKeyPress(true);
    QTest::keyClick(&edit, Qt::Key_Bar);
    QCOMPARE(edit.text(), QStringLiteral("|"));
}

void TestLineEdits::emptyEditFramedOnlyWhileEnabled()
{
    HighlightEmptyLineEdit edit;
    edit.resize(200, 30);
    // The point lies two pixels from the left edge at half of the 30 pixel height, on the frame
    // and away from the corners.
    QCOMPARE(edit.grab().toImage().pixelColor(2, 15), attentionColor());
    edit.setEnabled(false);
    QVERIFY(edit.grab().toImage().pixelColor(2, 15) != attentionColor());
}

void TestLineEdits::comboHighlightsAllButTheLastItem_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("highlighted");
    QTest::newRow("first") << 0 << true << true;
    QTest::newRow("second") << 1 << true << true;
    // With three items index 2 is the last one, which stands for all rows and needs no warning
    // colour.
    QTest::newRow("last") << 2 << true << false;
    QTest::newRow("disabled") << 0 << false << false;
}

void TestLineEdits::comboHighlightsAllButTheLastItem()
{
    QFETCH(int, index);
    QFETCH(bool, enabled);
    QFETCH(bool, highlighted);
    HighlightNotLastItemCombo combo;
    combo.addItems({"1,000 rows", "10,000 rows", "All 50,000 rows"});
    combo.setCurrentIndex(index);
    combo.setEnabled(enabled);
    // Painting brings the style sheet up to date; without the grab the hidden combo would not be
    // painted.
    combo.grab();
    QCOMPARE(combo.styleSheet(), highlighted ? QStringLiteral("QComboBox{ color: #fc3300; }") : QString());
}

void TestLineEdits::checkBoxHighlightsWhileUnchecked()
{
    HighlightUncheckedCheckBox box(QStringLiteral("Include"), nullptr);
    box.grab();
    QCOMPARE(box.styleSheet(), QStringLiteral("QCheckBox{ color: #fc3300; }"));
    box.setChecked(true);
    box.grab();
    QCOMPARE(box.styleSheet(), QString());
}

MORVANE_TEST(TestLineEdits)
#include "test_lineedits.moc"
