/*
 * Fills two datasets with the rows of two nodes so that equal row numbers belong together, marks
 * where they differ and shows them in two tables with counts and an overview strip. The alignment
 * and filter options lead to compare(), which empties both datasets, has one of the lineUp methods
 * refill them, marks the differences in the two table models and then refreshes the tables and
 * hides filtered rows. Scrolling and hiding rely on both sides having the same number of rows
 * after that. Option values are restored before the signals are connected, so the constructor has
 * to start the first comparison itself.
 */
#include "ui/dataview/comparedatasetsdialog.h"

#include "core/columnanalysis.h"
#include "core/naturalsort.h"
#include "core/numbers.h"
#include "core/theming.h"
#include "graph/node.h"
#include "services/busycursor.h"
#include "services/settings.h"
#include "services/signalblocker.h"
#include "ui/appaccess.h"
#include "ui/dataview/datatablemodel.h"
#include "ui/dataview/datatableview.h"
#include "ui/dataview/diffsoverview.h"
#include "ui/parameters/nodecolumncombobox.h"
#include "ui/widgets/colorbutton.h"
#include "ui/widgets/helpbutton.h"
#include "ui/widgets/updateblocker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QMultiHash>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Used for both restoring and saving, so a changed key would lose the geometry stored so far.
const QString compareDatasetsGeometryKey = QStringLiteral("compare_data_window_geometry");

// The values are the positions of the entries in the "Compare rows by" combo box. The index is
// also written to the settings, so a new order would change the meaning of stored choices.
enum CompareBy { ByRowNumbers = 0, ByKeyColumns = 1 };
// Same rule as above: combo box position and stored setting in one.
enum Show { ShowAll = 0, OnlyMatches = 1, OnlyDifferences = 2 };

// Gives one empty cell per column, so a filler row is as wide as the dataset it pads: 3 columns
// give a list of three empty strings.
QStringList fillerRow(int columns)
{
    return QStringList(QVector<QString>(columns).toList());
}

// Of two items, the one further left on the canvas, else the upper one, else the second.
bool isLeftOf(const Node *first, const Node *second)
{
    // The scene's y axis points down, so a smaller y is further up. With positions (10, 50) and
    // (10, 20) the x values tie, 50 < 20 is false, and the second node counts as the left one.
    const QPointF a = first->pos();
    const QPointF b = second->pos();
    if (a.x() != b.x())
        return a.x() < b.x();
    return a.y() < b.y();
}

} // namespace

// The steps depend on each other: the widgets are created first, then the nodes are chosen and
// their columns loaded, then the stored options are set, then the signals are connected, and only
// then does the first comparison run. Connecting earlier would start a comparison for each
// restored option that changes a widget.
CompareDatasetsDialog::CompareDatasetsDialog(QWidget *parent, const QList<Node *> &nodes)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                  | Qt::WindowCloseButtonHint)
    , m_color(appSettings()->changedDataColor())
{
    BusyCursor busy;
    setWindowTitle(QStringLiteral("Compare Data"));
    resize(800, 600);
    auto *layout = new QVBoxLayout(this);

    auto *form = new QFormLayout;
    auto *optionsRow = new QHBoxLayout;
    m_compareByComboBox = new QComboBox(this);
    m_compareByComboBox->addItems({QStringLiteral("Row numbers"), QStringLiteral("Key columns")});
    m_compareByComboBox->setToolTip(
        QStringLiteral("Choose how to compare rows.\nRow numbers to align by row "
                       "number.\nKey columns to align by columns with common key values."));
    m_compareByComboBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_showComboBox = new QComboBox(this);
    m_showComboBox->addItems(
        {QStringLiteral("All"), QStringLiteral("Only matches"), QStringLiteral("Only differences")});
    m_showComboBox->setToolTip(QStringLiteral("<html><head/><body><p>Whether to show all rows, only rows "
                                              "that match in both datasets or only rows that are "
                                              "different in both datasets.</p></body></html>"));
    m_sortByKeyCheckBox = new QCheckBox(QStringLiteral("sort by key"), this);
    m_sortByKeyCheckBox->setToolTip(QStringLiteral(
        "Check to sort rows in ascending order of key column. \nOtherwise sort by first occurrence of "
        "key in left pane and then first occurrence of key in right pane."));
    m_caseSensitiveCheckBox = new QCheckBox(QStringLiteral("case sensitive"), this);
    m_caseSensitiveCheckBox->setToolTip(QStringLiteral("Check to use case sensitive key matching."));
    optionsRow->addWidget(m_compareByComboBox);
    optionsRow->addWidget(new QLabel(QStringLiteral("Show:"), this));
    optionsRow->addWidget(m_showComboBox);
    optionsRow->addWidget(m_sortByKeyCheckBox);
    optionsRow->addWidget(m_caseSensitiveCheckBox);
    optionsRow->addStretch();
    optionsRow->addWidget(newDialogHelpButton(this, QStringLiteral("Expert_tips")));
    form->addRow(QStringLiteral("Compare rows by:"), optionsRow);
    // The placeholder text stays only until compare() writes the count at the end of the
    // constructor.
    m_numRowDifferencesLabel = new QLabel(QStringLiteral("<number>"), this);
    m_numRowDifferencesLabel->setObjectName(QStringLiteral("m_numRowDifferencesLabel"));
    // Without a fixed format the label would guess, and text in angle brackets could be taken for
    // markup.
    m_numRowDifferencesLabel->setTextFormat(Qt::PlainText);
    m_numRowDifferencesLabel->setToolTip(QStringLiteral("The numbers of rows with differences."));
    form->addRow(QStringLiteral("Row differences:"), m_numRowDifferencesLabel);
    m_numColDifferencesLabel = new QLabel(QStringLiteral("<number>"), this);
    m_numColDifferencesLabel->setObjectName(QStringLiteral("m_numColDifferencesLabel"));
    m_numColDifferencesLabel->setTextFormat(Qt::PlainText);
    m_numColDifferencesLabel->setToolTip(QStringLiteral(
        "<html><head/><body><p>The number of differences between the column headers.</p><p>Use "
        "'View&gt;Compare Headers...' for more details.</p></body></html>"));
    form->addRow(QStringLiteral("Header differences:"), m_numColDifferencesLabel);
    layout->addLayout(form);

    // Grid columns are strip, left table, buttons and right table. Grid rows are item labels, key
    // choosers and tables, so the labels and key choosers stay above their own table.
    auto *grid = new QGridLayout;
    m_leftItemLabel = new QLabel(this);
    m_rightItemLabel = new QLabel(this);
    // Node names are free text, and a name with tags in it must be shown as typed, not rendered.
    for (QLabel *label : {m_leftItemLabel, m_rightItemLabel})
        label->setTextFormat(Qt::PlainText);
    grid->addWidget(m_leftItemLabel, 0, 1);
    grid->addWidget(m_rightItemLabel, 0, 3);
    m_leftKeyLabel = new QLabel(QStringLiteral("Key column:"), this);
    m_leftKeyComboBox = new NodeColumnComboBox(this);
    m_leftKeyComboBox->setToolTip(QStringLiteral("Select the key column for the left dataset."));
    m_rightKeyLabel = new QLabel(QStringLiteral("Key column:"), this);
    m_rightKeyComboBox = new NodeColumnComboBox(this);
    m_rightKeyComboBox->setToolTip(QStringLiteral("Select the key volumn for the right dataset."));
    auto *leftKeyRow = new QHBoxLayout;
    leftKeyRow->addWidget(m_leftKeyLabel);
    leftKeyRow->addWidget(m_leftKeyComboBox, 1);
    auto *rightKeyRow = new QHBoxLayout;
    rightKeyRow->addWidget(m_rightKeyLabel);
    rightKeyRow->addWidget(m_rightKeyComboBox, 1);
    grid->addLayout(leftKeyRow, 1, 1);
    grid->addLayout(rightKeyRow, 1, 3);

    m_diffsOverview = new DiffsOverview(this);
    m_diffsOverview->setMinimumSize(20, 0);
    grid->addWidget(m_diffsOverview, 2, 0);
    m_leftDataTableView = new DataTableView(this, false);
    m_leftDataTableView->setToolTip(QStringLiteral("Left dataset."));
    grid->addWidget(m_leftDataTableView, 2, 1);
    auto *buttons = new QVBoxLayout;
    buttons->addStretch();
    m_scrollTopButton = addButton(QStringLiteral("arrow-top@2x.png"),
                                  QStringLiteral("Scroll to the top of both datasets."));
    m_scrollPrevDiffRowButton = addButton(QStringLiteral("arrow-up@2x.png"),
                                          QStringLiteral("Select the previous row with a difference."));
    m_scrollPrevDiffButton
        = addButton(QStringLiteral("arrow-left@2x.png"), QStringLiteral("Select the previous difference."));
    m_scrollNextDiffButton
        = addButton(QStringLiteral("arrow-right@2x.png"), QStringLiteral("Select the next difference."));
    m_scrollNextDiffRowButton = addButton(QStringLiteral("arrow-down@2x.png"),
                                          QStringLiteral("Select the next row with a difference."));
    m_scrollBottomButton = addButton(QStringLiteral("arrow-end@2x.png"),
                                     QStringLiteral("Scroll to the bottom of both datasets."));
    m_swapButton = addButton(QStringLiteral("swap@2x.png"), QStringLiteral("Swap datasets left<->right."));
    // The order of this list is the order on screen, from top to bottom. addButton() only creates
    // the buttons and places none of them.
    for (QToolButton *button :
         {m_scrollTopButton, m_scrollPrevDiffRowButton, m_scrollPrevDiffButton, m_scrollNextDiffButton,
          m_scrollNextDiffRowButton, m_scrollBottomButton, m_swapButton})
        buttons->addWidget(button);
    buttons->addStretch();
    grid->addLayout(buttons, 2, 2);
    m_rightDataTableView = new DataTableView(this, false);
    m_rightDataTableView->setToolTip(QStringLiteral("Right dataset."));
    grid->addWidget(m_rightDataTableView, 2, 3);
    // Extra height goes to the tables; the label and key rows keep their natural height.
    grid->setRowStretch(2, 1);
    layout->addLayout(grid, 1);

    auto *bottomRow = new QHBoxLayout;
    m_syncVertScrollCheckBox = new QCheckBox(QStringLiteral("synchronize vertical scroll"), this);
    m_syncVertScrollCheckBox->setToolTip(
        QStringLiteral("Check to synchonize vertical scolling in both datasets."));
    m_syncHorizScrollCheckBox = new QCheckBox(QStringLiteral("synchronize horizontal scroll"), this);
    m_syncHorizScrollCheckBox->setToolTip(
        QStringLiteral("Check to synchonize hoizontal scolling in both datasets."));
    bottomRow->addWidget(m_syncVertScrollCheckBox);
    bottomRow->addWidget(m_syncHorizScrollCheckBox);
    bottomRow->addStretch();
    bottomRow->addWidget(new QLabel(QStringLiteral("Differences:"), this));
    m_colorButton = new ColorButton(this, m_color);
    m_colorButton->setFocusPolicy(Qt::StrongFocus);
    m_colorButton->setToolTip(QStringLiteral("The color to shown differences in."));
    bottomRow->addWidget(m_colorButton);
    layout->addLayout(bottomRow);

    // With fewer than two nodes both pointers stay null. The dialog still opens, with empty item
    // labels and two empty datasets.
    if (nodes.size() >= 2) {
        const bool firstIsLeft = isLeftOf(nodes.at(0), nodes.at(1));
        m_leftNode = firstIsLeft ? nodes.at(0) : nodes.at(1);
        m_rightNode = firstIsLeft ? nodes.at(1) : nodes.at(0);
    }
    // The tables are given the addresses of the member datasets. compare() therefore refills these
    // same objects in place, and the tables must be deleted before the members are destroyed.
    m_leftDataTableView->setDataset(&m_leftDataset, nullptr, nullptr);
    m_rightDataTableView->setDataset(&m_rightDataset, nullptr, nullptr);
    m_diffsOverview->setView(m_leftDataTableView);
    m_diffsOverview->setColor(m_color);
    // Loads the key choosers while nothing is connected to them yet, so the index changes this
    // causes start no comparison.
    updateItems();

    Settings *settings = appSettings();
    m_compareByComboBox->setCurrentIndex(settings->compareDataByIndex());
    m_showComboBox->setCurrentIndex(settings->compareDataShowIndex());
    m_sortByKeyCheckBox->setChecked(settings->compareDataSortByKey());
    m_caseSensitiveCheckBox->setChecked(settings->compareDataCaseSensitive());
    m_syncVertScrollCheckBox->setChecked(settings->compareDataSyncVert());
    m_syncHorizScrollCheckBox->setChecked(settings->compareDataSyncHoriz());

    // QOverload picks the int version of the signal, which Qt 5 also offers with a QString. The
    // slots take no argument and read the widgets themselves, which lets compare() be called from
    // anywhere.
    connect(m_compareByComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CompareDatasetsDialog::onChangeCompareBy);
    connect(m_showComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CompareDatasetsDialog::onShowComboChanged);
    connect(m_leftKeyComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CompareDatasetsDialog::onLeftKeyColumnChanged);
    connect(m_rightKeyComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CompareDatasetsDialog::onRightKeyColumnChanged);
    connect(m_sortByKeyCheckBox, &QCheckBox::toggled, this, &CompareDatasetsDialog::onSortByKeyChanged);
    connect(m_caseSensitiveCheckBox, &QCheckBox::toggled, this,
            &CompareDatasetsDialog::onCaseSensitiveChanged);
    connect(m_scrollTopButton, &QToolButton::clicked, this, &CompareDatasetsDialog::onScrollTop);
    connect(m_scrollNextDiffRowButton, &QToolButton::clicked, this, &CompareDatasetsDialog::onNextRowDiff);
    connect(m_scrollNextDiffButton, &QToolButton::clicked, this, &CompareDatasetsDialog::onNextDiff);
    connect(m_scrollPrevDiffButton, &QToolButton::clicked, this, &CompareDatasetsDialog::onPrevDiff);
    connect(m_scrollPrevDiffRowButton, &QToolButton::clicked, this, &CompareDatasetsDialog::onPrevRowDiff);
    connect(m_scrollBottomButton, &QToolButton::clicked, this, &CompareDatasetsDialog::onScrollBottom);
    // Both tables report their scrolling, so each one can lead the other. The m_syncing flag keeps
    // the two connections from answering each other.
    connect(m_leftDataTableView->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &CompareDatasetsDialog::onLeftVertScroll);
    connect(m_leftDataTableView->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &CompareDatasetsDialog::onLeftHorizScroll);
    connect(m_rightDataTableView->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &CompareDatasetsDialog::onRightVertScroll);
    connect(m_rightDataTableView->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &CompareDatasetsDialog::onRightHorizScroll);
    connect(m_syncVertScrollCheckBox, &QCheckBox::toggled, this, &CompareDatasetsDialog::onSyncVert);
    connect(m_syncHorizScrollCheckBox, &QCheckBox::toggled, this, &CompareDatasetsDialog::onSyncHoriz);
    // The connection belongs to the present selection model. Giving the view another model later
    // would replace its selection model, and this line would have to run again.
    connect(m_leftDataTableView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &CompareDatasetsDialog::onLeftViewCurrentRowChange);
    connect(m_swapButton, &QToolButton::clicked, this, &CompareDatasetsDialog::onSwap);
    connect(m_colorButton, &ColorButton::colorChanged, this, &CompareDatasetsDialog::onChangeColor);

    // Called directly because the options were restored before the connections existed. It shows
    // or hides the key widgets to suit the restored mode and runs the first comparison.
    onChangeCompareBy();
    updateNavigationButtons();
    restoreWindowGeometry(this, compareDatasetsGeometryKey, false);
}

CompareDatasetsDialog::~CompareDatasetsDialog()
{
    // The child widgets still exist here, since QWidget deletes them only after this body has run,
    // so their state can be read. The color is missing from the list because onChangeColor()
    // stores it at once.
    Settings *settings = appSettings();
    settings->setCompareDataByIndex(m_compareByComboBox->currentIndex());
    settings->setCompareDataShowIndex(m_showComboBox->currentIndex());
    settings->setCompareDataSortByKey(m_sortByKeyCheckBox->isChecked());
    settings->setCompareDataCaseSensitive(m_caseSensitiveCheckBox->isChecked());
    settings->setCompareDataSyncVert(m_syncVertScrollCheckBox->isChecked());
    settings->setCompareDataSyncHoriz(m_syncHorizScrollCheckBox->isChecked());
    saveWindowGeometry(this, compareDatasetsGeometryKey);
    // The tables and the strip read the datasets, which go before the child widgets do.
    delete m_diffsOverview;
    // Deleting a child takes it off the parent's list, so the dialog does not delete it a second
    // time. The strip goes before this table because setView() handed it a pointer to the table.
    delete m_leftDataTableView;
    delete m_rightDataTableView;
}

// The dialog owns the new button through its parent. Placing it in a layout and connecting it are
// left to the caller.
QToolButton *CompareDatasetsDialog::addButton(const QString &iconFile, const QString &toolTip)
{
    auto *button = new QToolButton(this);
    button->setIcon(QIcon(themedPixmap(iconFile)));
    button->setToolTip(toolTip);
    return button;
}

// Brings the labels and key choosers in line with the present nodes, but does not compare.
// Clearing and refilling a combo box can emit currentIndexChanged, so callers run this before the
// connections are made or with the signals of both choosers blocked.
void CompareDatasetsDialog::updateItems()
{
    const auto itemText = [](const Node *node) {
        // A missing node gives an empty label instead of being dereferenced.
        return node
            ? QStringLiteral("'%1', Id=%2, %3").arg(node->name()).arg(node->id()).arg(node->sizeText())
            : QString();
    };
    m_leftItemLabel->setText(itemText(m_leftNode));
    m_rightItemLabel->setText(itemText(m_rightNode));
    m_leftKeyComboBox->clear();
    m_leftKeyComboBox->setNode(m_leftNode);
    m_rightKeyComboBox->clear();
    m_rightKeyComboBox->setNode(m_rightNode);
}

// Event processing before a comparison is left out on purpose: input handled there could close
// the dialog in the middle of its own slot.
void CompareDatasetsDialog::onChangeCompareBy()
{
    const bool byKeys = m_compareByComboBox->currentIndex() == ByKeyColumns;
    // These widgets matter only to lineUpByKeys(). The list type is spelled out because the
    // pointers have different types and no common one could be deduced from the braces.
    for (QWidget *widget :
         std::initializer_list<QWidget *> {m_leftKeyLabel, m_leftKeyComboBox, m_rightKeyLabel,
                                           m_rightKeyComboBox, m_sortByKeyCheckBox, m_caseSensitiveCheckBox})
        widget->setVisible(byKeys);
    // Runs after the mode is read, also when called from the constructor or onSwap(), so a call to
    // this slot leaves widgets and tables in agreement.
    compare();
}

// A new filter repeats the whole comparison, because the rows to hide are collected in the same
// loop that marks the cells.
void CompareDatasetsDialog::onShowComboChanged()
{
    compare();
}

void CompareDatasetsDialog::onLeftKeyColumnChanged()
{
    compare();
}

void CompareDatasetsDialog::onRightKeyColumnChanged()
{
    compare();
}

// Sorting changes only the order of the keys, but rows are appended in that order, so both
// datasets have to be built anew.
void CompareDatasetsDialog::onSortByKeyChanged()
{
    compare();
}

// This changes which rows are paired, not how cells are compared. With the box off, keys "A" and
// "a" share a row, yet the two key cells still count as different there.
void CompareDatasetsDialog::onCaseSensitiveChanged()
{
    compare();
}

// Takes over both datasets and pads the shorter one at its end. With 5 rows on the left and 3 on
// the right, the right side gets two empty rows and rightFillers becomes {3, 4}. Both nodes must
// be set, which compare() checks before calling.
void CompareDatasetsDialog::lineUpByRowNumbers(QSet<int> &leftFillers, QSet<int> &rightFillers)
{
    m_leftDataset = m_leftNode->constDataset();
    m_rightDataset = m_rightNode->constDataset();
    const int rows = std::max(m_leftDataset.rowCount(), m_rightDataset.rowCount());
    while (m_leftDataset.rowCount() < rows) {
        // The row count before appending is the index the new row will get, so it has to be noted
        // first.
        leftFillers.insert(m_leftDataset.rowCount());
        m_leftDataset.appendRow(fillerRow(m_leftDataset.columnCount()), true);
    }
    while (m_rightDataset.rowCount() < rows) {
        rightFillers.insert(m_rightDataset.rowCount());
        m_rightDataset.appendRow(fillerRow(m_rightDataset.columnCount()), true);
    }
}

// Groups the row numbers of each side by key, builds one common key list and then writes out both
// sides key by key. Each step appends one row to both datasets, real or filler, which keeps the
// row counts equal. Both nodes must be set, and both datasets must be empty on entry because rows
// are only appended.
void CompareDatasetsDialog::lineUpByKeys(QSet<int> &leftFillers, QSet<int> &rightFillers)
{
    // The first combo box entry stands for no column, so entry 1 is column 0. Entry 0 gives -1 and
    // an empty combo box, whose index is -1, gives -2; the check below turns both away.
    const int leftKey = m_leftKeyComboBox->currentIndex() - 1;
    const int rightKey = m_rightKeyComboBox->currentIndex() - 1;
    const Dataset &left = m_leftNode->constDataset();
    const Dataset &right = m_rightNode->constDataset();
    // Without a usable key on both sides nothing is lined up. The datasets stay empty as compare()
    // left them, and both difference counts come out as 0.
    if (leftKey < 0 || rightKey < 0 || leftKey >= left.columnCount() || rightKey >= right.columnCount())
        return;
    const bool caseSensitive = m_caseSensitiveCheckBox->isChecked();
    QStringList keys;
    // Shared by both calls of fileRows, so a key found on both sides enters the list once. The
    // list is needed beside the hashes because a QHash keeps no order.
    QSet<QString> seen;
    const auto fileRows = [&](const Dataset &dataset, int column, QHash<QString, QList<int>> &rowsByKey) {
        for (int row = 0; row < dataset.rowCount(); ++row) {
            // Folding applies to the lookup key only; the rows are later copied with their
            // original text.
            QString key = dataset.cell(RowIndex(row), ColumnIndex(column));
            if (!caseSensitive)
                key = key.toLower();
            // Rows are visited from top to bottom, so the list of each key is in ascending order.
            // The pairing of repeated keys below depends on that.
            rowsByKey[key].append(row);
            if (!seen.contains(key)) {
                seen.insert(key);
                keys.append(key);
            }
        }
    };
    QHash<QString, QList<int>> leftRows;
    QHash<QString, QList<int>> rightRows;
    // The left side has to be filed first, as this sets the unsorted order. Left keys B, A and
    // right keys C, B give B, A, C.
    fileRows(left, leftKey, leftRows);
    fileRows(right, rightKey, rightRows);
    if (m_sortByKeyCheckBox->isChecked()) {
        // Only the left key column is examined, and the outcome governs the order of the keys of
        // both sides. If it does not count as a date column, the format is emptied, whatever the
        // check may have written to it.
        QString format;
        if (!isDateColumn(left, ColumnIndex(leftKey), appSettings()->dateFormatList(), &format, 50))
            format.clear();
        sortNaturally(keys, format);
    }
    // The width is set even if no row follows, because compare() takes the column counts from
    // these datasets for its cell and header checks.
    m_leftDataset.setColumnCount(left.columnCount());
    if (m_leftNode->hasHeader())
        m_leftDataset.setHeader(left.headerList());
    m_rightDataset.setColumnCount(right.columnCount());
    if (m_rightNode->hasHeader())
        m_rightDataset.setHeader(right.headerList());
    for (const QString &key : qAsConst(keys)) {
        // value() returns an empty list for a key this side lacks and, unlike operator[], adds no
        // entry to the hash.
        const QList<int> leftMatches = leftRows.value(key);
        const QList<int> rightMatches = rightRows.value(key);
        // Repeated keys are paired by occurrence, not in every combination. If a key is in left
        // rows 2, 5 and 9 and in right row 4, count is 3: row 2 faces row 4, while rows 5 and 9
        // face fillers.
        const int count = std::max(leftMatches.size(), rightMatches.size());
        for (int i = 0; i < count; ++i) {
            if (i < leftMatches.size()) {
                m_leftDataset.appendRow(left.row(RowIndex(leftMatches.at(i))), true);
            } else {
                leftFillers.insert(m_leftDataset.rowCount());
                m_leftDataset.appendRow(fillerRow(left.columnCount()), true);
            }
            if (i < rightMatches.size()) {
                m_rightDataset.appendRow(right.row(RowIndex(rightMatches.at(i))), true);
            } else {
                rightFillers.insert(m_rightDataset.rowCount());
                m_rightDataset.appendRow(fillerRow(right.columnCount()), true);
            }
        }
    }
}

// Rebuilds everything from the nodes and the present widget states, keeping nothing from the
// previous run. It works without nodes too: both datasets are then empty and the loops do nothing.
void CompareDatasetsDialog::compare()
{
    BusyCursor busy;
    UpdateBlocker blocker(this);
    ++m_comparisons;
    // Needed even though the row number mode overwrites both datasets, since lineUpByKeys()
    // appends to them and may also return early.
    m_leftDataset.clear();
    m_rightDataset.clear();
    DataTableModel *leftModel = m_leftDataTableView->dataTableModel();
    DataTableModel *rightModel = m_rightDataTableView->dataTableModel();
    // Marks are kept by row and column number, so old ones would land on unrelated rows of the new
    // alignment.
    for (DataTableModel *model : {leftModel, rightModel}) {
        model->clearHatchedRows();
        model->clearChangedCells();
    }
    QSet<int> leftFillers;
    QSet<int> rightFillers;
    if (m_leftNode && m_rightNode) {
        if (m_compareByComboBox->currentIndex() == ByKeyColumns)
            lineUpByKeys(leftFillers, rightFillers);
        else
            lineUpByRowNumbers(leftFillers, rightFillers);
    }
    leftModel->setHatchedRows(leftFillers);
    rightModel->setHatchedRows(rightFillers);

    const int leftColumns = m_leftDataset.columnCount();
    const int rightColumns = m_rightDataset.columnCount();
    const int columns = std::max(leftColumns, rightColumns);
    // The left count serves for both sides, because the lineUp methods leave them with equal row
    // counts.
    const int rows = m_leftDataset.rowCount();
    const int show = m_showComboBox->currentIndex();
    int differingRows = 0;
    QSet<int> hiddenRows;
    for (int row = 0; row < rows; ++row) {
        bool differs = false;
        // A filler row is a difference as a whole, and its cells are not compared. Otherwise a
        // filler facing a row of empty cells would pass as a match. Column -1 marks the row
        // without naming a cell.
        if (leftFillers.contains(row) || rightFillers.contains(row)) {
            leftModel->markChangedCell(row, -1);
            rightModel->markChangedCell(row, -1);
            differs = true;
        } else {
            for (int column = 0; column < columns; ++column) {
                // Columns are matched by position. Where one side is narrower, the surplus cells
                // are marked on the wider side only, as the other has no such cell. With 3 columns
                // on the left and 5 on the right, columns 3 and 4 are marked on the right and no
                // row can match.
                if (column >= leftColumns) {
                    rightModel->markChangedCell(row, column);
                } else if (column >= rightColumns) {
                    leftModel->markChangedCell(row, column);
                } else if (m_leftDataset.cell(RowIndex(row), ColumnIndex(column))
                           != m_rightDataset.cell(RowIndex(row), ColumnIndex(column))) {
                    leftModel->markChangedCell(row, column);
                    rightModel->markChangedCell(row, column);
                } else {
                    // Equal cells skip the assignment below, so differs is set only by a marked
                    // cell.
                    continue;
                }
                differs = true;
            }
        }
        if (differs)
            ++differingRows;
        // Hidden rows are still counted above, so the label shows the same number of differences
        // under each filter.
        if ((show == OnlyMatches && differs) || (show == OnlyDifferences && !differs))
            hiddenRows.insert(row);
    }
    // Headers are compared by position as well, and a surplus column counts as one difference.
    // Names a, b, c against a, x give 2: b differs from x, and c has no partner.
    int headerDifferences = 0;
    for (int column = 0; column < columns; ++column) {
        if (column >= leftColumns) {
            rightModel->markChangedColumn(column);
        } else if (column >= rightColumns) {
            leftModel->markChangedColumn(column);
        } else if (m_leftDataset.columnName(ColumnIndex(column))
                   != m_rightDataset.columnName(ColumnIndex(column))) {
            leftModel->markChangedColumn(column);
            rightModel->markChangedColumn(column);
        } else {
            continue;
        }
        ++headerDifferences;
    }
    m_numRowDifferencesLabel->setText(formatInteger(differingRows, true));
    m_numColDifferencesLabel->setText(formatInteger(headerDifferences, true));

    m_leftDataTableView->refresh();
    m_rightDataTableView->refresh();
    // Set after the refresh, so that the row numbers refer to the new contents. Each row is told
    // explicitly whether it is hidden, which brings back rows that an earlier filter had hidden.
    for (int row = 0; row < rows; ++row) {
        const bool hidden = hiddenRows.contains(row);
        m_leftDataTableView->setRowHidden(row, hidden);
        m_rightDataTableView->setRowHidden(row, hidden);
    }
    // The strip goes with the full list of rows only. While a filter is on it is not redrawn;
    // going back to "All" runs this method again and updates it before it is shown.
    if (show != ShowAll) {
        m_diffsOverview->hide();
    } else {
        m_diffsOverview->updatePixmap();
        m_diffsOverview->repaint();
        m_diffsOverview->show();
    }
    // New marks and row counts can change which jumps are possible, even if no scroll bar has
    // moved.
    updateNavigationButtons();
}

// Derives the button states afresh from the scroll bars, the filter and the current cell of the
// left table, so it can be called after a change to either without other preparation.
void CompareDatasetsDialog::updateNavigationButtons()
{
    const QScrollBar *left = m_leftDataTableView->verticalScrollBar();
    const QScrollBar *right = m_rightDataTableView->verticalScrollBar();
    // One table away from the top is enough, since the two can stand apart when scrolling is not
    // synchronized. The bottom button follows the same idea, and if both tables fit their views,
    // value and maximum are both 0 and both buttons are off.
    m_scrollTopButton->setEnabled(left->value() != 0 || right->value() != 0);
    m_scrollBottomButton->setEnabled(
        !(left->value() == left->maximum() && right->value() == right->maximum()));
    const DataTableModel *model = m_leftDataTableView->dataTableModel();
    const QModelIndex current = m_leftDataTableView->currentIndex();
    // Under "Only matches" the rows with differences are hidden, so a jump would end on a row that
    // cannot be seen.
    const bool navigable = m_showComboBox->currentIndex() != OnlyMatches;
    // These are the same searches from the same start as in navigate(), so a button is enabled
    // only if its search finds a target.
    m_scrollNextDiffRowButton->setEnabled(navigable && model->nextChangedRow(current).isValid());
    m_scrollNextDiffButton->setEnabled(navigable && model->nextChangedCell(current).isValid());
    m_scrollPrevDiffButton->setEnabled(navigable && model->previousChangedCell(current).isValid());
    m_scrollPrevDiffRowButton->setEnabled(navigable && model->previousChangedRow(current).isValid());
    m_swapButton->setEnabled(true);
}

// The search is passed as a pointer to a const member function of the model, so the four jump
// slots share one body. It runs on the left model and starts from the left table's current cell.
void CompareDatasetsDialog::navigate(QModelIndex (DataTableModel::*search)(const QModelIndex &) const)
{
    const QModelIndex target
        = (m_leftDataTableView->dataTableModel()->*search)(m_leftDataTableView->currentIndex());
    if (!target.isValid())
        return;
    // Only the left selection moves. The right table follows through its scroll bar, provided that
    // vertical synchronizing is switched on and scrollTo() has to scroll at all.
    m_leftDataTableView->setCurrentIndex(target);
    m_leftDataTableView->scrollTo(target, QAbstractItemView::EnsureVisible);
}

void CompareDatasetsDialog::onNextRowDiff()
{
    navigate(&DataTableModel::nextChangedRow);
}

void CompareDatasetsDialog::onNextDiff()
{
    navigate(&DataTableModel::nextChangedCell);
}

void CompareDatasetsDialog::onPrevDiff()
{
    navigate(&DataTableModel::previousChangedCell);
}

void CompareDatasetsDialog::onPrevRowDiff()
{
    navigate(&DataTableModel::previousChangedRow);
}

// Both scroll bars are set because synchronizing may be off. If it is on, the first call has
// already moved the other table and the second changes nothing.
void CompareDatasetsDialog::onScrollTop()
{
    m_leftDataTableView->verticalScrollBar()->setValue(0);
    m_rightDataTableView->verticalScrollBar()->setValue(0);
}

void CompareDatasetsDialog::onScrollBottom()
{
    // Each table goes to its own maximum, which also works with synchronizing on. With maxima 90
    // and 100, the left goes to 90 and takes the right along; then the right goes to 100, and the
    // left, asked for 100, is held at 90.
    for (DataTableView *view : {m_leftDataTableView, m_rightDataTableView})
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
}

// Copies the position unscaled, which fits because both tables have the same rows and hide the
// same ones. setValue() emits valueChanged at once and leads back here with the tables exchanged;
// m_syncing stops that inner call from writing to the first table. The buttons are updated in
// either case, as they depend on the scroll position even without synchronizing.
void CompareDatasetsDialog::syncVertical(DataTableView *from, DataTableView *to)
{
    if (!m_syncing && m_syncVertScrollCheckBox->isChecked()) {
        m_syncing = true;
        to->verticalScrollBar()->setValue(from->verticalScrollBar()->value());
        m_syncing = false;
    }
    updateNavigationButtons();
}

// Scales the position, because the tables may differ in column count and width. With maxima 200
// and 50, source position 101 gives 50.0 / 200 * 101 = 25.25, cut to 25. Without the guard, the
// way back would turn 25 into 100 and nudge the table being scrolled.
void CompareDatasetsDialog::syncHorizontal(DataTableView *from, DataTableView *to)
{
    if (m_syncing || !m_syncHorizScrollCheckBox->isChecked())
        return;
    m_syncing = true;
    const QScrollBar *source = from->horizontalScrollBar();
    QScrollBar *target = to->horizontalScrollBar();
    // A maximum of 0 means the source has nothing to scroll, and dividing by it must be avoided.
    // The target goes to its left edge instead.
    if (source->maximum() == 0)
        target->setValue(0);
    else
        target->setValue(int(double(target->maximum()) / source->maximum() * source->value()));
    m_syncing = false;
}

void CompareDatasetsDialog::onLeftVertScroll()
{
    syncVertical(m_leftDataTableView, m_rightDataTableView);
}

void CompareDatasetsDialog::onLeftHorizScroll()
{
    syncHorizontal(m_leftDataTableView, m_rightDataTableView);
}

void CompareDatasetsDialog::onRightVertScroll()
{
    syncVertical(m_rightDataTableView, m_leftDataTableView);
}

void CompareDatasetsDialog::onRightHorizScroll()
{
    syncHorizontal(m_rightDataTableView, m_leftDataTableView);
}

// Ticking the box pulls the right table to the position of the left one at once. Unticking moves
// nothing, because syncVertical() checks the box, and only updates the buttons.
void CompareDatasetsDialog::onSyncVert()
{
    onLeftVertScroll();
}

void CompareDatasetsDialog::onSyncHoriz()
{
    onLeftHorizScroll();
}

// No new comparison is needed, as the marks stay the same and only their color changes. The color
// is passed to each place that keeps one and is stored at once.
void CompareDatasetsDialog::onChangeColor(const QColor &color)
{
    m_color = color;
    m_colorButton->setColor(color);
    appSettings()->setChangedDataColor(color);
    m_leftDataTableView->dataTableModel()->setChangedDataColor(color);
    m_rightDataTableView->dataTableModel()->setChangedDataColor(color);
    // A scroll area paints its cells on the viewport, so the repaint is requested there and not on
    // the view itself.
    m_leftDataTableView->viewport()->update();
    m_rightDataTableView->viewport()->update();
    m_diffsOverview->setColor(color);
}

void CompareDatasetsDialog::onLeftViewCurrentRowChange()
{
    updateNavigationButtons();
}

// Exchanges the nodes and rebuilds from them, instead of exchanging the filled datasets, since the
// key order starts with the left side and may change.
void CompareDatasetsDialog::onSwap()
{
    BusyCursor busy;
    UpdateBlocker blocker(this);
    std::swap(m_leftNode, m_rightNode);
    // Has to be read before updateItems(), which clears both choosers.
    const int leftKey = m_leftKeyComboBox->currentIndex();
    const int rightKey = m_rightKeyComboBox->currentIndex();
    // Without blocking, each index change below would start a comparison, some of them with the
    // choosers only half set.
    SignalBlocker signalBlocker(m_leftKeyComboBox);
    signalBlocker.add(m_rightKeyComboBox);
    updateItems();
    // The indexes go across because each chooser now lists the columns of the other node. Entries
    // 2 on the left and 1 on the right become 1 and 2, so each node keeps its key column.
    m_leftKeyComboBox->setCurrentIndex(rightKey);
    m_rightKeyComboBox->setCurrentIndex(leftKey);
    // Called directly because the choosers are silent here; this is the one comparison of the
    // swap.
    onChangeCompareBy();
    updateNavigationButtons();
}
