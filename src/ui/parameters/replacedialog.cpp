/*
 * Builds a dialog that collects a match type, a search text, a replacement and a case flag, and
 * runs them against the names of a rename table. Both the preview and the real change go through
 * run(), which differs only in its apply flag. An edit leads to onEdited(), which runs without
 * applying and sets the preview text and the Apply button from the result. Apply leads to
 * onApply(), which runs with the flag set and leaves the dialog open. Window geometry is restored
 * at the end of construction and saved on destruction under one key.
 */
#include "ui/parameters/replacedialog.h"

#include "services/busycursor.h"
#include "ui/appaccess.h"
#include "ui/parameters/prefixsuffixdialog.h"
#include "ui/parameters/renamecolumnstablewidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString replaceGeometryKey = QStringLiteral("replace_col_names_window_geometry");

} // namespace

// The table is both the target of the replacement and the Qt parent, so the dialog is deleted with
// it at the latest.
ReplaceDialog::ReplaceDialog(RenameColumnsTableWidget *table)
    : QDialog(table, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_table(table)
{
    setObjectName(QStringLiteral("ReplaceDialog"));
    setWindowTitle(tr("Replace"));
    resize(410, 185);
    auto *layout = new QFormLayout(this);
    layout->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);

    auto *typeRow = new QHBoxLayout;
    m_replaceTypeComboBox = new QComboBox(this);
    // The order matters: run() passes the index on as the match type, so Text is 0, Exact text 1
    // and Regex 2. The translated texts are for display only.
    m_replaceTypeComboBox->addItems({tr("Text"), tr("Exact text"), tr("Regex")});
    QSizePolicy comboPolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    comboPolicy.setHorizontalStretch(1);
    m_replaceTypeComboBox->setSizePolicy(comboPolicy);
    m_replaceTypeComboBox->setToolTip(tr("The match type."));
    typeRow->addWidget(m_replaceTypeComboBox);
    m_caseSensitiveCheckBox = new QCheckBox(tr("case sensitive"), this);
    m_caseSensitiveCheckBox->setToolTip(tr("Check for case sensitive matching."));
    typeRow->addWidget(m_caseSensitiveCheckBox);
    layout->addRow(tr("Match type:"), typeRow);

    QSizePolicy editPolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    editPolicy.setHorizontalStretch(1);
    m_replaceLineEdit = new QLineEdit(this);
    m_replaceLineEdit->setSizePolicy(editPolicy);
    m_replaceLineEdit->setToolTip(tr("The text to replace."));
    layout->addRow(tr("Replace:"), m_replaceLineEdit);
    m_withLineEdit = new QLineEdit(this);
    m_withLineEdit->setSizePolicy(editPolicy);
    m_withLineEdit->setToolTip(tr("The text to replace it with."));
    layout->addRow(tr("With:"), m_withLineEdit);
    m_resultsLabel = new QLabel(tr("No changes"), this);
    // The preview can contain column names, and plain text keeps a name such as "<b>" from being
    // rendered as markup.
    m_resultsLabel->setTextFormat(Qt::PlainText);
    m_resultsLabel->setTextInteractionFlags(Qt::NoTextInteraction);
    layout->addRow(tr("Preview:"), m_resultsLabel);
    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Apply | QDialogButtonBox::Close, this);
    m_buttonBox->setFocusPolicy(Qt::StrongFocus);
    layout->addRow(m_buttonBox);
    setTabOrder(m_replaceTypeComboBox, m_caseSensitiveCheckBox);
    setTabOrder(m_caseSensitiveCheckBox, m_replaceLineEdit);
    setTabOrder(m_replaceLineEdit, m_withLineEdit);

    // Close has the reject role and ends the dialog through rejected(). Apply emits neither of
    // these two signals, which is why its click is connected separately below.
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Sets the first preview and the state of Apply. It reads the input widgets and the button
    // box, so it must come after they are all created.
    onEdited();
    connect(applyButton(), &QPushButton::clicked, this, &ReplaceDialog::onApply);
    connect(m_replaceTypeComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ReplaceDialog::onEdited);
    // textEdited is emitted for typing but not for setText(), so code that fills these fields
    // through the accessors does not refresh the preview by doing so.
    connect(m_replaceLineEdit, &QLineEdit::textEdited, this, &ReplaceDialog::onEdited);
    connect(m_withLineEdit, &QLineEdit::textEdited, this, &ReplaceDialog::onEdited);
    connect(m_caseSensitiveCheckBox, &QCheckBox::toggled, this, &ReplaceDialog::onEdited);
    restoreWindowGeometry(this, replaceGeometryKey, true);
}

ReplaceDialog::~ReplaceDialog()
{
    saveWindowGeometry(this, replaceGeometryKey);
}

QSize ReplaceDialog::sizeHint() const
{
    // Only the height follows the layout; the preferred width is fixed at 600.
    return QSize(600, QDialog::sizeHint().height());
}

QPushButton *ReplaceDialog::applyButton() const
{
    return m_buttonBox->button(QDialogButtonBox::Apply);
}

int ReplaceDialog::run(bool apply, QString &example)
{
    return m_table->replaceInNames(m_replaceTypeComboBox->currentIndex(), m_replaceLineEdit->text(),
                                   m_withLineEdit->text(), m_caseSensitiveCheckBox->isChecked(), apply,
                                   example);
}

void ReplaceDialog::onEdited()
{
    BusyCursor busy;
    QString example;
    // With apply false this is a trial run, whose count and example feed the preview. A count of 0
    // disables Apply.
    const int count = run(false, example);
    m_resultsLabel->setText(nameChangePreview(count, example));
    applyButton()->setEnabled(count > 0);
}

void ReplaceDialog::onApply()
{
    BusyCursor busy;
    QString example;
    run(true, example);
    // Apply stays off until the next edit computes a new preview. Otherwise a second click could
    // repeat the change: replacing "a" with "aa" would lengthen the names again.
    applyButton()->setEnabled(false);
    m_resultsLabel->setText(tr("Changes applied"));
}
