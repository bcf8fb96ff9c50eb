/*
 * Drives the Find Items dialog over a GraphScene of fake nodes: a test sets terms and check boxes,
 * clicks a select button, then compares the selected nodes and the result label. FindScene builds
 * and deletes the scene and is declared ahead of the dialog in each test, so that the scene is
 * still there while the dialog uses it. The dialog takes its starting choices from the shared
 * settings, which are reset before each test and data row.
 */
#include "ui/dialogs/finditemsdialog.h"

#include "fakenode.h"
#include "graph/graphscene.h"
#include "graph/notenode.h"
#include "services/settings.h"
#include "testregistry.h"
#include "ui/canvas/graphpane.h"
#include "ui/widgets/filteredit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

namespace {

// Items of a search: fake items named by their text, at x = 100 times their place in the list.
struct FindScene
{
    FindScene(const QStringList &names)
    {
        for (int i = 0; i < names.size(); ++i) {
            // Ids run from 100 in list order, so the fourth item has id 103. The id search relies
            // on this.
            auto *node = new FakeNode({QStringLiteral("Region"), QStringLiteral("Amount")}, 2, 100 + i);
            node->setObjectName(names.at(i));
            // All items count as inputs, so the inputs check box alone is enough to bring them
            // into a search.
            node->setItemType(InputNodeType);
            node->setPos(100.0 * i, 0);
            // The scene owns the node from here on, and deleting the scene deletes it. The
            // pointers in the list must not be deleted separately.
            scene->addItem(node);
            nodes << node;
        }
    }
    ~FindScene() { delete scene; }

    // Names come in list order, whatever the order of selection, so tests can compare exact lists.
    // A node added straight to the scene, such as a note, is not seen here.
    QStringList selectedNames() const
    {
        QStringList names;
        for (const Node *node : nodes) {
            if (node->isSelected())
                names << node->name();
        }
        return names;
    }

    GraphScene *scene = new GraphScene;
    QList<Node *> nodes;
};

// Sets the starting state that the tests assume: no text, all terms required, names as the only
// place to search, all four kinds of item, no zoom and case ignored. A new find setting needs a
// line here, or a value left by one test reaches the next.
void resetFindSettings()
{
    Settings *settings = appSettings();
    settings->setFindText(QString());
    settings->setFindAllAny(0);
    settings->setFindInNames(true);
    settings->setFindInIds(false);
    settings->setFindInComments(false);
    settings->setFindInOptions(false);
    settings->setFindInColNames(false);
    settings->setFindInData(false);
    settings->setFindOfInputs(true);
    settings->setFindOfTransforms(true);
    settings->setFindOfOutputs(true);
    settings->setFindOfNotes(true);
    settings->setFindZoomSelected(false);
    settings->setFindCaseSenstive(false);
}

} // namespace

// Find Items: what the controls search for, what the status line says and what gets selected.
class TestFindItemsDialog : public QObject
{
    Q_OBJECT

private slots:
    void init() { resetFindSettings(); }

    void window();
    void termsSplitAtSpaces_data();
    void termsSplitAtSpaces();
    void statusLineAndButtons_data();
    void statusLineAndButtons();
    void comboShowsWithTwoTerms();
    void eachInBoxSearchesItsPlace_data();
    void eachInBoxSearchesItsPlace();
    void idsMatchAsText();
    void notesFoundByName();
    void selectAll();
    void selectNextAndPreviousWrap();
    void zoomSelectedFitsTheView();
    void choicesCarryOver();
};

void TestFindItemsDialog::window()
{
    FindScene items({QStringLiteral("a")});
    // The dialog deletes itself when closed, so it has to live on the heap. QPointer turns null at
    // that moment, which makes the deletion visible to the test. The other tests keep their
    // dialogs on the stack and never close them.
    QPointer<FindItemsDialog> dialog = new FindItemsDialog(nullptr, items.scene);
    QVERIFY(dialog->windowFlags() & Qt::Tool);
    QVERIFY(!(dialog->windowFlags() & Qt::WindowContextHelpButtonHint));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Find Items"));
    QCOMPARE(dialog->buttonBox()->button(QDialogButtonBox::Close)->text(), QStringLiteral("&Close"));
    QCOMPARE(dialog->findLineEdit()->placeholderText(), QStringLiteral("Search term(s)"));
    dialog->show();
    dialog->buttonBox()->button(QDialogButtonBox::Close)->click();
    // The deletion can wait for the event loop, so the check is repeated while events are
    // processed.
    QTRY_VERIFY(dialog.isNull());
}

void TestFindItemsDialog::termsSplitAtSpaces_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("terms");
    // Runs of blanks, and blanks at either end, must not produce empty terms.
    QTest::newRow("blanks around and between") << "  sales   2024 " << QStringList {"sales", "2024"};
    QTest::newRow("single spaces") << "sales 2024" << QStringList {"sales", "2024"};
    // Quotes do not hold words together: the phrase splits at its blank and each half keeps its
    // quote mark.
    QTest::newRow("quotes are characters") << "\"big deal\"" << QStringList {"\"big", "deal\""};
    // Only the space character separates terms, so a split at general white space would fail this
    // row.
    QTest::newRow("a tab stays in its term") << "a\tb c" << QStringList {"a\tb", "c"};
    QTest::newRow("only blanks") << "   " << QStringList();
}

void TestFindItemsDialog::termsSplitAtSpaces()
{
    QFETCH(QString, text);
    QFETCH(QStringList, terms);
    FindScene items({});
    FindItemsDialog dialog(nullptr, items.scene);
    dialog.findLineEdit()->setText(text);
    QCOMPARE(dialog.searchTerms(), terms);
}

void TestFindItemsDialog::statusLineAndButtons_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("inNames");
    QTest::addColumn<bool>("inComments");
    QTest::addColumn<bool>("ofAny");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("enabled");
    // Each of the first three rows lacks just one thing the search needs, so each prompt is tested
    // on its own. The buttons stay disabled until nothing is missing.
    QTest::newRow("no terms") << "" << true << false << true << "Type one or more search terms" << false;
    QTest::newRow("nowhere to search")
        << "sales" << false << false << true << "Choose what to search in" << false;
    QTest::newRow("no kind of item") << "sales" << true << false << false
                                     << "Choose type(s) of item to search" << false;
    // Terms are joined by AND, the default of the matching combo box, while places are joined by
    // OR.
    QTest::newRow("names and comments")
        << "sales 2024" << true << true << true
        << "Find items matching \"sales\" AND \"2024\" IN names OR comments" << true;
}

void TestFindItemsDialog::statusLineAndButtons()
{
    QFETCH(QString, text);
    QFETCH(bool, inNames);
    QFETCH(bool, inComments);
    QFETCH(bool, ofAny);
    QFETCH(QString, status);
    QFETCH(bool, enabled);
    FindScene items({});
    FindItemsDialog dialog(nullptr, items.scene);
    dialog.inNamesCheckBox()->setChecked(inNames);
    dialog.inCommentsCheckBox()->setChecked(inComments);
    // The four kinds are switched together, since the status only asks for a kind when none is
    // ticked.
    for (QCheckBox *box : {dialog.inputsCheckBox(), dialog.transformsCheckBox(), dialog.outputsCheckBox(),
                           dialog.notesCheckBox()})
        box->setChecked(ofAny);
    dialog.findLineEdit()->setText(text);
    QCOMPARE(dialog.resultsLabel()->text(), status);
    QCOMPARE(dialog.selectAllButton()->isEnabled(), enabled);
    QCOMPARE(dialog.selectNextButton()->isEnabled(), enabled);
    QCOMPARE(dialog.selectPrevButton()->isEnabled(), enabled);
}

void TestFindItemsDialog::comboShowsWithTwoTerms()
{
    FindScene items({});
    FindItemsDialog dialog(nullptr, items.scene);
    // isVisible() is false for any child of a window that is not shown, so without this call the
    // check for a visible combo box could not pass.
    dialog.show();
    dialog.findLineEdit()->setText(QStringLiteral("sales"));
    QVERIFY(!dialog.matchingComboBox()->isVisible());
    dialog.findLineEdit()->setText(QStringLiteral("sales 2024"));
    QVERIFY(dialog.matchingComboBox()->isVisible());
    // Index 1 asks for any of the terms, which turns AND into OR in the status line.
    dialog.matchingComboBox()->setCurrentIndex(1);
    QCOMPARE(dialog.resultsLabel()->text(),
             QStringLiteral("Find items matching \"sales\" OR \"2024\" IN names"));
    // A trailing blank does not begin a second term, so the combo box has to hide again.
    dialog.findLineEdit()->setText(QStringLiteral("sales "));
    QVERIFY(!dialog.matchingComboBox()->isVisible());
}

void TestFindItemsDialog::eachInBoxSearchesItsPlace_data()
{
    // The boxes stand in another order than the parameters of the scene's search: each must
    // reach its own place.
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("term");
    QTest::addColumn<QString>("found");
    QTest::newRow("names") << "m_inNamesCheckBox"
                           << "named"
                           << "named";
    // Ids start at 100, so 103 belongs to c, the fourth item.
    QTest::newRow("ids") << "m_inIdsCheckBox"
                         << "103"
                         << "c";
    QTest::newRow("comments") << "m_inCommentsCheckBox"
                              << "remark"
                              << "a";
    // Only b has this column, because the test replaces its dataset.
    QTest::newRow("column names") << "m_inColNamesCheckBox"
                                  << "Extra"
                                  << "b";
    // Each item's dataset has a cell with this text, including the replaced one, so all four are
    // found.
    QTest::newRow("data") << "m_inDataCheckBox"
                          << "r1c1"
                          << "named,a,b,c";
}

void TestFindItemsDialog::eachInBoxSearchesItsPlace()
{
    QFETCH(QString, box);
    QFETCH(QString, term);
    QFETCH(QString, found);
    FindScene items({QStringLiteral("named"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    items.nodes.at(1)->setComment(QStringLiteral("a remark"));
    static_cast<FakeNode *>(items.nodes.at(2))
        ->setDataset(FakeNode::makeDataset({QStringLiteral("Extra")}, 1));
    FindItemsDialog dialog(nullptr, items.scene);
    // Leaves on just the place under test and the inputs box, so a hit can only come from that
    // place. The box is found by its object name: if that name changed, no place would be ticked
    // and nothing would be found.
    for (QCheckBox *check : dialog.findChildren<QCheckBox *>())
        check->setChecked(check->objectName() == box || check == dialog.inputsCheckBox());
    dialog.findLineEdit()->setText(term);
    dialog.selectAllButton()->click();
    QCOMPARE(items.selectedNames().join(QLatin1Char(',')), found);
}

void TestFindItemsDialog::idsMatchAsText()
{
    FindScene items({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
    // The digit 7 occurs in 7, 17 and 71 but not in 8. A comparison of whole numbers would select
    // only the first item.
    const QList<int> ids {7, 17, 71, 8};
    for (int i = 0; i < ids.size(); ++i)
        items.nodes.at(i)->setId(ids.at(i));
    FindItemsDialog dialog(nullptr, items.scene);
    dialog.inNamesCheckBox()->setChecked(false);
    dialog.inIdsCheckBox()->setChecked(true);
    dialog.findLineEdit()->setText(QStringLiteral("7"));
    dialog.selectAllButton()->click();
    QCOMPARE(items.selectedNames(), (QStringList {"a", "b", "c"}));
    QCOMPARE(dialog.resultsLabel()->text(), QStringLiteral("Selected 3 item(s) matching \"7\" IN ids"));
}

void TestFindItemsDialog::notesFoundByName()
{
    FindScene items({QStringLiteral("input")});
    // The note gets no name here, so the search has to match the name it starts with. The scene
    // takes ownership of it when it is added.
    auto *note = new NoteNode;
    note->setPos(300, 0);
    items.scene->addItem(note);
    FindItemsDialog dialog(nullptr, items.scene);
    dialog.findLineEdit()->setText(QStringLiteral("note"));
    dialog.selectAllButton()->click();
    // The note is not in the list of FindScene, so the scene itself is asked for its selected
    // nodes. The input must not be among them.
    QCOMPARE(items.scene->nodes(true), QList<Node *> {note});
}

void TestFindItemsDialog::selectAll()
{
    FindScene items({QStringLiteral("sales 1"), QStringLiteral("costs"), QStringLiteral("Sales 2")});
    // A node that does not match is selected beforehand, to show that Select All replaces the
    // selection and does not add to it.
    items.nodes.at(1)->setSelected(true);
    FindItemsDialog dialog(nullptr, items.scene);
    dialog.findLineEdit()->setText(QStringLiteral("sales"));
    dialog.selectAllButton()->click();
    QCOMPARE(items.selectedNames(), (QStringList {"sales 1", "Sales 2"}));
    QCOMPARE(dialog.resultsLabel()->text(), QStringLiteral("Selected 2 item(s) matching \"sales\" IN names"));

    // With case respected, "sales 1" drops out and only "Sales 2" is left.
    dialog.caseSensitiveCheckBox()->setChecked(true);
    dialog.findLineEdit()->setText(QStringLiteral("Sales"));
    dialog.selectAllButton()->click();
    QCOMPARE(items.selectedNames(), QStringList {"Sales 2"});

    dialog.findLineEdit()->setText(QStringLiteral("profit"));
    // "Sales 2" is still selected at this point. A search without hits must clear it, not leave
    // the old selection standing.
    dialog.selectAllButton()->click();
    QVERIFY(items.selectedNames().isEmpty());
    QCOMPARE(dialog.resultsLabel()->text(), QStringLiteral("No items matching \"profit\" IN names"));
}

void TestFindItemsDialog::selectNextAndPreviousWrap()
{
    FindScene items(
        {QStringLiteral("x1"), QStringLiteral("other"), QStringLiteral("x2"), QStringLiteral("x3")});
    FindItemsDialog dialog(nullptr, items.scene);
    dialog.findLineEdit()->setText(QStringLiteral("x"));
    const QString matching = QStringLiteral(" item(s) matching \"x\" IN names");

    // Nothing is selected yet, so the walk starts at the first match.
    dialog.selectNextButton()->click();
    QCOMPARE(items.selectedNames(), QStringList {"x1"});
    QCOMPARE(dialog.resultsLabel()->text(), QStringLiteral("Selected item 1 of 3") + matching);
    // Two more steps go over x2 to x3. "other" stands between x1 and x2 in the scene but does not
    // match, so it is neither visited nor counted in "of 3".
    dialog.selectNextButton()->click();
    dialog.selectNextButton()->click();
    QCOMPARE(items.selectedNames(), QStringList {"x3"});
    // Past the last match the walk wraps to x1, and the step back below wraps to x3 again.
    dialog.selectNextButton()->click();
    QCOMPARE(items.selectedNames(), QStringList {"x1"});
    dialog.selectPrevButton()->click();
    QCOMPARE(items.selectedNames(), QStringList {"x3"});
    QCOMPARE(dialog.resultsLabel()->text(), QStringLiteral("Selected item 3 of 3") + matching);

    // Two selected, or one that does not match: the walk starts again at its end.
    items.nodes.at(2)->setSelected(true);
    // x3 is still selected from the step above, so x2 makes two. Starting over gives x1, whereas
    // going on from x2 would give x3.
    dialog.selectNextButton()->click();
    QCOMPARE(items.selectedNames(), QStringList {"x1"});
    items.scene->clearSelection();
    items.nodes.at(1)->setSelected(true);
    // Going back from an item that does not match starts at the last match, x3, and not at the
    // nearest one before it.
    dialog.selectPrevButton()->click();
    QCOMPARE(items.selectedNames(), QStringList {"x3"});
}

void TestFindItemsDialog::zoomSelectedFitsTheView()
{
    FindScene items({QStringLiteral("near"), QStringLiteral("far")});
    // At this distance the two items cannot both fit in a 400 by 300 view at normal scale, so
    // seeing the far one takes a real move of the view.
    items.nodes.at(1)->setPos(6000, 3000);
    // The scene rectangle has to take in the new position, as it limits how far the view can
    // scroll.
    items.scene->updateSceneRect();
    GraphPane pane;
    pane.setScene(items.scene);
    pane.resize(400, 300);
    pane.show();
    // Starts the view on the near item, so the far one is out of sight before the search.
    pane.centerOn(items.nodes.at(0));
    FindItemsDialog dialog(nullptr, items.scene);
    dialog.zoomSelectedCheckBox()->setChecked(true);
    dialog.findLineEdit()->setText(QStringLiteral("far"));
    dialog.selectAllButton()->click();
    const QRectF shown = pane.mapToScene(pane.viewport()->rect()).boundingRect();
    QVERIFY(shown.contains(items.nodes.at(1)->sceneBoundingRect()));
    // Zooming out until the whole scene is visible would pass the check above. This one demands
    // that the view closes in on the selection.
    QVERIFY(!shown.contains(items.nodes.at(0)->sceneBoundingRect()));
}

void TestFindItemsDialog::choicesCarryOver()
{
    FindScene items({});
    {
        // The first dialog ends with this scope, so the second can only learn the choices from the
        // settings.
        FindItemsDialog dialog(nullptr, items.scene);
        dialog.findLineEdit()->setText(QStringLiteral("a b"));
        dialog.matchingComboBox()->setCurrentIndex(1);
        // Every box is flipped away from its starting state, so a box whose choice is not stored,
        // or is stored under another box's setting, is likely to show up below.
        for (QCheckBox *box : dialog.findChildren<QCheckBox *>())
            box->setChecked(!box->isChecked());
    }
    // Reads the setting by its key, which pins the exact spelling under which the choice is
    // stored.
    QCOMPARE(appSettings()->value(QStringLiteral("find_case_senstive")).toBool(), true);
    FindItemsDialog dialog(nullptr, items.scene);
    QCOMPARE(dialog.findLineEdit()->text(), QStringLiteral("a b"));
    QCOMPARE(dialog.matchingComboBox()->currentIndex(), 1);
    const QList<QCheckBox *> boxes = dialog.findChildren<QCheckBox *>();
    // Six places, four kinds of item, zoom and case make twelve. A new check box has to be added
    // to this number and, if it starts ticked, to the list below.
    QCOMPARE(boxes.size(), 12);
    for (const QCheckBox *box : boxes) {
        // These five boxes are ticked by resetFindSettings(), so after the flip they must be the
        // only ones that are clear.
        const bool checkedByDefault = box == dialog.inNamesCheckBox() || box == dialog.inputsCheckBox()
            || box == dialog.transformsCheckBox() || box == dialog.outputsCheckBox()
            || box == dialog.notesCheckBox();
        QCOMPARE(box->isChecked(), !checkedByDefault);
    }
}

MORVANE_TEST(TestFindItemsDialog)
#include "test_finditemsdialog.moc"
