/*
 * Compares the key columns of a top and a bottom dataset in a dialog and shows which keys occur in
 * both, in one only, or more than once. Any change of column, case option or show mode reruns
 * onUpdateResults, which counts the keys of both columns, merges them into one sorted list and
 * refills the tables and summary labels from it. The duplicates checkbox only shows or hides
 * tables that are already filled. The datasets are only read. The chosen columns and case option
 * stay in the widgets for the opener to fetch, while the view options and window geometry are
 * stored on destruction.
 */
#include "ui/dataview/explorekeysdialog.h"

#include "core/dataset.h"
#include "core/numbers.h"
#include "graph/node.h"
#include "services/busycursor.h"
#include "services/settings.h"
#include "ui/appaccess.h"
#include "ui/dataview/numericsortabletablewidgetitem.h"
#include "ui/parameters/nodecolumncombobox.h"
#include "ui/widgets/updateblocker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QSet>
#include <QTableWidget>

#include <memory>

namespace {

const QString exploreKeysGeometryKey = QStringLiteral("explore_keys_window_geometry");
const QColor unmatchedBackground(0xffc6c6);

// The values equal the item positions in m_showMatchesComboBox, and that position is also what the
// settings store. Reordering the items therefore means changing this enum, and it alters the
// meaning of an index already saved.
enum ShowKeys { AllKeys = 0, OnlyMatching = 1, OnlyNonMatching = 2 };

// The parent owns the returned table. Sorting stays off, as is the QTableWidget default, until a
// caller turns it on.
QTableWidget *makeTable(QWidget *parent, const QStringList &labels, const QString &toolTip)
{
    auto *table = new QTableWidget(parent);
    table->setColumnCount(labels.size());
    table->setHorizontalHeaderLabels(labels);
    table->setToolTip(toolTip);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setAlternatingRowColors(false);
    table->verticalHeader()->hide();
    return table;
}

// The background is a fixed light colour, so the text is set to black to stay readable when the
// palette has light text.
void markUnmatched(QTableWidgetItem *item)
{
    item->setForeground(Qt::black);
    item->setBackground(unmatchedBackground);
}

// Gives the text under which a cell is counted and displayed. Without case sensitivity, "AB7" and
// "ab7" both become "ab7", so they count as one key and appear in lower case.
QString keyOf(const QString &text, bool caseSensitive)
{
    if (text.isEmpty())
        return QStringLiteral("(empty)");
    return caseSensitive ? text : text.toLower();
}

// Maps each distinct key to its number of rows; the cells a, b, a give a=2, b=1. A column out of
// range gives an empty map.
QMap<QString, int> countKeys(const Dataset &dataset, int column, bool caseSensitive)
{
    QMap<QString, int> counts;
    if (column < 0 || column >= dataset.columnCount())
        return counts;
    // QMap's operator[] inserts 0 for a key not seen before, so the first occurrence ends up as 1.
    for (int row = 0; row < dataset.rowCount(); ++row)
        ++counts[keyOf(dataset.cell(RowIndex(row), ColumnIndex(column)), caseSensitive)];
    return counts;
}

// Counts rows, not distinct keys: an unmatched key found in three rows adds 3. The matched set
// must have been built with the same caseSensitive value, otherwise the lookups compare
// differently folded text.
int nonMatchingRows(const Dataset &dataset, int column, bool caseSensitive, const QSet<QString> &matched)
{
    if (column < 0 || column >= dataset.columnCount())
        return 0;
    int count = 0;
    for (int row = 0; row < dataset.rowCount(); ++row) {
        const QString &text = dataset.cell(RowIndex(row), ColumnIndex(column));
        if (!matched.contains(caseSensitive ? text : text.toLower()))
            ++count;
    }
    return count;
}

// otherSide holds the full key counts of the other dataset, not just its duplicates, so a key that
// occurs twice here and once there is not marked as unmatched.
void fillDuplicates(QTableWidget *table, const QMap<QString, int> &duplicates,
                    const QMap<QString, int> &otherSide)
{
    // With sorting on, setting an item in the sort column can move its row at once, and the next
    // setItem for the same row number would then hit a different key.
    table->setSortingEnabled(false);
    table->setRowCount(duplicates.size());
    int row = 0;
    for (auto it = duplicates.cbegin(); it != duplicates.cend(); ++it, ++row) {
        auto *key = new QTableWidgetItem(it.key());
        // Plain text items compare as text, which would put 10 before 9 in the count column.
        auto *count = new NumericSortableTableWidgetItem(formatInteger(it.value()));
        if (!otherSide.contains(it.key())) {
            markUnmatched(key);
            markUnmatched(count);
        }
        table->setItem(row, 0, key);
        table->setItem(row, 1, count);
    }
    table->setSortingEnabled(true);
    // Every refill returns to the highest count first, replacing any order the user picked by
    // clicking a header.
    table->sortItems(1, Qt::DescendingOrder);
}

} // namespace

// The column indexes are combobox positions, one higher than the dataset column, as
// onUpdateResults subtracts 1. The dialog keeps both node pointers without owning them, so the
// nodes must outlive it.
ExploreKeysDialog::ExploreKeysDialog(QWidget *parent, Node *topNode, int topColumnIndex, Node *bottomNode,
                                     int bottomColumnIndex, bool caseSensitive)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                  | Qt::WindowCloseButtonHint)
    , m_topNode(topNode)
    , m_bottomNode(bottomNode)
{
    setWindowTitle(QStringLiteral("Explore Keys"));
    resize(800, 600);
    auto *layout = new QFormLayout(this);

    m_topColComboBox = new NodeColumnComboBox(this);
    m_topColComboBox->setObjectName(QStringLiteral("m_topColComboBox"));
    m_topColComboBox->setToolTip(QStringLiteral("Select a common key column in the top dataset."));
    layout->addRow(QStringLiteral("Top key column:"), m_topColComboBox);
    m_bottomColComboBox = new NodeColumnComboBox(this);
    m_bottomColComboBox->setObjectName(QStringLiteral("m_bottomColComboBox"));
    m_bottomColComboBox->setToolTip(QStringLiteral("Select a common key column in the bottom dataset."));
    layout->addRow(QStringLiteral("Bottom key column:"), m_bottomColComboBox);

    m_caseSensitiveCheckBox = new QCheckBox(QStringLiteral("case sensitive"), this);
    m_caseSensitiveCheckBox->setToolTip(QStringLiteral("Check to use case sensitive key matching."));
    layout->addRow(QString(), m_caseSensitiveCheckBox);

    auto *showRow = new QHBoxLayout;
    m_showMatchesComboBox = new QComboBox(this);
    m_showMatchesComboBox->setToolTip(QStringLiteral("What keys to show."));
    m_duplicatesCheckBox = new QCheckBox(QStringLiteral("duplicate keys"), this);
    m_duplicatesCheckBox->setToolTip(QStringLiteral("Check to show duplicate keys in each dataset."));
    showRow->addWidget(m_showMatchesComboBox);
    showRow->addWidget(m_duplicatesCheckBox);
    showRow->addStretch();
    layout->addRow(QStringLiteral("Show:"), showRow);

    m_keyResultsLabel = new QLabel(this);
    m_keyResultsLabel->setAlignment(Qt::AlignCenter);
    layout->addRow(m_keyResultsLabel);
    m_rowResultsLabel = new QLabel(this);
    m_rowResultsLabel->setAlignment(Qt::AlignCenter);
    layout->addRow(m_rowResultsLabel);

    m_keysTableWidget = makeTable(this, {QStringLiteral("Keys top"), QStringLiteral("Keys bottom")},
                                  QStringLiteral("Sorted keys in either dataset."));
    // Row order comes from the sorted key list in onUpdateResults, which also fills the cells by
    // row number, so the table must not reorder itself.
    m_keysTableWidget->setSortingEnabled(false);
    layout->addRow(m_keysTableWidget);

    auto *duplicatesRow = new QHBoxLayout;
    duplicatesRow->setSpacing(10);
    m_topDuplicatesTableWidget
        = makeTable(this, {QStringLiteral("Duplicate keys top"), QStringLiteral("Count")},
                    QStringLiteral("Duplicate keys in the top dataset. Click the header to sort."));
    m_topDuplicatesTableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_bottomDuplicatesTableWidget
        = makeTable(this, {QStringLiteral("Duplicate keys bottom"), QStringLiteral("Count")},
                    QStringLiteral("Duplicate keys in the bottom dataset. Click the header to sort."));
    for (QTableWidget *table : {m_topDuplicatesTableWidget, m_bottomDuplicatesTableWidget}) {
        table->setSortingEnabled(true);
        duplicatesRow->addWidget(table);
    }
    layout->addRow(duplicatesRow);

    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addRow(m_buttonBox);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    for (NodeColumnComboBox *combo : {m_topColComboBox, m_bottomColComboBox})
        combo->setMinimumWidth(300);
    // The node is set before the index because a combobox can only select a position it already
    // has an item for. The show combobox below likewise gets its items first.
    m_topColComboBox->setNode(m_topNode);
    m_topColComboBox->setCurrentIndex(topColumnIndex);
    m_bottomColComboBox->setNode(m_bottomNode);
    m_bottomColComboBox->setCurrentIndex(bottomColumnIndex);
    m_showMatchesComboBox->addItems({QStringLiteral("All keys"), QStringLiteral("Only matching keys"),
                                     QStringLiteral("Only non-matching keys")});
    m_showMatchesComboBox->setCurrentIndex(appSettings()->exploreKeysWindowIndex());
    m_duplicatesCheckBox->setChecked(appSettings()->exploreKeysShowDuplicates());
    m_caseSensitiveCheckBox->setChecked(caseSensitive);

    m_keysTableWidget->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    for (QTableWidget *table : {m_topDuplicatesTableWidget, m_bottomDuplicatesTableWidget}) {
        table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
        table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    }

    // The signals are connected only after the initial values are in place, so setting those
    // values does not trigger a recount for each one. The price is that both slots must be called
    // once by hand below.
    for (NodeColumnComboBox *combo : {m_topColComboBox, m_bottomColComboBox})
        connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &ExploreKeysDialog::onUpdateResults);
    connect(m_caseSensitiveCheckBox, &QCheckBox::toggled, this, &ExploreKeysDialog::onUpdateResults);
    connect(m_showMatchesComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ExploreKeysDialog::onUpdateResults);
    connect(m_duplicatesCheckBox, &QCheckBox::toggled, this, &ExploreKeysDialog::onToggleDuplicates);

    onUpdateResults();
    onToggleDuplicates();
    restoreWindowGeometry(this, exploreKeysGeometryKey, false);
}

// Runs after OK and Cancel alike, so the view options are kept either way. The child widgets can
// still be read here, because QObject deletes children only after this body has finished.
ExploreKeysDialog::~ExploreKeysDialog()
{
    appSettings()->setExploreKeysWindowIndex(m_showMatchesComboBox->currentIndex());
    appSettings()->setExploreKeysShowDuplicates(m_duplicatesCheckBox->isChecked());
    saveWindowGeometry(this, exploreKeysGeometryKey);
}

// Returns the combobox position, the same convention as the constructor argument: 3 stands for
// dataset column 2, and 0 means that no column is chosen.
int ExploreKeysDialog::topColumnIndex() const
{
    return m_topColComboBox->currentIndex();
}

int ExploreKeysDialog::bottomColumnIndex() const
{
    return m_bottomColComboBox->currentIndex();
}

bool ExploreKeysDialog::caseSensitive() const
{
    return m_caseSensitiveCheckBox->isChecked();
}

// Zero stays plain and any other count is wrapped in a dark red span, so leftovers stand out. The
// result is markup and needs a rich text target, such as a QLabel with its default format
// detection.
QString ExploreKeysDialog::countText(int count)
{
    if (count == 0)
        return QStringLiteral("0");
    return QStringLiteral("<span style=\"color: %1;\">%2</span>")
        .arg(QColor(0xaa0000).name(), formatInteger(count, true));
}

void ExploreKeysDialog::onUpdateResults()
{
    BusyCursor busy;
    UpdateBlocker keysBlocker(m_keysTableWidget);
    UpdateBlocker topBlocker(m_topDuplicatesTableWidget);
    UpdateBlocker bottomBlocker(m_bottomDuplicatesTableWidget);
    // Clearing first leaves the tables empty when a node is null or a column is not chosen, since
    // the block below is then skipped.
    for (QTableWidget *table : {m_keysTableWidget, m_topDuplicatesTableWidget, m_bottomDuplicatesTableWidget})
        table->setRowCount(0);

    // Position 0 becomes -1 and an empty selection -2; both fail the check for >= 0 below.
    const int topColumn = m_topColComboBox->currentIndex() - 1;
    const int bottomColumn = m_bottomColComboBox->currentIndex() - 1;
    QString keyResults;
    QString rowResults;
    if (m_topNode && m_bottomNode && topColumn >= 0 && bottomColumn >= 0) {
        const bool caseSensitive = m_caseSensitiveCheckBox->isChecked();
        const Dataset &top = m_topNode->constDataset();
        const Dataset &bottom = m_bottomNode->constDataset();
        const QMap<QString, int> topCounts = countKeys(top, topColumn, caseSensitive);
        const QMap<QString, int> bottomCounts = countKeys(bottom, bottomColumn, caseSensitive);
        QStringList allKeys = topCounts.keys() + bottomCounts.keys();
        // A key found on both sides is in the joined list twice. Sorting makes the two copies
        // adjacent, which std::unique requires: a, b plus b, c becomes a, b, b, c and then a, b,
        // c.
        std::sort(allKeys.begin(), allKeys.end());
        allKeys.erase(std::unique(allKeys.begin(), allKeys.end()), allKeys.end());

        const int show = m_showMatchesComboBox->currentIndex();
        const QString topName = m_topColComboBox->currentText();
        const QString bottomName = m_bottomColComboBox->currentText();
        QSet<QString> matched;
        QMap<QString, int> topDuplicates;
        QMap<QString, int> bottomDuplicates;
        // This is the upper limit; keys filtered out below use no row, and the surplus is cut off
        // after the loop.
        m_keysTableWidget->setRowCount(allKeys.size());
        int row = 0;
        for (const QString &key : qAsConst(allKeys)) {
            const bool inTop = topCounts.contains(key);
            const bool inBottom = bottomCounts.contains(key);
            // Must come before the filter, so that the summary figures cover all keys whatever the
            // show mode is.
            if (inTop && inBottom)
                matched.insert(key);
            // A key skipped here is also missing from the duplicates tables, because fillSide is
            // what collects the duplicates.
            if ((show == OnlyMatching && !(inTop && inBottom))
                || (show == OnlyNonMatching && inTop && inBottom))
                continue;
            const auto fillSide = [&](int column, const QMap<QString, int> &counts, bool partnered,
                                      QMap<QString, int> &duplicates, const QString &columnName,
                                      const QString &side) {
                const int count = counts.value(key);
                QString text = key;
                // A key found three times is displayed as "key (3)", but the duplicates map keeps
                // the bare key, which fillDuplicates needs for its lookup in the other side's
                // counts.
                if (count > 1) {
                    text += QStringLiteral(" (%1)").arg(count);
                    duplicates.insert(key, count);
                }
                auto *item = new QTableWidgetItem(text);
                if (!partnered)
                    markUnmatched(item);
                item->setToolTip(
                    dataToolTip(QStringLiteral("Key '%1' occurs %2 time(s) in column '%3' in the %4 dataset")
                                    .arg(key)
                                    .arg(count)
                                    .arg(columnName, side)));
                m_keysTableWidget->setItem(row, column, item);
            };
            // Each key comes from at least one side. If the other side lacks it, that cell gets no
            // item and stays blank.
            if (inTop)
                fillSide(0, topCounts, inBottom, topDuplicates, topName, QStringLiteral("top"));
            if (inBottom)
                fillSide(1, bottomCounts, inTop, bottomDuplicates, bottomName, QStringLiteral("bottom"));
            ++row;
        }
        m_keysTableWidget->setRowCount(row);
        fillDuplicates(m_topDuplicatesTableWidget, topDuplicates, bottomCounts);
        fillDuplicates(m_bottomDuplicatesTableWidget, bottomDuplicates, topCounts);

        // These are distinct keys. With 5 keys in top, 4 in bottom and 3 matched, the text reports
        // 3 in both, 2 top only and 1 bottom only. Matched keys exist in both maps, so neither
        // difference can be negative.
        keyResults
            = QStringLiteral("%1 key(s) in both, %2 top only, %3 bottom only")
                  .arg(formatInteger(matched.size(), true), countText(topCounts.size() - matched.size()),
                       countText(bottomCounts.size() - matched.size()));
        rowResults = QStringLiteral("%1 non-matching row(s) in top, %2 non-matching row(s) in bottom")
                         .arg(countText(nonMatchingRows(top, topColumn, caseSensitive, matched)),
                              countText(nonMatchingRows(bottom, bottomColumn, caseSensitive, matched)));
    }
    m_keyResultsLabel->setText(keyResults);
    m_rowResultsLabel->setText(rowResults);
    // The texts are still empty if no comparison took place, and hiding the labels then avoids
    // blank lines in the form.
    m_keyResultsLabel->setVisible(!keyResults.isEmpty());
    m_rowResultsLabel->setVisible(!rowResults.isEmpty());
}

// Needs no recount, since onUpdateResults fills both tables even while they are hidden.
void ExploreKeysDialog::onToggleDuplicates()
{
    m_topDuplicatesTableWidget->setVisible(m_duplicatesCheckBox->isChecked());
    m_bottomDuplicatesTableWidget->setVisible(m_duplicatesCheckBox->isChecked());
}
