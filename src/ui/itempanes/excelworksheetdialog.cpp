/*
 * Offers a list of sheet texts in a combo and returns the chosen one as text. The caller reads
 * currentSheetText() after the dialog was accepted; OK and Cancel only close it and leave the
 * combo as it is.
 */
#include "excelworksheetdialog.h"

#include "ui/appaccess.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

ExcelWorksheetDialog::ExcelWorksheetDialog(QWidget *parent, const QStringList &texts,
                                           const QString &captionSuffix, int currentIndex)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("ExcelWorksheetDialog"));
    resize(234, 114);
    setWindowTitle(QStringLiteral("Choose Excel sheets"));
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    m_label = new QLabel(QStringLiteral("Select Excel sheet to input") + captionSuffix, this);
    m_label->setObjectName(QStringLiteral("m_label"));
    layout->addWidget(m_label);
    m_comboBox = new QComboBox(this);
    m_comboBox->setObjectName(QStringLiteral("m_comboBox"));
    // This policy sizes the combo without regard to the length of its texts, so a long sheet name
    // does not widen the dialog.
    m_comboBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_comboBox->setToolTip(QStringLiteral("Select an Excel sheet."));
    installMouseWheelFilter(m_comboBox);
    m_comboBox->addItems(texts);
    // An index out of range would leave the combo without a current item, so it is skipped and the
    // first item, made current by addItems(), stays.
    if (currentIndex >= 0 && currentIndex < m_comboBox->count())
        m_comboBox->setCurrentIndex(currentIndex);
    layout->addWidget(m_comboBox);
    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
    layout->addWidget(m_buttonBox);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Empty if the dialog was given no texts.
QString ExcelWorksheetDialog::currentSheetText() const
{
    return m_comboBox->currentText();
}
