/*
 * Puts messages and questions to the user, or answers them itself when the program runs from the
 * command line. Callers reach the service through promptService(), which yields an installed
 * replacement or else the built-in one. The three message kinds share one path that differs only
 * in the icon, while the file type question has its own dialog. In a command-line run both paths
 * log the text and return without opening a window, so nothing waits for a user.
 */
#include "app/promptservice.h"

#include "app/runcontrol.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QVBoxLayout>

// show() casts button values through int in both directions, so a value that differed would offer
// or report the wrong button.
static_assert(int(PromptButton::Ok) == int(QMessageBox::Ok)
                  && int(PromptButton::Cancel) == int(QMessageBox::Cancel)
                  && int(PromptButton::No) == int(QMessageBox::No)
                  && int(PromptButton::Abort) == int(QMessageBox::Abort)
                  && int(PromptButton::RestoreDefaults) == int(QMessageBox::RestoreDefaults),
              "prompt buttons convert one to one to message box buttons");

namespace {

const QString programTitle = QStringLiteral("Morvane");

// Shared by the dialog and the command-line log, so both word the question alike.
QString fileTypeQuestion(const QString &extension)
{
    return QStringLiteral("Select a default file type for extension '%1'.").arg(extension);
}

// The question for a file extension that no map knows.
class FileTypeQuestionDialog : public QDialog
{
public:
    FileTypeQuestionDialog(QWidget *parent, const QString &extension, const QList<FileType> &offered)
        : QDialog(parent)
    {
        setObjectName(QStringLiteral("FileExtensionTypeDialog"));
        setWindowTitle(QStringLiteral("Set Default File Type"));
        setModal(true);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(fileTypeQuestion(extension), this));
        m_types = new QComboBox(this);
        // The type travels as the item's data, so fileType() reads it back without depending on
        // the label or the position.
        for (FileType type : offered)
            m_types->addItem(fileTypeName(type), int(type));
        layout->addWidget(m_types);
        layout->addWidget(
            new QLabel(QStringLiteral("You can change this later in the 'Preferences' window."), this));
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        layout->addWidget(buttons);
    }

    // With an empty offered list the box has no current item and its index is -1, so accepting the
    // dialog still counts as no choice.
    bool hasChoice() const { return m_types->currentIndex() >= 0; }
    FileType fileType() const { return FileType(m_types->currentData().toInt()); }

private:
    QComboBox *m_types = nullptr;
};

class DefaultPromptService : public PromptService
{
public:
    PromptButton showCriticalMessage(QWidget *parent, const QString &text, PromptButtons buttons,
                                     PromptButton defaultButton) override
    {
        return show(parent, QMessageBox::Critical, text, buttons, defaultButton);
    }

    PromptButton showWarningMessage(QWidget *parent, const QString &text, PromptButtons buttons,
                                    PromptButton defaultButton) override
    {
        return show(parent, QMessageBox::Warning, text, buttons, defaultButton);
    }

    PromptButton showInformationMessage(QWidget *parent, const QString &text, PromptButtons buttons,
                                        PromptButton defaultButton) override
    {
        return show(parent, QMessageBox::Information, text, buttons, defaultButton);
    }

    bool askFileExtensionType(QWidget *parent, const QString &extension, const QList<FileType> &offered,
                              FileType *chosen) override
    {
        if (isCommandLineRun()) {
            logError(fileTypeQuestion(extension));
            return false;
        }
        FileTypeQuestionDialog dialog(parent, extension, offered);
        if (dialog.exec() != QDialog::Accepted || !dialog.hasChoice())
            return false;
        // A caller may pass null to learn only whether the question was answered; on a false
        // return the target is left untouched.
        if (chosen)
            *chosen = dialog.fileType();
        return true;
    }

private:
    static PromptButton show(QWidget *parent, QMessageBox::Icon icon, const QString &text,
                             PromptButtons buttons, PromptButton defaultButton)
    {
        if (isCommandLineRun()) {
            logError(text);
            return unattendedAnswer(buttons);
        }
        QMessageBox box(icon, programTitle, text, QMessageBox::StandardButtons(int(buttons)), parent);
        // Without a named default, the message box picks its own default button.
        if (defaultButton != PromptButton::NoButton)
            box.setDefaultButton(QMessageBox::StandardButton(int(defaultButton)));
        return PromptButton(box.exec());
    }
};

DefaultPromptService &defaultService()
{
    // Built on first use, so it does not depend on the order in which static objects of other
    // files are initialised.
    static DefaultPromptService service;
    return service;
}

// Null means the built-in service is in use. The pointer is not owned: replacing it deletes
// nothing.
PromptService *installedService = nullptr;

} // namespace

PromptService::~PromptService() = default;

// The order of the list is the order of preference, the refusing answers first: Ok with Cancel
// gives Cancel, No with Abort gives No, and Ok alone gives Ok.
PromptButton unattendedAnswer(PromptButtons buttons)
{
    for (PromptButton answer : {PromptButton::Cancel, PromptButton::No, PromptButton::Abort}) {
        if (buttons.testFlag(answer))
            return answer;
    }
    return PromptButton::Ok;
}

PromptService *promptService()
{
    return installedService ? installedService : &defaultService();
}

PromptService *setPromptService(PromptService *service)
{
    PromptService *previous = promptService();
    // The built-in service is stored as null, so passing back the pointer returned by an earlier
    // call restores the earlier state, whichever service that was. The returned pointer is never
    // null.
    installedService = service == &defaultService() ? nullptr : service;
    return previous;
}
