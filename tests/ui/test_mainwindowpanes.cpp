/*
 * Drives the item pane of a real MainWindow with keys, clicks and resizes, then checks what the
 * widgets show and what a saved document holds. The tests write a variant of the orders example
 * into one shared temporary folder, load it with auto-run switched off, and select a transform by
 * identifier to get the editor the pane shows for it. Since nothing runs at opening, a test can
 * look at an editor before its input has data, or trigger the run first. The window is a member
 * that cleanup destroys after each test, while the changed settings last for the whole class.
 */
#include "ui/mainwindow/mainwindow.h"

#include "core/textutil.h"
#include "document/autorecovery.h"
#include "document/documentreader.h"
#include "examplefiles.h"
#include "fakeprompts.h"
#include "graph/graphscene.h"
#include "graph/transformnode.h"
#include "services/settings.h"
#include "testdatadir.h"
#include "testfiles.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/parameter.h"
#include "transforms/transform.h"
#include "ui/canvas/graphpane.h"
#include "ui/canvas/itempane.h"
#include "ui/dataview/datatableview.h"
#include "ui/itempanes/transformitemwidget.h"
#include "ui/parameters/filtercolumnstablewidget.h"
#include "ui/parameters/iftablewidget.h"
#include "ui/parameters/singlecolumnfilteredwidget.h"
#include "ui/widgets/columncombobox.h"
#include "ui/widgets/statusbar.h"
#include "widgetprobes.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// The example and its data in folder, not run at opening; transformXml, when given, takes the
// Filter's place, and without the first arrow that item has no input.
QString writeExample(const QTemporaryDir &folder, const QString &transformXml, bool withInputArrow)
{
    QString text = QString::fromUtf8(fileBytes(exampleFolder() + QStringLiteral("/orders.transform")));
    // A replace that finds nothing changes nothing and reports nothing, so this text must match
    // the example file letter for letter.
    text.replace(QStringLiteral("<auto_run_on value=\"1\"/>"), QStringLiteral("<auto_run_on value=\"0\"/>"));
    if (!transformXml.isEmpty()) {
        const QString end = QStringLiteral("</transform>");
        const int from = text.indexOf(QStringLiteral("<transform id=\"1\""));
        // The span covers the whole element with its closing tag. If it starts at 100 and the
        // closing tag is found at 400, 400 + 12 - 100 = 312 characters are replaced.
        text.replace(from, text.indexOf(end, from) + end.size() - from, transformXml);
    }
    if (!withInputArrow)
        text.remove(QStringLiteral("<connection start_id=\"0\" end_id=\"1\"/>"));
    // QFile::copy does not overwrite. The folder serves all tests of the class, so after the first
    // successful copy later calls fail and the orders.csv already there is used.
    QFile::copy(exampleFolder() + QStringLiteral("/orders.csv"), folder.filePath(QStringLiteral("orders.csv")));
    const QString path = folder.filePath(QStringLiteral("orders.transform"));
    // An empty path tells the caller that the document could not be written.
    return writeFile(path, text.toUtf8()) ? path : QString();
}

// An If item with the id 1 that the example's Filter had, so the arrows that name this id still
// lead to and from it. The conditions go into an XML attribute unescaped and must hold no quote,
// ampersand or less-than sign.
QString ifTransformXml(const QString &conditions)
{
    // The conditions are filled in last, so a percent sign with a digit inside them would stay as
    // it is.
    return QStringLiteral("<transform id=\"1\" name=\"If\" pos=\"239.4^0\"><parameters>"
                          "<parameter type=\"%1\" name=\"If\" value=\"%2\"/></parameters></transform>")
        .arg(int(ParameterType::IfConditions))
        .arg(conditions);
}

// The stored text of the option of the transform with that identifier in the saved document.
QStringList savedOption(const QString &path, const QString &identifier, const QString &option)
{
    // The file is read into a scene of its own, so the result is what reached the disk and owes
    // nothing to the window's state.
    GraphScene scene;
    QString notes, errorText, infoText, locale;
    BatchValues batchValues;
    bool autoRun = false;
    bool later = false;
    // Failures come back as a one-word list, so the comparison in the test fails and prints the
    // cause.
    if (!readDocument(&scene, &notes, &batchValues, path, &autoRun, &errorText, &infoText, &later, &locale))
        return {QStringLiteral("unreadable")};
    for (TransformNode *node : scene.transformNodes()) {
        if (node->transform()->identifier() == identifier)
            return splitList(node->transform()->parameter(option)->toDocumentText());
    }
    return {QStringLiteral("missing")};
}

} // namespace

// The item pane inside the window, driven with keys, clicks and widths as a person would.
class TestMainWindowPanes : public QObject
{
    Q_OBJECT

    bool openWindow(const QString &path, const FakePrompts &prompts)
    {
        m_window = std::make_unique<MainWindow>();
        // The width of 1400 is the one selectionStatisticsNeverWidenTheWindow compares with;
        // change both together.
        m_window->resize(1400, 900);
        m_window->show();
        if (!QTest::qWaitForWindowExposed(m_window.get()))
            return false;
        const bool loaded = m_window->loadDocument(path);
        // The last prompt the fake recorded is logged, because the bare false would not tell why
        // loading failed.
        if (!loaded && !prompts.prompts.isEmpty())
            qWarning() << prompts.prompts.last().text;
        return loaded;
    }

    // The first transform with that identifier, or null. Null may be passed straight on to select,
    // which hands it back.
    TransformNode *transformNode(const QString &identifier) const
    {
        for (TransformNode *node : m_window->scene()->transformNodes()) {
            if (node->transform()->identifier() == identifier)
                return node;
        }
        return nullptr;
    }

    // Selects the item as a click on it would, and waits for its editor.
    ItemWidget *select(Node *node)
    {
        if (!node)
            return nullptr;
        m_window->scene()->clearSelection();
        node->setSelected(true);
        ItemPane *pane = m_window->itemPane();
        // The pane may still show the editor of the item selected before, so a visible widget is
        // not enough: it must belong to this node. The wait keeps the event loop running and gives
        // up after Qt's default time.
        if (!QTest::qWaitFor([&] {
                return pane->itemWidget() && pane->itemWidget()->node() == node
                    && pane->itemWidget()->isVisible();
            }))
            return nullptr;
        return pane->itemWidget();
    }

    void runAll() { action(*m_window, "m_runEverythingAction")->trigger(); }

    StatusBar *statusBar() const { return qobject_cast<StatusBar *>(m_window->statusBar()); }

private slots:
    void initTestCase()
    {
        registerTestTransforms();
        // The old values are read before the setters replace them; cleanupTestCase has no other
        // source to restore them from.
        m_openPrevious = appSettings()->openPreviousAtStart();
        m_processingDelay = appSettings()->processingDelay();
        appSettings()->setOpenPreviousAtStart(0);
        appSettings()->setProcessingDelay(0.0);
    }

    // The settings go back as they were for the tests that follow.
    void cleanupTestCase()
    {
        appSettings()->setOpenPreviousAtStart(m_openPrevious);
        appSettings()->setProcessingDelay(m_processingDelay);
    }

    // When this check fails, Qt Test skips the test function, which could not write its example
    // without the folder.
    void init() { QVERIFY(m_folder.isValid()); }

    void cleanup()
    {
        // The window goes first, so none is left that could write the recovery file after its
        // removal.
        m_window.reset();
        removeAutoRecoveryFile();
    }

    // A term on column 8 read while the item has no columns to name shows as that column, and
    // stays column 8 when another edit is saved.
    void storedColumnNumbersShowUntilTheInputRuns_data()
    {
        QTest::addColumn<QString>("transformXml");
        QTest::addColumn<bool>("withInputArrow");
        QTest::addColumn<QStringList>("saved");
        // Carets separate the parts: 8, 4 and 10 stand between the two markers, big and small
        // after them, which gives the seven entries of the If rows below.
        const QString ifXml = ifTransformXml(QStringLiteral("*StartIf*^8^4^10^*EndIf*^big^small"));
        // Until the input ran, the options wait for it and take no edits.
        QTest::newRow("Filter without input, edited")
            << QString() << false << QStringList {"1", "1", "8", "6", "10000"};
        QTest::newRow("Filter before its input ran")
            << QString() << true << QStringList {"1", "1", "8", "6", "1000"};
        // The test types one zero behind the value, so 10 is saved as 100 here and the Filter's
        // 1000 as 10000 above. The column number must come back as 8 in all four rows.
        QTest::newRow("If without input, edited")
            << ifXml << false << QStringList {"*StartIf*", "8", "4", "100", "*EndIf*", "big", "small"};
        QTest::newRow("If before its input ran")
            << ifXml << true << QStringList {"*StartIf*", "8", "4", "10", "*EndIf*", "big", "small"};
    }

    void storedColumnNumbersShowUntilTheInputRuns()
    {
        QFETCH(QString, transformXml);
        QFETCH(bool, withInputArrow);
        QFETCH(QStringList, saved);
        FakePrompts prompts;
        const QString path = writeExample(m_folder, transformXml, withInputArrow);
        QVERIFY(openWindow(path, prompts));
        // An empty transformXml left the example's Filter in place, so it also decides which table
        // and option to look at.
        const bool isIf = !transformXml.isEmpty();
        const QString identifier = isIf ? QStringLiteral("If") : QStringLiteral("Filter");
        QVERIFY(select(transformNode(identifier)));

        // The two branches have different pointer types; casting one to their common base lets the
        // other convert to it.
        QTableWidget *table = isIf ? static_cast<QTableWidget *>(m_window->findChild<IfTableWidget *>())
                                   : m_window->findChild<FilterColumnsTableWidget *>();
        QVERIFY(table);
        // The If table has one more column in front of the picker. The value is two cells to the
        // right of the picker in both, so it is column 3 in the If and column 2 in the Filter.
        const int pickerColumn = isIf ? 1 : 0;
        auto *picker = qobject_cast<SingleColumnFilteredWidget *>(table->cellWidget(0, pickerColumn));
        QVERIFY(picker);
        QCOMPARE(picker->itemText(picker->currentIndex()), QStringLiteral("Column 8"));
        QVERIFY(!picker->comboBox()->highlightIfNoneSelected());

        auto *value = qobject_cast<QLineEdit *>(table->cellWidget(0, pickerColumn + 2));
        QVERIFY(value);
        // The state is not asserted here, but the saved text reveals it: a field wrongly disabled
        // would lack the added zero, and one wrongly enabled would have it.
        if (value->isEnabled()) {
            value->setFocus();
            // End puts the cursor behind the last digit, so the zero is appended and not inserted
            // elsewhere.
            QTest::keyClick(value, Qt::Key_End);
            QTest::keyClick(value, Qt::Key_0);
        }
        // Saving happens in the unedited rows too, which proves that a mere save leaves the stored
        // numbers alone. It writes to the loaded path, where savedOption then reads.
        action(*m_window, "m_fileSaveAction")->trigger();
        QCOMPARE(savedOption(path, identifier, isIf ? QStringLiteral("If") : QStringLiteral("Columns")),
                 saved);
    }

    // With every cell of a table selected, the statistics take only the room the window has:
    // clicks elsewhere, the full pane, a combo box or a narrower window never widen it.
    void selectionStatisticsNeverWidenTheWindow()
    {
        FakePrompts prompts;
        QVERIFY(openWindow(writeExample(m_folder, QString(), true), prompts));
        runAll();
        ItemWidget *editor = select(transformNode(QStringLiteral("Filter")));
        QVERIFY(editor);
        QTableView *data = editor->dataTable();
        data->setFocus();
        QTest::keyClick(data, Qt::Key_A, Qt::ControlModifier);
        QLabel *statistics = statusBar()->selectionStatsLabel();
        QTRY_VERIFY(statistics->isVisible());
        // Layout changes arrive as posted events, so the event loop runs for 10 ms before the
        // width is read; read at once, it could still be the old one.
        const auto widthAfter = [this](const std::function<void()> &step) {
            step();
            QTest::qWait(10);
            return m_window->width();
        };
        auto *combo = editor->findChild<QComboBox *>();
        QVERIFY(combo);
        QCOMPARE(widthAfter([combo] {
                     combo->showPopup();
                     combo->hidePopup();
                 }),
                 1400);
        // The first click fills the window with the pane and the second goes back; the width is
        // compared only after both.
        QCOMPARE(widthAfter([editor] {
                     editor->fullScreenButton()->click();
                     editor->fullScreenButton()->click();
                 }),
                 1400);
        QCOMPARE(widthAfter([this] { select(transformNode(QStringLiteral("Sort"))); }), 1400);
        // This deletes the Sort selected in the step before. The order matters, as the Filter is
        // needed again below.
        QCOMPARE(widthAfter([this] { m_window->editDeleteAction()->trigger(); }), 1400);

        // The selection had moved away from the Filter, so its editor is fetched anew and its
        // cells are selected again before the window is narrowed.
        editor = select(transformNode(QStringLiteral("Filter")));
        editor->dataTable()->setFocus();
        QTest::keyClick(editor->dataTable(), Qt::Key_A, Qt::ControlModifier);
        QTRY_VERIFY(statistics->isVisible());
        // Qt holds a resize at the window's minimum width, so reaching exactly 1000 shows that the
        // statistics text demands no more room than that.
        QCOMPARE(widthAfter([this] { m_window->resize(1000, 900); }), 1000);
        QVERIFY(!statistics->text().isEmpty());
        // The run's progress bar takes its room for a moment after the run; the message is whole once it
        // goes. Shown then, since the run's own timed messages come and clear when they will.
        auto *progress = statusBar()->findChild<QProgressBar *>();
        QVERIFY(progress);
        QTRY_VERIFY(!progress->isVisible());
        statusBar()->showMessage(QStringLiteral("1 item selected"));
        QTRY_COMPARE(statusBar()->shownMessage(), QStringLiteral("1 item selected"));
        // At 8 + 200 characters the message cannot fit and must be cut, not push the window wider.
        // The character 0x2026 checked below is the ellipsis that marks the cut.
        statusBar()->showMessage(QStringLiteral("Loading ") + QString(200, QLatin1Char('x')));
        // The empty step only gives the layout its time to react to the message.
        QCOMPARE(widthAfter([] {}), 1000);
        QVERIFY(statusBar()->shownMessage().endsWith(QChar(0x2026)));
    }

    // When the If runs with its pane open, its operator column still shows the operators whole.
    void ifOperatorsKeepTheirWidthAfterARun()
    {
        FakePrompts prompts;
        const QString xml = ifTransformXml(QStringLiteral("*StartIf*^8^4^10^*EndIf*^big^small"));
        QVERIFY(openWindow(writeExample(m_folder, xml, true), prompts));
        // The pane is opened before the run, since the width in question is that of an editor
        // already showing when the run happens.
        QVERIFY(select(transformNode(QStringLiteral("If"))));
        runAll();
        auto *table = m_window->findChild<IfTableWidget *>();
        QVERIFY(table);
        auto *op = qobject_cast<QComboBox *>(table->cellWidget(0, 2));
        QVERIFY(op);
        QTRY_VERIFY(op->isVisible());
        // The minimum size hint follows the font and style in use, so no fixed pixel width is
        // needed. A failure prints both numbers.
        QVERIFY2(op->width() >= op->minimumSizeHint().width(),
                 qPrintable(QStringLiteral("%1 < %2").arg(op->width()).arg(op->minimumSizeHint().width())));
    }

    // Ctrl+A in a data table selects its cells, on the canvas the items.
    void selectAllFollowsTheFocus()
    {
        FakePrompts prompts;
        QVERIFY(openWindow(writeExample(m_folder, QString(), true), prompts));
        runAll();
        ItemWidget *editor = select(transformNode(QStringLiteral("Filter")));
        QVERIFY(editor);
        QTableView *data = editor->dataTable();
        data->setFocus();
        QTest::keyClick(data, Qt::Key_A, Qt::ControlModifier);
        const QAbstractItemModel *model = data->model();
        // With a single row, selecting one row would look the same as selecting everything.
        QVERIFY(model->rowCount() > 1);
        QCOMPARE(data->selectionModel()->selectedIndexes().size(), model->rowCount() * model->columnCount());
        // Only the Filter is still selected on the canvas, so the key went to the table alone.
        QCOMPARE(m_window->scene()->selectedItems().size(), 1);

        m_window->graphPane()->setFocus();
        QTest::keyClick(m_window->graphPane(), Qt::Key_A, Qt::ControlModifier);
        // nodes(true) leaves out unselected nodes, so equal counts mean that Ctrl+A missed none.
        QCOMPARE(m_window->scene()->nodes(true).size(), m_window->scene()->nodes().size());
    }

    // From the canvas, Tab reaches every option editor and every cell of the condition table
    // before the data, and leaves each table: a term can be added and typed without a mouse.
    void tabReachesEveryOptionAndLeavesEveryTable()
    {
        FakePrompts prompts;
        QVERIFY(openWindow(writeExample(m_folder, QString(), true), prompts));
        runAll();
        auto *editor = qobject_cast<TransformItemWidget *>(select(transformNode(QStringLiteral("Filter"))));
        QVERIFY(editor);
        auto *conditions = editor->findChild<FilterColumnsTableWidget *>();
        auto *picker = qobject_cast<SingleColumnFilteredWidget *>(conditions->cellWidget(0, 0));
        QWidget *op = conditions->cellWidget(0, 1);
        QWidget *value = conditions->cellWidget(0, 2);
        QWidget *caseSensitive = editor->parameterWidget(QStringLiteral("Case_Sensitive"));
        QTableView *data = editor->dataTable();
        QVERIFY(picker && op && value && caseSensitive && data);

        m_window->graphPane()->setFocus();
        QList<QWidget *> reached;
        // Notes each stop in turn until the data table has the focus. The limit of 80 ends the
        // loop if Tab never gets there.
        while (reached.size() < 80 && !reached.contains(data)) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            // A stop met twice means Tab is circling, which would otherwise show only after 80
            // steps.
            QVERIFY2(!reached.contains(QApplication::focusWidget()), "Tab went round before the data");
            reached.append(QApplication::focusWidget());
        }
        const QList<QWidget *> inOrder {
            picker->filterButton(), picker->comboBox(), op, value, caseSensitive, data};
        // Other stops may lie between two neighbours; only their order counts. A widget never
        // reached has index -1 and would pass as coming earlier, hence the separate check for 0 or
        // more.
        for (int i = 1; i < inOrder.size(); ++i)
            QVERIFY2(reached.indexOf(inOrder.at(i - 1)) >= 0
                         && reached.indexOf(inOrder.at(i - 1)) < reached.indexOf(inOrder.at(i)),
                     qPrintable(QString::number(i)));

        // By default QTableView uses Tab to move between its cells, which would keep the focus
        // inside the data. Both Tab and Ctrl+Tab have to leave it.
        QTest::keyClick(data, Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != data);
        data->setFocus();
        QTest::keyClick(data, Qt::Key_Tab, Qt::ControlModifier);
        QVERIFY(QApplication::focusWidget() != data);

        // A second term, by keyboard only: Insert adds it, Tab walks its cells and out of the table.
        value->setFocus();
        QTest::keyClick(value, Qt::Key_Insert);
        QCOMPARE(conditions->rowCount(), 2);
        QWidget *newValue = conditions->cellWidget(1, 2);
        // Where Insert leaves the focus is not prescribed: up to ten Tabs may lead to the new
        // value cell, or none if it is there already.
        for (int i = 0; i < 10 && QApplication::focusWidget() != newValue; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(QApplication::focusWidget(), newValue);
        QTest::keyClicks(newValue, QStringLiteral("North"));
        QTest::keyClick(newValue, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), caseSensitive);
        // Read from the parameter and not the table, to show that the second term reached the
        // transform.
        QCOMPARE(editor->transformNode()
                     ->transform()
                     ->parameter(QStringLiteral("Columns"))
                     ->filterTermsValue()
                     .conditions.size(),
                 2);
    }

private:
    int m_openPrevious = 0;
    double m_processingDelay = 0.0;
    // One folder for all tests of the class. It is declared before the window and so destroyed
    // after it.
    QTemporaryDir m_folder;
    std::unique_ptr<MainWindow> m_window;
};

MORVANE_TEST(TestMainWindowPanes)
#include "test_mainwindowpanes.moc"
