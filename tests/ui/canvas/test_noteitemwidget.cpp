/*
 * Edits a NoteNode through a NoteItemWidget and checks what reaches the note, the undo history and
 * the pane. Typed text waits in the comment box until the typing pause ends, the focus leaves or
 * the editor is destroyed, while an arrow or colour choice is applied at once. The Editor fixture
 * ties this together: the FakeShell records undo hints and finished steps, and the signal spies
 * count what the widget emits. The last test uses a bare ItemWidget to check the option rows that
 * editors build on.
 */
#include "fakeshell.h"
#include "graph/notenode.h"
#include "testregistry.h"
#include "ui/canvas/noteitemwidget.h"
#include "ui/help.h"
#include "ui/widgets/colorcombobox.h"
#include "ui/widgets/delayededitplaintextedit.h"
#include "ui/widgets/headerlabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// A note and its editor, with the main window's undo brackets recorded and every signal that
// would reach the pane or start a run counted.
struct Editor
{
    // Takes ownership of the node passed in; null gives a default note. Members are initialised in
    // the order they are declared below, so the note exists before the widget that edits it and
    // the widget before its spies.
    explicit Editor(NoteNode *edited = nullptr)
        : note(edited ? edited : new NoteNode)
        , widget(std::make_unique<NoteItemWidget>(nullptr, note.get()))
        , commentChanged(widget.get(), &ItemWidget::nodeCommentChanged)
        , needsSave(widget.get(), &ItemWidget::changeNeedsSave)
        , restart(widget.get(), &ItemWidget::restartTimer)
        , stop(widget.get(), &ItemWidget::stopTimer)
        , statusChanged(widget.get(), &ItemWidget::nodeStatusChanged)
    { }

    // The pause of a second has passed.
    void pauseTyping()
    {
        // Emits the timer's timeout by hand instead of waiting for the 1000 ms. The timer is
        // stopped first so that it cannot fire a second time. Call this only after typing: without
        // an active timer the check fails and the rest of the helper is skipped.
        QTimer *timer = widget->commentEdit()->findChild<QTimer *>(QStringLiteral("delayTimer"));
        QVERIFY(timer && timer->isActive());
        QCOMPARE(timer->interval(), 1000);
        timer->stop();
        QMetaObject::invokeMethod(timer, "timeout");
    }

    // Never a run, never the processing timer, never a stale note.
    void checkNothingRan() const
    {
        QCOMPARE(restart.count(), 0);
        QCOMPARE(stop.count(), 0);
        QCOMPARE(statusChanged.count(), 0);
        QCOMPARE(note->status(), NodeStatus::UpToDate);
    }

    FakeShell shell;
    // The note and the shell must stay declared before the widget. Destroying the widget can still
    // write pending text to the note and record an undo step.
    std::unique_ptr<NoteNode> note;
    std::unique_ptr<NoteItemWidget> widget;
    QSignalSpy commentChanged;
    QSignalSpy needsSave;
    QSignalSpy restart;
    QSignalSpy stop;
    QSignalSpy statusChanged;
};

// Joins each entry's text and data, as in "Down=3", so that a single comparison covers order,
// labels and stored values.
QStringList textsAndData(const QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts.append(QStringLiteral("%1=%2").arg(combo->itemText(i), combo->itemData(i).toString()));
    return texts;
}

} // namespace

// The note's editor in the item pane: every edit is one undo step and none starts a run.
class TestNoteItemWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void showsTheNote();
    void unlistedColorShowsWhiteAndIsKept();
    void typingIsOneStepPerPause();
    void leavingKeepsTypedText_data();
    void leavingKeepsTypedText();
    void choiceEdits_data();
    void choiceEdits();
    void sameArrowAgainRecordsNothing();
    void appendToNoteTypesAtTheEnd();
    void helpOpensTheCommentsTopic();
    void optionRowsOfTheBase();
};

void TestNoteItemWidget::initTestCase()
{
    // QSignalSpy can record a Node * argument only if the type is registered, and
    // typingIsOneStepPerPause() reads that argument back.
    qRegisterMetaType<Node *>();
}

void TestNoteItemWidget::showsTheNote()
{
    Editor editor(new NoteNode(3, QStringLiteral("hello"), int(NoteArrowType::Down),
                               QColor(QStringLiteral("#fdb462"))));
    NoteItemWidget &widget = *editor.widget;
    // A note has no data to switch to, so its view buttons are disabled, though they keep their
    // tooltips.
    for (QToolButton *button : widget.viewButtons())
        QVERIFY(!button->isEnabled());
    QCOMPARE(widget.viewButtons().at(0)->toolTip(), QStringLiteral("Show options and data. (F8)"));
    QCOMPARE(widget.viewButtons().at(2)->toolTip(), QStringLiteral("Show only data. (F10)"));
    QCOMPARE(widget.commentEdit()->toPlainText(), QStringLiteral("hello"));
    QVERIFY(widget.commentEdit()->tabChangesFocus());
    QCOMPARE(widget.commentEdit()->toolTip(),
             QStringLiteral("Add a useful comment for a colleague or your future self."));
    QCOMPARE(textsAndData(widget.arrowCombo()),
             QStringList({"None=0", "Up=1", "Right=2", "Down=3", "Left=4"}));
    QCOMPARE(widget.arrowCombo()->currentText(), QStringLiteral("Down"));
    QCOMPARE(widget.arrowCombo()->toolTip(), QStringLiteral("Set arrow status and direction."));
    QCOMPARE(widget.colorCombo()->count(), 15);
    QCOMPARE(widget.colorCombo()->currentText(), QStringLiteral("Orange"));
    QCOMPARE(widget.colorCombo()->toolTip(),
             QStringLiteral("Set background color. Set the text and border color in 'Preferences>Colors'."));
    // The header takes the note's own colour, here the one listed as Orange.
    QCOMPARE(widget.headerLabel()->backgroundColor(), QColor(QStringLiteral("#fdb462")));
    // Building the editor is no edit.
    QVERIFY(editor.shell.undoHints.isEmpty());
    QCOMPARE(editor.needsSave.count(), 0);
}

void TestNoteItemWidget::unlistedColorShowsWhiteAndIsKept()
{
    // This colour is not in the list. The combo box falls back to White, but filling it must not
    // write White into the note or record an undo step.
    const QColor unlisted(QStringLiteral("#123456"));
    Editor editor(new NoteNode(-1, QString(), 0, unlisted));
    QCOMPARE(editor.widget->colorCombo()->currentText(), QStringLiteral("White"));
    QCOMPARE(editor.note->color(), unlisted);
    QVERIFY(editor.shell.undoHints.isEmpty());
}

void TestNoteItemWidget::typingIsOneStepPerPause()
{
    Editor editor;
    DelayedEditPlainTextEdit *edit = editor.widget->commentEdit();
    QTest::keyClicks(edit, QStringLiteral("Buy"));
    QTest::keyClicks(edit, QStringLiteral(" milk"));
    // Two bursts of typing without a pause between them leave the note and the undo history
    // untouched so far.
    QVERIFY(editor.shell.undoHints.isEmpty());
    QVERIFY(editor.note->comment().isEmpty());

    editor.pauseTyping();
    QCOMPARE(editor.shell.undoHints, QStringList({"comment changed"}));
    QCOMPARE(editor.shell.finishedUndoSteps, 1);
    QCOMPARE(editor.note->comment(), QStringLiteral("Buy milk"));
    QCOMPARE(editor.commentChanged.count(), 1);
    // The signal carries a Node *, and QCOMPARE needs both sides to have the same type, hence the
    // cast.
    QCOMPARE(editor.commentChanged.at(0).at(0).value<Node *>(), static_cast<Node *>(editor.note.get()));
    QCOMPARE(editor.needsSave.count(), 1);

    // Typing after a finished pause starts a second undo step instead of extending the first.
    QTest::keyClicks(edit, QStringLiteral("!"));
    editor.pauseTyping();
    QCOMPARE(editor.shell.undoHints, QStringList({"comment changed", "comment changed"}));
    QCOMPARE(editor.note->comment(), QStringLiteral("Buy milk!"));
    editor.checkNothingRan();
}

void TestNoteItemWidget::leavingKeepsTypedText_data()
{
    QTest::addColumn<bool>("closeEditor");
    QTest::newRow("focus moved") << false;
    QTest::newRow("another item selected") << true;
}

void TestNoteItemWidget::leavingKeepsTypedText()
{
    QFETCH(bool, closeEditor);
    Editor editor;
    QTest::keyClicks(editor.widget->commentEdit(), QStringLiteral("draft"));
    if (closeEditor) {
        // Destroys the editor while its delay is still pending, so the text must be saved during
        // destruction.
        editor.widget.reset();
    } else {
        // A FocusOut event sent directly works without an active window, which real focus changes
        // would need.
        QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(editor.widget->commentEdit(), &focusOut);
        // The delay must be stopped once the text is saved, so that no later timeout handles the
        // same edit again.
        QVERIFY(!editor.widget->commentEdit()->findChild<QTimer *>(QStringLiteral("delayTimer"))->isActive());
    }
    QCOMPARE(editor.note->comment(), QStringLiteral("draft"));
    QCOMPARE(editor.shell.undoHints, QStringList({"comment changed"}));
    QCOMPARE(editor.shell.finishedUndoSteps, 1);
}

// The index is a row of the combo box that arrowChoice picks. The arrow and color columns give the
// note's whole expected state, so the property not chosen must keep its default: "arrow left"
// picks row 4, stores 4 and stays white, while "colour red" picks row 3 and leaves the arrow at 0.
void TestNoteItemWidget::choiceEdits_data()
{
    QTest::addColumn<bool>("arrowChoice");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<int>("arrow");
    QTest::addColumn<QColor>("color");
    QTest::newRow("arrow right") << true << 2 << "'Arrow' change" << 2 << QColor(Qt::white);
    QTest::newRow("arrow left") << true << 4 << "'Arrow' change" << 4 << QColor(Qt::white);
    QTest::newRow("colour red") << false << 3 << "'Color' change" << 0 << QColor(QStringLiteral("#fb8072"));
    QTest::newRow("colour black") << false << 14 << "'Color' change" << 0 << QColor(Qt::black);
}

void TestNoteItemWidget::choiceEdits()
{
    QFETCH(bool, arrowChoice);
    QFETCH(int, index);
    QFETCH(QString, hint);
    QFETCH(int, arrow);
    QFETCH(QColor, color);
    Editor editor;
    QComboBox *combo = arrowChoice ? editor.widget->arrowCombo() : editor.widget->colorCombo();
    // A programmatic change emits currentIndexChanged() but not activated(), so this works only
    // while the editor reacts to the former.
    combo->setCurrentIndex(index);
    QCOMPARE(editor.shell.undoHints, QStringList({hint}));
    QCOMPARE(editor.shell.finishedUndoSteps, 1);
    QCOMPARE(editor.note->arrow(), arrow);
    QCOMPARE(editor.note->color(), color);
    QCOMPARE(editor.widget->headerLabel()->backgroundColor(), color);
    QCOMPARE(editor.commentChanged.count(), 1);
    QCOMPARE(editor.needsSave.count(), 1);
    editor.checkNothingRan();
}

void TestNoteItemWidget::sameArrowAgainRecordsNothing()
{
    Editor editor(new NoteNode(-1, QString(), int(NoteArrowType::Up), Qt::white));
    // The note starts with Up, which is already row 1, so the index does not change and QComboBox
    // emits no signal.
    editor.widget->arrowCombo()->setCurrentIndex(1);
    QVERIFY(editor.shell.undoHints.isEmpty());
    QCOMPARE(editor.commentChanged.count(), 0);
}

void TestNoteItemWidget::appendToNoteTypesAtTheEnd()
{
    Editor editor(new NoteNode(-1, QStringLiteral("To do"), 0, Qt::white));
    editor.widget->show();
    editor.widget->activateWindow();
    // Keyboard focus needs an active window; without this wait the hasFocus() check below could
    // fail.
    QVERIFY(QTest::qWaitForWindowActive(editor.widget.get()));
    // Focus starts on another widget and the cursor at the beginning of the text, so the test
    // passes only if appendToNote() moves both. Typing at the old cursor would give "aTo do".
    editor.widget->arrowCombo()->setFocus();
    QTextCursor start = editor.widget->commentEdit()->textCursor();
    start.movePosition(QTextCursor::Start);
    editor.widget->commentEdit()->setTextCursor(start);

    editor.widget->appendToNote(QLatin1Char('a'));
    QCOMPARE(editor.widget->commentEdit()->toPlainText(), QStringLiteral("To doa"));
    QVERIFY(editor.widget->commentEdit()->hasFocus());
    // The appended character counts as typing: it reaches the note only after the pause.
    editor.pauseTyping();
    QCOMPARE(editor.note->comment(), QStringLiteral("To doa"));
}

void TestNoteItemWidget::helpOpensTheCommentsTopic()
{
    Editor editor;
    QStringList topics;
    // The handler is global and the lambda refers to a local list, so the previous handler must be
    // restored before this function returns. That happens ahead of QCOMPARE, which returns early
    // on failure.
    const HelpTopicHandler previous = setHelpTopicHandler([&topics](const QString &topic, QWidget *) {
        topics.append(topic);
        return true;
    });
    editor.widget->helpButton()->click();
    setHelpTopicHandler(previous);
    QCOMPARE(topics, QStringList({"Comments"}));
}

void TestNoteItemWidget::optionRowsOfTheBase()
{
    NoteNode note;
    // The note is declared first so that it outlives the widget that points to it.
    ItemWidget widget(nullptr, &note);
    auto *shown = new QComboBox;
    auto *disabled = new QComboBox;
    disabled->setEnabled(false);
    auto *box = new QCheckBox(QStringLiteral(" Ignore empty rows: "));
    widget.addOptionRow(QStringLiteral("  Delimiter: "), shown);
    widget.addOptionRow(QStringLiteral("Quoting:"), disabled);
    widget.addOptionRow(QString(), box);
    // A row without a control must be accepted and must not upset the layout.
    widget.addOptionRow(QStringLiteral("Nothing:"), nullptr);
    widget.show();

    // True leaves out the rows whose control is disabled; false brings them back.
    widget.layoutOptions(true);
    QVERIFY(shown->isVisible());
    QVERIFY(!disabled->isVisible());
    QVERIFY(box->isVisible());
    widget.layoutOptions(false);
    QVERIFY(disabled->isVisible());

    // The hint is the row's label without outer spaces and colon: "  Delimiter: " becomes
    // 'Delimiter'. The check box row has an empty label, so its own text is used instead.
    QCOMPARE(widget.optionChangeHint(shown), QStringLiteral("'Delimiter' change"));
    QCOMPARE(widget.optionChangeHint(box), QStringLiteral("'Ignore empty rows' change"));
}

MORVANE_TEST(TestNoteItemWidget)
#include "test_noteitemwidget.moc"
