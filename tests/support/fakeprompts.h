#pragma once

#include "app/promptservice.h"

#include <QList>
#include <QString>

// Answers every question with fixed answers and records what was asked. Installs itself for its
// lifetime and puts the previous service back when it goes.
class FakePrompts : public PromptService
{
public:
    enum class Kind { Critical, Warning, Information, FileType };

    struct Prompt
    {
        Kind kind;
        QString text; // the message, or the extension for a file-type question
        PromptButtons buttons;
        QList<FileType> offered;
    };

    FakePrompts();
    ~FakePrompts() override;

    PromptButton showCriticalMessage(QWidget *parent, const QString &text, PromptButtons buttons,
                                     PromptButton defaultButton) override;
    PromptButton showWarningMessage(QWidget *parent, const QString &text, PromptButtons buttons,
                                    PromptButton defaultButton) override;
    PromptButton showInformationMessage(QWidget *parent, const QString &text, PromptButtons buttons,
                                        PromptButton defaultButton) override;
    bool askFileExtensionType(QWidget *parent, const QString &extension, const QList<FileType> &offered,
                              FileType *chosen) override;

    QList<Prompt> prompts;
    // The answer of every message box.
    PromptButton messageAnswer = PromptButton::Ok;
    // The file-type question is confirmed with this type, or cancelled when it is not set.
    bool confirmFileType = true;
    FileType fileTypeAnswer = FileType::DelimitedText;

private:
    PromptButton record(Kind kind, const QString &text, PromptButtons buttons);

    PromptService *m_previous = nullptr;
};
