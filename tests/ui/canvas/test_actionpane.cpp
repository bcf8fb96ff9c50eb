/*
 * Drives an action pane through its palette and checks which transform buttons are shown or
 * enabled, what is stored, and which tips and signals come out. The tests share two things: a
 * small set of transform prototypes, installed once before the first pane is built, and the
 * application settings, emptied before each test function or data row. Tests that need particular
 * settings write them before they construct the pane. Most then feed the palette a list of graph
 * items, because its transform section stays hidden until the graph holds an input or a transform.
 * They compare the result as one string of identifiers or one list of texts.
 */
#include "fakenode.h"
#include "fakeprompts.h"
#include "graph/balloontips.h"
#include "services/settings.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/transformprototypes.h"
#include "ui/canvas/actionbutton.h"
#include "ui/canvas/actionpane.h"
#include "ui/help.h"
#include "ui/widgets/collapsibleheaderlabel.h"
#include "ui/widgets/delayedfilteredit.h"
#include "ui/widgets/helpbutton.h"
#include "ui/widgets/highlightuncheckedcheckbox.h"
#include "ui/widgets/hoverbutton.h"
#include "widgetprobes.h"

#include <QComboBox>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QtTest>

#include <memory>

namespace {

// A palette entry whose tool tip carries a picture of the transform.
class PicturedTransform : public TestTransform
{
    Q_OBJECT

public:
    PicturedTransform()
        : TestTransform(QStringLiteral("Pictured"), QStringLiteral("Pictured"))
    { }
    // An icon file is what sets this transform apart from the ones in the palette: transformTips()
    // expects its tool tip in HTML, with the picture in it.
    QString iconFile() const override { return QStringLiteral("pictured.png"); }
};

// The identifiers of the transform buttons not hidden, in palette order.
QString shownTransforms(const ActionPaneWidgets *palette)
{
    // isHidden() reports whether the button itself was hidden, whatever the state of its parents.
    // isVisible() would be false for every button here as long as the pane has not been shown, and
    // many tests never show it.
    QStringList ids;
    for (const TransformButton *button : palette->transformButtons()) {
        if (!button->isHidden())
            ids.append(button->transform()->identifier());
    }
    // One string makes one readable comparison, and no shown button at all gives an empty string.
    return ids.join(QLatin1Char(' '));
}

// Lists of graph items by kind: "i" an input, "t" a transform, "o" an output, "n" a note.
struct Items
{
    // Makes one node per character, in order, so "ino" gives an input, a note and an output. A
    // character other than i, t or o falls through to a note.
    explicit Items(const QString &kinds)
    {
        for (const QChar kind : kinds) {
            auto *node = new FakeNode;
            node->setItemType(kind == QLatin1Char('i')       ? InputNodeType
                                  : kind == QLatin1Char('t') ? TransformNodeType
                                  : kind == QLatin1Char('o') ? OutputNodeType
                                                             : NoteNodeType);
            // The unique_ptr takes ownership, while the list below only borrows the pointer. The
            // nodes therefore live exactly as long as this object, which must outlast the calls
            // that are given the list.
            owned.emplace_back(node);
            nodes.append(node);
        }
    }
    std::vector<std::unique_ptr<FakeNode>> owned;
    QList<Node *> nodes;
};

// Applies keywords at once. Setting the text alone only starts the typing delay, so the slot is
// called directly to spare each test the wait; the text must be set first, as the slot takes no
// argument.
void setKeywords(ActionPaneWidgets *palette, const QString &text)
{
    palette->keywordFilter()->setText(text);
    palette->onMatchTextChanged();
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// supplies rows to the slot of the same name without that ending, which then runs once per row,
// with init() before each run.
class TestActionPane : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The signal spy in signalsAndTips() stores the argument of addedTransform in a QVariant,
        // which needs the pointer type known to the meta-object system.
        qRegisterMetaType<Transform *>();
        // A fixed palette that the program's growing set of transforms leaves alone: borrowed
        // identities keep only their names, categories and advanced flags.
        TransformFactories factories;
        // The type is captured by value because the factories are called after the loop variable
        // is gone; a reference would dangle.
        for (TransformType type : {TransformType::Copy, TransformType::Dedupe, TransformType::Filter,
                                   TransformType::Sort, TransformType::Unique})
            factories.append([type] { return new PassThroughTransform(type); });
        // The runnable test transforms add Error and Pass_Through to the five borrowed identities.
        // Expected strings in the tests below list these seven by identifier, so a change to
        // either set means changing those strings too.
        installTransformPrototypes(factories + runnableTestTransformFactories());
    }
    void cleanupTestCase() { removeTransformPrototypes(); }
    void init()
    {
        // The cleared state is written out before the settings are closed, so that nothing stored
        // by the previous test or row, such as use counts or tip flags, reaches the next pane.
        appSettings()->clear();
        appSettings()->sync();
        closeAppSettings();
    }

    void freshStructure()
    {
        ActionPane pane;
        ActionPaneWidgets *palette = pane.palette();
        QCOMPARE(comboTexts(palette->categoryCombo()),
                 QStringList({"All transforms", "Merge transforms", "Column transforms", "Row transforms",
                              "Format transforms", "Analysis transforms", "Other transforms"}));
        // The pane is wide enough for the palette and a vertical scroll bar side by side, so the
        // bar does not take width away from the buttons.
        QCOMPARE(pane.minimumWidth(),
                 palette->width() + pane.style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2);
        // Keywords, also set by the program, are searched once typing pauses for 400 ms.
        auto *delay = palette->keywordFilter()->findChild<QTimer *>(QStringLiteral("delayTimer"));
        // A missing timer would be a null pointer, so it is checked before it is used. It must be
        // idle here, or the check after setText() would prove nothing.
        QVERIFY(delay && !delay->isActive());
        palette->keywordFilter()->setText(QStringLiteral("so"));
        QVERIFY(delay->isActive());
        QCOMPARE(delay->interval(), 400);
        // Ten different identifiers are enough for the two used lists to appear. They need not
        // belong to installed transforms: T0 to T9 have no button.
        for (int i = 0; i < 10; ++i)
            palette->recordTransformAdded(QStringLiteral("T%1").arg(i));
        const QStringList texts = comboTexts(palette->categoryCombo());
        // Seven fixed entries plus the two lists make nine. The cut at index 6 begins with the
        // last fixed entry and so also shows that the lists come after it.
        QCOMPARE(texts.size(), 9);
        QCOMPARE(texts.mid(6), QStringList({"Other transforms", "10 last used", "10 most used"}));
    }

    void sectionsFollowTheGraph_data()
    {
        QTest::addColumn<QString>("kinds");
        QTest::addColumn<bool>("shown");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("notes only") << "nn" << false;
        QTest::newRow("outputs only") << "o" << false;
        // One input is enough, whatever else is in the graph. Outputs and notes alone, as in the
        // rows above, leave nothing to transform or write out.
        QTest::newRow("an input") << "ino" << true;
        QTest::newRow("a transform") << "t" << true;
    }
    void sectionsFollowTheGraph()
    {
        QFETCH(QString, kinds);
        QFETCH(bool, shown);
        ActionPane pane;
        ActionPaneWidgets *palette = pane.palette();
        Items items(kinds);
        // The headers, the file output button and the transform buttons must all follow the same
        // condition, so each is checked against the one expected value.
        palette->updateNodeCounts(items.nodes);
        QCOMPARE(!palette->transformHeader()->isHidden(), shown);
        QCOMPARE(!palette->outputHeader()->isHidden(), shown);
        QCOMPARE(!palette->toFileButton()->isHidden(), shown);
        QCOMPARE(shownTransforms(palette).isEmpty(), !shown);
    }

    void usedLists()
    {
        {
            // The inner block ends the pane's life before the settings are read further down,
            // because the lists are stored when it closes.
            ActionPane pane;
            ActionPaneWidgets *palette = pane.palette();
            palette->recordTransformAdded(QStringLiteral("Sort"));
            palette->recordTransformAdded(QStringLiteral("Filter"));
            // Adding Sort again moves it to the front instead of listing it twice: Sort, Filter,
            // Sort gives the recent list Sort, Filter, with a count of 2 for Sort.
            palette->recordTransformAdded(QStringLiteral("Sort"));
            QCOMPARE(palette->recentIds(), QStringList({"Sort", "Filter"}));
            QCOMPARE(palette->useCounts().value(QStringLiteral("Sort")), 2);
            // Numbers are padded to two digits, X01 to X30, so that text order equals number order
            // and X30 is also the last identifier in the stored counts.
            for (int i = 1; i <= 30; ++i)
                palette->recordTransformAdded(QStringLiteral("X%1").arg(i, 2, 10, QLatin1Char('0')));
            // The recent list keeps the newest 30, so the 30 new names push out Sort and Filter.
            // The counts have no such limit here: 2 + 30 = 32 identifiers.
            QCOMPARE(palette->recentIds().size(), 30);
            QCOMPARE(palette->recentIds().constFirst(), QStringLiteral("X30"));
            QCOMPARE(palette->recentIds().constLast(), QStringLiteral("X01"));
            QCOMPARE(palette->useCounts().size(), 32);
        }
        // Stored on closing, identifier ":" count in identifier order.
        const QStringList stored
            = appSettings()->value(QStringLiteral("all_transforms_added_count")).toStringList();
        QCOMPARE(stored.size(), 32);
        QCOMPARE(stored.constFirst(), QStringLiteral("Filter:1"));
        QCOMPARE(stored.constLast(), QStringLiteral("X30:1"));
        QVERIFY(stored.contains(QStringLiteral("Sort:2")));
        QCOMPARE(appSettings()->value(QStringLiteral("recent_transforms_added")).toStringList().size(), 30);
    }

    void storedCountsParsed()
    {
        // Covers each kind of stored entry: a count that is not a number and an entry with no
        // count are both dropped, and of two entries for one identifier the later wins, so Sort
        // ends at 5 and is not summed to 8.
        appSettings()->setValue(QStringLiteral("all_transforms_added_count"),
                                QStringList({"Sort:3", "Join:x", "Pivot", "Sort:5"}));
        ActionPane pane;
        QMap<QString, int> expected;
        expected.insert(QStringLiteral("Sort"), 5);
        QCOMPARE(pane.palette()->useCounts(), expected);
    }

    void mostUsedTiesGoToLaterIdentifiers()
    {
        QStringList counts;
        // Four transforms added twice, eight once: the ten places go to the four, then to the six
        // identifiers that sort last among the eight.
        for (const char *id : {"Sort", "Filter", "Dedupe", "Unique"})
            counts.append(QString::fromLatin1(id) + QStringLiteral(":2"));
        for (int i = 1; i <= 8; ++i)
            counts.append(QStringLiteral("A%1:1").arg(i));
        // With A1 to A8 this makes nine identifiers at one use. The four at two uses take four of
        // the ten places; the remaining six go, from the end of the alphabet, to Pass_Through, A8,
        // A7, A6, A5 and A4.
        counts.append(QStringLiteral("Pass_Through:1"));
        appSettings()->setValue(QStringLiteral("all_transforms_added_count"), counts);
        ActionPane pane;
        ActionPaneWidgets *palette = pane.palette();
        Items items(QStringLiteral("i"));
        palette->updateNodeCounts(items.nodes);
        // The entry is looked up by its item data, not its position. If the list were missing,
        // findData() would return -1, the combo box would have no current entry and the comparison
        // below would fail.
        palette->categoryCombo()->setCurrentIndex(palette->categoryCombo()->findData(-6));
        // Pass_Through sorts after every "A" identifier and wins its place; Error was never added.
        QCOMPARE(shownTransforms(palette), QStringLiteral("Dedupe Filter Pass_Through Sort Unique"));
    }

    // The last column covers the category box and the advanced box together: both are switched off
    // while keywords decide what is shown, since neither has a say then.
    void categoryAndKeywords_data()
    {
        QTest::addColumn<QString>("keywords");
        QTest::addColumn<bool>("advanced");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("comboEnabled");
        QTest::newRow("all, advanced hidden")
            << "" << false << "Copy Dedupe Error Filter Pass_Through Sort" << true;
        QTest::newRow("all, advanced shown")
            << "" << true << "Copy Dedupe Error Filter Pass_Through Sort Unique" << true;
        // A single character is too short to filter by, so the category still decides and both
        // controls stay enabled.
        QTest::newRow("one letter ignored")
            << "s" << false << "Copy Dedupe Error Filter Pass_Through Sort" << true;
        // The minimum length applies to the whole text, not to each word: these three characters
        // do start a search, which finds nothing and disables the controls.
        QTest::newRow("two one-letter words") << "z z" << false << "" << false;
        QTest::newRow("one word") << "sort" << false << "Sort" << false;
        // A keyword search reaches advanced transforms even with the advanced box unticked.
        QTest::newRow("advanced found") << "unique" << false << "Unique" << false;
        // Only the buttons with the highest score stay, not every button that matches one of the
        // words.
        QTest::newRow("best score only") << "sort rows" << true << "Sort" << false;
        // Split at the dash and the comma, the text becomes two words, and Sort and Filter match
        // one each. They tie for the best score, so both stay, listed in palette order and not in
        // the order typed.
        QTest::newRow("comma and dash split") << "Sort-Filter," << false << "Filter Sort" << false;
        // Without a separator the text is one word, which neither Sort nor Filter contains.
        QTest::newRow("no match") << "sortfilter" << false << "" << false;
    }
    void categoryAndKeywords()
    {
        QFETCH(QString, keywords);
        QFETCH(bool, advanced);
        QFETCH(QString, shown);
        QFETCH(bool, comboEnabled);
        ActionPane pane;
        ActionPaneWidgets *palette = pane.palette();
        Items items(QStringLiteral("i"));
        // The graph needs an input first; with an empty one the section is hidden and every row
        // would compare against an empty string.
        palette->updateNodeCounts(items.nodes);
        palette->advancedBox()->setChecked(advanced);
        setKeywords(palette, keywords);
        QCOMPARE(shownTransforms(palette), shown);
        QCOMPARE(palette->categoryCombo()->isEnabled(), comboEnabled);
        QCOMPARE(palette->advancedBox()->isEnabled(), comboEnabled);
    }

    // The section header keeps painting after the keyword filter blocked its updates.
    void transformHeaderPaintsAfterAKeywordFilter()
    {
        ActionPane pane;
        ActionPaneWidgets *palette = pane.palette();
        Items items(QStringLiteral("i"));
        palette->updateNodeCounts(items.nodes);
        // The window has to be really on screen, since the check concerns painting and not just
        // widget state.
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        // Starting a search and then clearing it takes the palette through both changes, into the
        // filtered state and back, so updates blocked on either way and not released would show
        // up.
        setKeywords(palette, QStringLiteral("so"));
        setKeywords(palette, QString());

        QWidget *header = palette->transformHeader();
        QVERIFY(header->updatesEnabled());
        const QImage image = header->grab().toImage();
        // Sampling every second pixel both ways is enough: a header that draws nothing comes out
        // as one flat colour, while its text or frame adds at least a second.
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                colours.insert(image.pixel(x, y));
        QVERIFY2(colours.size() > 1, "the header painted nothing");
    }

    void advancedListedByUsedLists()
    {
        ActionPane pane;
        ActionPaneWidgets *palette = pane.palette();
        Items items(QStringLiteral("i"));
        palette->updateNodeCounts(items.nodes);
        palette->advancedBox()->setChecked(false);
        // Nine names without buttons and then Unique reach the ten needed for the used lists to
        // appear in the combo box. Unique is the only one of the ten that has a button.
        for (int i = 0; i < 9; ++i)
            palette->recordTransformAdded(QStringLiteral("Other%1").arg(i));
        palette->recordTransformAdded(QStringLiteral("Unique"));
        palette->categoryCombo()->setCurrentIndex(palette->categoryCombo()->findData(-1));
        // A used list shows what was used, advanced or not, so Unique appears although the box is
        // unticked. The box has no effect there and is therefore disabled.
        QCOMPARE(shownTransforms(palette), QStringLiteral("Unique"));
        QVERIFY(!palette->advancedBox()->isEnabled());
        // Back in an ordinary category the advanced setting counts again, and Unique is gone.
        palette->categoryCombo()->setCurrentIndex(palette->categoryCombo()->findData(3));
        QCOMPARE(shownTransforms(palette), QStringLiteral("Dedupe Filter Sort"));
    }

    void closedSectionIgnoresLeftoverKeywords()
    {
        ActionPane pane;
        ActionPaneWidgets *palette = pane.palette();
        Items items(QStringLiteral("i"));
        palette->updateNodeCounts(items.nodes);
        setKeywords(palette, QStringLiteral("sort"));
        // Clicking the header closes the section while "sort" is still in the keyword field.
        QTest::mouseClick(palette->transformHeader(), Qt::LeftButton);
        QVERIFY(!palette->transformHeader()->isOpened());
        // Running the filter again must not bring Sort back: a closed section takes precedence
        // over matching keywords. The same holds when the graph becomes empty.
        palette->applyFilter();
        QCOMPARE(shownTransforms(palette), QString());
        palette->updateNodeCounts({});
        QCOMPARE(shownTransforms(palette), QString());
    }

    void grayMode_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<int>("connections");
        QTest::addColumn<QString>("enabled");
        QTest::addColumn<bool>("toFile");
        QTest::newRow("nothing") << "" << 0 << "" << false;
        // A selected connection enables the transforms, advanced ones included, but not the file
        // output.
        QTest::newRow("one arrow") << "" << 1 << "Copy Dedupe Error Filter Pass_Through Sort Unique" << false;
        QTest::newRow("one input") << "i" << 0 << "Copy Dedupe Error Filter Pass_Through Sort Unique" << true;
        // An extra note switches the transforms off but leaves the file output on, so the two
        // parts of the palette judge the same selection by different rules.
        QTest::newRow("input and note") << "in" << 0 << "" << true;
        QTest::newRow("two inputs") << "ii" << 0 << "" << false;
    }
    void grayMode()
    {
        QFETCH(QString, selected);
        QFETCH(int, connections);
        QFETCH(QString, enabled);
        QFETCH(bool, toFile);
        // Gray mode has to be set before the pane is built. In this mode buttons that do not suit
        // the selection are disabled.
        appSettings()->setGrayLeftPaneButtons(true);
        ActionPane pane;
        ActionPaneWidgets *palette = pane.palette();
        Items items(selected);
        QList<Connection *> arrows;
        // The arrows are null pointers: this path may use how many there are but must not
        // dereference them.
        for (int i = 0; i < connections; ++i)
            arrows.append(nullptr);
        palette->updateSelection(items.nodes, arrows);
        QStringList ids;
        for (const TransformButton *button : palette->transformButtons()) {
            if (button->hoverButton()->isEnabled())
                ids.append(button->transform()->identifier());
            // Only the action half of a button is grayed. Its help half stays usable, so that the
            // user can still find out what the transform does.
            QVERIFY(button->helpButton()->isEnabled());
        }
        QCOMPARE(ids.join(QLatin1Char(' ')), enabled);
        QCOMPARE(palette->toFileButton()->hoverButton()->isEnabled(), toFile);
    }

    void signalsAndTips()
    {
        FakePrompts prompts;
        ActionPane pane;
        ActionPaneWidgets *palette = pane.palette();
        pane.show();
        QSignalSpy added(&pane, &ActionPane::addedTransform);
        QSignalSpy highlight(&pane, &ActionPane::highlightTransformNodes);
        Items inputOnly(QStringLiteral("i"));
        palette->updateNodeCounts(inputOnly.nodes);
        // The same graph is reported twice on purpose: the prompt belongs to the first report
        // only, so exactly one is recorded.
        palette->updateNodeCounts(inputOnly.nodes);
        QCOMPARE(prompts.prompts.size(), 1);
        QCOMPARE(prompts.prompts.constFirst().kind, FakePrompts::Kind::AddTransformsMovie);

        TransformButton *sort = nullptr;
        for (TransformButton *button : palette->transformButtons()) {
            if (button->transform()->identifier() == QLatin1String("Sort"))
                sort = button;
        }
        QVERIFY(sort);
        // The hover signal is emitted directly, which avoids depending on the position of a real
        // mouse pointer. Entering and leaving must each be passed on by the pane, with the
        // transform's type as second argument.
        emit sort->hoverButton()->hoverStatusChange(true);
        emit sort->hoverButton()->hoverStatusChange(false);
        QCOMPARE(highlight.count(), 2);
        QCOMPARE(highlight.at(0), QVariantList({true, sort->transform()->typeId()}));
        QCOMPARE(highlight.at(1), QVariantList({false, sort->transform()->typeId()}));
        sort->hoverButton()->click();
        QCOMPARE(added.count(), 1);
        // The pane hands out the very transform object held by the button, not a copy of it.
        QCOMPARE(added.at(0).at(0).value<Transform *>(), sort->transform());
        QVERIFY(appSettings()->flag(QStringLiteral("tip_transform_button")));
    }

    // The two palette tips wait until both tips of the item pane have been seen and exactly one
    // transform is selected. Each expected value lists the tips flagged so far, so the later
    // column includes the earlier one.
    void oneTimeTips_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<bool>("itemPaneTipsSeen");
        QTest::addColumn<bool>("advanced");
        QTest::addColumn<QString>("tips");
        // One balloon at a time: a tip that finds another one up comes at the next selection.
        QTest::addColumn<QString>("tipsLater");
        QTest::newRow("before the item pane's tips") << "t" << false << false << ""
                                                     << "";
        QTest::newRow("a transform selected") << "t" << true << false << "advanced"
                                              << "advanced filter";
        // With advanced transforms already on there is no need to point them out, so the filter
        // tip comes first and the second selection adds nothing.
        QTest::newRow("advanced already shown") << "t" << true << true << "filter"
                                                << "filter";
        QTest::newRow("an input selected too") << "it" << true << false << ""
                                               << "";
        QTest::newRow("nothing selected") << "" << true << false << ""
                                          << "";
    }
    void oneTimeTips()
    {
        QFETCH(QString, selected);
        QFETCH(bool, itemPaneTipsSeen);
        QFETCH(bool, advanced);
        QFETCH(QString, tips);
        QFETCH(QString, tipsLater);
        FakePrompts prompts;
        if (itemPaneTipsSeen) {
            appSettings()->setFlag(QStringLiteral("tip_edit_transform"));
            appSettings()->setFlag(QStringLiteral("tip_help_transform"));
        }
        appSettings()->setShowAdvancedTransforms(advanced);
        ActionPane pane;
        ActionPaneWidgets *palette = pane.palette();
        // The graph holds an input in every row, which keeps the transform section shown even when
        // the selection is empty.
        Items graph(QStringLiteral("i"));
        palette->updateNodeCounts(graph.nodes);
        Items selection(selected);
        // Selecting and asking for the input tip while the pane is hidden must not use up a tip:
        // its flag would be set without anyone having seen it.
        palette->updateSelection(selection.nodes, {});
        pane.showInputTip();
        // A hidden palette shows no tip.
        QVERIFY(!appSettings()->flag(QStringLiteral("tip_filter_transform")));
        QVERIFY(!appSettings()->flag(QStringLiteral("tip_input_button")));

        pane.show();
        palette->updateSelection(selection.nodes, {});
        // Reads the tip flags back in a fixed order, so a flag stands for a tip already shown.
        const auto shownTips = [] {
            QStringList shown;
            for (const char *tip : {"advanced", "filter"}) {
                if (appSettings()->flag(QStringLiteral("tip_%1_transform").arg(QLatin1String(tip))))
                    shown.append(QLatin1String(tip));
            }
            return shown.join(QLatin1Char(' '));
        };
        QCOMPARE(shownTips(), tips);
        // Taking the first balloon down makes room, so repeating the same selection can bring up
        // the next tip.
        hideBalloonTip();
        palette->updateSelection(selection.nodes, {});
        QCOMPARE(shownTips(), tipsLater);
        hideBalloonTip();

        QStringList texts;
        // The listener writes to a local list by reference, so it has to be removed before this
        // function returns.
        setBalloonTipListener([&texts](QWidget *, const QString &title, const QString &text) {
            texts.append(title + QLatin1Char('|') + text);
        });
        pane.showInputTip();
        // The second call must stay silent: only one text is expected below, because the flag set
        // by the first call makes this a one-time tip.
        pane.showInputTip();
        setBalloonTipListener(nullptr);
        QVERIFY(appSettings()->flag(QStringLiteral("tip_input_button")));
        QCOMPARE(
            texts,
            QStringList({"Add datasets to transform|Click an input button to add your dataset (or drag the "
                         "file(s) onto the Center pane).\nCSV/Excel/fixed width/JSON/plain text/TSV/vCard/"
                         "XML formats are supported."}));
    }

    void inputButtonTipAndShortcut()
    {
        ActionPane pane;
        ActionButton *fromFile = pane.palette()->fromFileButton();
        QCOMPARE(fromFile->hoverButton()->toolTip(),
                 QStringLiteral(
                     "Input a dataset from a file. (Alt+I)\n\nCSV/Excel/fixed width/JSON/plain text/TSV/"
                     "vCard/XML formats are supported.\nClick the ? button for more details."));
        QCOMPARE(fromFile->helpButton()->toolTip(), fromFile->hoverButton()->toolTip());
        QSignalSpy clicked(&pane, &ActionPane::inputFileClicked);
        pane.show();
        // Shortcuts work only in the active window, so the key press has to wait until the window
        // system has activated the pane.
        pane.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&pane));
        QTest::keyClick(&pane, Qt::Key_I, Qt::AltModifier);
        // A shortcut presses the button visibly before it clicks.
        QTRY_COMPARE(clicked.count(), 1);
    }

    void transformTips()
    {
        ActionPane pane;
        ActionPaneWidgets *palette = pane.palette();
        const QString advancedLine = QStringLiteral("\nCheck 'show advanced' (above) to see all transforms.");
        palette->updateUITheme();
        // Going from off to on and back to off shows that the extra line is taken away and put
        // back, not added once for good.
        for (bool checked : {false, true, false}) {
            palette->advancedBox()->setChecked(checked);
            for (TransformButton *button : palette->transformButtons()) {
                const QString tip = button->hoverButton()->toolTip();
                QVERIFY(tip.startsWith(button->transform()->description()));
                QVERIFY(!tip.contains(QLatin1String("<br>")));
                QCOMPARE(tip.endsWith(advancedLine), !checked);
            }
        }
        // The transform is declared before the button that points to it and so outlives it. The
        // button is a child of the palette but lives on the stack; being destroyed first, it
        // leaves its parent before the palette deletes its children.
        PicturedTransform pictured;
        TransformButton button(palette, &pictured);
        button.updateToolTip();
        const QString tip = button.hoverButton()->toolTip();
        // A tip with a picture is HTML, where a plain newline does not break the line, so every
        // break has to be a <br>. The tips checked above are plain text, where a <br> would show
        // up as it stands.
        QVERIFY(!tip.contains(QLatin1Char('\n')));
        QVERIFY(tip.contains(QLatin1String("<br>")));
        QVERIFY(tip.contains(pictured.iconHtml()));
    }

    void disabledButtonStillHelps()
    {
        QStringList topics;
        const HelpTopicHandler previous = setHelpTopicHandler([&](const QString &topic, QWidget *) {
            topics.append(topic);
            return true;
        });
        ActionPane pane;
        TransformButton *first = pane.palette()->transformButtons().constFirst();
        // click() does nothing on a disabled button, so a recorded topic proves that the help half
        // was left enabled.
        first->setButtonEnabled(false);
        first->helpButton()->click();
        // The previous handler is put back before the comparison, because a failing QCOMPARE
        // returns at once and would leave behind a handler that refers to the local list.
        setHelpTopicHandler(previous);
        QCOMPARE(topics, QStringList({first->transform()->identifier()}));
    }
};

MORVANE_TEST(TestActionPane)
#include "test_actionpane.moc"
