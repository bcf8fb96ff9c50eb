/*
 * Builds a table with a label column followed by one column per item, and colors the rows in which
 * the items disagree. The compare-by combo leads to onChangeCompareBy(), which collects all rows
 * as text, appends a summary row, fills the widget and notes the differing row numbers in
 * m_differentRows. It ends in onChangeShow(), which hides or shows rows from that set and can also
 * run alone when only the filter changes. The combo choices and window geometry are read on
 * construction and saved on destruction, while a new color is saved at once and causes a rebuild.
 */
#include "ui/dataview/compareheadersdialog.h"

#include "core/dataset.h"
#include "core/naturalsort.h"
#include "core/numbers.h"
#include "graph/node.h"
#include "services/busycursor.h"
#include "services/settings.h"
#include "ui/appaccess.h"
#include "ui/widgets/colorbutton.h"
#include "ui/widgets/helpbutton.h"
#include "ui/widgets/tablewidgetwithborders.h"
#include "ui/widgets/updateblocker.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString compareHeadersGeometryKey = QStringLiteral("compare_headers_window_geometry");

// The values are positions in m_byCombo and are also what the settings store, so the items added
// in the constructor must keep this order.
enum HeaderCompareBy { ByName = 0, ByIndex = 1 };
// Same rule for m_showCombo: 0, 1 and 2 must match the order of its "All", "Only matches" and
// "Only differences" items.
enum HeaderShow { ShowAllHeaders = 0, OnlyMatchingHeaders = 1, OnlyDifferingHeaders = 2 };

QTableWidgetItem *headerItem(const QString &text, const QString &toolTip)
{
    auto *item = new QTableWidgetItem(text);
    item->setToolTip(dataToolTip(toolTip));
    return item;
}

} // namespace

CompareHeadersDialog::CompareHeadersDialog(QWidget *parent, const QList<Node *> &nodes)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                  | Qt::WindowCloseButtonHint)
    , m_nodes(nodes)
{
    setWindowTitle(QStringLiteral("Compare Headers"));
    resize(649, 300);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    auto *byRow = new QHBoxLayout;
    m_byCombo = new QComboBox(this);
    m_byCombo->setObjectName(QStringLiteral("m_byCombo"));
    m_byCombo->addItems({QStringLiteral("Column name"), QStringLiteral("Column index")});
    m_byCombo->setToolTip(
        QStringLiteral("Whether to compare headers by column name or column index (position)."));
    m_showCombo = new QComboBox(this);
    m_showCombo->setObjectName(QStringLiteral("m_showCombo"));
    m_showCombo->addItems(
        {QStringLiteral("All"), QStringLiteral("Only matches"), QStringLiteral("Only differences")});
    m_showCombo->setToolTip(
        QStringLiteral("Whether to show all columns, only column matches or only column differences."));
    byRow->addWidget(m_byCombo);
    byRow->addWidget(new QLabel(QStringLiteral("Show:"), this));
    byRow->addWidget(m_showCombo);
    byRow->addStretch();
    byRow->addWidget(newDialogHelpButton(this, QStringLiteral("Expert_tips")));
    form->addRow(QStringLiteral("Compare headers by:"), byRow);
    auto *countRow = new QHBoxLayout;
    m_sameLabel = new QLabel(this);
    m_sameLabel->setObjectName(QStringLiteral("m_sameLabel"));
    countRow->addWidget(m_sameLabel);
    countRow->addStretch();
    form->addRow(QStringLiteral("Column differences:"), countRow);
    layout->addLayout(form);

    m_tableWidget = new TableWidgetWithBorders(this);
    m_tableWidget->setObjectName(QStringLiteral("m_tableWidget"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    policy.setVerticalStretch(1);
    m_tableWidget->setSizePolicy(policy);
    m_tableWidget->verticalHeader()->hide();
    m_tableWidget->setSelectionMode(QAbstractItemView::NoSelection);
    m_tableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tableWidget->setAlternatingRowColors(true);
    m_tableWidget->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Up to nine items share the available width. From ten on the columns keep their own widths,
    // so that the table scrolls sideways instead of squeezing each header.
    if (m_nodes.size() < 10)
        m_tableWidget->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    layout->addWidget(m_tableWidget, 1);
    auto *colorRow = new QHBoxLayout;
    colorRow->addStretch();
    colorRow->addWidget(new QLabel(QStringLiteral("Differences:"), this));
    // The start color is the application-wide changed-data color, so a choice made here also
    // affects other views that read this setting.
    m_colorButton = new ColorButton(this, appSettings()->changedDataColor());
    m_colorButton->setFocusPolicy(Qt::StrongFocus);
    m_colorButton->setToolTip(QStringLiteral("The color to show differences in."));
    colorRow->addWidget(m_colorButton);
    layout->addLayout(colorRow);

    // The saved choices are set before the signals are connected, so restoring them does not build
    // the table. The single explicit call below does that, and it must come after the table, label
    // and color button exist because it uses all three.
    m_byCombo->setCurrentIndex(appSettings()->compareHeadersByIndex());
    m_showCombo->setCurrentIndex(appSettings()->compareHeadersShowIndex());
    connect(m_byCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CompareHeadersDialog::onChangeCompareBy);
    connect(m_showCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CompareHeadersDialog::onChangeShow);
    connect(m_colorButton, &ColorButton::colorChanged, this, &CompareHeadersDialog::onChangeColor);
    onChangeCompareBy();
    restoreWindowGeometry(this, compareHeadersGeometryKey, false);
}

// The combos are child widgets, which the QWidget base destructor deletes after this body has run,
// so their indexes can still be read here.
CompareHeadersDialog::~CompareHeadersDialog()
{
    appSettings()->setCompareHeadersByIndex(m_byCombo->currentIndex());
    appSettings()->setCompareHeadersShowIndex(m_showCombo->currentIndex());
    saveWindowGeometry(this, compareHeadersGeometryKey);
}

QString CompareHeadersDialog::differencesText() const
{
    return m_sameLabel->text();
}

// Rebuilds everything from scratch. Both modes first produce rows of plain text with the same
// layout, the label at 0 and item k at k + 1, so the filling and comparing below need not know
// which mode is active.
void CompareHeadersDialog::onChangeCompareBy()
{
    BusyCursor busy;
    UpdateBlocker blocker(m_tableWidget);
    const int items = m_nodes.size();
    m_tableWidget->clear();
    m_tableWidget->setRowCount(0);
    m_tableWidget->setColumnCount(items + 1);
    QList<QStringList> rows;
    if (m_byCombo->currentIndex() == ByIndex) {
        m_tableWidget->setHorizontalHeaderItem(
            0, headerItem(QStringLiteral("Column Index"), QStringLiteral("The column index in all items.")));
        int rowCount = 0;
        for (int k = 0; k < items; ++k) {
            const Node *node = m_nodes.at(k);
            m_tableWidget->setHorizontalHeaderItem(
                k + 1,
                headerItem(
                    QStringLiteral("Name in '%1', Id=%2").arg(node->name()).arg(node->id()),
                    QStringLiteral("The name of the column at this index in '%1'.").arg(node->name())));
            // The item with the most columns sets the number of rows, so no column of a wider item
            // is dropped.
            rowCount = std::max(rowCount, node->constDataset().columnCount());
        }
        for (int i = 0; i < rowCount; ++i) {
            QStringList row {formatInteger(i + 1)};
            for (const Node *node : qAsConst(m_nodes)) {
                const Dataset &dataset = node->constDataset();
                // Items that are too short get an empty text. With 3 and 5 columns there are 5
                // rows, and in rows 4 and 5 the first item is blank, which differs from a named
                // column in the other item.
                row.append(i < dataset.columnCount() ? dataset.columnName(ColumnIndex(i)) : QString());
            }
            rows.append(row);
        }
    } else {
        m_tableWidget->setHorizontalHeaderItem(
            0,
            headerItem(QStringLiteral("Column Name"),
                       QStringLiteral("The column names in all items, in alphabetical order.")));
        // Maps each exact column name to one list of positions per item. Names that differ only in
        // case are separate keys and so get separate rows.
        QMap<QString, QList<QStringList>> positions;
        for (int k = 0; k < items; ++k) {
            const Node *node = m_nodes.at(k);
            m_tableWidget->setHorizontalHeaderItem(
                k + 1,
                headerItem(QStringLiteral("Index(es) in '%1', Id=%2").arg(node->name()).arg(node->id()),
                           QStringLiteral("Index(es) of the named column in item '%1'.").arg(node->name())));
            const QStringList names = node->columnNames();
            for (int p = 0; p < names.size(); ++p) {
                QList<QStringList> &perItem = positions[names.at(p)];
                // Pads the entry to one list per item when a name is first met. This makes
                // perItem[k] valid, and items without the name keep an empty list, which later
                // joins to an empty text.
                while (perItem.size() < items)
                    perItem.append(QStringList());
                // Positions are shown from 1, and a repeated name collects several: a name
                // standing second and fifth gives "2, 5", which counts as different from an item
                // that has it only at "2".
                perItem[k].append(formatInteger(p + 1));
            }
        }
        QStringList names = positions.keys();
        // The map hands out its keys in plain character order; this replaces that with natural
        // order for display.
        sortNaturally(names, QString());
        for (const QString &name : qAsConst(names)) {
            QStringList row {name};
            for (const QStringList &itemPositions : positions.value(name))
                row.append(itemPositions.join(QStringLiteral(", ")));
            rows.append(row);
        }
    }
    // The summary row is compared and colored like the others and also enters m_differentRows, but
    // it is left out of the difference count.
    QStringList summary {QStringLiteral("Column Count")};
    for (const Node *node : qAsConst(m_nodes))
        summary.append(formatInteger(node->constDataset().columnCount()));
    rows.append(summary);
    const int summaryRow = rows.size() - 1;
    m_tableWidget->setBorderRows({summaryRow});

    m_tableWidget->setRowCount(rows.size());
    m_differentRows.clear();
    int differing = 0;
    for (int i = 0; i < rows.size(); ++i) {
        const QStringList &row = rows.at(i);
        for (int column = 0; column <= items; ++column) {
            auto *item = new QTableWidgetItem(row.value(column));
            item->setToolTip(dataToolTip(row.value(column)));
            m_tableWidget->setItem(i, column, item);
        }
        // Comparing each item with its left neighbor is enough, since all are equal when every
        // pair is. It starts at 2 because column 0 is the label and column 1 has no item before
        // it. For "1", "1", "2" the mismatch is found at j = 3. With a single item the loop does
        // not run.
        for (int j = 2; j <= items; ++j) {
            if (row.value(j) == row.value(j - 1))
                continue;
            m_differentRows.insert(i);
            // Colors the whole row, label included. Empty cells are hatched instead of solid, so
            // that a column an item lacks stands out. The items exist already because the loop
            // above has filled the row.
            for (int column = 0; column <= items; ++column) {
                QTableWidgetItem *item = m_tableWidget->item(i, column);
                item->setBackground(QBrush(m_colorButton->color(),
                                           item->text().isEmpty() ? Qt::BDiagPattern : Qt::SolidPattern));
            }
            if (i != summaryRow)
                ++differing;
            // One mismatch settles the row; going on could count it more than once.
            break;
        }
    }
    m_sameLabel->setText(formatInteger(differing, true));
    // The filter must be applied again after every rebuild, once m_differentRows holds the new row
    // numbers.
    onChangeShow();
    m_tableWidget->setCurrentItem(nullptr);
}

// Works by row number alone, so it relies on m_differentRows matching the rows now in the table.
// The summary row is filtered too: it disappears under "Only differences" when all column counts
// are equal.
void CompareHeadersDialog::onChangeShow()
{
    BusyCursor busy;
    UpdateBlocker blocker(m_tableWidget);
    const int show = m_showCombo->currentIndex();
    for (int row = 0; row < m_tableWidget->rowCount(); ++row) {
        const bool different = m_differentRows.contains(row);
        m_tableWidget->setRowHidden(
            row, (show == OnlyMatchingHeaders && different) || (show == OnlyDifferingHeaders && !different));
    }
}

// The brushes were stored in the table items when they were filled, so a new color needs a
// rebuild. The button must hold the color first, because the rebuild reads it from there.
void CompareHeadersDialog::onChangeColor(const QColor &color)
{
    m_colorButton->setColor(color);
    appSettings()->setChangedDataColor(color);
    onChangeCompareBy();
}
