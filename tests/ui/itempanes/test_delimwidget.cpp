/*
 * Checks the delimiter picker: the choices it lists for input and for output, how the combo box
 * shows or hides the edit for a custom character, and when delimChanged is emitted. Combo entries
 * carry their Delimiter as item data, so the tests look entries up by value or text, because
 * positions differ between the two directions.
 */
#include "testregistry.h"
#include "ui/itempanes/delimwidget.h"
#include "ui/widgets/highlightemptylineedit.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QtTest>

class TestDelimWidget : public QObject
{
    Q_OBJECT

private slots:
    void listsByDirection_data();
    void listsByDirection();
    void delimiterNotListedLeavesFirst();
    void customEditFollowsChoice();
    void customCharacter();
};

void TestDelimWidget::listsByDirection_data()
{
    QTest::addColumn<bool>("forInput");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("toolTipEnd");
    const QStringList common {"Comma (,)", "Semi-colon (;)",        "Colon (:)", "Pipe (|)", "Caret (^)",
                              "Tab (\\t)", "Unit separator (0x1F)", "Space ( )", "Custom"};
    QTest::newRow("output") << false << common << "If in doubt, choose Comma.";
    // Input has the same entries with "Automatic" in front, which moves the others down by one:
    // Tab is at 5 for output and at 6 for input.
    QTest::newRow("input") << true << QStringList(QStringList {"Automatic"} + common)
                           << "'Automatic' makes an intelligent guess.";
}

void TestDelimWidget::listsByDirection()
{
    QFETCH(bool, forInput);
    QFETCH(QStringList, texts);
    QFETCH(QString, toolTipEnd);
    DelimWidget widget(nullptr, Delimiter::Comma, QChar(), forInput);
    QStringList shown;
    for (int i = 0; i < widget.comboBox()->count(); ++i)
        shown.append(widget.comboBox()->itemText(i));
    QCOMPARE(shown, texts);
    QVERIFY(
        widget.comboBox()->toolTip().startsWith("Choose the delimiter used to separate values in a "
                                                "row.\nChoose 'Custom' for a delimiter not on the list.\n"));
    QVERIFY(widget.comboBox()->toolTip().endsWith(toolTipEnd));
    QCOMPARE(widget.delimiter(), Delimiter::Comma);
    // The stored value must belong to the text beside it, wherever the entry stands.
    QCOMPARE(widget.comboBox()->itemData(texts.indexOf("Tab (\\t)")).toInt(), int(Delimiter::Tab));
}

void TestDelimWidget::delimiterNotListedLeavesFirst()
{
    // "Automatic" is not offered for output, so the combo box stays on its first entry and the
    // widget reports Comma.
    DelimWidget widget(nullptr, Delimiter::Automatic, QChar(), false);
    QCOMPARE(widget.comboBox()->currentIndex(), 0);
    QCOMPARE(widget.delimiter(), Delimiter::Comma);
}

void TestDelimWidget::customEditFollowsChoice()
{
    DelimWidget widget(nullptr, Delimiter::Custom, QLatin1Char('#'), true);
    // A child of a hidden window never counts as visible, so the widget is shown before
    // isVisible() is asked.
    widget.show();
    QVERIFY(widget.customEdit()->isVisible());
    QSignalSpy changed(&widget, &DelimWidget::delimChanged);
    widget.comboBox()->setCurrentIndex(widget.comboBox()->findData(int(Delimiter::Pipe)));
    QCOMPARE(changed.count(), 1);
    QVERIFY(!widget.customEdit()->isVisible());
    QCOMPARE(widget.delimiter(), Delimiter::Pipe);
    // The character is kept while its edit is hidden, so going back to "Custom" does not lose it.
    QCOMPARE(widget.customDelimiter(), QLatin1Char('#'));
    widget.comboBox()->setCurrentIndex(widget.comboBox()->findData(int(Delimiter::Custom)));
    QCOMPARE(changed.count(), 2);
    QVERIFY(widget.customEdit()->isVisible());
}

void TestDelimWidget::customCharacter()
{
    DelimWidget widget(nullptr, Delimiter::Custom, QLatin1Char('#'), true);
    widget.show();
    QSignalSpy changed(&widget, &DelimWidget::delimChanged);
    widget.customEdit()->setFocus();
    widget.customEdit()->selectAll();
    // Emptying the edit is a change too: it is signalled once and leaves a null character, not the
    // former '#'.
    QTest::keyClick(widget.customEdit(), Qt::Key_Backspace);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(widget.customDelimiter(), QChar());
    // The edit takes a single character, so the "b" is dropped and "a" remains.
    QTest::keyClicks(widget.customEdit(), "ab");
    QCOMPARE(widget.customEdit()->text(), QStringLiteral("a"));
    QCOMPARE(widget.customDelimiter(), QLatin1Char('a'));
}

MORVANE_TEST(TestDelimWidget)
#include "test_delimwidget.moc"
