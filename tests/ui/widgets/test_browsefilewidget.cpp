/*
 * Drives a BrowseFileWidget by simulated typing and browse clicks in a temporary folder, then
 * checks the resulting path, the prompts raised and the number of pathChanged signals. Where a
 * prompt could appear, a FakePrompts object is made before the widget; it supplies the answers and
 * records what was asked. Typed cases go through type(), which also ends the edit, because that is
 * when the widget judges the text. touch() and oneSheetWorkbook() create real files for the cases
 * that depend on a file existing. A refused text leaves the previous path in place and emits
 * nothing.
 */
#include "fakeprompts.h"
#include "formats/spreadsheet/book.h"
#include "formats/spreadsheet/sheet.h"
#include "testregistry.h"
#include "ui/widgets/attentionmark.h"
#include "ui/widgets/browsefilewidget.h"
#include "ui/widgets/highlightemptylineedit.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// The path field: what typing and browsing accept, what they refuse, and the texts it shows.
class TestBrowseFileWidget : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void blockedInputIsRefused();
    void overwriteQuestion_data();
    void overwriteQuestion();
    void typedPathsAcceptedWithoutAsking_data();
    void typedPathsAcceptedWithoutAsking();
    void noCheckWithoutAnEdit();
    void clearedPathIsAccepted();
    void browsingToAOneSheetWorkbook();
    void typedWorkbookGetsItsSheet();
    void browsingForAnOutputAddsTheFilterSuffix();
    void toolTips_data();
    void toolTips();

private:
    QString touch(const QString &name);
    QString oneSheetWorkbook();
    static void type(BrowseFileWidget &widget, const QString &text);

    std::unique_ptr<QTemporaryDir> m_folder;
};

void TestBrowseFileWidget::init()
{
    // Qt Test calls init() before each test function and each data row, so files made by one row
    // cannot make a path exist in the next. Replacing the pointer also deletes the previous folder
    // with its contents.
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

// Creates a small comma-separated file in the test folder and returns its full path, or an empty
// string if it cannot be opened. The file is closed when the local QFile goes out of scope, before
// the widget looks at it.
QString TestBrowseFileWidget::touch(const QString &name)
{
    const QString path = m_folder->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write("a,b\n1,2\n");
    return path;
}

// Types the text over the whole field as a user would and ends the edit.
void TestBrowseFileWidget::type(BrowseFileWidget &widget, const QString &text)
{
    QLineEdit *edit = widget.lineEdit();
    edit->selectAll();
    // Typing an empty string would send no keys and leave the selected text in place, so clearing
    // needs a Backspace on the selection.
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, text);
    // Return makes the line edit emit editingFinished, which starts the widget's check. Without it
    // the text would stay a pending edit.
    QTest::keyClick(edit, Qt::Key_Return);
}

void TestBrowseFileWidget::blockedInputIsRefused()
{
    FakePrompts prompts;
    const QString previous = touch(QStringLiteral("data.csv"));
    // The file has to exist: the same name is accepted in Read mode when there is no such file, as
    // typedPathsAcceptedWithoutAsking() shows.
    const QString blocked = touch(QStringLiteral("tool.exe"));
    BrowseFileWidget widget(nullptr, previous, BrowseFileMode::Read);
    QSignalSpy changed(&widget, &BrowseFileWidget::pathChanged);

    type(widget, blocked);

    QCOMPARE(prompts.prompts.size(), 1);
    QCOMPARE(prompts.prompts.first().kind, FakePrompts::Kind::Warning);
    QCOMPARE(prompts.prompts.first().text,
             QStringLiteral("The extension for this file is blocked in 'Preferences>Input Extensions':\n%1")
                 .arg(blocked));
    QCOMPARE(widget.path(), previous);
    QCOMPARE(changed.count(), 0);
}

void TestBrowseFileWidget::overwriteQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("accepted");
    // The enum values travel through the data table as int and are cast back in the test function.
    QTest::newRow("OK replaces") << int(PromptButton::Ok) << true;
    QTest::newRow("Cancel keeps the previous path") << int(PromptButton::Cancel) << false;
}

void TestBrowseFileWidget::overwriteQuestion()
{
    QFETCH(int, answer);
    QFETCH(bool, accepted);
    FakePrompts prompts;
    prompts.messageAnswer = PromptButton(answer);
    const QString existing = touch(QStringLiteral("out.csv"));
    // The starting path is never created on disk, so the single question expected below can come
    // only from the typed path.
    const QString previous = m_folder->filePath(QStringLiteral("new.csv"));
    BrowseFileWidget widget(nullptr, previous, BrowseFileMode::Write);
    QSignalSpy changed(&widget, &BrowseFileWidget::pathChanged);

    type(widget, existing);

    QCOMPARE(prompts.prompts.size(), 1);
    QCOMPARE(prompts.prompts.first().text,
             QStringLiteral("out.csv already exists.\nDo you want to replace it?"));
    // The question names just the file, not its folder, and offers exactly these two buttons.
    QCOMPARE(prompts.prompts.first().buttons, PromptButton::Ok | PromptButton::Cancel);
    QCOMPARE(widget.path(), accepted ? existing : previous);
    // Cancel must restore the old path silently; OK gives one signal for the new path.
    QCOMPARE(changed.count(), accepted ? 1 : 0);
}

void TestBrowseFileWidget::typedPathsAcceptedWithoutAsking_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("exists");
    // The file with the literal braces in its name does exist here, so it is the placeholder in
    // the name that prevents the question, not a missing file.
    QTest::newRow("write: a placeholder is not asked about")
        << int(BrowseFileMode::Write) << QStringLiteral("out_{datetime}.csv") << true;
    QTest::newRow("batch write never asks")
        << int(BrowseFileMode::BatchWrite) << QStringLiteral("out.csv") << true;
    QTest::newRow("write: a new file") << int(BrowseFileMode::Write) << QStringLiteral("out.csv") << false;
    // Shows that the blocked extension matters in Read mode only once the file exists.
    QTest::newRow("read: a new file, blocked or not")
        << int(BrowseFileMode::Read) << QStringLiteral("tool.exe") << false;
}

void TestBrowseFileWidget::typedPathsAcceptedWithoutAsking()
{
    QFETCH(int, mode);
    QFETCH(QString, name);
    QFETCH(bool, exists);
    FakePrompts prompts;
    // If a question did appear, Cancel would refuse the path, so a wrong prompt shows up in the
    // path and signal checks as well as in the prompt list.
    prompts.messageAnswer = PromptButton::Cancel;
    const QString path = exists ? touch(name) : m_folder->filePath(name);
    BrowseFileWidget widget(nullptr, QString(), BrowseFileMode(mode));
    QSignalSpy changed(&widget, &BrowseFileWidget::pathChanged);

    type(widget, path);

    QVERIFY(prompts.prompts.isEmpty());
    QCOMPARE(widget.path(), path);
    QCOMPARE(changed.count(), 1);
}

void TestBrowseFileWidget::noCheckWithoutAnEdit()
{
    FakePrompts prompts;
    const QString existing = touch(QStringLiteral("out.csv"));
    BrowseFileWidget widget(nullptr, QStringLiteral("/elsewhere/out.csv"), BrowseFileMode::Write);
    QSignalSpy changed(&widget, &BrowseFileWidget::pathChanged);

    // Focus passing through: editing finishes without a change.
    QTest::keyClick(widget.lineEdit(), Qt::Key_Return);
    QCOMPARE(changed.count(), 0);

    // A disabled widget ignores what reaches its field.
    widget.lineEdit()->setText(existing);
    // QLineEdit::setText() clears the modified flag, so the flag must be set after the text. The
    // field then looks edited by a user, and being disabled is the one reason left to ignore it.
    widget.lineEdit()->setModified(true);
    widget.setEnabled(false);
    // A disabled field receives no key events, so the signal is emitted by hand.
    emit widget.lineEdit()->editingFinished();
    QCOMPARE(changed.count(), 0);
    QVERIFY(prompts.prompts.isEmpty());

    // setPath takes the text as accepted and says nothing.
    widget.setPath(existing);
    // The file exists and the mode is Write, yet no question is expected: setPath() bypasses the
    // check that typing goes through.
    QCOMPARE(widget.path(), existing);
    QCOMPARE(changed.count(), 0);
}

void TestBrowseFileWidget::clearedPathIsAccepted()
{
    FakePrompts prompts;
    const QString existing = touch(QStringLiteral("data.csv"));
    BrowseFileWidget widget(nullptr, existing, BrowseFileMode::Read);
    QSignalSpy changed(&widget, &BrowseFileWidget::pathChanged);

    type(widget, QString());

    QCOMPARE(widget.path(), QString());
    QCOMPARE(changed.count(), 1);
    QVERIFY(prompts.prompts.isEmpty());
    HighlightEmptyLineEdit *edit = widget.lineEdit();
    edit->resize(200, 30);
    // The point lies at the left edge, halfway down the 30 pixel high field, where the attention
    // mark of an empty field is drawn. The field is resized first so that this point is fixed.
    QCOMPARE(edit->grab().toImage().pixelColor(2, 15), attentionColor());
}

// Writes a workbook whose one sheet is "Sales" and returns its path, or an empty string if saving
// fails. Callers verify the result before using it.
QString TestBrowseFileWidget::oneSheetWorkbook()
{
    const QString file = m_folder->filePath(QStringLiteral("book.xlsx"));
    Spreadsheet::Book book(Spreadsheet::Book::Xlsx);
    book.addSheet(QStringLiteral("Sales"))->writeStr(0, 0, QStringLiteral("a"));
    return book.save(file) ? file : QString();
}

void TestBrowseFileWidget::browsingToAOneSheetWorkbook()
{
    const QString file = oneSheetWorkbook();
    QVERIFY(!file.isEmpty());
    FakePrompts prompts;
    prompts.fileAnswer = file;
    BrowseFileWidget widget(nullptr, QString(), BrowseFileMode::Read);
    QSignalSpy changed(&widget, &BrowseFileWidget::pathChanged);

    widget.onBrowseClicked();
    QCOMPARE(widget.path(), file + QStringLiteral("[Sales]"));
    // Passing false leaves off the sheet part, so "book.xlsx[Sales]" comes back as "book.xlsx".
    QCOMPARE(widget.path(false), file);
    QCOMPARE(widget.sheetName(), QStringLiteral("Sales"));
    QCOMPARE(changed.count(), 1);

    // The fake dialog returns the same file again. The path ends up the same as before, sheet
    // included, so no second signal may follow.
    widget.onBrowseClicked();
    QCOMPARE(changed.count(), 1);
}

void TestBrowseFileWidget::typedWorkbookGetsItsSheet()
{
    const QString file = oneSheetWorkbook();
    QVERIFY(!file.isEmpty());
    FakePrompts prompts;
    BrowseFileWidget widget(nullptr, QString(), BrowseFileMode::Read);
    QSignalSpy changed(&widget, &BrowseFileWidget::pathChanged);

    type(widget, file);

    // The sheet is appended to a typed path too, and the typed text and the added sheet together
    // count as one change.
    QCOMPARE(widget.path(), file + QStringLiteral("[Sales]"));
    QCOMPARE(changed.count(), 1);
}

void TestBrowseFileWidget::browsingForAnOutputAddsTheFilterSuffix()
{
    FakePrompts prompts;
    // The answer has no extension, so the ".csv" expected below has to be added by the widget.
    prompts.fileAnswer = m_folder->filePath(QStringLiteral("report"));
    BrowseFileWidget widget(nullptr, m_folder->filePath(QStringLiteral("old.csv")), BrowseFileMode::Write);
    QSignalSpy changed(&widget, &BrowseFileWidget::pathChanged);

    widget.onBrowseClicked();

    // The save dialog itself is the one recorded prompt; no overwrite question or warning comes
    // after it.
    QCOMPARE(prompts.prompts.size(), 1);
    QCOMPARE(prompts.prompts.first().kind, FakePrompts::Kind::SaveFile);
    QCOMPARE(widget.path(), m_folder->filePath(QStringLiteral("report.csv")));
    QCOMPARE(changed.count(), 1);
}

void TestBrowseFileWidget::toolTips_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("multipleSheets");
    QTest::addColumn<QString>("toolTip");
    // Both writing modes share this text. In the reading modes the text depends on whether several
    // sheets are allowed.
    const QString write = QStringLiteral(
        "Choose the file to write to.\nFor Excel you can optionally add the sheet name inside [].\n E.g. "
        "'myfile.xlsx[mysheet]'.\nYou can dynamically set the file name from an input file name.\n E.g. "
        "'output_for_{<alias>.fname}.csv', where <alias> is an input file alias.\nOr you can include the "
        "current date in the file name.\n E.g. 'output_{datetime}.csv'.\nSee 'File name variables' in the "
        "help "
        "for more details.\nNote that the file type is set by the 'Type' field, not the file extension.");
    QTest::newRow("write") << int(BrowseFileMode::Write) << false << write;
    QTest::newRow("batch write") << int(BrowseFileMode::BatchWrite) << false << write;
    QTest::newRow("read several sheets")
        << int(BrowseFileMode::Read) << true
        << QStringLiteral(
               "Choose the file to read from. For Excel add sheet names or a wildcard inside [].\nE.g. "
               "'myfile.xlsx[sheet1,sheet2]' or 'myfile.xlsx[*]'.");
    QTest::newRow("read one sheet") << int(BrowseFileMode::Read) << false
                                    << QStringLiteral(
                                           "Choose the file to read from. For Excel add a sheet name "
                                           "inside [].\nE.g. 'myfile.xlsx[mysheet]'.");
}

void TestBrowseFileWidget::toolTips()
{
    QFETCH(int, mode);
    QFETCH(bool, multipleSheets);
    QFETCH(QString, toolTip);
    const BrowseFileWidget widget(nullptr, QString(), BrowseFileMode(mode), multipleSheets);
    QCOMPARE(widget.toolTip(), toolTip);
    QCOMPARE(widget.mode(), BrowseFileMode(mode));
}

MORVANE_TEST(TestBrowseFileWidget)
#include "test_browsefilewidget.moc"
