/*
 * Lets the user edit a line of meta information text, insert variables into it from a combo box
 * and, where asked for, name a new column. The constructor fills the widgets and only then
 * connects the combo box, so filling it inserts nothing. The dialog keeps no separate result:
 * after exec() the caller reads text() and columnName() straight from the edits. The window
 * geometry is restored in the constructor and saved in the destructor under one key.
 */
#include "metainfotextdialog.h"

#include "graph/metainfo.h"
#include "services/signalblocker.h"
#include "ui/appaccess.h"
#include "ui/help.h"
#include "ui/widgets/highlightemptylineedit.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

const QString metaInfoTextGeometryKey = QStringLiteral("meta_info_window_geometry");

} // namespace

MetaInfoTextDialog::MetaInfoTextDialog(QWidget *parent, const QString &text, const QString &columnName,
                                       bool fileVariables, bool showColumnName)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("MetaInfoTextDialog"));
    resize(435, 122);
    setWindowTitle(QStringLiteral("Meta Information"));
    auto *form = new QFormLayout(this);
    form->setObjectName(QStringLiteral("formLayout"));

    auto *textRow = new QHBoxLayout;
    textRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    m_textEdit = new HighlightEmptyLineEdit(this);
    m_textEdit->setObjectName(QStringLiteral("m_textEdit"));
    QSizePolicy textPolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    textPolicy.setHorizontalStretch(1);
    m_textEdit->setSizePolicy(textPolicy);
    m_textEdit->setToolTip(QStringLiteral(
        "Meta information to display. Select from the 'Insert' list to add variables which will be "
        "substituted with the appropriate values. Click 'Help' for details."));
    textRow->addWidget(m_textEdit);
    m_clearButton = new QPushButton(QStringLiteral("Clear"), this);
    m_clearButton->setObjectName(QStringLiteral("m_cleaPushButton"));
    m_clearButton->setToolTip(QStringLiteral("Clear the text."));
    textRow->addWidget(m_clearButton);
    form->addRow(textRow);

    auto *insertLabel = new QLabel(QStringLiteral("Insert:"), this);
    insertLabel->setObjectName(QStringLiteral("label"));
    m_metaInfoComboBox = new QComboBox(this);
    m_metaInfoComboBox->setObjectName(QStringLiteral("m_metaInfoComboBox"));
    QSizePolicy comboPolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    comboPolicy.setHorizontalStretch(1);
    m_metaInfoComboBox->setSizePolicy(comboPolicy);
    m_metaInfoComboBox->setToolTip(QStringLiteral("Select an item of meta information to add."));
    form->addRow(insertLabel, m_metaInfoComboBox);

    m_newColNameLabel = new QLabel(QStringLiteral("New column name:"), this);
    m_newColNameLabel->setObjectName(QStringLiteral("m_newColNameLabel"));
    m_newColNameLineEdit = new HighlightEmptyLineEdit(this);
    m_newColNameLineEdit->setObjectName(QStringLiteral("m_newColNameLineEdit"));
    m_newColNameLineEdit->setToolTip(QStringLiteral("The name for the new column."));
    form->addRow(m_newColNameLabel, m_newColNameLineEdit);

    m_buttonBox = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, Qt::Horizontal, this);
    m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
    m_buttonBox->setFocusPolicy(Qt::StrongFocus);
    form->addRow(m_buttonBox);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Each call puts its second widget right after its first in the tab chain, so the pairs must
    // keep this order to give one run from the text to the buttons.
    setTabOrder(m_textEdit, m_clearButton);
    setTabOrder(m_clearButton, m_metaInfoComboBox);
    setTabOrder(m_metaInfoComboBox, m_newColNameLineEdit);
    setTabOrder(m_newColNameLineEdit, m_buttonBox);

    installMouseWheelFilter(m_metaInfoComboBox);
    m_textEdit->setText(text);
    m_newColNameLineEdit->setText(columnName);
    // Entry 0 is a prompt, not a variable; onVariableSelected relies on it being first and ignores
    // it.
    m_metaInfoComboBox->addItem(QStringLiteral("<select>"));
    m_metaInfoComboBox->addItems(metaInfoVariableTokens(fileVariables));
    // Hiding the edit does not clear it, so columnName() still returns the name passed in and the
    // caller's value survives an edit made without this row.
    if (!showColumnName) {
        m_newColNameLabel->hide();
        m_newColNameLineEdit->hide();
    }
    connect(m_clearButton, &QPushButton::clicked, this, &MetaInfoTextDialog::onClearClicked);
    connect(m_metaInfoComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &MetaInfoTextDialog::onVariableSelected);
    connect(m_buttonBox, &QDialogButtonBox::helpRequested, this, &MetaInfoTextDialog::onHelpRequested);
    addHelpKey(this, m_buttonBox->button(QDialogButtonBox::Help));
    restoreWindowGeometry(this, metaInfoTextGeometryKey, false);
}

MetaInfoTextDialog::~MetaInfoTextDialog()
{
    // Runs whether the dialog was accepted or cancelled, so a resize is kept in both cases.
    saveWindowGeometry(this, metaInfoTextGeometryKey);
}

QString MetaInfoTextDialog::text() const
{
    return m_textEdit->text();
}

QString MetaInfoTextDialog::columnName() const
{
    return m_newColNameLineEdit->text();
}

// Uses the combo box as a pick list: the chosen token goes into the text at the cursor, replacing
// any selection, and the combo box returns to its prompt. Picking entry 3, for example, inserts
// that entry's text and leaves index 0 current.
void MetaInfoTextDialog::onVariableSelected()
{
    if (m_metaInfoComboBox->currentIndex() <= 0)
        return;
    {
        // The inner scope ends the blocking before the edit takes the focus, so only the insertion
        // itself is silent.
        SignalBlocker blocker(m_textEdit);
        m_textEdit->insert(m_metaInfoComboBox->currentText());
    }
    m_textEdit->setFocus();
    // Without the reset, choosing the same variable twice in a row would not change the index and
    // the second choice would insert nothing. Blocking keeps the reset from calling this slot
    // again.
    SignalBlocker blocker(m_metaInfoComboBox);
    m_metaInfoComboBox->setCurrentIndex(0);
}

void MetaInfoTextDialog::onClearClicked()
{
    m_textEdit->clear();
}

void MetaInfoTextDialog::onHelpRequested()
{
    showHelpTopic(QStringLiteral("Meta_info"), this);
}
