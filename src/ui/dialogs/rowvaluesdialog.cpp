/*
 * Shows one row of a data table turned on its side, with a table line for each column. The row
 * number box is the only record of which row is on show: the four move buttons just set its value,
 * and its change signal refills the table and refreshes the buttons. The constructor sets the
 * range and value before it connects that signal, so it has to do the first fill itself. The model
 * is read afresh at each fill and is not owned here.
 */
#include "ui/dialogs/rowvaluesdialog.h"

#include "core/casing.h"
#include "core/numbers.h"
#include "core/theming.h"
#include "services/busycursor.h"
#include "ui/appaccess.h"
#include "ui/dataview/datatablemodel.h"
#include "ui/widgets/updateblocker.h"
#include "ui/widgets/valuestablewidget.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton *makeRowValuesButton(QWidget *parent, QHBoxLayout *row, const char *objectName,
                                 const QString &toolTip, const QString &iconFile)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(objectName));
    button->setText(QStringLiteral("..."));
    button->setToolTip(toolTip);
    button->setIcon(QIcon(themedPixmap(iconFile)));
    row->addWidget(button);
    return button;
}

// A cell of the table: its text shown with invisible characters made visible when asked, the
// raw text kept for copying.
QTableWidgetItem *valueItem(const QString &text, bool showWhitespace)
{
    auto *item = new QTableWidgetItem;
    QString shown = text;
    if (showWhitespace) {
        // The user role is set only when the shown text can differ from the raw one; without it,
        // the item's own text is already the raw text.
        item->setData(Qt::UserRole, text);
        showInvisibleCharacters(shown);
    }
    item->setText(shown);
    item->setToolTip(dataToolTip(shown));
    return item;
}

} // namespace

RowValuesDialog::RowValuesDialog(QWidget *parent, DataTableModel *model, int row)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_model(model)
{
    setObjectName(QStringLiteral("RowValuesDialog"));
    setWindowTitle(tr("Row Values"));
    resize(400, 240);
    setMinimumWidth(500);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QHBoxLayout;
    bar->setSpacing(4);
    const int bottom = bar->contentsMargins().bottom();
    bar->setContentsMargins(6, 6, 6, bottom);
    layout->addLayout(bar);
    auto *label = new QLabel(tr("Row:"), this);
    label->setObjectName(QStringLiteral("label"));
    bar->addWidget(label);
    m_rowSpinBox = new QSpinBox(this);
    m_rowSpinBox->setObjectName(QStringLiteral("m_rowSpinBox"));
    QSizePolicy spinPolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    spinPolicy.setHorizontalStretch(1);
    m_rowSpinBox->setSizePolicy(spinPolicy);
    m_rowSpinBox->setFocusPolicy(Qt::TabFocus);
    bar->addWidget(m_rowSpinBox);
    m_firstToolButton = makeRowValuesButton(this, bar, "m_firstToolButton", tr("Show first row."),
                                            QStringLiteral("arrow-top@2x.png"));
    m_upToolButton = makeRowValuesButton(this, bar, "m_upToolButton", tr("Show previous row."),
                                         QStringLiteral("arrow-up@2x.png"));
    m_downToolButton = makeRowValuesButton(this, bar, "m_downToolButton", tr("Show next row."),
                                           QStringLiteral("arrow-down@2x.png"));
    m_lastToolButton = makeRowValuesButton(this, bar, "m_lastToolButton", tr("Show last row."),
                                           QStringLiteral("arrow-end@2x.png"));
    m_tableWidget = new ValuesTableWidget(this);
    m_tableWidget->setObjectName(QStringLiteral("m_tableWidget"));
    m_tableWidget->setColumnCount(2);
    m_tableWidget->setHorizontalHeaderLabels({tr("Column"), tr("Value")});
    QSizePolicy tablePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    tablePolicy.setHorizontalStretch(1);
    tablePolicy.setVerticalStretch(1);
    m_tableWidget->setSizePolicy(tablePolicy);
    layout->addWidget(m_tableWidget);

    // The range goes first because the box clamps its value to it: with 10 rows, row 4 becomes 5,
    // while row 12 becomes 10. qMax keeps the range at 1 to 1 for a model with no rows.
    m_rowSpinBox->setRange(1, qMax(1, modelRowCount()));
    m_rowSpinBox->setValue(row + 1);
    populate();
    updateButtons();
    connect(m_rowSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this, &RowValuesDialog::onRowChanged);
    connect(m_firstToolButton, &QToolButton::clicked, this, &RowValuesDialog::onFirstClicked);
    connect(m_upToolButton, &QToolButton::clicked, this, &RowValuesDialog::onUpClicked);
    connect(m_downToolButton, &QToolButton::clicked, this, &RowValuesDialog::onDownClicked);
    connect(m_lastToolButton, &QToolButton::clicked, this, &RowValuesDialog::onLastClicked);
    // The cap comes before adjustSize, so a table with many columns can't make the window taller
    // than the screen: about 950 pixels of 1000.
    setMaximumHeight(int(0.95 * availableScreenHeight(this)));
    adjustSize();
}

RowValuesDialog::~RowValuesDialog() = default;

int RowValuesDialog::modelRowCount() const
{
    return m_model->rowCount();
}

// Rebuilds every line for the row in the box, which counts from 1 while the model counts from 0.
// setItem hands the item to the table, which deletes the one it replaces, so repeated fills don't
// pile up items.
void RowValuesDialog::populate()
{
    BusyCursor busy;
    UpdateBlocker blocker(m_tableWidget);
    const int columns = m_model->columnCount();
    const int row = m_rowSpinBox->value() - 1;
    const bool showWhitespace = m_model->showWhitespace();
    m_tableWidget->setRowCount(columns);
    for (int column = 0; column < columns; ++column) {
        m_tableWidget->setItem(column, 0, valueItem(m_model->columnName(column), showWhitespace));
        QString value = m_model->cellText(row, column);
        // An empty cell gets a visible word, so it can be told from one that holds only spaces.
        if (value.isEmpty())
            value = tr("(empty)");
        QTableWidgetItem *item = valueItem(value, showWhitespace);
        bool isNumber = false;
        // The number test runs on the text as shown, after any placeholder or whitespace marks are
        // in, and only picks the alignment.
        parseDouble(item->text(), false, true, &isNumber);
        if (isNumber)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_tableWidget->setItem(column, 1, item);
    }
    m_tableWidget->setCurrentItem(nullptr);
}

// Rows count from 1 here, so the last one equals the row count: with 3 rows, 3 < 3 turns off both
// downward buttons. With no rows the box holds 1 and all four are off.
void RowValuesDialog::updateButtons()
{
    const int value = m_rowSpinBox->value();
    m_firstToolButton->setEnabled(value > 1);
    m_upToolButton->setEnabled(value > 1);
    m_downToolButton->setEnabled(value < modelRowCount());
    m_lastToolButton->setEnabled(value < modelRowCount());
}

void RowValuesDialog::onRowChanged(int)
{
    populate();
    updateButtons();
}

void RowValuesDialog::onFirstClicked()
{
    m_rowSpinBox->setValue(1);
}

// A step past the end has no effect: the box clamps to its range, and an unchanged value sends no
// signal.
void RowValuesDialog::onUpClicked()
{
    m_rowSpinBox->setValue(m_rowSpinBox->value() - 1);
}

void RowValuesDialog::onDownClicked()
{
    m_rowSpinBox->setValue(m_rowSpinBox->value() + 1);
}

void RowValuesDialog::onLastClicked()
{
    m_rowSpinBox->setValue(modelRowCount());
}
