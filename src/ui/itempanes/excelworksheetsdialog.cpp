/*
 * Lists the sheet texts with check boxes and keeps the buttons in step with the number of checked
 * items. A click on a box reaches onChanged() through itemChanged, while the two bulk buttons
 * change the items with signals blocked and then call onChanged() once. The check states in the
 * list are the only state, and checkedSheetTexts() collects the result from them.
 */
#include "excelworksheetsdialog.h"

#include "core/theming.h"
#include "services/signalblocker.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

ExcelWorksheetsDialog::ExcelWorksheetsDialog(QWidget *parent, const QStringList &texts,
                                             const QString &captionSuffix)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("ExcelWorksheetsDialog"));
    resize(248, 204);
    setWindowTitle(QStringLiteral("Choose Excel sheets"));
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    m_label = new QLabel(QStringLiteral("Check Excel sheets to input") + captionSuffix, this);
    m_label->setObjectName(QStringLiteral("m_label"));
    layout->addWidget(m_label);

    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    m_selectAllButton = new QToolButton(this);
    m_selectAllButton->setObjectName(QStringLiteral("m_selectAllButton"));
    m_selectAllButton->setText(QStringLiteral("..."));
    m_selectAllButton->setToolTip(QStringLiteral("Select all."));
    m_selectAllButton->setIcon(themedIcon(QStringLiteral("select-all@1x.png")));
    buttons->addWidget(m_selectAllButton);
    m_unselectAllButton = new QToolButton(this);
    m_unselectAllButton->setObjectName(QStringLiteral("m_unselectAllButton"));
    m_unselectAllButton->setText(QStringLiteral("..."));
    m_unselectAllButton->setToolTip(QStringLiteral("Unselect all."));
    m_unselectAllButton->setIcon(themedIcon(QStringLiteral("unselect-all@1x.png")));
    buttons->addWidget(m_unselectAllButton);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addLayout(buttons);

    m_listWidget = new QListWidget(this);
    m_listWidget->setObjectName(QStringLiteral("m_listWidget"));
    m_listWidget->setToolTip(QStringLiteral("Check Excel sheets you want to input."));
    layout->addWidget(m_listWidget);
    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
    layout->addWidget(m_buttonBox);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    setTabOrder(m_selectAllButton, m_unselectAllButton);
    setTabOrder(m_unselectAllButton, m_listWidget);

    for (const QString &text : texts) {
        // Passing the list as parent appends the item and gives the list ownership.
        auto *item = new QListWidgetItem(text, m_listWidget);
        // checkedSheetTexts() reads the text from this role, so the result does not depend on what
        // the item displays.
        item->setData(Qt::UserRole, text);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    // Larger than the size set at the top, so the dialog starts at 400 by 400 at least.
    setMinimumSize(400, 400);
    // The items were added before itemChanged is connected, so the initial button states have to
    // be set by this direct call. With an empty list it disables both bulk buttons and OK.
    onChanged();
    connect(m_listWidget, &QListWidget::itemChanged, this, &ExcelWorksheetsDialog::onChanged);
    connect(m_selectAllButton, &QToolButton::clicked, this, &ExcelWorksheetsDialog::onSelectAll);
    connect(m_unselectAllButton, &QToolButton::clicked, this, &ExcelWorksheetsDialog::onUnselectAll);
}

QStringList ExcelWorksheetsDialog::checkedSheetTexts() const
{
    QStringList texts;
    for (int i = 0; i < m_listWidget->count(); ++i) {
        const QListWidgetItem *item = m_listWidget->item(i);
        if (item->checkState() == Qt::Checked)
            texts.append(item->data(Qt::UserRole).toString());
    }
    return texts;
}

// Recounts the whole list, so the result is right whatever changed. With 3 of 5 checked all three
// buttons are enabled; with 5 of 5 "Select all" is disabled; with none checked only "Select all"
// stays enabled, and OK is blocked so that an accepted dialog has at least one sheet.
void ExcelWorksheetsDialog::onChanged()
{
    int checked = 0;
    for (int i = 0; i < m_listWidget->count(); ++i) {
        if (m_listWidget->item(i)->checkState() == Qt::Checked)
            ++checked;
    }
    m_selectAllButton->setEnabled(checked < m_listWidget->count());
    m_unselectAllButton->setEnabled(checked > 0);
    m_buttonBox->button(QDialogButtonBox::Ok)->setEnabled(checked > 0);
}

void ExcelWorksheetsDialog::onSelectAll()
{
    setVisibleItemsChecked(true);
}

void ExcelWorksheetsDialog::onUnselectAll()
{
    setVisibleItemsChecked(false);
}

// Gives every visible item the same state. Without the blocker each change would emit itemChanged
// and make onChanged() count the whole list again; here it runs once, after the blocker's scope
// has ended.
void ExcelWorksheetsDialog::setVisibleItemsChecked(bool checked)
{
    {
        SignalBlocker blocker(m_listWidget);
        const Qt::CheckState state = checked ? Qt::Checked : Qt::Unchecked;
        for (int i = 0; i < m_listWidget->count(); ++i) {
            QListWidgetItem *item = m_listWidget->item(i);
            // Hidden items keep their state, but onChanged() and checkedSheetTexts() still count
            // them.
            if (!item->isHidden() && item->checkState() != state)
                item->setCheckState(state);
        }
    }
    onChanged();
}
