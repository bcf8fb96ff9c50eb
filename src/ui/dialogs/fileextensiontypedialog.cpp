/*
 * Offers a list of file types for one extension and keeps the choice in the combo box, from which
 * fileType and hasChoice read it. Each entry carries its type as a number beside the visible name,
 * so the answer does not depend on the wording. With nothing offered no entry is current, so
 * callers need hasChoice to tell whether fileType holds a real answer.
 */
#include "ui/dialogs/fileextensiontypedialog.h"

#include "services/promptservice.h"
#include "ui/appaccess.h"
#include "ui/help.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

FileExtensionTypeDialog::FileExtensionTypeDialog(QWidget *parent, const QString &extension,
                                                 const QList<FileType> &offered)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FileExtensionTypeDialog"));
    resize(281, 108);
    setWindowTitle(QStringLiteral("Set Default File Type"));
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    m_label = new QLabel(fileTypeQuestionText(extension), this);
    m_label->setObjectName(QStringLiteral("m_label"));
    // Plain text shows an extension that contains markup characters as it is.
    m_label->setTextFormat(Qt::PlainText);
    layout->addWidget(m_label);
    m_comboBox = new QComboBox(this);
    m_comboBox->setObjectName(QStringLiteral("m_comboBox"));
    for (FileType type : offered)
        m_comboBox->addItem(fileTypeName(type), int(type));
    // Preselects the first type offered; -1 leaves an empty list without a selection.
    m_comboBox->setCurrentIndex(offered.isEmpty() ? -1 : 0);
    m_comboBox->setToolTip(QStringLiteral("Choose the file type to use for this extension. You can change it "
                                          "later in the 'Preferences' window."));
    installMouseWheelFilter(m_comboBox);
    layout->addWidget(m_comboBox);
    m_label2 = new QLabel(QStringLiteral("You can change this later in the 'Preferences' window."), this);
    m_label2->setObjectName(QStringLiteral("m_label2"));
    layout->addWidget(m_label2);
    m_buttonBox = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
    layout->addWidget(m_buttonBox);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_buttonBox, &QDialogButtonBox::helpRequested, this, &FileExtensionTypeDialog::onHelpRequested);
    addHelpKey(this, m_buttonBox->button(QDialogButtonBox::Help));
}

// Turns the number stored with the entry back into a type. Without a current entry the data is
// empty and toInt gives 0, which becomes FileType(0) and not an error.
FileType FileExtensionTypeDialog::fileType() const
{
    return FileType(m_comboBox->currentData().toInt());
}

bool FileExtensionTypeDialog::hasChoice() const
{
    return m_comboBox->currentIndex() >= 0;
}

void FileExtensionTypeDialog::onHelpRequested()
{
    showHelpTopic(QStringLiteral("File_formats"), this);
}
