/*
 * Shows a ready-made command text with its warnings and lets the user copy it. The constructor
 * builds the whole layout, with the unsaved-changes note and the Save button hidden until
 * setUnsavedChanges hands over a save function. A successful save clears that function again,
 * which hides both. The window's geometry is restored at the end of the constructor and stored by
 * the destructor under the same key.
 */
#include "commandlinedialog.h"

#include "services/settings_keys.h"
#include "ui/appaccess.h"
#include "ui/help.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

CommandLineDialog::CommandLineDialog(QWidget *parent, const QString &text, const QString &warnings)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("CommandLineDialog"));
    resize(680, 395);
    setWindowTitle(QStringLiteral("Command Line"));

    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("m_label"));
    m_unsavedLabel = new QLabel(this);
    m_unsavedLabel->setObjectName(QStringLiteral("m_unsavedLabel"));
    m_unsavedLabel->setWordWrap(true);
    m_unsavedLabel->setText(
        QStringLiteral("The document has unsaved changes. This command runs the document as it was last "
                       "saved, without them: save it first to run what the window shows."));
    // Hidden together with the Save button below; setUnsavedChanges is what shows the two, and it
    // must switch them as a pair.
    m_unsavedLabel->hide();
    m_plainTextEdit = new QPlainTextEdit(this);
    m_plainTextEdit->setObjectName(QStringLiteral("m_plainTextEdit"));
    m_plainTextEdit->setReadOnly(true);
    // Tab moves on to the next widget instead of being taken by the text box, so the buttons can
    // be reached from the keyboard.
    m_plainTextEdit->setTabChangesFocus(true);
    m_warningsLabel = new QLabel(QStringLiteral("Warnings:"), this);
    m_warningsLabel->setObjectName(QStringLiteral("m_warningsLabel"));
    m_warningsPlainTextEdit = new QPlainTextEdit(this);
    m_warningsPlainTextEdit->setObjectName(QStringLiteral("m_warningsPlainTextEdit"));
    m_warningsPlainTextEdit->setReadOnly(true);
    m_warningsPlainTextEdit->setTabChangesFocus(true);
    m_buttonBox
        = new QDialogButtonBox(QDialogButtonBox::Help | QDialogButtonBox::Close, Qt::Horizontal, this);
    m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
    // The order of this list is the order on screen, so the unsaved note stands above the label
    // although it was made after it. The casts give the list a single element type, without which
    // the loop does not compile.
    for (QWidget *widget :
         {static_cast<QWidget *>(m_unsavedLabel), static_cast<QWidget *>(m_label),
          static_cast<QWidget *>(m_plainTextEdit), static_cast<QWidget *>(m_warningsLabel),
          static_cast<QWidget *>(m_warningsPlainTextEdit), static_cast<QWidget *>(m_buttonBox)})
        layout->addWidget(widget);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // ActionRole buttons emit neither accepted nor rejected, so Copy and Save leave the dialog
    // open.
    m_copyButton = m_buttonBox->addButton(QStringLiteral("Copy"), QDialogButtonBox::ActionRole);
    m_copyButton->setToolTip(QStringLiteral("Copy example text to the clipboard"));
    m_saveButton = m_buttonBox->addButton(QStringLiteral("Save"), QDialogButtonBox::ActionRole);
    m_saveButton->setObjectName(QStringLiteral("m_saveButton"));
    m_saveButton->setToolTip(QStringLiteral("Save the document, so that the command runs it as shown"));
    m_saveButton->hide();
    m_label->setText(
        QStringLiteral("Copy the following text and paste it into a %1.\nChange the location of input "
                       "and output files, as required.")
            .arg(QStringLiteral("terminal or shell script")));
    m_plainTextEdit->setPlainText(text);
    m_plainTextEdit->setToolTip(
        QStringLiteral("Example command line text. Modify the input and output file locations as needed."));
    if (warnings.isEmpty()) {
        m_warningsLabel->hide();
        m_warningsPlainTextEdit->hide();
    } else {
        // Only the Active group turns red; in the other groups the text keeps the colour the
        // palette had.
        QPalette palette = m_warningsPlainTextEdit->palette();
        palette.setColor(QPalette::Active, QPalette::Text, QColor(0xaa, 0x00, 0x00));
        m_warningsPlainTextEdit->setPalette(palette);
        m_warningsPlainTextEdit->setPlainText(warnings);
        m_warningsPlainTextEdit->setToolTip(QStringLiteral("Warnings."));
    }
    connect(m_copyButton, &QPushButton::clicked, this, &CommandLineDialog::onCopy);
    // The function is called to its end before setUnsavedChanges replaces it, so it is not
    // destroyed while it runs. If it answers false, the note and the button stay and the user can
    // try again.
    connect(m_saveButton, &QPushButton::clicked, this, [this] {
        if (m_save && m_save())
            setUnsavedChanges({});
    });
    connect(m_buttonBox, &QDialogButtonBox::helpRequested, this, &CommandLineDialog::onHelpRequested);
    addHelpKey(this, m_buttonBox->button(QDialogButtonBox::Help));
    restoreWindowGeometry(this, SettingsKey::commandLineWindowGeometry, true);
}

// Storing the geometry here covers every way the dialog can end, not just its Close button. The
// QWidget part still exists while this body runs.
CommandLineDialog::~CommandLineDialog()
{
    saveWindowGeometry(this, SettingsKey::commandLineWindowGeometry);
}

void CommandLineDialog::setUnsavedChanges(std::function<bool()> save)
{
    // An empty function means that nothing is unsaved, so the one argument sets both the state and
    // what Save does.
    m_save = std::move(save);
    const bool unsaved = static_cast<bool>(m_save);
    m_unsavedLabel->setVisible(unsaved);
    m_saveButton->setVisible(unsaved);
    // As the default button, Save answers the Enter key while there are changes the command would
    // miss.
    if (unsaved)
        m_saveButton->setDefault(true);
}

void CommandLineDialog::onCopy()
{
    // Takes the whole text, with the user's edits if there were any and whatever the selection,
    // but not the warnings.
    QApplication::clipboard()->setText(m_plainTextEdit->toPlainText());
}

void CommandLineDialog::onHelpRequested()
{
    showHelpTopic(QStringLiteral("Command_line_arguments"), this);
}
