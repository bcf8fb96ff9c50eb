/*
 * Builds a dialog that compares the keys of a top and a bottom dataset, then reads its child
 * widgets to check the result. Each test wraps its key lists in one-column fake nodes, constructs
 * the dialog without showing it, and picks tables, combo boxes and check boxes by their place in
 * findChildren(), so the tests depend on the order of the dialog's children. The dialog keeps some
 * choices in the shared settings, which init() puts back before each test.
 */
#include "ui/dataview/explorekeysdialog.h"

#include "core/dataset.h"
#include "fakenode.h"
#include "fixturetable.h"
#include "services/settings.h"
#include "testregistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTableWidget>
#include <QtTest>

#include <memory>

namespace {

// The caller owns the node and the dialog gets only a raw pointer. Tests therefore declare their
// nodes ahead of the dialog, so that the dialog is destroyed first.
std::unique_ptr<FakeNode> keyItem(const QStringList &keys)
{
    auto node = std::make_unique<FakeNode>();
    node->setDataset(TransformFixture::table({"key"}, TransformFixture::columnRows(keys)));
    return node;
}

// Joins the cells of a row with '|'. A cell without an item reads as empty text, so "a|" means
// that the second column shows nothing, whether its item is missing or blank.
QStringList rowsOf(const QTableWidget *table)
{
    QStringList rows;
    for (int row = 0; row < table->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < table->columnCount(); ++column)
            cells.append(table->item(row, column) ? table->item(row, column)->text() : QString());
        rows.append(cells.join(QLatin1Char('|')));
    }
    return rows;
}

// Both colours must fit for a cell to count as marked. A missing item gives false, so a negated
// check also passes where there is no cell.
bool unmatched(const QTableWidget *table, int row, int column)
{
    const QTableWidgetItem *item = table->item(row, column);
    return item && item->background().color() == QColor(0xffc6c6)
        && item->foreground().color() == QColor(Qt::black);
}

QList<QTableWidget *> tables(QObject *dialog)
{
    return dialog->findChildren<QTableWidget *>();
}

// Finds the count labels by a fragment of their text, whether they are visible or not. The order
// is that of findChildren(), which puts the key counts ahead of the row counts.
QStringList labelTexts(QObject *dialog)
{
    QStringList texts;
    for (const QLabel *label : dialog->findChildren<QLabel *>()) {
        if (label->text().contains(QStringLiteral("row(s)"))
            || label->text().contains(QStringLiteral("key(s)")))
            texts.append(label->text());
    }
    return texts;
}

} // namespace

class TestExploreKeysDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void keysTableAndCounts();
    void duplicatesSortByCountNumerically();
    void emptyKeysNeverMatchRows();
    void noColumnHidesResults();
    void caseInsensitiveKeysMerge();
    void showFilterKeptAfterCancel();
    void markupInKeysIsNotRendered();
};

void TestExploreKeysDialog::init()
{
    appSettings()->setExploreKeysWindowIndex(0);
    appSettings()->setExploreKeysShowDuplicates(true);
}

void TestExploreKeysDialog::keysTableAndCounts()
{
    auto top = keyItem({"a", "b", "b"});
    auto bottom = keyItem({"b", "c"});
    // Column index 1 is the only column of each node, because 0 stands for no column chosen. The
    // last argument starts the comparison as case sensitive.
    ExploreKeysDialog dialog(nullptr, top.get(), 1, bottom.get(), 1, true);
    const QTableWidget *keys = tables(&dialog).at(0);
    // Here b is in both datasets, a only in the top one and c only in the bottom one. A key that
    // occurs once is shown bare, while b occurs twice in the top dataset and gets "(2)".
    QCOMPARE(rowsOf(keys), (QStringList {"a|", "b (2)|b", "|c"}));
    QVERIFY(unmatched(keys, 0, 0));
    QVERIFY(unmatched(keys, 2, 1));
    QVERIFY(!unmatched(keys, 1, 0));
    // arg() replaces every %1 in a string, so one red number serves both counts in each label
    // below. A count of zero stays plain, as countText(0) shows.
    const QString red = QStringLiteral("<span style=\"color: #aa0000;\">1</span>");
    QCOMPARE(
        labelTexts(&dialog),
        (QStringList {
            QStringLiteral("1 key(s) in both, %1 top only, %1 bottom only").arg(red),
            QStringLiteral("%1 non-matching row(s) in top, %1 non-matching row(s) in bottom").arg(red)}));
    QCOMPARE(ExploreKeysDialog::countText(0), QStringLiteral("0"));
    QCOMPARE(keys->item(1, 0)->toolTip(),
             QStringLiteral("Key 'b' occurs 2 time(s) in column '%1' in the top dataset")
                 .arg(dialog.findChildren<QComboBox *>().at(0)->currentText()));
}

void TestExploreKeysDialog::duplicatesSortByCountNumerically()
{
    // Ten against nine occurrences tells the two sort orders apart: compared as text, "9" is
    // greater than "10" and would come first in a descending sort.
    QStringList topKeys;
    for (int i = 0; i < 10; ++i)
        topKeys << "ten";
    for (int i = 0; i < 9; ++i)
        topKeys << "nine";
    auto top = keyItem(topKeys);
    auto bottom = keyItem({"ten"});
    ExploreKeysDialog dialog(nullptr, top.get(), 1, bottom.get(), 1, true);
    const QTableWidget *duplicates = tables(&dialog).at(1);
    QCOMPARE(rowsOf(duplicates), (QStringList {"ten|10", "nine|9"}));
    // "nine" is missing from the bottom dataset, so its key cell is marked. "ten" has a match
    // there, and its count cell stays unmarked.
    QVERIFY(unmatched(duplicates, 1, 0));
    QVERIFY(!unmatched(duplicates, 0, 1));
}

void TestExploreKeysDialog::emptyKeysNeverMatchRows()
{
    auto top = keyItem({"", "a"});
    auto bottom = keyItem({"", "a"});
    ExploreKeysDialog dialog(nullptr, top.get(), 1, bottom.get(), 1, true);
    // Empty keys share one row of the keys table, yet they are not counted as a match. Only a
    // matches a, which leaves one non-matching row on each side.
    QCOMPARE(rowsOf(tables(&dialog).at(0)), (QStringList {"(empty)|(empty)", "a|a"}));
    const QString red = QStringLiteral("<span style=\"color: #aa0000;\">1</span>");
    QCOMPARE(labelTexts(&dialog).value(1),
             QStringLiteral("%1 non-matching row(s) in top, %1 non-matching row(s) in bottom").arg(red));
}

void TestExploreKeysDialog::noColumnHidesResults()
{
    auto top = keyItem({"a"});
    auto bottom = keyItem({"a"});
    ExploreKeysDialog dialog(nullptr, top.get(), 0, bottom.get(), 1, true);
    QCOMPARE(tables(&dialog).at(0)->rowCount(), 0);
    for (const QLabel *label : dialog.findChildren<QLabel *>()) {
        if (label->text().isEmpty())
            QVERIFY(label->isHidden());
    }
    // labelTexts() ignores visibility, so an empty list shows that the counts were cleared and not
    // just hidden.
    QVERIFY(labelTexts(&dialog).isEmpty());
}

void TestExploreKeysDialog::caseInsensitiveKeysMerge()
{
    auto top = keyItem({"ABC"});
    auto bottom = keyItem({"abc"});
    ExploreKeysDialog dialog(nullptr, top.get(), 1, bottom.get(), 1, true);
    QCOMPARE(rowsOf(tables(&dialog).at(0)), (QStringList {"ABC|", "|abc"}));
    dialog.findChild<QCheckBox *>()->setChecked(false);
    // With case ignored, the two rows merge into one and the key appears in lower case on both
    // sides, although the top dataset holds "ABC".
    QCOMPARE(rowsOf(tables(&dialog).at(0)), (QStringList {"abc|abc"}));
    QVERIFY(!dialog.caseSensitive());
}

void TestExploreKeysDialog::showFilterKeptAfterCancel()
{
    auto top = keyItem({"a", "b"});
    auto bottom = keyItem({"b"});
    {
        // The inner scope destroys the first dialog before the second is built, so the choices can
        // only reach the second through the settings, even though the first was rejected.
        ExploreKeysDialog dialog(nullptr, top.get(), 1, bottom.get(), 1, true);
        QComboBox *show = dialog.findChildren<QComboBox *>().at(2);
        // Index 2 keeps only the keys found in the top dataset alone: b is in both, so a is the
        // one row left.
        show->setCurrentIndex(2);
        QCOMPARE(rowsOf(tables(&dialog).at(0)), (QStringList {"a|"}));
        dialog.findChildren<QCheckBox *>().at(1)->setChecked(false);
        QVERIFY(tables(&dialog).at(1)->isHidden());
        dialog.reject();
    }
    ExploreKeysDialog again(nullptr, top.get(), 1, bottom.get(), 1, true);
    QCOMPARE(again.findChildren<QComboBox *>().at(2)->currentIndex(), 2);
    QVERIFY(!again.findChildren<QCheckBox *>().at(1)->isChecked());
    QCOMPARE(again.topColumnIndex(), 1);
    QCOMPARE(again.bottomColumnIndex(), 1);
}

void TestExploreKeysDialog::markupInKeysIsNotRendered()
{
    auto top = keyItem({"<img src=\"/home/u/x.png\">"});
    auto bottom = keyItem({"b"});
    ExploreKeysDialog dialog(nullptr, top.get(), 1, bottom.get(), 1, true);
    // Qt shows a tooltip as rich text when it looks like markup, so a raw key could be rendered as
    // an image. The key must arrive escaped.
    const QString tip = tables(&dialog).at(0)->item(0, 0)->toolTip();
    QVERIFY(tip.contains(QStringLiteral("&lt;img")));
    QVERIFY(!tip.contains(QStringLiteral("<img")));
}

// The moc output is included below because the Q_OBJECT class is defined in a .cpp file and the
// generated code needs to see that definition.
MORVANE_TEST(TestExploreKeysDialog)
#include "test_explorekeysdialog.moc"
