/*
 * Lets the user put one text before or after the new names of a rename table, and shows the effect
 * before a name is changed. Each edit of the controls runs the table's addPrefixSuffix() with
 * apply off and turns its count and example into the preview line; the Apply button makes the same
 * call with apply on. The dialog keeps no names itself, so both passes work on what the table's
 * name fields hold at that moment.
 */
#include "ui/parameters/prefixsuffixdialog.h"

#include "services/busycursor.h"
#include "ui/appaccess.h"
#include "ui/parameters/renamecolumnstablewidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString prefixSuffixGeometryKey = QStringLiteral("prefix_suffix_col_names_window_geometry");

} // namespace

PrefixSuffixDialog::PrefixSuffixDialog(RenameColumnsTableWidget *table)
    : QDialog(table, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_table(table)
{
    setObjectName(QStringLiteral("PrefixSuffixDialog"));
    setWindowTitle(tr("Add Prefix/Suffix"));
    resize(416, 138);
    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(tr("Add as:"), this), 0, 0);
    m_typeComboBox = new QComboBox(this);
    // The order matters: run() takes index 0 as prefix and any other index as suffix.
    m_typeComboBox->addItems({tr("Prefix"), tr("Suffix")});
    m_typeComboBox->setToolTip(
        tr("Select 'Prefix' to add text to the front of all names.\nSelect 'Suffix' to add "
           "text to the back of all names."));
    layout->addWidget(m_typeComboBox, 0, 1);
    layout->addWidget(new QLabel(tr("Text:"), this), 1, 0);
    m_lineEdit = new QLineEdit(this);
    m_lineEdit->setToolTip(tr("The text to add as the Prefix/Suffix."));
    layout->addWidget(m_lineEdit, 1, 1);
    m_ignoreAlreadyCheckBox = new QCheckBox(tr("ignore if already added"), this);
    m_ignoreAlreadyCheckBox->setToolTip(
        tr("Check if you don't want add to names where the Prefix/Suffix has already been added.\nE.g. If "
           "Prefix is "
           "\"x:\" and this checkbox is checked then a column called \"x:1\" will be unchanged."));
    layout->addWidget(m_ignoreAlreadyCheckBox, 2, 1);
    layout->addWidget(new QLabel(tr("Preview:"), this), 3, 0);
    m_resultsLabel = new QLabel(tr("No changes"), this);
    layout->addWidget(m_resultsLabel, 3, 1);
    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Apply | QDialogButtonBox::Close, this);
    layout->addWidget(m_buttonBox, 4, 0, 1, 2);

    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Called once by hand so that the preview and the Apply button match the empty text field:
    // addPrefixSuffix() returns 0 for empty text, which disables Apply.
    onEdited();
    // Apply does not emit accepted(), so its click is connected directly and the dialog stays open
    // after applying.
    connect(applyButton(), &QPushButton::clicked, this, &PrefixSuffixDialog::onApply);
    connect(m_typeComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &PrefixSuffixDialog::onEdited);
    connect(m_lineEdit, &QLineEdit::textEdited, this, &PrefixSuffixDialog::onEdited);
    connect(m_ignoreAlreadyCheckBox, &QCheckBox::toggled, this, &PrefixSuffixDialog::onEdited);
    restoreWindowGeometry(this, prefixSuffixGeometryKey, true);
}

PrefixSuffixDialog::~PrefixSuffixDialog()
{
    saveWindowGeometry(this, prefixSuffixGeometryKey);
}

QSize PrefixSuffixDialog::sizeHint() const
{
    return QSize(600, QDialog::sizeHint().height());
}

QPushButton *PrefixSuffixDialog::applyButton() const
{
    return m_buttonBox->button(QDialogButtonBox::Apply);
}

int PrefixSuffixDialog::run(bool apply, QString &example)
{
    return m_table->addPrefixSuffix(m_typeComboBox->currentIndex() == 0, m_lineEdit->text(),
                                    m_ignoreAlreadyCheckBox->isChecked(), apply, example);
}

void PrefixSuffixDialog::onEdited()
{
    BusyCursor busy;
    QString example;
    const int count = run(false, example);
    m_resultsLabel->setText(nameChangePreview(count, example));
    applyButton()->setEnabled(count > 0);
}

// Disables Apply until the next edit, because a second click would add the text again where the
// check box is off: "a" would become "x:a" and then "x:x:a".
void PrefixSuffixDialog::onApply()
{
    BusyCursor busy;
    QString example;
    run(true, example);
    applyButton()->setEnabled(false);
    m_resultsLabel->setText(tr("Changes applied"));
}

// A count of 1 gives "'Apply' will change 1 name, " plus the example; 2 or more give "names" and
// put "E.g.: " before the example.
QString nameChangePreview(int count, const QString &example)
{
    if (count == 0)
        return PrefixSuffixDialog::tr("No changes");
    // The count goes in first and the three strings in one call, so a percent sign and digit in a
    // column name is not taken for a place marker.
    return PrefixSuffixDialog::tr("'Apply' will change %1 %2, %3%4")
        .arg(count)
        .arg(count == 1 ? PrefixSuffixDialog::tr("name") : PrefixSuffixDialog::tr("names"),
             count >= 2 ? PrefixSuffixDialog::tr("E.g.: ") : QString(), example);
}
