/*
 * Lets the user pick one value per column in a table, either row by row or by applying one value
 * to many rows through the Set row below it. The constructor takes texts and choices from the
 * ColumnChoiceFamily and fills the table with the caller's lists. Both the Set button's state and
 * its action go through rowsToSet(), so the button is refreshed whenever the selection or the
 * All/Selected choice changes. Nothing is written back to the caller: the result is read through
 * values().
 */
#include "ui/itempanes/columnchoicesdialog.h"

#include "services/signalblocker.h"
#include "ui/appaccess.h"
#include "ui/help.h"
#include "ui/itempanes/columnchoicefamily.h"
#include "ui/itempanes/columnchoicestablewidget.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

// Builds the widgets first and connects the slots last, so filling the table and the combos does
// not run them. The geometry key is kept as a member because the destructor needs it and the
// family is not stored.
ColumnChoicesDialog::ColumnChoicesDialog(QWidget *parent, const ColumnChoiceFamily &family,
                                         const QStringList &columnNames, const QList<int> &values)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                  | Qt::WindowCloseButtonHint)
    , m_geometryKey(family.geometryKey)
{
    setObjectName(family.dialogObjectName);
    setWindowTitle(family.windowTitle);
    resize(400, 300);

    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_tableWidget = new ColumnChoicesTableWidget(this, family);
    m_tableWidget->setObjectName(QStringLiteral("m_tableWidget"));
    QSizePolicy tablePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    tablePolicy.setHorizontalStretch(1);
    tablePolicy.setVerticalStretch(1);
    // The policy is built from scratch, so the table's own height-for-width flag has to be carried
    // over before the policy replaces the old one.
    tablePolicy.setHeightForWidth(m_tableWidget->sizePolicy().hasHeightForWidth());
    m_tableWidget->setSizePolicy(tablePolicy);
    m_tableWidget->setToolTip(family.tableToolTip);
    verticalLayout->addWidget(m_tableWidget);

    auto *horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_setButton = new QPushButton(QStringLiteral("Set"), this);
    m_setButton->setObjectName(QStringLiteral("m_setButton"));
    m_setButton->setToolTip(family.setButtonToolTip);
    horizontalLayout->addWidget(m_setButton);
    m_setModeCombo = new QComboBox(this);
    m_setModeCombo->setObjectName(QStringLiteral("m_setModeCombo"));
    // The order matters: rowsToSet() takes index 0 as "All" and any other index as "Selected".
    m_setModeCombo->addItems({QStringLiteral("All"), QStringLiteral("Selected")});
    m_setModeCombo->setToolTip(QStringLiteral("Columns to set."));
    horizontalLayout->addWidget(m_setModeCombo);
    m_label = new QLabel(QStringLiteral("to"), this);
    m_label->setObjectName(QStringLiteral("label"));
    horizontalLayout->addWidget(m_label);
    m_setValueCombo = new QComboBox(this);
    m_setValueCombo->setObjectName(QStringLiteral("m_setValueCombo"));
    m_setValueCombo->setToolTip(family.valueComboToolTip);
    horizontalLayout->addWidget(m_setValueCombo);
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout->addLayout(horizontalLayout);

    m_buttonBox = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, Qt::Horizontal, this);
    m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
    verticalLayout->addWidget(m_buttonBox);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The output page tells what the types and formats written do.
    connect(m_buttonBox, &QDialogButtonBox::helpRequested, this,
            [this] { showHelpTopic(QStringLiteral("Output_data"), this); });
    addHelpKey(this, m_buttonBox->button(QDialogButtonBox::Help));

    installMouseWheelFilter(m_setModeCombo);
    installMouseWheelFilter(m_setValueCombo);
    m_buttonBox->button(QDialogButtonBox::Ok)->setToolTip(QStringLiteral("Accept changes."));
    m_buttonBox->button(QDialogButtonBox::Cancel)->setToolTip(QStringLiteral("Reject changes."));
    m_tableWidget->setValues(columnNames, values);
    // The entries come from the same list as the table's row combos, so an index here means the
    // same choice there. onSetClicked() relies on this when it passes the index on unchanged.
    m_setValueCombo->addItems(family.valueNames);

    connect(m_tableWidget, &QTableWidget::itemSelectionChanged, this,
            &ColumnChoicesDialog::onSelectionChanged);
    connect(m_setButton, &QPushButton::clicked, this, &ColumnChoicesDialog::onSetClicked);
    connect(m_setModeCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ColumnChoicesDialog::onModeComboChanged);
    // Without a stored geometry the dialog keeps its own size: fitted to its contents it would
    // show barely two rows.
    restoreWindowGeometry(this, m_geometryKey, false);
}

// Saves the geometry on destruction, so it happens after OK, Cancel and closing the window alike,
// under the key the constructor restored from.
ColumnChoicesDialog::~ColumnChoicesDialog()
{
    saveWindowGeometry(this, m_geometryKey);
}

QList<int> ColumnChoicesDialog::values() const
{
    return m_tableWidget->values();
}

QList<int> ColumnChoicesDialog::rowsToSet() const
{
    return m_setModeCombo->currentIndex() == 0 ? m_tableWidget->allRows() : m_tableWidget->selectedRows();
}

// Enabled only while a click would have a row to act on: with "Selected" and no selected row, or
// with a table without rows, the button is disabled.
void ColumnChoicesDialog::updateSetButton()
{
    m_setButton->setEnabled(!rowsToSet().isEmpty());
}

// Writes the index of the value combo into each row of rowsToSet(). The row list is taken once,
// before the first row is changed. The inner scope ends the signal blocker before the button is
// refreshed, and the refresh is called directly because the table's signals were held back
// meanwhile.
void ColumnChoicesDialog::onSetClicked()
{
    {
        SignalBlocker blocker(m_tableWidget);
        const int value = m_setValueCombo->currentIndex();
        for (int row : rowsToSet())
            m_tableWidget->setValue(row, value);
    }
    updateSetButton();
}

void ColumnChoicesDialog::onModeComboChanged()
{
    updateSetButton();
}

void ColumnChoicesDialog::onSelectionChanged()
{
    updateSetButton();
}
