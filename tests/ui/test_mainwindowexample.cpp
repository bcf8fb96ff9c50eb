/*
 * Drives a real main window over a copy of the example document and checks what a user would see
 * and what ends up in the saved file. The tests change the graph through the window (file type,
 * arrows, undo, keys), wait until settled() holds, then select an item and read its option editor
 * from the item pane. What was saved is checked separately by reading the file into a scene of its
 * own. init() gives a test a fresh copy, a new window and a finished first run, with Auto Run left
 * on, because the waits count on runs that start by themselves.
 */
#include "ui/mainwindow/mainwindow.h"

#include "core/enums.h"
#include "core/filetypes.h"
#include "core/textutil.h"
#include "document/documentreader.h"
#include "examplefiles.h"
#include "fakeprompts.h"
#include "graph/balloontips.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/inputnode.h"
#include "graph/transformnode.h"
#include "services/settings.h"
#include "testdatadir.h"
#include "testfiles.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/parameter.h"
#include "transforms/transform.h"
#include "ui/canvas/actionbutton.h"
#include "ui/canvas/graphpane.h"
#include "ui/canvas/itempane.h"
#include "ui/itempanes/itemwidget.h"
#include "ui/parameters/filtercolumnsparameterwidget.h"
#include "ui/parameters/filtercolumnstablewidget.h"
#include "ui/parameters/singlecolumnfilteredwidget.h"
#include "ui/parameters/sortcolumnsparameterwidget.h"
#include "ui/parameters/sortcolumnstablewidget.h"
#include "ui/parameters/tablewidget.h"
#include "ui/widgets/columncombobox.h"
#include "ui/widgets/hoverbutton.h"
#include "widgetprobes.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>
#include <QtTest>

#include <memory>

// The example document in the window: options that name columns their item no longer has (the
// warning that says so, the panes that still show the stored columns on every path by which the
// columns went away), and the option tables worked with the keyboard alone.
class TestMainWindowExample : public QObject
{
    Q_OBJECT

    std::unique_ptr<MainWindow> m_window;
    // Made before the window in init() and released after it in cleanup(), so the window does not
    // outlive it.
    std::unique_ptr<FakePrompts> m_prompts;
    // One folder serves the whole run. Tests overwrite orders.transform and remove orders.csv in
    // it, so they depend on init() copying the example in again.
    QTemporaryDir m_folder;
    // The setting as it stood before the tests, put back by cleanupTestCase(), since the
    // application settings outlast this run.
    int m_openAutoRun = 0;

    GraphScene *scene() const { return m_window->scene(); }
    // Compares names exactly and returns the first match. The pointer belongs to the scene's
    // current graph, so look the item up again after loading another document.
    TransformNode *transform(const QString &name) const
    {
        for (TransformNode *node : scene()->transformNodes()) {
            if (node->name() == name)
                return node;
        }
        return nullptr;
    }

    // Nothing runs, or waits to run while it could.
    bool settled() const
    {
        if (scene()->isRunning())
            return false;
        for (Node *node : scene()->nodes()) {
            // An input item has no incoming arrows by nature, so it counts as connected; otherwise
            // its own pending run would go unnoticed.
            const bool connected = !node->connections(ConnectionDirection::Incoming).isEmpty()
                || node->type() == InputNodeType;
            // NeedsUpdating alone does not hold the wait back. An item whose arrow was deleted, or
            // one that is not ready to process, can stay in that state, and QTRY_VERIFY would then
            // time out. With Auto Run off, an item that could run does keep this false, so switch
            // it on before waiting for settled().
            if (node->status() == NodeStatus::Updating
                || (connected && node->status() == NodeStatus::NeedsUpdating && node->readyToProcess()))
                return false;
        }
        return true;
    }

    // Finds the editor in the pane as it is now, so select the item first; the result is null when
    // the pane shows no such editor. Do not keep the pointer across a run or a change of
    // selection.
    template<typename Editor>
    Editor *editor() const
    {
        return m_window->itemPane()->findChild<Editor *>();
    }

    // The texts of the column pickers of the first column of the table, top to bottom.
    static QStringList pickerTexts(QTableWidget *table)
    {
        QStringList texts;
        for (int row = 0; row < table->rowCount(); ++row) {
            // A cell without a picker adds an empty text instead of being skipped, which keeps the
            // list index equal to the table row. sortLevels() relies on that when it appends the
            // order from column 1.
            auto *picker = qobject_cast<SingleColumnFilteredWidget *>(table->cellWidget(row, 0));
            texts << (picker ? picker->itemText(picker->currentIndex()) : QString());
        }
        return texts;
    }

    // Selects the Filter as a side effect, so the selection and the pane differ afterwards even
    // though the method is const. A missing editor comes back as a text, so that QCOMPARE fails
    // with a readable message.
    QStringList filterColumns() const
    {
        select(transform(QStringLiteral("Filter")));
        auto *filter = editor<FilterColumnsParameterWidget>();
        return filter ? pickerTexts(filter->table()) : QStringList {QStringLiteral("no editor")};
    }

    // Selects the Sort, then joins both cells of a row: picker "region" and order "Ascending"
    // become "region Ascending". The order box holds a plain QComboBox, the column a picker
    // widget, hence the two casts.
    QStringList sortLevels() const
    {
        select(transform(QStringLiteral("Sort")));
        auto *sort = editor<SortColumnsParameterWidget>();
        if (!sort)
            return {QStringLiteral("no editor")};
        QStringList levels = pickerTexts(sort->table());
        for (int row = 0; row < levels.size(); ++row) {
            if (auto *order = qobject_cast<QComboBox *>(sort->table()->cellWidget(row, 1)))
                levels[row] += QLatin1Char(' ') + order->currentText();
        }
        return levels;
    }

    // Clears first so that exactly one item is selected and the pane shows that item. The node
    // must not be null.
    void select(Node *node) const
    {
        scene()->clearSelection();
        node->setSelected(true);
    }

    // Goes through the window's own key handling, so the deletion lands on the undo stack that
    // later steps use. The window is activated and the canvas focused first because Qt matches
    // shortcuts against the active window and the focus.
    void deleteSelectedWithTheKeyboard()
    {
        m_window->activateWindow();
        m_window->graphPane()->setFocus();
        QTest::keyClick(m_window->graphPane(), Qt::Key_Delete);
    }

    // Null when nothing in the application has the focus.
    QWidget *focused() const { return QApplication::focusWidget(); }

    // Tab from the focus up to limit times: the widgets reached, in order.
    QList<QWidget *> tabFromFocus(int limit) const
    {
        QList<QWidget *> reached;
        // Stops early once the focus is lost. In that case the last entry is null, which
        // buttonWithTip() tolerates because qobject_cast of null gives null. The starting widget
        // is not listed unless Tab comes round to it again.
        for (int i = 0; i < limit && focused(); ++i) {
            QTest::keyClick(focused(), Qt::Key_Tab);
            reached.append(focused());
        }
        return reached;
    }

    // Compares the beginning of the tip, so whatever follows it does not matter. Returns the first
    // match in the order given, or null.
    static QToolButton *buttonWithTip(const QList<QWidget *> &widgets, const QString &tipStart)
    {
        for (QWidget *widget : widgets) {
            auto *button = qobject_cast<QToolButton *>(widget);
            if (button && button->toolTip().startsWith(tipStart))
                return button;
        }
        return nullptr;
    }

    // Insert and Delete in the Batch Process table, and its buttons on the way of Shift+Tab from
    // it: what went wrong, or nothing.
    static QString checkBatchTable(QWidget *dialog)
    {
        // Reports by text instead of QVERIFY, whose plain return does not suit a function with a
        // result. The caller compares the text after the dialog has closed. The controls are found
        // by object name, so renaming them in the dialog has to be followed here.
        auto *table = dialog->findChild<TableWidget *>(QStringLiteral("m_tableWidget"));
        auto *add = dialog->findChild<QPushButton *>(QStringLiteral("m_addButton"));
        auto *remove = dialog->findChild<QPushButton *>(QStringLiteral("m_removeButton"));
        if (!table || !add || !remove)
            return QStringLiteral("controls missing");
        const int rows = table->rowCount();
        table->setFocus();
        QTest::keyClick(table, Qt::Key_Insert);
        QTest::keyClick(table, Qt::Key_Insert);
        if (table->rowCount() != rows + 2)
            return QStringLiteral("Insert: %1 rows").arg(table->rowCount());
        table->clearSelection();
        // After two inserts the last index is rows + 1: with 3 rows at the start there are 5,
        // numbered 0 to 4. Deleting that one must leave 4, which is rows + 1 again. The selection
        // is cleared beforehand so that no other row goes with it.
        table->selectRow(rows + 1);
        QTest::keyClick(table, Qt::Key_Delete);
        if (table->rowCount() != rows + 1)
            return QStringLiteral("Delete: %1 rows").arg(table->rowCount());
        QList<QWidget *> before;
        // The focus chain is a ring, so the walk ends when it is back at the table; the cap of 200
        // stops it should that not happen. The chain also holds widgets that Tab passes over,
        // which is why the focus policy is tested as well.
        for (QWidget *w = table->previousInFocusChain(); w && w != table && before.size() < 200;
             w = w->previousInFocusChain())
            before.append(w);
        if (!before.contains(add) || !before.contains(remove) || !(add->focusPolicy() & Qt::TabFocus))
            return QStringLiteral("the buttons are not on the way of Tab");
        return QString();
    }

    // The node must have an incoming arrow, since first() may not be called on an empty list.
    void selectConnectionInto(Node *node)
    {
        scene()->clearSelection();
        node->connections(ConnectionDirection::Incoming).first()->setSelected(true);
    }

    // Chooses the input's file type in its pane and waits for the run.
    void switchInputType(FileType fileType)
    {
        select(scene()->inputNodes().first());
        QComboBox *type = nullptr;
        // The pane may hold several combo boxes; the right one is known by offering the plain text
        // type among its entries.
        for (QComboBox *combo : m_window->itemPane()->findChildren<QComboBox *>()) {
            if (combo->findText(fileTypeName(FileType::PlainText)) >= 0)
                type = combo;
        }
        QVERIFY(type);
        // Looks the entry up by its name, so the order of the list does not matter. The run this
        // causes starts by itself, so Auto Run has to be on for the wait to end.
        type->setCurrentIndex(type->findText(fileTypeName(fileType)));
        QTRY_VERIFY(settled());
    }

    // Clicks the transform's button in the palette.
    void addFromPalette(const QString &transformName)
    {
        // Buttons without a transform are passed over. The click acts on the current selection, so
        // select the item that the new one should follow before calling this.
        for (TransformButton *button : m_window->findChildren<TransformButton *>()) {
            if (button->transform() && button->transform()->displayName() == transformName) {
                button->hoverButton()->click();
                return;
            }
        }
        QFAIL(qPrintable(QStringLiteral("no palette button for ") + transformName));
    }

    // The items of the stored text of an item's option in the document at path, as the file has it.
    static QStringList storedOption(const QString &path, const QString &item, const QString &option)
    {
        // Reads into a scene apart from the window's, so the result shows what is on disk and not
        // what the window still has in memory. Failures come back as a list of one word, which no
        // expected option text equals.
        GraphScene stored;
        QString notes, errorText, infoText, locale;
        // The values from here to the call are results readDocument() has to deliver somewhere;
        // the function does not look at them.
        BatchValues batchValues;
        bool autoRun = false;
        bool later = false;
        if (!readDocument(&stored, &notes, &batchValues, path, &autoRun, &errorText, &infoText, &later,
                          &locale))
            return {QStringLiteral("unreadable")};
        for (TransformNode *node : stored.transformNodes()) {
            if (node->name() == item)
                return splitList(node->transform()->parameter(option)->toDocumentText());
        }
        return {QStringLiteral("missing")};
    }

private slots:
    void initTestCase()
    {
        registerTestTransforms();
        QVERIFY(m_folder.isValid());
        // Kept before it is overwritten. The tests need Auto Run to stay on after a document is
        // opened, whatever the user's own setting says.
        m_openAutoRun = appSettings()->openAutoRun();
        appSettings()->setOpenAutoRun(int(AutoRunOnOpen::LeaveAutoRunEnabled));
    }
    void cleanupTestCase() { appSettings()->setOpenAutoRun(m_openAutoRun); }

    void init()
    {
        QVERIFY(copyExample(m_folder.path()));
        m_prompts = std::make_unique<FakePrompts>();
        m_window = std::make_unique<MainWindow>();
        m_window->resize(1400, 900);
        m_window->show();
        // The keyboard tests need a window that is really on screen, as focus and activation mean
        // little before that.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QVERIFY(m_window->loadDocument(m_folder.filePath(QStringLiteral("orders.transform"))));
        // Column names come from the data, so the first run has to be over before a test compares
        // names such as "amount".
        QTRY_VERIFY(settled());
    }

    void cleanup()
    {
        m_window.reset();
        m_prompts.reset();
    }

    // The input read as plain text has one column: the Filter's term and the Sort's levels name
    // columns it no longer has, and both items say so; the Filter still lets no row through.
    void switchedInputTypeWarnsOfTheColumnsGone()
    {
        QCOMPARE(filterColumns(), QStringList {QStringLiteral("amount")});
        TransformNode *filter = transform(QStringLiteral("Filter"));
        TransformNode *sort = transform(QStringLiteral("Sort"));
        QVERIFY(!filter->hasWarnings());
        QVERIFY(!sort->hasWarnings());

        switchInputType(FileType::PlainText);
        QCOMPARE(scene()->inputNodes().first()->dataset().columnCount(), 1);
        QCOMPARE(filter->dataset().rowCount(), 0);

        // The warnings are read from the pane here, as the user sees them, and the pane follows
        // the selection.
        select(filter);
        ItemWidget *pane = m_window->itemPane()->itemWidget();
        QVERIFY(pane);
        QCOMPARE(pane->warningsEdit()->toPlainText(),
                 QStringLiteral("'Column' of term 1 refers to column 8, which the input no longer has"));
        QVERIFY(filter->hasWarnings());
        select(sort);
        const QString sortWarnings = m_window->itemPane()->itemWidget()->warningsEdit()->toPlainText();
        // Both levels are affected, region as column 4 and amount as column 8. Looking for each
        // part leaves the order and the separator of the two messages open.
        QVERIFY2(
            sortWarnings.contains(QStringLiteral("refers to column 4, which the input no longer has"))
                && sortWarnings.contains(QStringLiteral("refers to column 8, which the input no longer has")),
            qPrintable(sortWarnings));

        // A document read while its input reads one column: only its text knows the numbers.
        QFile original(m_folder.filePath(QStringLiteral("orders.transform")));
        QVERIFY(original.open(QIODevice::ReadOnly));
        QByteArray text = original.readAll();
        original.close();
        // Without this check a changed file format would make replace() do nothing, and the test
        // would go on with an unaltered document. The id in the pattern keeps the replacement to
        // that one element.
        QVERIFY(text.contains(" file_type=\"0\" id=\"0\""));
        text.replace(" file_type=\"0\" id=\"0\"", " file_type=\"10\" id=\"0\"");
        QFile plain(m_folder.filePath(QStringLiteral("plain.transform")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.write(text);
        plain.close();
        QVERIFY(m_window->loadDocument(plain.fileName()));
        QTRY_VERIFY(settled());
        // Confirms that the edited type took effect. In this graph the items have not seen the
        // wider table, so the column number in the warning can only come from the document.
        QCOMPARE(scene()->inputNodes().first()->dataset().columnCount(), 1);
        // Loading replaced the graph, so the earlier pointer must not be used any more.
        filter = transform(QStringLiteral("Filter"));
        QCOMPARE(filter->warningsText(true),
                 QStringLiteral("'Column' of term 1 refers to column 8, which the input no longer has"));
    }

    // Saved with Ctrl+S while the input reads one column: the file keeps the Filter's column 8 and
    // the Sort's levels 4 and -8, also when saved again after reopening, and the panes show them by
    // number; read as CSV again, the columns have their names back and the Filter its rows.
    void savedWhileTheInputLacksTheColumnsKeepsThem()
    {
        const QString path = m_folder.filePath(QStringLiteral("orders.transform"));
        const QStringList filterByNumber {QStringLiteral("Column 8")};
        const QStringList sortByNumber {QStringLiteral("Column 4 Ascending"),
                                        QStringLiteral("Column 8 Descending")};
        // The third item is the column, 8 for amount; it is the one that could get lost while the
        // input has a single column.
        const QStringList storedTerm {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("8"),
                                      QStringLiteral("6"), QStringLiteral("1000")};
        // The sign carries the direction: 4 is column 4 ascending, -8 is column 8 descending.
        const QStringList storedLevels {QStringLiteral("4"), QStringLiteral("-8")};
        QCOMPARE(storedOption(path, QStringLiteral("Filter"), QStringLiteral("Columns")), storedTerm);

        switchInputType(FileType::PlainText);
        QCOMPARE(scene()->inputNodes().first()->dataset().columnCount(), 1);
        QCOMPARE(filterColumns(), filterByNumber);
        QCOMPARE(sortLevels(), sortByNumber);
        m_window->activateWindow();
        QTest::keyClick(m_window->graphPane(), Qt::Key_S, Qt::ControlModifier);
        // An unmodified document shows that the key really reached the save action, before the
        // file itself is examined.
        QVERIFY(!m_window->isDocumentModified());
        QCOMPARE(storedOption(path, QStringLiteral("Filter"), QStringLiteral("Columns")), storedTerm);
        QCOMPARE(storedOption(path, QStringLiteral("Sort"), QStringLiteral("Columns")), storedLevels);

        // After reopening, the numbers can only stem from the file. Saving once more then proves
        // that values read without their columns are written back unchanged.
        QVERIFY(m_window->loadDocument(path));
        QTRY_VERIFY(settled());
        QCOMPARE(scene()->inputNodes().first()->dataset().columnCount(), 1);
        QCOMPARE(filterColumns(), filterByNumber);
        QCOMPARE(sortLevels(), sortByNumber);
        QVERIFY(m_window->saveDocument(path));
        QCOMPARE(storedOption(path, QStringLiteral("Filter"), QStringLiteral("Columns")), storedTerm);
        QCOMPARE(storedOption(path, QStringLiteral("Sort"), QStringLiteral("Columns")), storedLevels);

        // The kept numbers find their names again: 8 becomes amount, 4 becomes region, and -8
        // becomes amount Descending.
        switchInputType(FileType::DelimitedText);
        QCOMPARE(filterColumns(), QStringList {QStringLiteral("amount")});
        QCOMPARE(sortLevels(),
                 (QStringList {QStringLiteral("region Ascending"), QStringLiteral("amount Descending")}));
        TransformNode *filter = transform(QStringLiteral("Filter"));
        QVERIFY(filter->dataset().rowCount() > 0);
        QVERIFY2(!filter->hasWarnings(), qPrintable(filter->warningsText(true)));
    }

    // A graph built in the window, its columns chosen in the panes, before any save or undo: the
    // panes show the chosen columns by number on every path (a failed input, arrow removed, an
    // undo step not yet run, the input deleted) and a save keeps them.
    void builtGraphPanesKeepTheChosenColumns()
    {
        m_window->onFileNewAction();
        QTRY_VERIFY(scene()->nodes().isEmpty());
        m_window->addDroppedFiles({QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("orders.csv")))},
                                  QPointF());
        QCOMPARE(scene()->inputNodes().size(), 1);
        QTRY_VERIFY(settled());

        // The item added from the palette is joined to the selected one. Selecting the input here
        // and the Filter further down builds input, Filter, Sort in a row, with two arrows.
        select(scene()->inputNodes().first());
        addFromPalette(QStringLiteral("Filter"));
        TransformNode *filter = transform(QStringLiteral("Filter"));
        QVERIFY(filter);
        QTRY_VERIFY(settled());
        select(filter);
        auto *terms = editor<FilterColumnsParameterWidget>();
        QVERIFY(terms);
        QCOMPARE(terms->table()->rowCount(), 1);
        auto *column = qobject_cast<SingleColumnFilteredWidget *>(terms->table()->cellWidget(0, 0));
        QVERIFY(column);
        // In the Filter's picker the index equals the column number, so 8 is amount. The Sort's
        // pickers further down start one lower: index 3 is column 4 (region) and index 7 is column
        // 8 (amount).
        column->comboBox()->setCurrentIndex(8);
        QTRY_VERIFY(settled());

        addFromPalette(QStringLiteral("Sort"));
        TransformNode *sort = transform(QStringLiteral("Sort"));
        QVERIFY(sort);
        QTRY_VERIFY(settled());
        select(sort);
        auto *levels = editor<SortColumnsParameterWidget>();
        QVERIFY(levels);
        QToolButton *add = nullptr;
        for (QToolButton *button : levels->findChildren<QToolButton *>()) {
            if (button->toolTip().startsWith(QStringLiteral("Add a sort level")))
                add = button;
        }
        QVERIFY(add);
        // The Sort starts without levels, so two clicks make the two rows used below. Both come
        // before the wait, because a run may replace the pane and this button with it.
        add->click();
        add->click();
        QTRY_VERIFY(settled());
        // Each choice runs the graph, which may fill the pane anew.
        const auto cell = [this](int row, int column) {
            auto *sortLevels = editor<SortColumnsParameterWidget>();
            return sortLevels ? sortLevels->table()->cellWidget(row, column) : nullptr;
        };
        QVERIFY(qobject_cast<SingleColumnFilteredWidget *>(cell(1, 0)));
        qobject_cast<SingleColumnFilteredWidget *>(cell(0, 0))->comboBox()->setCurrentIndex(3);
        QTRY_VERIFY(settled());
        qobject_cast<SingleColumnFilteredWidget *>(cell(1, 0))->comboBox()->setCurrentIndex(7);
        QTRY_VERIFY(settled());
        // Index 1 of the order box is Descending, as the comparison with sortShown confirms.
        qobject_cast<QComboBox *>(cell(1, 1))->setCurrentIndex(1);
        QTRY_VERIFY(settled());
        QCOMPARE(filterColumns(), QStringList {QStringLiteral("amount")});
        const QStringList sortShown {QStringLiteral("region Ascending"), QStringLiteral("amount Descending")};
        QCOMPARE(sortLevels(), sortShown);
        QVERIFY(filter->dataset().rowCount() > 0);

        const QStringList filterByNumber {QStringLiteral("Column 8")};
        const QStringList sortByNumber {QStringLiteral("Column 4 Ascending"),
                                        QStringLiteral("Column 8 Descending")};
        // The input fails to read right after the last choice.
        const QString data = m_folder.filePath(QStringLiteral("orders.csv"));
        const QString moved = m_folder.filePath(QStringLiteral("moved.csv"));
        QVERIFY(QFile::rename(data, moved));
        // Moving the file changes nothing in the graph, so the input is marked by hand and the run
        // is started explicitly.
        scene()->inputNodes().first()->setStatus(NodeStatus::NeedsUpdating, true);
        m_window->runChangedAction()->trigger();
        QTRY_VERIFY(!scene()->isRunning());
        QCOMPARE(scene()->inputNodes().first()->status(), NodeStatus::Error);
        QCOMPARE(filterColumns(), filterByNumber);
        QCOMPARE(sortLevels(), sortByNumber);
        // The file goes back and the names return, so that the next step again starts from a graph
        // that ran well.
        QVERIFY(QFile::rename(moved, data));
        scene()->inputNodes().first()->setStatus(NodeStatus::NeedsUpdating, true);
        m_window->runChangedAction()->trigger();
        QTRY_VERIFY(settled());
        QCOMPARE(sortLevels(), sortShown);

        // Only the Filter's arrow is cut, yet the Sort behind it loses its columns too, so both
        // panes have to fall back to numbers.
        selectConnectionInto(filter);
        deleteSelectedWithTheKeyboard();
        QTRY_VERIFY(!scene()->isRunning());
        QCOMPARE(filterColumns(), filterByNumber);
        QCOMPARE(sortLevels(), sortByNumber);
        const QString path = m_folder.filePath(QStringLiteral("built.transform"));
        QVERIFY(m_window->saveDocument(path));
        // Just the column is compared, since this test did not set the term's other parts.
        QCOMPARE(storedOption(path, QStringLiteral("Filter"), QStringLiteral("Columns")).value(2),
                 QStringLiteral("8"));
        QCOMPARE(storedOption(path, QStringLiteral("Sort"), QStringLiteral("Columns")),
                 (QStringList {QStringLiteral("4"), QStringLiteral("-8")}));

        // With Auto Run on, the undone deletion would be followed by a run at once. Switching it
        // off holds the graph in the state between undo and run, where the arrow is back but the
        // columns are not yet known.
        m_window->runAutoAction()->setChecked(false);
        m_window->editUndoAction()->trigger();
        QCOMPARE(scene()->connections().size(), 2);
        QCOMPARE(filterColumns(), filterByNumber);
        QCOMPARE(sortLevels(), sortByNumber);
        // Switching it on again runs what was waiting. Before that settled() could not hold, as
        // connected items were ready to run.
        m_window->runAutoAction()->setChecked(true);
        QTRY_VERIFY(settled());
        QCOMPARE(filterColumns(), QStringList {QStringLiteral("amount")});
        QCOMPARE(sortLevels(), sortShown);

        select(scene()->inputNodes().first());
        deleteSelectedWithTheKeyboard();
        QCOMPARE(scene()->inputNodes().size(), 0);
        QCOMPARE(filterColumns(), filterByNumber);
        QCOMPARE(sortLevels(), sortByNumber);
    }

    // The stored columns stay in view wherever the columns went: arrow removed after a run, the
    // input deleted, an undo step not yet run, an input that fails to read.
    void panesKeepTheStoredColumns()
    {
        const QStringList filterShown {QStringLiteral("amount")};
        const QStringList sortShown {QStringLiteral("region Ascending"), QStringLiteral("amount Descending")};
        QCOMPARE(filterColumns(), filterShown);
        QCOMPARE(sortLevels(), sortShown);
        const QStringList filterByNumber {QStringLiteral("Column 8")};
        const QStringList sortByNumber {QStringLiteral("Column 4 Ascending"),
                                        QStringLiteral("Column 8 Descending")};

        // Disconnected after the run. The tip about deleting connections names the help page that
        // explains them.
        const bool tipDue = !appSettings()->flag(QStringLiteral("tip_delete_connection"));
        QString tip;
        hideBalloonTip();
        // The listener writes to a local variable by reference, so it has to be taken off before
        // this function ends, including before the checks that may return early.
        setBalloonTipListener([&tip](QWidget *, const QString &title, const QString &text) {
            if (title == QLatin1String("Deleting connections"))
                tip = text;
        });
        selectConnectionInto(transform(QStringLiteral("Filter")));
        deleteSelectedWithTheKeyboard();
        setBalloonTipListener(nullptr);
        if (tipDue) {
            // The quoted name in the tip is the file name of the page without its ending: "See
            // 'abc' in the help" leads to abc.html. A renamed page or a reworded tip therefore
            // fails here.
            const QRegularExpressionMatch page
                = QRegularExpression(QStringLiteral("See '([^']+)' in the help")).match(tip);
            QVERIFY2(page.hasMatch(), qPrintable(QStringLiteral("tip: ") + tip));
            QFile help(QDir::cleanPath(QStringLiteral(MORVANE_TEST_DATA "/../../../help/pages/")
                                       + page.captured(1) + QStringLiteral(".html")));
            QVERIFY2(help.open(QIODevice::ReadOnly), qPrintable(help.fileName()));
            QVERIFY(help.readAll().contains("<h2>Deleting</h2>"));
        }
        selectConnectionInto(transform(QStringLiteral("Sort")));
        deleteSelectedWithTheKeyboard();
        // Unlike in the built graph, Filter and Sort each lose their own arrow: two of the four
        // are gone, and two remain.
        QCOMPARE(scene()->connections().size(), 2);
        QTRY_VERIFY(!scene()->isRunning());
        QCOMPARE(filterColumns(), filterByNumber);
        QCOMPARE(sortLevels(), sortByNumber);

        // Undone: the copies have not run yet.
        m_window->runAutoAction()->setChecked(false);
        // One undo for each of the two deletions brings the count back to four.
        m_window->editUndoAction()->trigger();
        m_window->editUndoAction()->trigger();
        QCOMPARE(scene()->connections().size(), 4);
        QCOMPARE(filterColumns(), filterByNumber);
        QCOMPARE(sortLevels(), sortByNumber);
        m_window->runAutoAction()->setChecked(true);
        QTRY_VERIFY(settled());
        QCOMPARE(filterColumns(), filterShown);

        // The input fails to read.
        QVERIFY(QFile::remove(m_folder.filePath(QStringLiteral("orders.csv"))));
        scene()->inputNodes().first()->setStatus(NodeStatus::NeedsUpdating, true);
        m_window->runChangedAction()->trigger();
        QTRY_VERIFY(!scene()->isRunning());
        QCOMPARE(scene()->inputNodes().first()->status(), NodeStatus::Error);
        QCOMPARE(filterColumns(), filterByNumber);

        // The input deleted.
        select(scene()->inputNodes().first());
        deleteSelectedWithTheKeyboard();
        QCOMPARE(scene()->inputNodes().size(), 0);
        QCOMPARE(filterColumns(), filterByNumber);
        QCOMPARE(sortLevels(), sortByNumber);
    }

    // A sort level added and removed with keys alone: Alt+Right reaches the "+" button, Space
    // presses it, Tab from the canvas passes the buttons, Insert and Delete work in the table.
    void sortLevelsByKeyboard()
    {
        TransformNode *sort = transform(QStringLiteral("Sort"));
        select(sort);
        auto *levels = editor<SortColumnsParameterWidget>();
        QVERIFY(levels);
        SortColumnsTableWidget *table = levels->table();
        QCOMPARE(table->rowCount(), 2);

        m_window->activateWindow();
        QTest::keyClick(m_window.get(), Qt::Key_Right, Qt::AltModifier);
        auto *add = qobject_cast<QToolButton *>(focused());
        // On failure the message names the class of the widget that got the focus instead, which
        // tells where Alt+Right ended up.
        QVERIFY2(add && add->toolTip().startsWith(QStringLiteral("Add a sort level")),
                 focused() ? focused()->metaObject()->className() : "no focus");
        QTest::keyClick(add, Qt::Key_Space);
        QCOMPARE(table->rowCount(), 3);

        m_window->graphPane()->setFocus();
        // Forty steps are the limit for getting from the canvas past both buttons. The order
        // counts too: the add button must be reached before the remove button.
        const QList<QWidget *> reached = tabFromFocus(40);
        QToolButton *remove = buttonWithTip(reached, QStringLiteral("Remove selected sort levels"));
        QVERIFY(reached.contains(add));
        QVERIFY(remove);
        QVERIFY(reached.indexOf(add) < reached.indexOf(remove));

        table->setFocus();
        QTest::keyClick(table, Qt::Key_Insert);
        QCOMPARE(table->rowCount(), 4);
        // Row 3 is the fourth, the one Insert has just added.
        table->selectRow(3);
        QTest::keyClick(table, Qt::Key_Delete);
        QCOMPARE(table->rowCount(), 3);
        // The option itself must agree with the table: 2 levels, plus one by Space, plus one by
        // Insert, less one by Delete, makes 3.
        QCOMPARE(sort->transform()->parameter(QStringLiteral("Columns"))->sortColumnsValue().size(), 3);
    }

    // The Batch Process table: Insert adds a row of files, Delete takes the selected rows away,
    // and its buttons are on the way of Tab.
    void batchTableByKeyboard()
    {
        QVERIFY(m_window->saveDocument(m_folder.filePath(QStringLiteral("orders.transform"))));
        // Starts as a failure, so the test also fails when Ctrl+B opens nothing and the callback
        // does not run.
        QString failure = QStringLiteral("no dialog");
        // Set up before the key is sent, because a modal dialog runs its own event loop and
        // keyClick() does not return until it closes. The reject() at the end closes it, whatever
        // the check found.
        onModal([&failure](QWidget *dialog) {
            failure = checkBatchTable(dialog);
            static_cast<QDialog *>(dialog)->reject();
        });
        QTest::keyClick(m_window.get(), Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(failure, QString());
    }

    // A bracket left open while typing a pattern into the Filter's term, with Auto Run on: the
    // Filter ends in error and says why, and both outputs keep what they held.
    void patternTypedIntoAFilterTermThatDoesNotCompile()
    {
        TransformNode *filter = transform(QStringLiteral("Filter"));
        // Selects the Filter and fetches the editor on each call, as a run in between may have
        // filled the pane anew.
        const auto typeIntoTheTerm = [this, filter](const QString &text) {
            select(filter);
            auto *terms = editor<FilterColumnsParameterWidget>();
            QVERIFY(terms);
            auto *value = qobject_cast<QLineEdit *>(terms->table()->cellWidget(0, 2));
            QVERIFY(value);
            value->setFocus();
            // Makes the typed text replace the old value instead of adding to it.
            value->selectAll();
            QTest::keyClicks(value, text);
            QTRY_VERIFY(settled());
        };
        select(filter);
        auto *terms = editor<FilterColumnsParameterWidget>();
        QVERIFY(terms);
        auto *op = qobject_cast<QComboBox *>(terms->table()->cellWidget(0, 1));
        QVERIFY(op);
        // Uses the operator's enum value as the index, so the entries of the box must stand in the
        // order of the enum.
        op->setCurrentIndex(int(ValueOperator::MatchesRegex));
        QTRY_VERIFY(settled());
        // A valid pattern first: it shows that the operator works and fills both output files,
        // which gives the later comparison something to compare with.
        typeIntoTheTerm(QStringLiteral("0"));
        QCOMPARE(filter->status(), NodeStatus::UpToDate);
        const QString csv = m_folder.filePath(QStringLiteral("large_orders.csv"));
        const QString json = m_folder.filePath(QStringLiteral("large_orders.json"));
        const QByteArray csvBefore = fileBytes(csv);
        const QByteArray jsonBefore = fileBytes(json);
        // Makes sure the output holds real rows; two empty results would be equal as well and
        // prove nothing.
        QVERIFY(csvBefore.count('\n') > 50);

        // The keys arrive one by one, so the unfinished patterns "(" and "([" pass through the
        // field on the way.
        typeIntoTheTerm(QStringLiteral("([ax"));

        QCOMPARE(filter->status(), NodeStatus::Error);
        select(filter);
        // Positions count from 0: the four characters take 0 to 3, so position 4 is the end of the
        // pattern, where the closing bracket is missed.
        QCOMPARE(m_window->itemPane()->itemWidget()->warningsEdit()->toPlainText(),
                 QStringLiteral("Invalid regular expression '([ax' in term 1: missing terminating ] for "
                                "character class at position 4"));
        // Auto Run was on all the while, so equal bytes show that the failed Filter did not lead
        // to the outputs being emptied or rewritten with other rows.
        QCOMPARE(fileBytes(csv), csvBefore);
        QCOMPARE(fileBytes(json), jsonBefore);
    }
};

// The class with Q_OBJECT is defined in a .cpp, so the moc output has to be included after it in
// this same file.
MORVANE_TEST(TestMainWindowExample)
#include "test_mainwindowexample.moc"
