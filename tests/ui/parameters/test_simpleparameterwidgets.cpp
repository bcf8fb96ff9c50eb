/*
 * Checks the editors that hold a single value: check box, list, number, character, text, date and
 * locale. Most tests follow one pattern: build a parameter, put an editor on it, act on the
 * widget, then compare the stored value and the undo hints. Loading a value must not count as an
 * edit, and a user's action must give exactly one commit even where it changes several fields.
 * Another group checks the warning colour, which depends on a flag of the parameter, on the value
 * and on whether the editor is enabled.
 */
#include "fakenode.h"
#include "parameterwidgetfixture.h"
#include "testregistry.h"
#include "transforms/parameter.h"
#include "ui/parameters/boolparameterwidget.h"
#include "ui/parameters/charparameterwidget.h"
#include "ui/parameters/dateparameterwidget.h"
#include "ui/parameters/intparameterwidget.h"
#include "ui/parameters/labelparameterwidget.h"
#include "ui/parameters/localeparameterwidget.h"
#include "ui/parameters/longtextparameterwidget.h"
#include "ui/parameters/realparameterwidget.h"
#include "ui/parameters/selectionparameterwidget.h"
#include "ui/parameters/textparameterwidget.h"
#include "ui/widgets/highlightemptylineedit.h"

#include <QComboBox>
#include <QMenu>
#include <QWheelEvent>
#include <QtTest>

class TestSimpleParameterWidgets : public QObject
{
    Q_OBJECT

private slots:
    void commitHintFollowsTheLabel_data();
    void commitHintFollowsTheLabel();
    void loadingStoresNothing();
    void nullParameterIgnoresEdits();
    void selectionShowsStoredChoiceCaseSensitively_data();
    void selectionShowsStoredChoiceCaseSensitively();
    void flagsColourTheText_data();
    void flagsColourTheText();
    void wheelOverUnfocusedComboChangesNothing();
    void intStepFollowsStartingValue_data();
    void intStepFollowsStartingValue();
    void intZeroFrame_data();
    void intZeroFrame();
    void charModes_data();
    void charModes();
    void charOtherWithEmptyFieldStoresNull();
    void charBeyondTheBasicPlaneIsKeptWhole();
    void insertCharacterCommitsOnce_data();
    void insertCharacterCommitsOnce();
    void emptyTextFrame_data();
    void emptyTextFrame();
    void longTextJoinsLines();
    void dateEditStoresEachChange();
    void localeLanguageChangeIsOneStep();
    void localeLoadsWithoutCommit();
};

void TestSimpleParameterWidgets::commitHintFollowsTheLabel_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("hint");
    QTest::newRow("label") << "Ignore case"
                           << "'Ignore case' change";
    QTest::newRow("no label") << QString() << QString();
}

void TestSimpleParameterWidgets::commitHintFollowsTheLabel()
{
    QFETCH(QString, label);
    QFETCH(QString, hint);
    // The name and the label differ on purpose: the undo hint is built from the label, while
    // parameterName() returns the name.
    Parameter parameter(ParameterType::Bool, QStringLiteral("Ignore_Case"), label, false);
    EditorUnderTest<BoolParameterWidget> editor(&parameter);
    editor.widget.click();
    QCOMPARE(parameter.value().toBool(), true);
    editor.checkOneCommit(hint);
    // An edit without a label still gives a commit, and its hint is then empty.
    QCOMPARE(editor.shell.undoHints.first().isEmpty(), hint.isEmpty());
    QCOMPARE(editor.widget.parameterName(), QStringLiteral("Ignore_Case"));
}

void TestSimpleParameterWidgets::loadingStoresNothing()
{
    Parameter text(ParameterType::Text, QStringLiteral("T"), QStringLiteral("T"), QStringLiteral("abc"));
    EditorUnderTest<TextParameterWidget> textEditor(&text);
    // The constructor has loaded the text once already. A second load must be just as silent.
    textEditor.widget.updateFromParameter();
    QCOMPARE(textEditor.widget.text(), QStringLiteral("abc"));
    textEditor.checkNoCommit();

    Parameter number(ParameterType::Int, QStringLiteral("N"), QStringLiteral("N"), 7);
    EditorUnderTest<IntParameterWidget> intEditor(&number);
    // The value changes behind the editor's back. The reload has to show 8 without reporting it as
    // an edit of its own.
    number.setValue(8);
    intEditor.widget.updateFromParameter();
    // The qualified call reads the spin box's own int, whatever value() the editor class may
    // declare itself.
    QCOMPARE(intEditor.widget.QSpinBox::value(), 8);
    intEditor.checkNoCommit();
}

void TestSimpleParameterWidgets::nullParameterIgnoresEdits()
{
    // An editor can exist without a parameter. Edits must then neither fail nor leave an undo
    // hint.
    EditorUnderTest<TextParameterWidget> editor(nullptr);
    QTest::keyClicks(&editor.widget, QStringLiteral("x"));
    QVERIFY(editor.shell.undoHints.isEmpty());
    QCOMPARE(editor.widget.parameterName(), QString());
    EditorUnderTest<CharParameterWidget> charEditor(nullptr);
    charEditor.widget.modeCombo()->setCurrentIndex(2);
    QVERIFY(charEditor.shell.undoHints.isEmpty());
}

void TestSimpleParameterWidgets::selectionShowsStoredChoiceCaseSensitively_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("exact") << "B"
                           << "B";
    // "b" is not the choice "B", so the list falls back to its first entry, as it does for a value
    // that is missing altogether.
    QTest::newRow("other case") << "b"
                                << "A";
    QTest::newRow("missing") << "Z"
                             << "A";
}

void TestSimpleParameterWidgets::selectionShowsStoredChoiceCaseSensitively()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    Parameter parameter(ParameterType::Selection, QStringLiteral("S"), QStringLiteral("Mode"), stored,
                        QStringList {"A", "B", "C"});
    EditorUnderTest<SelectionParameterWidget> editor(&parameter);
    QCOMPARE(editor.widget.currentText(), shown);
    // Showing the fallback does not store it: the parameter keeps "b" or "Z" until the user picks
    // something.
    QCOMPARE(parameter.value().toString(), stored);
    editor.widget.setCurrentIndex(2);
    QCOMPARE(parameter.value().toString(), QStringLiteral("C"));
    editor.checkOneCommit(QStringLiteral("'Mode' change"));
}

void TestSimpleParameterWidgets::flagsColourTheText_data()
{
    QTest::addColumn<bool>("boolEditor");
    QTest::addColumn<bool>("flag");
    QTest::addColumn<bool>("enabled");
    // Red is expected only where the flag is set, the editor is enabled, and the box is checked or
    // the first choice is current.
    QTest::addColumn<bool>("red");
    QTest::newRow("checked bool") << true << true << true << true;
    QTest::newRow("checked bool without flag") << true << false << true << false;
    QTest::newRow("disabled bool") << true << true << false << false;
    QTest::newRow("first choice") << false << true << true << true;
    QTest::newRow("first choice without flag") << false << false << true << false;
    QTest::newRow("disabled choice") << false << true << false << false;
}

void TestSimpleParameterWidgets::flagsColourTheText()
{
    QFETCH(bool, boolEditor);
    QFETCH(bool, flag);
    QFETCH(bool, enabled);
    QFETCH(bool, red);
    std::unique_ptr<QWidget> widget;
    Parameter check(ParameterType::Bool, QStringLiteral("B"), QStringLiteral("B"), true);
    check.setHighlightWhenChecked(flag);
    Parameter choice(ParameterType::Selection, QStringLiteral("S"), QStringLiteral("S"), QStringLiteral("A"),
                     QStringList {"A", "B"});
    choice.setHighlightFirstChoice(flag);
    if (boolEditor)
        widget = std::make_unique<BoolParameterWidget>(nullptr, &check);
    else
        widget = std::make_unique<SelectionParameterWidget>(nullptr, &choice);
    widget->setEnabled(enabled);
    // grab() renders the widget without showing it, so a colour that is set during painting is in
    // place before the style is read.
    widget->grab();
    QCOMPARE(widget->styleSheet().contains(QStringLiteral("#fc3300")), red);
    if (!boolEditor && red) {
        // Leaving the first choice has to take the colour away again, not just keep it from being
        // set.
        static_cast<QComboBox *>(widget.get())->setCurrentIndex(1);
        widget->grab();
        QVERIFY(widget->styleSheet().isEmpty());
    }
}

void TestSimpleParameterWidgets::wheelOverUnfocusedComboChangesNothing()
{
    Parameter parameter(ParameterType::Selection, QStringLiteral("S"), QStringLiteral("S"),
                        QStringLiteral("B"), QStringList {"A", "B", "C"});
    EditorUnderTest<SelectionParameterWidget> editor(&parameter);
    // One wheel notch downwards, which would move an ordinary combo box from "B" to "C". This
    // editor was never shown and so has no focus, and it must ignore the wheel, as happens when a
    // user scrolls past it.
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&editor.widget, &wheel);
    QCOMPARE(editor.widget.currentIndex(), 1);
    editor.checkNoCommit();
}

void TestSimpleParameterWidgets::intStepFollowsStartingValue_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("step");
    QTest::newRow("60") << 60 << 10;
    // 50 is the lowest of the tested values that steps by 10; 49 steps by 1.
    QTest::newRow("50") << 50 << 10;
    QTest::newRow("49") << 49 << 1;
}

void TestSimpleParameterWidgets::intStepFollowsStartingValue()
{
    QFETCH(int, value);
    QFETCH(int, step);
    Parameter parameter(ParameterType::Int, QStringLiteral("N"), QStringLiteral("Count"), value);
    // The text is put after the number as it stands, so its leading space gives "60 seconds".
    parameter.setSpinBoxText(QStringLiteral(" seconds"));
    EditorUnderTest<IntParameterWidget> editor(&parameter);
    QCOMPARE(editor.widget.text(), QStringLiteral("%1 seconds").arg(value));
    // Has the effect of the up arrow: 60 goes to 70 and 49 to 50, in one commit.
    editor.widget.stepUp();
    QCOMPARE(parameter.value().toInt(), value + step);
    editor.checkOneCommit(QStringLiteral("'Count' change"));
}

void TestSimpleParameterWidgets::intZeroFrame_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("flag");
    QTest::addColumn<bool>("enabled");
    // The frame needs all three conditions: the value 0, the flag, and an enabled editor. Each
    // later row breaks one of them.
    QTest::addColumn<bool>("framed");
    QTest::newRow("zero") << 0 << true << true << true;
    QTest::newRow("one") << 1 << true << true << false;
    QTest::newRow("zero without flag") << 0 << false << true << false;
    QTest::newRow("zero disabled") << 0 << true << false << false;
}

void TestSimpleParameterWidgets::intZeroFrame()
{
    QFETCH(int, value);
    QFETCH(bool, flag);
    QFETCH(bool, enabled);
    QFETCH(bool, framed);
    Parameter parameter(ParameterType::Int, QStringLiteral("N"), QStringLiteral("N"), value);
    parameter.setHighlightIfZero(flag);
    IntParameterWidget widget(nullptr, &parameter);
    widget.setEnabled(enabled);
    QCOMPARE(showsAttentionColour(&widget, QSize(160, 30)), framed);
}

void TestSimpleParameterWidgets::charModes_data()
{
    QTest::addColumn<QChar>("stored");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("fieldShown");
    // Zero and space have entries of their own, so the field for typing a character is hidden.
    // Other characters such as "-" use "<Other>" and show it.
    QTest::newRow("zeros") << QChar('0') << "Zeros" << false;
    QTest::newRow("spaces") << QChar(' ') << "Spaces" << false;
    QTest::newRow("other") << QChar('-') << "<Other>" << true;
}

void TestSimpleParameterWidgets::charModes()
{
    QFETCH(QChar, stored);
    QFETCH(QString, mode);
    QFETCH(bool, fieldShown);
    Parameter parameter(ParameterType::Char, QStringLiteral("C"), QStringLiteral("Pad"), QVariant(stored));
    EditorUnderTest<CharParameterWidget> editor(&parameter);
    // isVisible() is false for a child as long as its parent is not shown, so the check of the
    // field needs this.
    editor.widget.show();
    QCOMPARE(editor.widget.modeCombo()->currentText(), mode);
    QCOMPARE(editor.widget.characterEdit()->isVisible(), fieldShown);
    // The field holds the stored character even while it is hidden.
    QCOMPARE(editor.widget.characterEdit()->text(), QString(stored));
    QCOMPARE(editor.widget.value().toChar(), stored);
    editor.checkNoCommit();
}

void TestSimpleParameterWidgets::charOtherWithEmptyFieldStoresNull()
{
    Parameter parameter(ParameterType::Char, QStringLiteral("C"), QStringLiteral("Pad"),
                        QVariant(QChar('0')));
    EditorUnderTest<CharParameterWidget> editor(&parameter);
    editor.widget.show();
    editor.widget.modeCombo()->setCurrentIndex(2);
    QVERIFY(editor.widget.characterEdit()->isVisible());
    // The old character stays in the field and is selected, so the next key replaces it. Until
    // then the parameter keeps '0'.
    QCOMPARE(editor.widget.characterEdit()->selectedText(), QStringLiteral("0"));
    QCOMPARE(parameter.charValue(), QChar('0'));
    QTest::keyClick(editor.widget.characterEdit(), Qt::Key_Backspace);
    // An empty field is stored as the null character, not as the last one typed.
    QCOMPARE(parameter.charValue(), QChar());
    // The switch to "<Other>" counts as a change although the character stayed the same; clearing
    // the field is the second.
    QCOMPARE(editor.changed.count(), 2);
}

// Typed as a keyboard or input method delivers it: one key event with the whole character.
void TestSimpleParameterWidgets::charBeyondTheBasicPlaneIsKeptWhole()
{
    // Four UTF-8 bytes encode one character that QString keeps as two QChars, so a field limited
    // to a single QChar would cut it in half.
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    Parameter parameter(ParameterType::Char, QStringLiteral("C"), QStringLiteral("Pad"),
                        QVariant(QChar('0')));
    EditorUnderTest<CharParameterWidget> editor(&parameter);
    editor.widget.show();
    editor.widget.modeCombo()->setCurrentIndex(2);
    // QTest::keyClicks would send one event for each QChar and so split the pair.
    QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, smile);
    QApplication::sendEvent(editor.widget.characterEdit(), &typed);
    QCOMPARE(editor.widget.characterEdit()->text(), smile);
    // Read with characterValue(), which returns a string. A single QChar has room for only half of
    // this character.
    QCOMPARE(parameter.characterValue(), smile);
    QCOMPARE(parameter.summaryText(), smile);

    // The next character typed takes its place whole.
    QTest::keyClicks(editor.widget.characterEdit(), QStringLiteral("x"));
    // Both halves must go when "x" comes in. Half a pair left behind would make the text two units
    // long.
    QCOMPARE(editor.widget.characterEdit()->text(), QStringLiteral("x"));
    QCOMPARE(parameter.characterValue(), QStringLiteral("x"));
}

void TestSimpleParameterWidgets::insertCharacterCommitsOnce_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("expected");
    // The ampersand marks the shortcut letter in a menu text and is part of what text() returns,
    // so the action names include it.
    QTest::newRow("tab") << "&Tab" << QStringLiteral("a\tb");
    QTest::newRow("carriage return") << "&Carriage Return" << QStringLiteral("a\rb");
    QTest::newRow("line feed") << "&Line Feed" << QStringLiteral("a\nb");
    // The null character is added as a QChar and sits in the middle of the string without ending
    // it.
    QTest::newRow("null") << "&Null" << QStringLiteral("a") + QChar() + QStringLiteral("b");
}

void TestSimpleParameterWidgets::insertCharacterCommitsOnce()
{
    QFETCH(QString, action);
    QFETCH(QString, expected);
    Parameter parameter(ParameterType::Text, QStringLiteral("T"), QStringLiteral("Text"),
                        QStringLiteral("ab"));
    EditorUnderTest<TextParameterWidget> editor(&parameter);
    // Puts the cursor between "a" and "b", where the character is to go.
    editor.widget.setCursorPosition(1);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), QPoint(2, 2));
    // The call has to return while the menu is still open, since the lines below look for it and
    // click in it.
    QApplication::sendEvent(&editor.widget, &event);
    QMenu *menu = nullptr;
    // The event gives no pointer to its menu, so the visible one is searched for among the top
    // level widgets.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *candidate = qobject_cast<QMenu *>(widget); candidate && candidate->isVisible())
            menu = candidate;
    // QVERIFY leaves the function when it fails, so the code below can use the pointer without
    // another check.
    QVERIFY(menu);
    QAction *insertMenu = nullptr;
    for (QAction *item : menu->actions())
        if (item->text() == QStringLiteral("&Insert Character"))
            insertMenu = item;
    QVERIFY(insertMenu && insertMenu->menu());
    QStringList texts;
    for (QAction *item : insertMenu->menu()->actions())
        texts << item->text();
    // Besides fixing the order of the entries, this keeps texts in step with the actions, so an
    // index in one is valid in the other.
    QCOMPARE(texts, (QStringList {"&Carriage Return", "&Line Feed", "&Tab", "&Null"}));
    insertMenu->menu()->actions().at(texts.indexOf(action))->trigger();
    // A menu left open could be found by the search in the next data row.
    menu->close();
    QCOMPARE(parameter.stringValue(), expected);
    // For the null row this shows that the whole string was stored and not cut at the null
    // character.
    QCOMPARE(parameter.stringValue().size(), 3);
    editor.checkOneCommit(QStringLiteral("'Text' change"));
}

void TestSimpleParameterWidgets::emptyTextFrame_data()
{
    QTest::addColumn<bool>("longText");
    QTest::addColumn<bool>("flag");
    QTest::addColumn<bool>("enabled");
    // The text is empty in each row, so the frame depends only on the flag and on whether the
    // editor is enabled.
    QTest::addColumn<bool>("framed");
    QTest::newRow("text") << false << true << true << true;
    QTest::newRow("text without flag") << false << false << true << false;
    QTest::newRow("text disabled") << false << true << false << false;
    QTest::newRow("long text") << true << true << true << true;
    QTest::newRow("long text without flag") << true << false << true << false;
}

void TestSimpleParameterWidgets::emptyTextFrame()
{
    QFETCH(bool, longText);
    QFETCH(bool, flag);
    QFETCH(bool, enabled);
    QFETCH(bool, framed);
    Parameter parameter(longText ? ParameterType::LongText : ParameterType::Text, QStringLiteral("T"),
                        QStringLiteral("T"), QString());
    parameter.setHighlightIfEmpty(flag);
    std::unique_ptr<QWidget> widget;
    if (longText)
        widget = std::make_unique<LongTextParameterWidget>(nullptr, &parameter);
    else
        widget = std::make_unique<TextParameterWidget>(nullptr, &parameter);
    widget->setEnabled(enabled);
    QCOMPARE(showsAttentionColour(widget.get(), QSize(160, 30)), framed);
}

void TestSimpleParameterWidgets::longTextJoinsLines()
{
    Parameter parameter(ParameterType::LongText, QStringLiteral("T"), QStringLiteral("T"), QString());
    EditorUnderTest<LongTextParameterWidget> editor(&parameter);
    // Loading an empty text into a new editor is not an edit.
    editor.checkNoCommit();
    // Setting the text from code does count as one here, and the line break is stored with it.
    editor.widget.setPlainText(QStringLiteral("one\ntwo"));
    QCOMPARE(parameter.stringValue(), QStringLiteral("one\ntwo"));
}

void TestSimpleParameterWidgets::dateEditStoresEachChange()
{
    Parameter parameter(ParameterType::Date, QStringLiteral("D"), QStringLiteral("Date"), QVariant(QDate()));
    EditorUnderTest<DateParameterWidget> editor(&parameter);
    // A date field cannot show a null date, so it shows its default, 1 January 2000. The parameter
    // stays null until a date is really chosen.
    QCOMPARE(editor.widget.date(), QDate(2000, 1, 1));
    QVERIFY(parameter.value().toDate().isNull());
    editor.checkNoCommit();
    editor.widget.setDate(QDate(2021, 3, 4));
    QCOMPARE(parameter.value().toDate(), QDate(2021, 3, 4));
    editor.checkOneCommit(QStringLiteral("'Date' change"));
}

void TestSimpleParameterWidgets::localeLanguageChangeIsOneStep()
{
    Parameter parameter(ParameterType::Locale, QStringLiteral("L"), QStringLiteral("Locale"),
                        QVariant(QLocale(QLocale::English, QLocale::UnitedKingdom)));
    EditorUnderTest<LocaleParameterWidget> editor(&parameter);
    QComboBox *languages = editor.widget.languageCombo();
    // Choosing a language also changes the country, from United Kingdom to France. The two changes
    // must reach the parameter together as one commit, or undo would stop at a half changed
    // locale.
    languages->setCurrentIndex(languages->findText(QStringLiteral("French")));
    const QLocale stored = parameter.localeValue();
    QCOMPARE(stored.language(), QLocale::French);
    QCOMPARE(stored.country(), QLocale::France);
    QCOMPARE(editor.widget.countryCombo()->currentText(), QStringLiteral("France"));
    // Other countries for the new language are on offer too, not just the one selected.
    QVERIFY(editor.widget.countryCombo()->findText(QStringLiteral("Canada")) >= 0);
    editor.checkOneCommit(QStringLiteral("'Locale' change"));

    editor.widget.countryCombo()->setCurrentIndex(
        editor.widget.countryCombo()->findText(QStringLiteral("Canada")));
    // The language stays and only the country changes, which is an undo step of its own.
    QCOMPARE(parameter.localeValue().country(), QLocale::Canada);
    QCOMPARE(editor.shell.undoHints.size(), 2);
}

void TestSimpleParameterWidgets::localeLoadsWithoutCommit()
{
    Parameter parameter(ParameterType::Locale, QStringLiteral("L"), QStringLiteral("Locale"),
                        QVariant(QLocale(QLocale::English, QLocale::UnitedKingdom)));
    EditorUnderTest<LocaleParameterWidget> editor(&parameter);
    QCOMPARE(editor.widget.languageCombo()->currentText(), QStringLiteral("English"));
    QCOMPARE(editor.widget.countryCombo()->currentText(), QStringLiteral("United Kingdom"));
    // Filling the two lists must not lose the country on the way: the locale read back from the
    // editor equals the stored one, and nothing was committed.
    QCOMPARE(editor.widget.value().toLocale(), QLocale(QLocale::English, QLocale::UnitedKingdom));
    editor.checkNoCommit();
}

MORVANE_TEST(TestSimpleParameterWidgets)
#include "test_simpleparameterwidgets.moc"
