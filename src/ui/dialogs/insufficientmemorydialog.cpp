/*
 * Offers a choice between a higher memory maximum and leaving the program, and only records the
 * answer. The constructor fills the spin box from offeredMaximumGb(); once the dialog has closed,
 * exitChosen() and newMaximumGb() give the outcome. Nothing here changes the setting or exits.
 */
#include "ui/dialogs/insufficientmemorydialog.h"

#include "services/promptservice.h"
#include "services/shellservices.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Upper end of the spin box and also the cap on the offer, so the two cannot disagree.
constexpr double largestMaximumGb = 1000;

} // namespace

InsufficientMemoryDialog::InsufficientMemoryDialog(QWidget *parent, double currentGb, double maximumGb)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("InsufficientMemoryDialog"));
    setWindowTitle(QStringLiteral("Insufficient Memory"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/MVN_128.png")));
    resize(281, 143);

    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    m_label = new QLabel(memoryCeilingText(currentGb, maximumGb), this);
    m_label->setObjectName(QStringLiteral("m_label"));
    layout->addWidget(m_label);

    auto *row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    m_increaseMemoryRadioButton = new QRadioButton(QStringLiteral("Increase maximum memory usage to:"), this);
    m_increaseMemoryRadioButton->setObjectName(QStringLiteral("m_increaseMemoryRadioButton"));
    m_increaseMemoryRadioButton->setToolTip(
        QStringLiteral("Increase the maximum memory to this amount in 'Preferences' and try to continue."));
    // Both radio buttons have the dialog as parent, so Qt makes them exclusive although they sit
    // in different layouts. With this one checked, pressing OK at once raises the maximum.
    m_increaseMemoryRadioButton->setChecked(true);
    row->addWidget(m_increaseMemoryRadioButton);
    m_gbMemorySpinBox = new QDoubleSpinBox(this);
    m_gbMemorySpinBox->setObjectName(QStringLiteral("m_gbMemorySpinBox"));
    m_gbMemorySpinBox->setDecimals(1);
    m_gbMemorySpinBox->setRange(0.5, largestMaximumGb);
    m_gbMemorySpinBox->setSingleStep(0.5);
    m_gbMemorySpinBox->setSuffix(QStringLiteral(" GB"));
    row->addWidget(m_gbMemorySpinBox);
    layout->addLayout(row);

    // Read once, here: the text of the exit choice does not follow later changes to the document.
    const bool modified = shellServices() && shellServices()->isDocumentModified();
    m_exitNowRadioButton = new QRadioButton(this);
    m_exitNowRadioButton->setObjectName(QStringLiteral("m_exitNowRadioButton"));
    m_exitNowRadioButton->setText(QStringLiteral("%1 (%2)").arg(
        QStringLiteral("Exit now"),
        modified ? QStringLiteral("changes not saved") : QStringLiteral("no changes to save")));
    m_exitNowRadioButton->setToolTip(
        QStringLiteral("Exit Morvane immediately. Any unsaved changes will be lost."));
    layout->addWidget(m_exitNowRadioButton);

    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok, Qt::Horizontal, this);
    m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
    m_buttonBox->setFocusPolicy(Qt::TabFocus);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(m_buttonBox);

    setTabOrder(m_increaseMemoryRadioButton, m_gbMemorySpinBox);
    setTabOrder(m_gbMemorySpinBox, m_exitNowRadioButton);

    // Replaces the 0.5 set above. With 5.2 GB in use and a maximum of 4, the lowest choice is 4.5
    // while the box starts at 5.5, so the user may go below the offer.
    m_gbMemorySpinBox->setMinimum(qMin(maximumGb + 0.5, largestMaximumGb));
    m_gbMemorySpinBox->setValue(offeredMaximumGb(currentGb, maximumGb));
    adjustSize();
}

double InsufficientMemoryDialog::offeredMaximumGb(double currentGb, double maximumGb)
{
    // Rounds the use down to a half GB and adds a half, which lands above it even when it is
    // already on a step: 5.2 and 5.0 both give 5.5.
    const double aboveUse = std::floor(currentGb * 2) / 2 + 0.5;
    // The larger candidate wins, then the cap applies: with a maximum of 1000 the offer stays
    // 1000.
    return qMin(qMax(maximumGb + 0.5, aboveUse), largestMaximumGb);
}

double InsufficientMemoryDialog::newMaximumGb() const
{
    return m_gbMemorySpinBox->value();
}

// Ask only after the dialog has finished; until then result() is not Accepted.
bool InsufficientMemoryDialog::exitChosen() const
{
    // Escape or the close button must never throw away unsaved work.
    return result() == QDialog::Accepted && m_exitNowRadioButton->isChecked();
}
