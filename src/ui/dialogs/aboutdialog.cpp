/*
 * Builds the About box once, in the constructor, and leaves it unchanged after that. A form holds
 * four read-only text rows made by addRow and, below them, a centred label with the text from
 * licensingText. The row values are read at the moment of construction, so rows processed while
 * the box is open do not show up in it.
 */
#include "ui/dialogs/aboutdialog.h"

#include "core/sysinfo.h"
#include "services/settings.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>

namespace {

const QString programName = QStringLiteral("Morvane");

} // namespace

AboutDialog::AboutDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("AboutDialog"));
    resize(459, 202);
    setWindowTitle(QStringLiteral("About %1").arg(programName));

    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    // Stored in the member before the first addRow call, because addRow inserts its rows through
    // m_formLayout.
    m_formLayout = new QFormLayout;
    auto *form = m_formLayout;
    form->setObjectName(QStringLiteral("formLayout"));
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    layout->addLayout(form);

    Settings *settings = appSettings();
    m_productLineEdit
        = addRow(QStringLiteral("m_productLineEdit"), QStringLiteral("label"), QStringLiteral("Product:"),
                 QStringLiteral("%1 for %2").arg(programName, QStringLiteral("Linux (64 bit)")));
    m_versionLineEdit = addRow(QStringLiteral("m_versionLineEdit"), QStringLiteral("label_2"),
                               QStringLiteral("Version:"), versionText());
    m_buildLineEdit = addRow(QStringLiteral("m_buildLineEdit"), QStringLiteral("label_3"),
                             QStringLiteral("Build:"), buildDateTimeText());
    // The count and the start date are written in the default locale, so digit grouping and date
    // order follow it.
    m_processedLineEdit = addRow(
        QStringLiteral("m_processedLineEdit"), QStringLiteral("label_5"), QStringLiteral("Processed:"),
        QStringLiteral("%1 rows since %2")
            .arg(QLocale().toString(settings->totalRowsProcessed()),
                 QLocale().toString(settings->totalRowsProcessedStartDate(), QLocale::LongFormat)));

    m_licensingLabel = new QLabel(this);
    m_licensingLabel->setObjectName(QStringLiteral("m_licensingLabel"));
    // Rich text, because licensingText separates its lines with an HTML break, which plain text
    // would show literally.
    m_licensingLabel->setTextFormat(Qt::RichText);
    m_licensingLabel->setAlignment(Qt::AlignCenter);
    m_licensingLabel->setText(licensingText());
    form->addRow(m_licensingLabel);

    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Close, Qt::Horizontal, this);
    m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // Close has the reject role, so a click on it arrives here.
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(m_buttonBox);

    // Runs last, when the rows and their minimum widths are known, and replaces the size set at
    // the top.
    adjustSize();
}

QLineEdit *AboutDialog::addRow(const QString &objectName, const QString &labelName, const QString &label,
                               const QString &text)
{
    auto *caption = new QLabel(label, this);
    caption->setObjectName(labelName);
    auto *edit = new QLineEdit(text, this);
    edit->setObjectName(objectName);
    // Read-only and without focus: the field takes no typing and the Tab key skips it.
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    // The whole text shows: a long line widens the dialog instead of being cut.
    edit->setMinimumWidth(int(1.05 * edit->fontMetrics().horizontalAdvance(text)));
    m_formLayout->addRow(caption, edit);
    return edit;
}

// The Qt version comes from qVersion, which reports the library loaded at run time and not the one
// compiled against.
QString AboutDialog::licensingText()
{
    // Only what the program links, each under its own licence; the dark theme and the
    // spreadsheet files are the program's own work.
    const QStringList lines {
        QStringLiteral("%1 uses:").arg(programName),
        QStringLiteral("Qt v%1 under the GNU LGPL v3.").arg(QString::fromLatin1(qVersion())),
        QStringLiteral("libzip under its BSD licence."),
        QStringLiteral("ISA-L under its BSD licence."),
        QStringLiteral("Edit distances follow the Levenshtein distance (V. I. Levenshtein, 1965)."),
    };
    return lines.join(QStringLiteral("<br>"));
}
