#include "fakeprompts.h"

FakePrompts::FakePrompts()
    : m_previous(setPromptService(this))
{ }

FakePrompts::~FakePrompts()
{
    setPromptService(m_previous);
}

PromptButton FakePrompts::showCriticalMessage(QWidget *, const QString &text, PromptButtons buttons,
                                              PromptButton)
{
    return record(Kind::Critical, text, buttons);
}

PromptButton FakePrompts::showWarningMessage(QWidget *, const QString &text, PromptButtons buttons,
                                             PromptButton)
{
    return record(Kind::Warning, text, buttons);
}

PromptButton FakePrompts::showInformationMessage(QWidget *, const QString &text, PromptButtons buttons,
                                                 PromptButton)
{
    return record(Kind::Information, text, buttons);
}

bool FakePrompts::askFileExtensionType(QWidget *, const QString &extension, const QList<FileType> &offered,
                                       FileType *chosen)
{
    prompts.append({Kind::FileType, extension, PromptButton::NoButton, offered});
    if (confirmFileType && chosen)
        *chosen = fileTypeAnswer;
    return confirmFileType;
}

PromptButton FakePrompts::record(Kind kind, const QString &text, PromptButtons buttons)
{
    prompts.append({kind, text, buttons, {}});
    return messageAnswer;
}
