/*
 * Counts the characters of each class in a node's columns and shows them as a table, classes down
 * and columns across. A change of data reaches setColumn(), which only marks the counts stale
 * while the page is hidden; showEvent() catches up later, and both end in analyse(). That method
 * rebuilds the table from the sampled rows, then reapplies the column filter and the scroll
 * buttons, since both depend on the new columns. Filtering and the bars switch work on the
 * finished table without counting again, and the clipboard copy is read back from it too.
 */
#include "ui/dataview/charswidget.h"

#include "core/charclass.h"
#include "core/dataset.h"
#include "core/enums.h"
#include "core/numbers.h"
#include "core/textutil.h"
#include "core/theming.h"
#include "graph/node.h"
#include "services/busycursor.h"
#include "services/settings.h"
#include "services/signalblocker.h"
#include "ui/appaccess.h"
#include "ui/dataview/bardelegate.h"
#include "ui/dataview/datasetclipboard.h"
#include "ui/widgets/delayedfilteredit.h"
#include "ui/widgets/samplingcombobox.h"
#include "ui/widgets/updateblocker.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// AllCharacters is left out because it serves as the denominator of the percentages, not as a row
// of its own. The order of this list is the row order of the table.
QList<CharClass> shownClasses()
{
    QList<CharClass> classes = charClassOrder();
    classes.removeAll(AllCharacters);
    return classes;
}

} // namespace

CharsWidget::CharsWidget(QWidget *parent, Node *node)
    : QWidget(parent)
    , m_node(node)
{
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    layout->setContentsMargins(1, 1, 1, 1);
    auto *row = new QHBoxLayout;
    row->setSpacing(4);
    layout->addLayout(row);

    row->addWidget(new QLabel(QStringLiteral("Sample:"), this));
    m_samplingCombo = new SamplingComboBox(this);
    m_samplingCombo->setToolTip(QStringLiteral("How many rows of the data to sample. Rows are sampled "
                                               "evenly.\nSampling all rows can be slow for large datasets."));
    row->addWidget(m_samplingCombo);

    m_barsCheckBox = new QCheckBox(QStringLiteral("show bars"), this);
    m_barsCheckBox->setToolTip(
        QStringLiteral("Display graphical bars to show % of each character type in each column."));
    // The saved setting is applied before the toggled signal is connected; the delegate gets its
    // first state from the check box further down, once it exists.
    m_barsCheckBox->setChecked(appSettings()->showBarsInCharsTable());
    row->addWidget(m_barsCheckBox);

    m_clipboardButton = addToolButton(
        QStringLiteral("clipboard-arrow-right-circle_2@2x.png"),
        QStringLiteral(
            "Copy the characters table to the clipboard.\nNot affected by filtering of the characters "
            "table.\nChoose whether to copy to text/plain as Comma or Tab separated in 'Preferences'."));
    row->addWidget(m_clipboardButton);
    m_filterButton = addToolButton(QStringLiteral("filter@2x.png"),
                                   QStringLiteral("Show a filter control for the characters table."));
    m_filterButton->setCheckable(true);
    row->addWidget(m_filterButton);

    m_filterEdit = new DelayedFilterEdit(this, QStringLiteral("Filter columns"), true);
    m_filterEdit->setToolTip(QStringLiteral("Temporarily hide columns that do not contain this text.\nNot "
                                            "case sensitive. Does *not* change the dataset."));
    QSizePolicy filterPolicy = m_filterEdit->sizePolicy();
    filterPolicy.setHorizontalStretch(1);
    m_filterEdit->setSizePolicy(filterPolicy);
    m_filterEdit->setMaximumWidth(300);
    m_filterEdit->hide();
    row->addWidget(m_filterEdit);
    row->addStretch();

    m_scrollXLeftButton
        = addToolButton(QStringLiteral("arrow-xleft@2x.png"), QStringLiteral("Scroll all the way left."));
    m_scrollLeftButton = addToolButton(QStringLiteral("arrow-left@2x.png"), QStringLiteral("Scroll left."));
    m_scrollRightButton
        = addToolButton(QStringLiteral("arrow-right@2x.png"), QStringLiteral("Scroll right."));
    m_scrollXRightButton
        = addToolButton(QStringLiteral("arrow-xright@2x.png"), QStringLiteral("Scroll all the way right."));
    m_scrollXRightButton->setShortcut(QKeySequence(Qt::Key_End));
    for (QToolButton *button :
         {m_scrollXLeftButton, m_scrollLeftButton, m_scrollRightButton, m_scrollXRightButton}) {
        // The buttons start disabled and are switched on by onUpdateScrollButtons() when the
        // scroll bar has somewhere to go.
        button->setEnabled(false);
        row->addWidget(button);
    }

    m_table = new QTableWidget(this);
    m_table->setFont(appSettings()->dataFont());
    m_table->setToolTip(QStringLiteral("The number of each type of character in each column."));
    m_table->setAlternatingRowColors(true);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setTabKeyNavigation(false);
    m_table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_table->horizontalHeader()->setTextElideMode(Qt::ElideRight);
    m_table->setTextElideMode(Qt::ElideRight);
    layout->addWidget(m_table);

    m_barDelegate = new BarDelegate(this);
    m_barDelegate->setShowBars(m_barsCheckBox->isChecked());

    connect(m_samplingCombo, QOverload<int>::of(&SamplingComboBox::currentIndexChanged), this,
            &CharsWidget::onSamplesComboChanged);
    connect(m_barsCheckBox, &QCheckBox::toggled, this, &CharsWidget::onBarsToggled);
    connect(m_clipboardButton, &QToolButton::clicked, this, &CharsWidget::onClickedClipboard);
    connect(m_filterButton, &QToolButton::clicked, this, &CharsWidget::onToggledFilterButton);
    connect(m_filterEdit, &DelayedFilterEdit::delayedEditTextChanged, this,
            &CharsWidget::onColumnsFilterTextChanged);
    connect(m_scrollXLeftButton, &QToolButton::clicked, this, &CharsWidget::onScrollXLeft);
    connect(m_scrollLeftButton, &QToolButton::clicked, this, &CharsWidget::onScrollLeft);
    connect(m_scrollRightButton, &QToolButton::clicked, this, &CharsWidget::onScrollRight);
    connect(m_scrollXRightButton, &QToolButton::clicked, this, &CharsWidget::onScrollXRight);
    // Both signals are needed: the value changes when the user scrolls, while the range changes
    // when columns are added, hidden or resized or the widget itself is resized.
    connect(m_table->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &CharsWidget::onUpdateScrollButtons);
    connect(m_table->horizontalScrollBar(), &QScrollBar::rangeChanged, this,
            &CharsWidget::onUpdateScrollButtons);
}

// Toggling the check box saves nothing by itself; the setting is written here, while the child
// check box still exists.
CharsWidget::~CharsWidget()
{
    appSettings()->setShowBarsInCharsTable(m_barsCheckBox->isChecked());
}

// Remembers the icon's file name under the button so that updateUITheme() can load the icon again
// for another theme. A button made without this method would keep its old icon. The caller still
// has to place the button in a layout.
QToolButton *CharsWidget::addToolButton(const QString &iconFile, const QString &toolTip)
{
    auto *button = new QToolButton(this);
    button->setIcon(themedIcon(iconFile));
    button->setToolTip(toolTip);
    m_buttonIcons.insert(button, iconFile);
    return button;
}

// The flag is sticky: a call with false never clears an earlier change, and only a finished
// analyse() does. While the page is hidden no counting happens, so a series of changes costs one
// count at the next show.
void CharsWidget::setColumn(bool changed)
{
    m_dataChanged = m_dataChanged || changed;
    if (changed && isVisible()) {
        // The sampling box must know the new row count before analyse() asks it for the rows to
        // sample. A null node counts as no rows.
        m_samplingCombo->setRowCount(m_node ? m_node->constDataset().rowCount() : 0);
        analyse();
    }
}

// Counts only when something changed while the page was hidden; showing an up-to-date page again
// costs nothing.
void CharsWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (isVisible() && m_dataChanged) {
        m_samplingCombo->setRowCount(m_node ? m_node->constDataset().rowCount() : 0);
        analyse();
    }
}

void CharsWidget::setDataFont(const QFont &font)
{
    m_table->setFont(font);
}

// The filter edit refreshes its own icons; the tool buttons are reloaded from the file names that
// addToolButton() kept.
void CharsWidget::updateUITheme()
{
    m_filterEdit->updateIcons();
    for (auto it = m_buttonIcons.cbegin(); it != m_buttonIcons.cend(); ++it)
        it.key()->setIcon(themedIcon(it.value()));
}

// Rebuilds the whole table from the node. A node that is null or not yet processed leaves an empty
// table and does not touch m_dataChanged, so counts that were stale stay stale and the next show
// tries again.
void CharsWidget::analyse()
{
    BusyCursor busy;
    UpdateBlocker blocker(m_table);
    if (m_node && m_node->isProcessed()) {
        // clear() drops the old items and headings but keeps the table's dimensions, so the counts
        // are set anew below. Without it, a cell that now has a count of zero would keep its old
        // number, because the loop skips such cells.
        m_table->clear();
        const Dataset &dataset = m_node->constDataset();
        const QList<RowIndex> rows = m_samplingCombo->sampleRows();
        const CharClassCounts counts = characterClassCounts(dataset, rows);
        const QList<CharClass> classes = shownClasses();
        const QStringList headers = dataset.headers();
        m_table->setColumnCount(counts.columnCount());
        m_table->setHorizontalHeaderLabels(headers);
        m_table->setRowCount(classes.size());
        QStringList classNames;
        for (CharClass charClass : classes)
            classNames.append(charClassName(charClass));
        m_table->setVerticalHeaderLabels(classNames);
        // The tool tips say "all" when the sample covers the whole dataset, otherwise the number
        // of sampled rows.
        const QString sampled
            = rows.size() == dataset.rowCount() ? QStringLiteral("all") : formatInteger(rows.size(), true);
        for (int column = 0; column < counts.columnCount(); ++column) {
            m_table->setItemDelegateForColumn(column, m_barDelegate);
            const int all = counts.count(column, AllCharacters);
            for (int i = 0; i < classes.size(); ++i) {
                const CharClass charClass = classes.at(i);
                const int n = counts.count(column, charClass);
                // A class that does not occur leaves its cell without an item, so it shows no
                // zero, no bar and no tool tip.
                if (n <= 0)
                    continue;
                auto *item = new QTableWidgetItem(formatInteger(n, true));
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                // The share is taken of the characters in this column, not of the whole table: 25
                // digits among 200 characters give 0.125, which the delegate draws as an eighth of
                // the cell's width. The check on the total avoids a division by zero.
                const double fraction = all > 0 ? double(n) / all : 0.0;
                item->setData(BarDelegate::barFractionRole, fraction);
                // The six texts go into a single arg() call, which fills the places in one pass,
                // so a column name that itself contains something like "%6" is not taken for a
                // placeholder.
                QString tip
                    = QStringLiteral("%1 %2 character(s) out of %3 character(s)\nsampled from %4 row(s) in "
                                     "column '%5' (%6 of all).")
                          .arg(formatInteger(n, true), classNames.at(i), formatInteger(all, true), sampled,
                               headers.value(column), percentText(fraction, 0.01, 2, true));
                const QList<RowIndex> examples = counts.rowsWith(column, charClass);
                if (!examples.isEmpty()) {
                    tip += QStringLiteral("\nExample(s):");
                    for (RowIndex example : examples) {
                        // Row indexes start at 0 and are shown from 1, so index 0 reads "Row 1".
                        // The cell's text is inserted last, so a percent sign in the data is left
                        // as it is.
                        tip += QStringLiteral("\nRow %1: %2")
                                   .arg(example.value() + 1)
                                   .arg(truncateText(dataset.cell(example, ColumnIndex(column)), 128));
                    }
                }
                item->setToolTip(dataToolTip(tip));
                m_table->setItem(i, column, item);
            }
        }
        // Hides a class that occurs in no column. Every row is set either way, which brings back a
        // row hidden by an earlier count.
        for (int i = 0; i < classes.size(); ++i)
            m_table->setRowHidden(i, counts.total(classes.at(i)) <= 0);
        fitColumnWidths(m_table, 50);
        m_dataChanged = false;
    } else {
        m_table->setColumnCount(0);
        m_table->setRowCount(0);
    }
    // Runs for an empty table as well. The filter has to be applied again because its text may
    // still be set while the columns are new.
    onColumnsFilterTextChanged();
    onUpdateScrollButtons();
}

void CharsWidget::onSamplesComboChanged()
{
    analyse();
}

// The fractions stay in the items whether bars are shown or not, so a repaint is enough.
void CharsWidget::onBarsToggled()
{
    m_barDelegate->setShowBars(m_barsCheckBox->isChecked());
    m_table->viewport()->update();
}

// Hides the columns whose heading does not contain the filter text; with "na", "Name" stays and
// "City" goes. An empty text shows all columns again. Signals of the table and its header are held
// back while the columns change.
void CharsWidget::onColumnsFilterTextChanged()
{
    BusyCursor busy;
    UpdateBlocker blocker(m_table);
    SignalBlocker signalBlocker(m_table);
    signalBlocker.add(m_table->horizontalHeader());
    const QString text = m_filterEdit->text();
    for (int column = 0; column < m_table->columnCount(); ++column) {
        const QString header
            = m_table->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        m_table->setColumnHidden(column, !text.isEmpty() && !header.contains(text, Qt::CaseInsensitive));
    }
}

void CharsWidget::onToggledFilterButton()
{
    const bool filtering = m_filterButton->isChecked();
    m_filterEdit->setVisible(filtering);
    // Closing the filter must also empty it: the hidden edit's text is still read by
    // onColumnsFilterTextChanged(), so leftover text would keep columns hidden with no visible
    // reason.
    if (!filtering)
        m_filterEdit->clear();
    for (QToolButton *button :
         {m_scrollXLeftButton, m_scrollLeftButton, m_scrollRightButton, m_scrollXRightButton})
        button->setVisible(!filtering);
}

void CharsWidget::onUpdateScrollButtons()
{
    const QScrollBar *bar = m_table ? m_table->horizontalScrollBar() : nullptr;
    if (!bar || !m_scrollXLeftButton || !m_scrollLeftButton || !m_scrollRightButton || !m_scrollXRightButton)
        return;
    // When everything fits, the minimum and maximum are equal and all four buttons are disabled.
    const bool left = bar->value() > bar->minimum();
    const bool right = bar->value() < bar->maximum();
    m_scrollXLeftButton->setEnabled(left);
    m_scrollLeftButton->setEnabled(left);
    m_scrollRightButton->setEnabled(right);
    m_scrollXRightButton->setEnabled(right);
}

void CharsWidget::onScrollXLeft()
{
    m_table->horizontalScrollBar()->setValue(m_table->horizontalScrollBar()->minimum());
}

// Moves by one page and stops at the edge: from 30 with a page of 100 the result is 0, not -70.
// onScrollRight() mirrors this at the maximum.
void CharsWidget::onScrollLeft()
{
    QScrollBar *bar = m_table->horizontalScrollBar();
    bar->setValue(std::max(bar->minimum(), bar->value() - bar->pageStep()));
}

void CharsWidget::onScrollRight()
{
    QScrollBar *bar = m_table->horizontalScrollBar();
    bar->setValue(std::min(bar->maximum(), bar->value() + bar->pageStep()));
}

void CharsWidget::onScrollXRight()
{
    m_table->horizontalScrollBar()->setValue(m_table->horizontalScrollBar()->maximum());
}

// Builds a dataset from the table, with the class names as an extra first column. Hidden rows are
// skipped, as these classes have no characters, but hidden columns are copied, which is why the
// filter does not affect the result.
void CharsWidget::onClickedClipboard()
{
    Dataset copy;
    // Sized for the case that no row is hidden; setRowCount() cuts off the unused rows at the end.
    copy.resize(m_table->rowCount(), m_table->columnCount() + 1);
    QStringList header {QStringLiteral("Characters")};
    for (int column = 0; column < m_table->columnCount(); ++column) {
        const QTableWidgetItem *item = m_table->horizontalHeaderItem(column);
        header.append(item ? item->text() : QString());
    }
    copy.setHeader(header);
    int written = 0;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        if (m_table->isRowHidden(row))
            continue;
        const QTableWidgetItem *label = m_table->verticalHeaderItem(row);
        // The target row has its own counter, so the copy has no gaps: if table row 0 is hidden,
        // table row 1 lands in row 0. Cells without an item are not written.
        copy.setCell(RowIndex(written), ColumnIndex(0), label ? label->text() : QString());
        for (int column = 0; column < m_table->columnCount(); ++column) {
            if (const QTableWidgetItem *item = m_table->item(row, column))
                copy.setCell(RowIndex(written), ColumnIndex(column + 1), item->text());
        }
        ++written;
    }
    copy.setRowCount(written);
    copyDatasetToClipboard(this, copy);
}
