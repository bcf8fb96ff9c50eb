#include "ui/mainwindow/mainwindow.h"

#include "core/enums.h"
#include "examplefiles.h"
#include "fakeprompts.h"
#include "graph/balloontip.h"
#include "graph/balloontips.h"
#include "graph/graphscene.h"
#include "graph/inputnode.h"
#include "graph/outputnode.h"
#include "graph/transformnode.h"
#include "services/settings.h"
#include "testdatadir.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/parameter.h"
#include "transforms/transform.h"
#include "transforms/transformprototypes.h"
#include "ui/canvas/actionpane.h"
#include "ui/canvas/graphpane.h"
#include "ui/canvas/itempane.h"
#include "ui/itempanes/itemwidget.h"
#include "ui/parameters/parameterwidget.h"
#include "ui/parameters/tablewidget.h"
#include "ui/widgets/delayedfilteredit.h"
#include "ui/widgets/elidedlabel.h"
#include "ui/widgets/statusbar.h"
#include "widgetprobes.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>

// The window worked with the keyboard alone: the way from the canvas into the item pane, every
// option editor's buttons and rows, a whole document built, run and saved.
class TestMainWindowKeyboard : public QObject
{
    Q_OBJECT

    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<FakePrompts> m_prompts;
    QTemporaryDir m_folder;
    int m_openAutoRun = 0;

    GraphScene *scene() const { return m_window->scene(); }
    static QWidget *focused() { return QApplication::focusWidget(); }

    static QString describe(const QWidget *widget)
    {
        if (!widget)
            return QStringLiteral("no focus");
        return QStringLiteral("%1 '%2'").arg(QLatin1String(widget->metaObject()->className()),
                                             widget->toolTip().left(40));
    }

    static QString path(const QWidget *widget)
    {
        QString text;
        for (; widget; widget = widget->parentWidget())
            text += QLatin1Char('/') + QLatin1String(widget->metaObject()->className());
        return text;
    }

    void openExample()
    {
        QVERIFY(m_window->loadDocument(m_folder.filePath(QStringLiteral("orders.transform"))));
        InputNode *input = scene()->inputNodes().value(0);
        QVERIFY(input);
        QTRY_COMPARE(input->status(), NodeStatus::UpToDate);
    }

    TransformNode *transformNamed(const QString &name) const
    {
        for (TransformNode *node : scene()->transformNodes()) {
            if (node->name() == name)
                return node;
        }
        return nullptr;
    }

    // A transform of that identifier under the example's input, selected, its pane shown.
    TransformNode *addUnderInput(const QString &identifier)
    {
        scene()->clearSelection();
        scene()->inputNodes().value(0)->setSelected(true);
        scene()->addTransform(installedTransformPrototype(identifier));
        TransformNode *added = scene()->transformNodes(true).value(0);
        if (added && !QTest::qWaitFor([added] { return added->status() != NodeStatus::NeedsUpdating; }))
            return nullptr;
        return added;
    }

    void pressOnCanvas(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        m_window->activateWindow();
        QWidget *target = focused() ? focused() : m_window.get();
        QTest::keyClick(target, Qt::Key(key), modifiers);
    }

    // The option editor that holds widget, or null.
    static QWidget *editorOf(QWidget *widget)
    {
        for (QWidget *w = widget; w; w = w->parentWidget()) {
            if (dynamic_cast<ParameterWidget *>(w))
                return w;
        }
        return nullptr;
    }

    // Tab up to limit times: the widgets reached, in order.
    static QList<QWidget *> tabFromFocus(int limit, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QList<QWidget *> reached;
        for (int i = 0; i < limit && focused(); ++i) {
            QTest::keyClick(focused(), Qt::Key_Tab, modifiers);
            reached.append(focused());
        }
        return reached;
    }

    // The fields of one line of a CSV file, quotes taken off.
    static QStringList csvFields(const QString &line)
    {
        QStringList fields {QString()};
        bool quoted = false;
        for (const QChar c : line) {
            if (c == QLatin1Char('"'))
                quoted = !quoted;
            else if (c == QLatin1Char(',') && !quoted)
                fields.append(QString());
            else
                fields.last() += c;
        }
        return fields;
    }

    static bool settled(GraphScene *scene)
    {
        if (scene->isRunning())
            return false;
        for (Node *node : scene->nodes()) {
            if (node->status() == NodeStatus::Updating)
                return false;
        }
        return true;
    }

private slots:
    void initTestCase()
    {
        registerTestTransforms();
        QVERIFY(m_folder.isValid());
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
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }

    void cleanup()
    {
        m_window.reset();
        m_prompts.reset();
    }

    // Alt+Right from the canvas lands in the selected transform's first option editor, and Tab
    // from there passes each of the editor's buttons.
    void everyEditorsButtonsOnTheWayOfTab_data()
    {
        QTest::addColumn<QString>("identifier");
        for (const char *id : {"Filter", "Sort", "Replace_Multi", "If", "Rename_Cols", "Reorder", "Unique",
                               "Verify", "Split_Rows"})
            QTest::newRow(id) << QString::fromLatin1(id);
    }
    void everyEditorsButtonsOnTheWayOfTab()
    {
        QFETCH(QString, identifier);
        openExample();
        QVERIFY(addUnderInput(identifier));
        m_window->graphPane()->setFocus();
        pressOnCanvas(Qt::Key_Right, Qt::AltModifier);
        QWidget *editor = editorOf(focused());
        QVERIFY2(editor, qPrintable(describe(focused())));

        QList<QAbstractButton *> buttons;
        for (QAbstractButton *button :
             editor->findChildren<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly)) {
            const bool pressable = qobject_cast<QToolButton *>(button) || qobject_cast<QPushButton *>(button);
            if (pressable && button->isVisible() && button->isEnabled())
                buttons.append(button);
        }
        QList<QWidget *> reached {focused()};
        reached += tabFromFocus(30);
        for (QAbstractButton *button : qAsConst(buttons))
            QVERIFY2(reached.contains(button), qPrintable(describe(button)));
    }

    // Each editor with rows of its own: Tab from its first control reaches the table, Insert adds
    // a row and stores it, Delete takes it away again.
    void tableRowsByKeys_data()
    {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("tableClass");
        QTest::newRow("Filter") << "Filter"
                                << "FilterColumnsTableWidget";
        QTest::newRow("Sort") << "Sort"
                              << "SortColumnsTableWidget";
        QTest::newRow("Replace") << "Replace_Multi"
                                 << "ReplaceTableWidget";
        QTest::newRow("If") << "If"
                            << "IfTableWidget";
    }
    void tableRowsByKeys()
    {
        QFETCH(QString, identifier);
        QFETCH(QString, tableClass);
        openExample();
        TransformNode *node = addUnderInput(identifier);
        QVERIFY(node);
        m_window->graphPane()->setFocus();
        pressOnCanvas(Qt::Key_Right, Qt::AltModifier);
        QVERIFY2(editorOf(focused()), qPrintable(describe(focused())));
        TableWidget *table = nullptr;
        for (TableWidget *candidate : m_window->itemPane()->findChildren<TableWidget *>()) {
            if (candidate->inherits(qPrintable(tableClass)))
                table = candidate;
        }
        QVERIFY(table);
        // The table, or one of its cells: Insert works from either.
        const auto inTable = [table] { return focused() == table || table->isAncestorOf(focused()); };
        for (int i = 0; i < 12 && !inTable(); ++i)
            QTest::keyClick(focused(), Qt::Key_Tab);
        QVERIFY2(inTable(), qPrintable(describe(focused())));

        Parameter *parameter = dynamic_cast<ParameterWidget *>(editorOf(table))->storedParameter();
        const QVariant before = parameter->value();
        const int rows = table->rowCount();
        QTest::keyClick(focused(), Qt::Key_Insert);
        QVERIFY(table->rowCount() > rows);
        QVERIFY(parameter->value() != before);
        QVERIFY(table->selectedRowCount() > 0);
        QTest::keyClick(focused(), Qt::Key_Delete);
        QCOMPARE(table->rowCount(), rows);
        // A new option holds no value until its first row: then none is an empty list.
        if (before.isNull())
            QCOMPARE(parameter->value().toList().size(), 0);
        else
            QCOMPARE(parameter->value(), before);
    }

    // The row that holds the focus is the one the keys act on: "+" puts the focus in the new row,
    // Tab stays in it to its column list, and Delete from the row's button (or from its column
    // list) takes that row away, leaving the others as they were.
    void rowKeysActOnTheFocusRow_data()
    {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("addTip");
        QTest::addColumn<int>("presses");
        QTest::addColumn<QString>("deleteFrom");
        // The example's Filter ("amount >= 1000") and Sort (two levels).
        QTest::newRow("Filter term") << "Filter"
                                     << "Add a filter." << 1 << "button";
        QTest::newRow("Sort level") << "Sort"
                                    << "Add a sort level." << 1 << "column list";
        // An If added under the input: its ELSE IF comes between the IF and the ELSE.
        QTest::newRow("If branch") << "If"
                                   << "Add an ELSE IF." << 1 << "button";
    }
    void rowKeysActOnTheFocusRow()
    {
        QFETCH(QString, identifier);
        QFETCH(QString, addTip);
        QFETCH(int, presses);
        QFETCH(QString, deleteFrom);
        openExample();
        TransformNode *node = transformNamed(identifier);
        if (!node)
            node = addUnderInput(identifier);
        QVERIFY(node);
        // Found afresh at each use: a run may build the pane again.
        const auto findAdd = [this, &addTip] {
            QAbstractButton *found = nullptr;
            for (QAbstractButton *button : m_window->itemPane()->findChildren<QAbstractButton *>()) {
                if (button->toolTip().startsWith(addTip))
                    found = button;
            }
            return found;
        };
        scene()->clearSelection();
        node->setSelected(true);
        // The pane shows the item a moment after it is selected.
        QTRY_VERIFY(findAdd() && findAdd()->isVisible());
        m_window->graphPane()->setFocus();
        pressOnCanvas(Qt::Key_Right, Qt::AltModifier);
        QVERIFY2(editorOf(focused()), qPrintable(describe(focused())));
        QAbstractButton *add = findAdd();
        QVERIFY(add);
        QWidget *editor = editorOf(add);
        auto *table = editor->findChild<TableWidget *>();
        QVERIFY(table);
        // The row of the table whose cell holds the focus, -1 for none.
        const auto focusRow = [&table] {
            for (int row = 0; row < table->rowCount(); ++row) {
                for (int column = 0; column < table->columnCount(); ++column) {
                    QWidget *cell = table->cellWidget(row, column);
                    if (cell && (cell == focused() || cell->isAncestorOf(focused())))
                        return row;
                }
            }
            return -1;
        };

        Parameter *parameter = dynamic_cast<ParameterWidget *>(editor)->storedParameter();
        QVariant before;
        for (int press = 0; press < presses; ++press) {
            add = findAdd();
            QVERIFY(add);
            before = parameter->value();
            // Forward from where the focus is, else back.
            for (int i = 0; i < 60 && focused() != add; ++i)
                QTest::keyClick(focused(), Qt::Key_Tab);
            for (int i = 0; i < 120 && focused() != add; ++i)
                QTest::keyClick(focused(), Qt::Key_Tab, Qt::ShiftModifier);
            QCOMPARE(focused(), add);
            QTest::keyClick(add, Qt::Key_Space);
        }
        table = editorOf(add)->findChild<TableWidget *>();
        QVERIFY(table);
        const int added = focusRow();
        QVERIFY2(added >= 0, qPrintable(describe(focused())));
        QVERIFY(parameter->value() != before);
        QCOMPARE(table->selectedRows(), QList<int> {added});
        QCOMPARE(table->currentRow(), added);
        // The row's column picker: its button first, then its column list.
        QVERIFY2(qobject_cast<QToolButton *>(focused()), qPrintable(describe(focused())));
        QTest::keyClick(focused(), Qt::Key_Tab);
        QVERIFY2(qobject_cast<QComboBox *>(focused()), qPrintable(describe(focused())));
        QCOMPARE(focusRow(), added);
        QTest::keyClick(focused(), Qt::Key_Down);
        QCOMPARE(table->selectedRows(), QList<int> {added});
        if (deleteFrom == QLatin1String("button")) {
            QTest::keyClick(focused(), Qt::Key_Tab, Qt::ShiftModifier);
            QVERIFY2(qobject_cast<QToolButton *>(focused()), qPrintable(describe(focused())));
            QCOMPARE(focusRow(), added);
        }
        QTest::keyClick(focused(), Qt::Key_Delete);
        // Only the row added went: the terms, levels or branches left are those from before.
        QCOMPARE(parameter->value(), before);
    }

    // A balloon tip that opens while the user works with the keys ("Match type", as the example's
    // Filter comes to two terms by "+" or by Delete) lies beside its control, off the control with
    // the focus.
    void balloonTipLeavesTheFocusedControlUncovered()
    {
        openExample();
        // The whole window on the screen, so that the pane is where the balloon may go.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        m_window->resize(screen.size());
        m_window->move(screen.topLeft());
        appSettings()->setCachedValue(QStringLiteral("tip_filter_all_any"), false);
        hideBalloonTip();
        QString title;
        setBalloonTipListener([&title](QWidget *, const QString &shown, const QString &) { title = shown; });
        const auto restore = qScopeGuard([] {
            setBalloonTipListener(nullptr);
            hideBalloonTip();
        });
        TransformNode *filter = transformNamed(QStringLiteral("Filter"));
        scene()->clearSelection();
        filter->setSelected(true);
        QAbstractButton *add = nullptr;
        const auto findAdd = [this, &add] {
            for (QAbstractButton *button : m_window->itemPane()->findChildren<QAbstractButton *>()) {
                if (button->toolTip().startsWith(QLatin1String("Add a filter.")) && button->isVisible())
                    add = button;
            }
            return add != nullptr;
        };
        QTRY_VERIFY(findAdd());
        m_window->graphPane()->setFocus();
        pressOnCanvas(Qt::Key_Right, Qt::AltModifier);
        for (int i = 0; i < 60 && focused() != add; ++i)
            QTest::keyClick(focused(), Qt::Key_Tab);
        QCOMPARE(focused(), add);
        // The pane's own tip on the way in has gone, as it does after its time.
        hideBalloonTip();
        QTest::keyClick(add, Qt::Key_Space);
        // The balloon on screen lies on it and leaves the focus uncovered.
        const auto balloonClear = [&screen] {
            BalloonTip *balloon = nullptr;
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (auto *tip = qobject_cast<BalloonTip *>(widget); tip && tip->isVisible())
                    balloon = tip;
            }
            if (!balloon)
                return QStringLiteral("no balloon");
            const QRect focus(focused()->mapToGlobal(QPoint(0, 0)), focused()->size());
            if (!screen.contains(balloon->geometry()) || balloon->geometry().intersects(focus))
                return describe(focused()) + QStringLiteral(" under the balloon or the balloon off the screen");
            return QString();
        };
        QTRY_COMPARE(title, QStringLiteral("Match type"));
        QCOMPARE(balloonClear(), QString());

        // A third term, then Delete from its operator list: the focus passes to the second
        // term's, where the balloon would hang below the match list, as the tip comes again.
        hideBalloonTip();
        for (int i = 0; i < 20 && focused() != add; ++i)
            QTest::keyClick(focused(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(focused(), add);
        QTest::keyClick(add, Qt::Key_Space);
        auto *table = editorOf(add)->findChild<TableWidget *>();
        QCOMPARE(table->rowCount(), 3);
        QTest::keyClick(focused(), Qt::Key_Tab);
        QTest::keyClick(focused(), Qt::Key_Tab);
        QCOMPARE(focused(), table->cellWidget(2, 1));
        appSettings()->setCachedValue(QStringLiteral("tip_filter_all_any"), false);
        title.clear();
        QTest::keyClick(focused(), Qt::Key_Delete);
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(focused(), table->cellWidget(1, 1));
        QTRY_COMPARE(title, QStringLiteral("Match type"));
        QCOMPARE(balloonClear(), QString());
    }

    // One Tab from the canvas enters the item pane, Shift+Tab goes back; the palette and the
    // status bar are still on the round, which comes back to the canvas.
    void canvasTabLeadsIntoThePane()
    {
        openExample();
        TransformNode *filter = transformNamed(QStringLiteral("Filter"));
        scene()->clearSelection();
        filter->setSelected(true);
        // The pane shows its editor.
        QTRY_VERIFY(m_window->itemPane()->findChild<TableWidget *>()
                    && m_window->itemPane()->findChild<TableWidget *>()->isVisible());
        m_window->graphPane()->setFocus();
        // The canvas's own buttons first, then the pane.
        const auto inCanvas = [this] { return m_window->graphPane()->isAncestorOf(focused()); };
        int presses = 0;
        do {
            QTest::keyClick(focused(), Qt::Key_Tab);
        } while (inCanvas() && ++presses < 5);
        QVERIFY2(m_window->itemPane()->isAncestorOf(focused()),
                 qPrintable(describe(focused()) + path(focused())));
        QTest::keyClick(focused(), Qt::Key_Tab, Qt::ShiftModifier);
        QVERIFY2(focused() == m_window->graphPane() || inCanvas(), qPrintable(describe(focused())));
        m_window->graphPane()->setFocus();

        const QList<QWidget *> round = tabFromFocus(400);
        const int back = round.indexOf(m_window->graphPane());
        QVERIFY(back > 0);
        const auto reachedIn = [&round, back](const QWidget *pane) {
            for (int i = 0; i < back; ++i) {
                if (pane->isAncestorOf(round.at(i)))
                    return i;
            }
            return -1;
        };
        QVERIFY(reachedIn(m_window->actionPane()) > reachedIn(m_window->itemPane()));
        QVERIFY(reachedIn(m_window->statusBar()) > reachedIn(m_window->itemPane()));
    }

    // The example built from an empty window with keys alone: the input (Alt+I), Filter and Sort
    // found by Ctrl+K, their rows set in the pane, two outputs (Alt+O), run (F5) and saved
    // (Ctrl+S); the saved document holds what was built and the outputs hold its rows.
    void exampleGraphByKeyboardAlone()
    {
        m_prompts->fileAnswer = m_folder.filePath(QStringLiteral("orders.csv"));
        m_prompts->filesAnswer = QStringList {m_prompts->fileAnswer};
        pressOnCanvas(Qt::Key_I, Qt::AltModifier);
        QTRY_COMPARE(scene()->inputNodes().size(), 1);
        QTRY_COMPARE(scene()->inputNodes().first()->status(), NodeStatus::UpToDate);

        // Ctrl+K, the name, then Tab to its button among those the keywords leave, and Space.
        const auto addByKeyword = [this](const QString &word) {
            pressOnCanvas(Qt::Key_K, Qt::ControlModifier);
            QWidget *keywords = m_window->actionPane()->palette()->keywordFilter();
            QVERIFY2(keywords == focused() || keywords->isAncestorOf(focused()),
                     qPrintable(describe(focused())));
            QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(focused(), word);
            auto *delay = keywords->findChild<QTimer *>(QStringLiteral("delayTimer"));
            QTRY_VERIFY(delay && !delay->isActive());
            QAbstractButton *button = nullptr;
            for (int i = 0; i < 6 && !(button && button->text() == word); ++i) {
                QTest::keyClick(focused(), Qt::Key_Tab);
                button = qobject_cast<QAbstractButton *>(focused());
            }
            QVERIFY2(button && button->text() == word, qPrintable(describe(focused())));
            QTest::keyClick(button, Qt::Key_Space);
        };
        // Alt+Right, the "+" button, then the new row's cells in their order.
        const auto addRowByKeys = [](const QList<QString> &cells) {
            QTest::keyClick(focused(), Qt::Key_Right, Qt::AltModifier);
            QTest::keyClick(focused(), Qt::Key_Space);
            for (const QString &text : cells) {
                QTest::keyClick(focused(), Qt::Key_Tab);
                if (qobject_cast<QToolButton *>(focused()))
                    QTest::keyClick(focused(), Qt::Key_Tab);
                QTest::keyClicks(focused(), text);
            }
        };

        addByKeyword(QStringLiteral("Filter"));
        QTRY_VERIFY(transformNamed(QStringLiteral("Filter")));
        addRowByKeys({QStringLiteral("amount"), QStringLiteral(">"), QStringLiteral("1000")});
        addByKeyword(QStringLiteral("Sort"));
        QTRY_VERIFY(transformNamed(QStringLiteral("Sort")));
        addRowByKeys({QStringLiteral("region")});

        m_prompts->fileAnswer = m_folder.filePath(QStringLiteral("large.csv"));
        m_window->graphPane()->setFocus();
        pressOnCanvas(Qt::Key_O, Qt::AltModifier);
        QTRY_COMPARE(scene()->outputNodes().size(), 1);
        pressOnCanvas(Qt::Key_Left, Qt::ControlModifier);
        m_prompts->fileAnswer = m_folder.filePath(QStringLiteral("large.json"));
        pressOnCanvas(Qt::Key_O, Qt::AltModifier);
        QTRY_COMPARE(scene()->outputNodes().size(), 2);

        pressOnCanvas(Qt::Key_F5);
        QTRY_VERIFY(settled(scene()));
        m_prompts->fileAnswer = m_folder.filePath(QStringLiteral("built.transform"));
        pressOnCanvas(Qt::Key_S, Qt::ControlModifier);
        QTRY_COMPARE(m_window->documentPath(), m_prompts->fileAnswer);

        MainWindow reread;
        QVERIFY(reread.loadDocument(m_folder.filePath(QStringLiteral("built.transform"))));
        QCOMPARE(reread.scene()->inputNodes().size(), 1);
        QStringList transforms;
        for (TransformNode *node : reread.scene()->transformNodes())
            transforms << node->name();
        transforms.sort();
        QCOMPARE(transforms, (QStringList {QStringLiteral("Filter"), QStringLiteral("Sort")}));
        QCOMPARE(reread.scene()->outputNodes().size(), 2);
        QCOMPARE(reread.scene()->connections().size(), 4);

        QFile written(m_folder.filePath(QStringLiteral("large.csv")));
        QVERIFY(written.open(QIODevice::ReadOnly | QIODevice::Text));
        const QStringList lines
            = QString::fromUtf8(written.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(lines.size() > 2);
        QString previousRegion;
        for (int i = 1; i < lines.size(); ++i) {
            const QStringList fields = csvFields(lines.at(i));
            QVERIFY2(fields.size() == 9, qPrintable(lines.at(i)));
            QVERIFY2(fields.at(7).toDouble() > 1000, qPrintable(lines.at(i)));
            const QString region = fields.at(3);
            QVERIFY2(region >= previousRegion, qPrintable(lines.at(i)));
            previousRegion = region;
        }
        QVERIFY(QFileInfo(m_folder.filePath(QStringLiteral("large.json"))).size() > 0);
    }

    // Cells selected in the data view keep their statistics in the status bar while a combo
    // list opens over them and closes again.
    void selectionStatsOutliveAComboList()
    {
        openExample();
        TransformNode *filter = transformNamed(QStringLiteral("Filter"));
        scene()->clearSelection();
        filter->setSelected(true);
        ItemWidget *pane = m_window->itemPane()->itemWidget();
        QVERIFY(pane);
        QTableView *table = pane->dataTable();
        QTRY_VERIFY(table && table->isVisible() && table->model()->rowCount() > 3);
        // The run's end puts memory and locale back in place of any statistics: let it pass.
        auto *bar = qobject_cast<StatusBar *>(m_window->statusBar());
        QTRY_VERIFY(settled(scene()));
        QTRY_VERIFY(bar->progressBar()->isHidden() && !bar->memoryLabel()->isHidden());
        const QModelIndex first = table->model()->index(0, 7);
        table->setFocus();
        table->setCurrentIndex(first);
        for (int row = 0; row < 3; ++row)
            QTest::keyClick(table, Qt::Key_Down, Qt::ShiftModifier);
        // The text the bar gives the label, cut to the room it has.
        const auto shownStats = [bar] {
            auto *label = static_cast<ElidedLabel *>(bar->selectionStatsLabel());
            return label->isVisible() ? label->fullText() : QString();
        };
        QTRY_VERIFY(shownStats().startsWith(QLatin1String("Selected: 4")));
        const QString stats = shownStats();

        auto *combo = editorOf(pane->findChild<TableWidget *>())->findChild<QComboBox *>();
        QVERIFY(combo);
        QTest::mouseClick(combo, Qt::LeftButton);
        QAbstractItemView *list = combo->view();
        QTRY_VERIFY(list->isVisible());
        for (int row = 0; row < combo->count(); ++row)
            QTest::mouseMove(list->viewport(), list->visualRect(list->model()->index(row, 0)).center());
        QTest::keyClick(list, Qt::Key_Escape);
        QTRY_VERIFY(!list->isVisible());

        QTRY_COMPARE(shownStats(), stats);
        QCOMPARE(table->selectionModel()->selectedIndexes().size(), 4);

        // Nor does the end of a run take them away while the cells stay selected.
        pressOnCanvas(Qt::Key_F5);
        QTRY_VERIFY(settled(scene()));
        // Once the progress bar has gone, its place goes to the statistics or to memory and locale.
        QTRY_VERIFY(bar->progressBar()->isHidden()
                    && (!bar->memoryLabel()->isHidden() || !bar->selectionStatsLabel()->isHidden()));
        QCOMPARE(table->selectionModel()->selectedIndexes().size(), 4);
        QCOMPARE(shownStats(), stats);
    }
};

MORVANE_TEST(TestMainWindowKeyboard)
#include "test_mainwindowkeyboard.moc"
