/*
 * Offers a write mode list and, for an Excel overwrite, a second list choosing between the whole
 * file and one sheet. The current indexes of the two lists are the stored state, and the getters
 * return them directly. A mode change first updates whether the scope list is shown and then emits
 * writeModeChanged(), while a scope change is passed on as its own signal.
 */
#include "ui/itempanes/writemodewidget.h"

#include "core/enums.h"
#include "ui/appaccess.h"
#include "ui/itempanes/writemodecombobox.h"

#include <QHBoxLayout>

WriteModeWidget::WriteModeWidget(QWidget *parent, int writeMode, int overwriteSheet, bool isExcel)
    : QWidget(parent)
    , m_isExcel(isExcel)
{
    QSizePolicy policy = sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Preferred);
    policy.setHorizontalStretch(1);
    setSizePolicy(policy);
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(1);
    layout->setContentsMargins(0, 0, 0, 0);

    m_writeModeCombo = new WriteModeComboBox(this);
    installMouseWheelFilter(m_writeModeCombo);
    // The row index is used as the WriteMode value elsewhere in this class, so writeModeOrder()
    // has to list the modes in the order of their enum values.
    for (WriteMode mode : writeModeOrder())
        m_writeModeCombo->addItem(writeModeName(mode));
    m_writeModeCombo->setCurrentIndex(writeMode);
    m_writeModeCombo->setToolTip(
        QStringLiteral(
            "%1=Do not write to this file.\n%2=Write to file, overwriting any existing file/sheet.\n"
            "%3=Write to file, appending to any existing file.\n%4=Write to file only if it "
            "doesn't already exist.")
            .arg(writeModeName(WriteMode::Disabled), writeModeName(WriteMode::Overwrite),
                 writeModeName(WriteMode::Append), writeModeName(WriteMode::New)));
    // Connected only after filling and selecting: adding the first item already changes the index
    // from -1 to 0, and the slot would then use m_scopeCombo before it is created.
    connect(m_writeModeCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &WriteModeWidget::onWriteModeChanged);
    layout->addWidget(m_writeModeCombo);

    m_scopeCombo = new QComboBox(this);
    m_scopeCombo->addItems({QStringLiteral("File"), QStringLiteral("Sheet")});
    // Only 1 selects "Sheet"; 0 or another value falls back to "File".
    m_scopeCombo->setCurrentIndex(overwriteSheet == 1 ? 1 : 0);
    m_scopeCombo->setToolTip(QStringLiteral(
        "Choose whether to overwrite the whole Excel file or just just the named sheet.\nChoose "
        "'Sheet' if you want to keep existing sheets (e.g. when writing more than one sheet to "
        "the same Excel file).\nChoose 'File' if the file will only have 1 sheet (it is "
        "faster)."));
    installMouseWheelFilter(m_scopeCombo);
    connect(m_scopeCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &WriteModeWidget::excelOverwriteModeChanged);
    layout->addWidget(m_scopeCombo);

    updateScopeVisibility();
}

int WriteModeWidget::writeMode() const
{
    return m_writeModeCombo->currentIndex();
}

// 0 for the file, 1 for the sheet. The value is kept while the list is hidden, so it matters only
// for an Excel overwrite.
int WriteModeWidget::excelOverwriteMode() const
{
    return m_scopeCombo->currentIndex();
}

void WriteModeWidget::setIsExcel(bool isExcel)
{
    m_isExcel = isExcel;
    updateScopeVisibility();
}

void WriteModeWidget::onWriteModeChanged()
{
    updateScopeVisibility();
    emit writeModeChanged();
}

void WriteModeWidget::updateScopeVisibility()
{
    // Append and New add to or create a workbook, and Disabled writes nothing.
    m_scopeCombo->setVisible(m_isExcel && m_writeModeCombo->currentIndex() == int(WriteMode::Overwrite));
}
