#include "ui/mainwindow/mainwindow.h"

#include "core/enums.h"
#include "examplefiles.h"
#include "fakeprompts.h"
#include "graph/balloontips.h"
#include "graph/graphscene.h"
#include "graph/inputnode.h"
#include "graph/transformnode.h"
#include "itemgraph.h"
#include "services/settings.h"
#include "services/settings_keys.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/parameter.h"
#include "transforms/transform.h"
#include "transforms/transformprototypes.h"
#include "ui/canvas/actionpane.h"
#include "ui/canvas/graphpane.h"
#include "ui/canvas/itempane.h"
#include "ui/dialogs/finditemsdialog.h"
#include "ui/mainwindow/batchprocessdialog.h"
#include "ui/parameters/parameterwidget.h"
#include "ui/parameters/singlecolumnfilteredwidget.h"
#include "ui/parameters/tablewidget.h"
#include "ui/widgets/browsefilewidget.h"
#include "widgetprobes.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

QStringList &capturedWarnings()
{
    static QStringList warnings;
    return warnings;
}

QtMessageHandler &previousHandler()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

// Every message still goes where it went; warnings are kept besides.
void captureWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (previousHandler())
        previousHandler()(type, context, message);
    // The test platform's own notices of what it cannot do are no message of the program's.
    if (type != QtDebugMsg && type != QtInfoMsg
        && !message.startsWith(QLatin1String("This plugin does not support")))
        capturedWarnings().append(message);
}

} // namespace

// The rows of the option tables and of the Batch Process dialog worked with the keys, as a
// person does: what Delete leaves focused, what Ctrl+Z then undoes, where Tab goes, and that
// none of it complains on standard error. Also where the first tip and Find Items appear.
class TestMainWindowRowKeys : public QObject
{
    Q_OBJECT

    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<FakePrompts> m_prompts;
    QTemporaryDir m_folder;
    int m_openAutoRun = 0;

    GraphScene *scene() const { return m_window->scene(); }
    static QWidget *focused() { return QApplication::focusWidget(); }

    void openWindow()
    {
        m_window = std::make_unique<MainWindow>();
        m_window->resize(1400, 900);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }

    void openExample()
    {
        QVERIFY(m_window->loadDocument(m_folder.filePath(QStringLiteral("orders.transform"))));
        InputNode *input = scene()->inputNodes().value(0);
        QVERIFY(input);
        QTRY_COMPARE(input->status(), NodeStatus::UpToDate);
    }

    TransformNode *transformNamed(const QString &name) const { return ::transformNamed(scene(), name); }

    // The transform of that name, else one of that identifier added under the example's input;
    // selected, with the focus in its pane's first option editor.
    TransformNode *showInPane(const QString &identifier)
    {
        TransformNode *node = transformNamed(identifier);
        if (!node) {
            scene()->clearSelection();
            scene()->inputNodes().value(0)->setSelected(true);
            scene()->addTransform(installedTransformPrototype(identifier));
            node = scene()->transformNodes(true).value(0);
            if (!node || !QTest::qWaitFor([node] { return node->status() != NodeStatus::NeedsUpdating; }))
                return nullptr;
        }
        scene()->clearSelection();
        node->setSelected(true);
        if (!QTest::qWaitFor([this] {
                TableWidget *table = m_window->itemPane()->findChild<TableWidget *>();
                return table && table->isVisible();
            }))
            return nullptr;
        m_window->graphPane()->setFocus();
        m_window->activateWindow();
        QTest::keyClick(focused() ? focused() : m_window.get(), Qt::Key_Right, Qt::AltModifier);
        return node;
    }

    TableWidget *paneTable() const { return m_window->itemPane()->findChild<TableWidget *>(); }

    // Tab forward from the focus to target, else back; whether it got there.
    static bool tabTo(const QWidget *target)
    {
        for (int i = 0; i < 80 && focused() != target; ++i)
            QTest::keyClick(focused(), Qt::Key_Tab);
        for (int i = 0; i < 160 && focused() != target; ++i)
            QTest::keyClick(focused(), Qt::Key_Tab, Qt::ShiftModifier);
        return focused() == target;
    }

    // The controls of a table cell that Tab stops at, in their order.
    static QList<QWidget *> cellStops(const TableWidget *table, int row, int column)
    {
        QList<QWidget *> stops;
        QWidget *cell = table->cellWidget(row, column);
        if (!cell)
            return stops;
        QList<QWidget *> all = cell->findChildren<QWidget *>();
        all.prepend(cell);
        for (QWidget *control : all) {
            if (!control->focusProxy() && (control->focusPolicy() & Qt::TabFocus) && control->isVisible()
                && control->isEnabled() && control->window() == cell->window())
                stops.append(control);
        }
        return stops;
    }

    static QString focusPlace(const TableWidget *table)
    {
        if (focused() == table)
            return QStringLiteral("table");
        for (int row = 0; row < table->rowCount(); ++row) {
            for (int column = 0; column < table->columnCount(); ++column) {
                const int stop = cellStops(table, row, column).indexOf(focused());
                if (stop >= 0)
                    return QStringLiteral("%1,%2,%3").arg(row).arg(column).arg(stop);
            }
        }
        return describeWidget(focused());
    }

    QVariant storedValue(const QString &name, const QString &parameter) const
    {
        TransformNode *node = transformNamed(name);
        Parameter *found = node ? node->transform()->parameter(parameter) : nullptr;
        return found ? found->value() : QVariant(QStringLiteral("no parameter"));
    }

private slots:
    void initTestCase()
    {
        registerTestTransforms();
        QVERIFY(m_folder.isValid());
        m_openAutoRun = appSettings()->openAutoRun();
        appSettings()->setOpenAutoRun(int(AutoRunOnOpen::LeaveAutoRunEnabled));
        appSettings()->setOpenPreviousAtStart(0);
    }
    void cleanupTestCase() { appSettings()->setOpenAutoRun(m_openAutoRun); }

    void init()
    {
        QVERIFY(copyExample(m_folder.path()));
        m_prompts = std::make_unique<FakePrompts>();
    }

    void cleanup()
    {
        setBalloonTipListener(nullptr);
        hideBalloonTip();
        m_window.reset();
        m_prompts.reset();
    }

    // Delete from a row's control takes the row away and leaves the focus in the same control of
    // the row that took its place, or on the table where that control edits text; Ctrl+Z then
    // brings the row back (in the If, after the ELSE text was typed, as the text field would
    // otherwise undo the typing).
    void deleteThenUndo_data()
    {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("stop");
        QTest::addColumn<QString>("focusAfter");
        // The example's one Filter term, from its operator list: the table is left.
        QTest::newRow("Filter term") << "Filter" << 0 << 1 << 0 << "table";
        // The example's second Sort level, from its column list: the first level's column list.
        QTest::newRow("Sort level") << "Sort" << 1 << 0 << 1 << "0,0,1";
        // An ELSE IF added to a new If, from its column button: the ELSE row's text takes its place.
        QTest::newRow("If branch") << "If" << 2 << 1 << 0 << "table";
    }
    void deleteThenUndo()
    {
        QFETCH(QString, identifier);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(int, stop);
        QFETCH(QString, focusAfter);
        openWindow();
        openExample();
        QVERIFY(showInPane(identifier));
        TableWidget *table = paneTable();
        auto *editor = dynamic_cast<ParameterWidget *>(table->parentWidget());
        QVERIFY(editor);
        const QString parameterName = editor->storedParameter()->name();
        const QString itemName = transformNamed(identifier)->name();

        if (identifier == QLatin1String("If")) {
            QAbstractButton *add = nullptr;
            for (QAbstractButton *button : m_window->itemPane()->findChildren<QAbstractButton *>()) {
                if (button->toolTip().startsWith(QLatin1String("Add an ELSE IF.")))
                    add = button;
            }
            QVERIFY(tabTo(add));
            QTest::keyClick(add, Qt::Key_Space);
            QCOMPARE(table->rowCount(), 5);
            auto *elseEdit = qobject_cast<QLineEdit *>(table->cellWidget(4, 1));
            QVERIFY(elseEdit);
            QVERIFY(tabTo(elseEdit));
            QTest::keyClicks(elseEdit, QStringLiteral("other"));
        }
        // A run may build the pane again.
        QTRY_VERIFY(sceneSettled(scene()));
        table = paneTable();
        QVERIFY(table);
        const int rows = table->rowCount();
        const QVariant before = storedValue(itemName, parameterName);

        QWidget *from = cellStops(table, row, column).value(stop);
        QVERIFY(from);
        QVERIFY(tabTo(from));
        QTest::keyClick(focused(), Qt::Key_Delete);
        QVERIFY(table->rowCount() < rows);
        QCOMPARE(focusPlace(table), focusAfter);
        const QVariant after = storedValue(itemName, parameterName);
        QVERIFY(after != before);

        QTest::keyClick(focused(), Qt::Key_Z, Qt::ControlModifier);
        QTRY_COMPARE(storedValue(itemName, parameterName), before);

        // Redone, then undone again from a text field of the rebuilt table, which has nothing of
        // its own to undo: the window's Undo takes the key.
        QTest::keyClick(focused() ? focused() : m_window.get(), Qt::Key_Y, Qt::ControlModifier);
        QTRY_COMPARE(storedValue(itemName, parameterName), after);
        QVERIFY(showInPane(itemName));
        QLineEdit *field = nullptr;
        for (QLineEdit *edit : paneTable()->findChildren<QLineEdit *>()) {
            if (!field && edit->isVisible() && edit->isEnabled() && !edit->isReadOnly())
                field = edit;
        }
        if (!field)
            return;
        QVERIFY(tabTo(field));
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        QTRY_COMPARE(storedValue(itemName, parameterName), before);
    }

    // The Batch Process dialog as it opens: Tab goes from the buttons above the table through its
    // rows, each cell's controls in turn and each brought into view, to Process; the table
    // shows whole rows; Delete on the last row's "..." leaves the focus on the "..." above it.
    void batchDialogRowsByKeys()
    {
        openWindow();
        openExample();
        QString failure = QStringLiteral("no dialog");
        QTimer::singleShot(0, [&failure] {
            auto *dialog = qobject_cast<BatchProcessDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            failure = [dialog]() -> QString {
                TableWidget *table = dialog->tableWidget();
                auto *add = dialog->findChild<QPushButton *>(QStringLiteral("m_addButton"));
                auto *process = dialog->findChild<QPushButton *>(QStringLiteral("m_processButton"));
                if (!QTest::qWaitForWindowActive(dialog))
                    return QStringLiteral("dialog not active");
                QTest::keyClick(add, Qt::Key_Space);
                QTest::keyClick(add, Qt::Key_Space);
                if (table->rowCount() != 3)
                    return QStringLiteral("rows: %1").arg(table->rowCount());
                if (table->viewport()->height() < 3 * table->rowHeight(0))
                    return QStringLiteral("table shows %1 pixels of rows").arg(table->viewport()->height());

                // The round from Add, the cells' stops in row order, each in view as it is reached.
                QList<QWidget *> expected;
                for (int row = 0; row < table->rowCount(); ++row) {
                    for (int column = 0; column < table->columnCount(); ++column)
                        expected += cellStops(table, row, column);
                }
                add->setFocus(Qt::TabFocusReason);
                QList<QWidget *> reached;
                for (int i = 0; i < 30 && focused() != process; ++i) {
                    QWidget *from = focused();
                    QTest::keyClick(from, Qt::Key_Tab);
                    if (!focused())
                        return QStringLiteral("no focus after ") + describeWidget(from);
                    if (focused() == table || !table->isAncestorOf(focused()))
                        continue;
                    if (!table->viewport()->isAncestorOf(focused()))
                        return describeWidget(focused()) + QStringLiteral(" reached outside the cells");
                    reached.append(focused());
                    const QRect shown(focused()->mapTo(table->viewport(), QPoint(0, 0)), focused()->size());
                    if (!table->viewport()->rect().contains(shown))
                        return describeWidget(focused()) + QStringLiteral(" out of view");
                }
                if (focused() != process)
                    return QStringLiteral("Tab never reached Process");
                if (reached != expected)
                    return QStringLiteral("%1 of %2 cell stops in order")
                        .arg(reached.size())
                        .arg(expected.size());

                // Delete on the last row's last "...".
                const int column = table->columnCount() - 1;
                auto *cell = qobject_cast<BrowseFileWidget *>(table->cellWidget(2, column));
                QWidget *browse = cellStops(table, 2, column).value(1);
                if (!cell || !qobject_cast<QToolButton *>(browse))
                    return QStringLiteral("no browse button");
                browse->setFocus(Qt::TabFocusReason);
                QTest::keyClick(browse, Qt::Key_Delete);
                if (table->rowCount() != 2)
                    return QStringLiteral("rows after Delete: %1").arg(table->rowCount());
                if (focused() != cellStops(table, 1, column).value(1))
                    return QStringLiteral("focus after Delete on ") + describeWidget(focused());
                return QString();
            }();
            dialog->reject();
        });
        QTest::keyClick(m_window.get(), Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(failure, QString());
    }

    // A first start with the welcome on: the tip on the input buttons comes once the welcome
    // has closed, and stays recorded as seen; a tip that a modal window closes at once comes
    // again.
    void firstStartTipAfterTheWelcome()
    {
        appSettings()->setKeyValue(SettingsKey::showGettingStarted, true);
        appSettings()->setCachedValue(SettingsKey::tipInputButton, false);
        // Each tip's title, marked when it came while the welcome was open or before it.
        QStringList shown;
        bool welcomeClosed = false;
        setBalloonTipListener([&shown, &welcomeClosed](QWidget *, const QString &title, const QString &) {
            shown.append(welcomeClosed ? title : title + QStringLiteral(" before the welcome closed"));
        });
        m_prompts->gettingStartedAction = [&welcomeClosed](QWidget *parent) {
            QDialog welcome(parent);
            QTimer::singleShot(300, &welcome, &QDialog::accept);
            welcome.exec();
            welcomeClosed = true;
        };
        openWindow();
        QCOMPARE(m_prompts->prompts.size(), 1);
        QCOMPARE(int(m_prompts->prompts.first().kind), int(FakePrompts::Kind::GettingStarted));
        QTRY_VERIFY(shown.contains(QStringLiteral("Add datasets to transform")));
        QCOMPARE(shown.filter(QStringLiteral("before the welcome")), QStringList());
        QVERIFY(isBalloonTipShown());
        QVERIFY(appSettings()->flag(SettingsKey::tipInputButton));

        // Shown again, then covered by a modal window at once: not seen, so not recorded.
        hideBalloonTip();
        appSettings()->setCachedValue(SettingsKey::tipInputButton, false);
        m_window->actionPane()->showInputTip();
        QVERIFY(isBalloonTipShown());
        {
            QDialog modal(m_window.get());
            QTimer::singleShot(600, &modal, &QDialog::accept);
            modal.exec();
        }
        QVERIFY(!isBalloonTipShown());
        QVERIFY(!appSettings()->flag(SettingsKey::tipInputButton));
    }

    // Find Items opens over the window, as the dialogs do.
    void findItemsOpensOverTheWindow()
    {
        openWindow();
        openExample();
        m_window->move(200, 100);
        QTest::keyClick(m_window.get(), Qt::Key_F, Qt::ControlModifier);
        auto *find = m_window->findChild<FindItemsDialog *>();
        QVERIFY(find);
        QTRY_VERIFY(find->isVisible());
        const QRect window = m_window->geometry();
        QVERIFY2(window.contains(find->geometry().center()),
                 qPrintable(QStringLiteral("%1,%2 outside").arg(find->x()).arg(find->y())));
    }

    // Opening a document and a walk through the option tables, Tab through every row and each
    // column list opened and closed, write nothing on standard error.
    void tableWalkIsSilent()
    {
        openWindow();
        previousHandler() = qInstallMessageHandler(captureWarnings);
        const auto restore = qScopeGuard([] { qInstallMessageHandler(previousHandler()); });
        capturedWarnings().clear();
        openExample();
        for (const char *identifier : {"Filter", "Sort", "Replace_Multi", "If", "Rename_Cols", "Unique"}) {
            QVERIFY2(showInPane(QString::fromLatin1(identifier)), identifier);
            TableWidget *table = paneTable();
            QVERIFY(table);
            if (table->rowCount() == 0)
                QTest::keyClick(table, Qt::Key_Insert);
            for (int round = 0; round < 2; ++round) {
                // Each row's lists opened and closed, then Tab through the whole table.
                for (QComboBox *combo : table->findChildren<QComboBox *>()) {
                    if (!combo->isVisible())
                        continue;
                    combo->setFocus(Qt::TabFocusReason);
                    combo->showPopup();
                    QTRY_VERIFY(combo->view()->isVisible());
                    QTest::keyClick(combo->view(), Qt::Key_Escape);
                    QTRY_VERIFY(!combo->view()->isVisible());
                }
                m_window->activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
                m_window->graphPane()->setFocus();
                QTest::keyClick(m_window->graphPane(), Qt::Key_Right, Qt::AltModifier);
                for (int i = 0; i < 40 && focused(); ++i)
                    QTest::keyClick(focused(), Qt::Key_Tab);
            }
        }
        QCOMPARE(capturedWarnings(), QStringList());
    }
};

MORVANE_TEST(TestMainWindowRowKeys)
#include "test_mainwindowrowkeys.moc"
