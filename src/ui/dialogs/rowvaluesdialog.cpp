#include "ui/dialogs/rowvaluesdialog.h"

#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

RowValuesDialog::RowValuesDialog(QWidget *parent, DataTableModel *model, int row)
    : QDialog(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("RowValuesDialog"));
    setWindowTitle(tr("Row Values"));
    resize(400, 240);
    auto *layout = new QVBoxLayout(this);
    m_rowSpinBox = new QSpinBox(this);
    m_rowSpinBox->setValue(row + 1);
    layout->addWidget(m_rowSpinBox);
    m_tableWidget = new QTableWidget(0, 2, this);
    layout->addWidget(m_tableWidget);
}

RowValuesDialog::~RowValuesDialog() = default;

void RowValuesDialog::onRowChanged(int) { }
void RowValuesDialog::onFirstClicked() { }
void RowValuesDialog::onUpClicked() { }
void RowValuesDialog::onDownClicked() { }
void RowValuesDialog::onLastClicked() { }
void RowValuesDialog::populate() { }
void RowValuesDialog::updateButtons() { }
int RowValuesDialog::modelRowCount() const
{
    return 0;
}
