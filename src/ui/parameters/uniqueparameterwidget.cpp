/*
 * Lets the user pick, per upstream column, what the unique transform does with it, and turns the
 * picks into the parameter's value. updateFromParameter() fills the table from the processed
 * node's columns and the stored options; value() goes the other way and rebuilds the list from the
 * table rows. Edits in a row arrive through onChanged(), bulk edits from the Apply button through
 * onSetClicked(); both store, refresh the summary and the button, then emit parameterValueChanged.
 * The filter and the table selection store nothing, but can change which rows Apply reaches and
 * whether it is enabled.
 */
#include "ui/parameters/uniqueparameterwidget.h"

#include "graph/node.h"
#include "services/busycursor.h"
#include "services/signalblocker.h"
#include "transforms/columnoptions.h"
#include "transforms/parameter.h"
#include "transforms/parameter_values.h"
#include "ui/appaccess.h"
#include "ui/parameters/selectionparameterwidget.h"
#include "ui/parameters/singlecolumnfilteredparameterwidget.h"
#include "ui/parameters/uniquetablewidget.h"
#include "ui/widgets/attentionmark.h"
#include "ui/widgets/delayedfilteredit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

UniqueParameterWidget::UniqueParameterWidget(QWidget *parent, Parameter *parameter)
    : QWidget(parent)
    , ParameterWidget(parameter)
{
    const QString keepUnique = aggregationName(Aggregation::KeepUnique);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    layout->setContentsMargins(1, 1, 1, 1);

    m_filterEdit = new DelayedFilterEdit(this, tr("Filter columns"), true);
    m_filterEdit->setAttribute(Qt::WA_MacSmallSize);
    QSizePolicy filterPolicy = m_filterEdit->sizePolicy();
    filterPolicy.setHorizontalStretch(1);
    m_filterEdit->setSizePolicy(filterPolicy);
    m_filterEdit->setMaximumWidth(300);
    m_filterEdit->setMinimumHeight(30);
    m_filterEdit->setToolTip(
        tr("Temporarily hide columns whose name do not contains this text.\nHidden columns are "
           "unselected.\nSensitive to whitespace, but not case. Does *not* change the dataset."));
    layout->addWidget(m_filterEdit);

    m_table = new UniqueTableWidget(this);
    m_table->setToolTip(
        tr("Only 1 row is kept from those where *all* the values in '%1' columns match.\nAt least one "
           "column must be set to '%1' for the transform to do anything.\nClick the ? button for more "
           "details.")
            .arg(keepUnique));
    layout->addWidget(m_table);

    auto *setRow = new QHBoxLayout;
    setRow->setSpacing(2);
    setRow->setContentsMargins(0, 0, 0, 0);
    auto *setLabel = new QLabel(tr("Set:"), this);
    setLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    setRow->addWidget(setLabel);
    m_modeCombo = new QComboBox(this);
    // The order matters: rowsToSet() takes index 0 as all rows and any other index as the selected
    // ones.
    m_modeCombo->addItems({tr("All"), tr("Selected")});
    m_modeCombo->setToolTip(tr("Columns to set."));
    installMouseWheelFilter(m_modeCombo);
    setRow->addWidget(m_modeCombo, 1);
    auto *toLabel = new QLabel(tr(" to "), this);
    toLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    setRow->addWidget(toLabel);
    m_optionCombo = new QComboBox(this);
    // The enum number travels as item data, so onSetClicked() gets the option back without relying
    // on the text or position.
    for (Aggregation option : aggregationOrder())
        m_optionCombo->addItem(aggregationName(option), int(option));
    m_optionCombo->setToolTip(tr("Option to set."));
    installMouseWheelFilter(m_optionCombo);
    setRow->addWidget(m_optionCombo, 1);
    m_applyButton = new QPushButton(tr("Apply"), this);
    m_applyButton->setToolTip(tr("Quickly set multiple column options."));
    setRow->addWidget(m_applyButton);
    for (QWidget *widget : {static_cast<QWidget *>(m_applyButton), static_cast<QWidget *>(m_modeCombo),
                            static_cast<QWidget *>(m_optionCombo)})
        widget->setMaximumHeight(30);
    layout->addLayout(setRow);

    m_summary = new QLabel(this);
    m_summary->setToolTip(tr("Summary of '%1' options.").arg(keepUnique));
    QFont italic = m_summary->font();
    italic.setItalic(true);
    m_summary->setFont(italic);
    m_summary->setAlignment(Qt::AlignHCenter);
    layout->addWidget(m_summary);

    // The table is filled before the connections are made, so the first fill does not come back as
    // a user's change.
    updateFromParameter();
    connect(m_filterEdit, &DelayedFilterEdit::delayedEditTextChanged, this,
            &UniqueParameterWidget::onFilterChanged);
    connect(m_table, &TableWidget::contentChanged, this, &UniqueParameterWidget::onChanged);
    connect(m_table, &QTableWidget::itemSelectionChanged, this, &UniqueParameterWidget::onSelectionChanged);
    connect(m_applyButton, &QPushButton::clicked, this, &UniqueParameterWidget::onSetClicked);
    connect(m_modeCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &UniqueParameterWidget::onModeComboChanged);
}

void UniqueParameterWidget::updateFromParameter()
{
    if (!parameter())
        return;
    BusyCursor busy;
    {
        SignalBlocker blocker(this);
        blocker.add(m_table);
        // Emptied first, so that without a processed node no rows of earlier columns stay behind.
        m_table->setRowCount(0);
        if (const Node *node = processedNode(parameter())) {
            const QHash<ColumnId, Aggregation> stored
                = columnOptionsToHash(parameter()->uniqueOptionsValue());
            const Dataset &dataset = node->dataset();
            QList<Aggregation> options;
            // Options are looked up by column id, not by position, so a moved column keeps its
            // option. With columns A, B, C and an option stored for B alone, A and C get
            // KeepFirst.
            for (int column = 0; column < node->columnCount(); ++column)
                options.append(stored.value(dataset.columnId(ColumnIndex(column)), Aggregation::KeepFirst));
            m_table->setColumns(node->columnNames(), options);
        }
    }
    // The blocked signals ran no slots, so the button and the summary are brought up to date by
    // hand.
    updateSetButton();
    updateSummary();
}

bool UniqueParameterWidget::isUserBusy() const
{
    // Column 1 of the table holds the option combo boxes.
    return isComboPopupVisible(m_modeCombo) || isComboPopupVisible(m_optionCombo)
        || m_table->isCellComboPopupShown(1);
}

void UniqueParameterWidget::updateIcons()
{
    m_filterEdit->updateIcons();
    // The repaint makes paintEvent() compare the summary's style again.
    update();
}

QVariant UniqueParameterWidget::value() const
{
    // Without columns to show, the options chosen before stay.
    if (parameter() && !processedNode(parameter()))
        return storedParameter()->value();
    QList<ColumnOption> options;
    if (parameter()) {
        // Column numbers start at 1 while rows start at 0: row 0 pairs with number 1, row 2 with
        // number 3. The pairing holds because options() gives one entry per row, hidden rows
        // included.
        int number = 1;
        for (Aggregation option : m_table->options())
            options.append({parameter()->columnIdForIndex(number++), option});
    }
    return columnOptionsToVariant(options);
}

QList<int> UniqueParameterWidget::rowsToSet() const
{
    return m_modeCombo->currentIndex() == 0 ? m_table->allRows() : m_table->selectedRows();
}

void UniqueParameterWidget::updateSetButton()
{
    m_applyButton->setEnabled(!rowsToSet().isEmpty());
}

void UniqueParameterWidget::updateSummary()
{
    m_summary->setText(tr("'%1' for %2 of %3 columns")
                           .arg(aggregationName(Aggregation::KeepUnique))
                           .arg(m_table->keepUniqueCount())
                           .arg(m_table->rowCount()));
    m_summary->setVisible(m_table->rowCount() > 0);
}

void UniqueParameterWidget::paintEvent(QPaintEvent *event)
{
    const QString style = isEnabled() && m_table->keepUniqueCount() == 0
        ? attentionTextStyle(QStringLiteral("QLabel"))
        : QString();
    // Set only when it differs: a new style sheet asks for another paint, so setting it on each
    // paint would repeat without end.
    if (m_summary->styleSheet() != style)
        m_summary->setStyleSheet(style);
    QWidget::paintEvent(event);
}

void UniqueParameterWidget::onChanged()
{
    storeValue();
    updateSummary();
    updateSetButton();
    emit parameterValueChanged(true);
}

void UniqueParameterWidget::onSetClicked()
{
    {
        // With the table's signals blocked, setting ten rows does not run onChanged() ten times;
        // the four calls after this block do its work once.
        SignalBlocker blocker(m_table);
        const auto option = Aggregation(m_optionCombo->currentData().toInt());
        for (int row : rowsToSet())
            m_table->setOption(row, option);
    }
    storeValue();
    updateSummary();
    updateSetButton();
    emit parameterValueChanged(true);
}

void UniqueParameterWidget::onModeComboChanged()
{
    // With Selected chosen and no row selected, Apply is disabled.
    updateSetButton();
}

void UniqueParameterWidget::onSelectionChanged()
{
    updateSetButton();
}

void UniqueParameterWidget::onFilterChanged()
{
    m_table->setFilter(m_filterEdit->text());
    // Hiding rows deselects them while the table's signals are blocked, so onSelectionChanged()
    // does not run and the button must be refreshed here, after the filter.
    updateSetButton();
}
