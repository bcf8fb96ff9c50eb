#include "fakeprompts.h"

#include <QModelIndex>

FakePrompts::FakePrompts()
    : m_previous(setPromptService(this))
{ }

FakePrompts::~FakePrompts()
{
    setPromptService(m_previous);
}

PromptButton FakePrompts::showCriticalMessage(QWidget *, const QString &text, PromptButtons buttons,
                                              PromptButton defaultButton)
{
    const PromptButton answer = record(Kind::Critical, text, buttons);
    prompts.last().defaultButton = defaultButton;
    return answer;
}

PromptButton FakePrompts::showWarningMessage(QWidget *, const QString &text, PromptButtons buttons,
                                             PromptButton defaultButton)
{
    const PromptButton answer = record(Kind::Warning, text, buttons);
    prompts.last().defaultButton = defaultButton;
    return answer;
}

PromptButton FakePrompts::showInformationMessage(QWidget *, const QString &text, PromptButtons buttons,
                                                 PromptButton defaultButton)
{
    const PromptButton answer = record(Kind::Information, text, buttons);
    prompts.last().defaultButton = defaultButton;
    return answer;
}

bool FakePrompts::askFileExtensionType(QWidget *, const QString &extension, const QList<FileType> &offered,
                                       FileType *chosen)
{
    prompts.append({Kind::FileType, extension, PromptButton::NoButton, offered});
    if (confirmFileType && chosen)
        *chosen = fileTypeAnswer;
    return confirmFileType;
}

std::optional<double> FakePrompts::askMemoryCeiling(double usageGb, double maximumGb)
{
    prompts.append({Kind::MemoryCeiling,
                    QStringLiteral("%1 of %2").arg(usageGb).arg(maximumGb),
                    PromptButton::NoButton,
                    {}});
    return memoryAnswer;
}

bool FakePrompts::editText(const QString &title, QString *text, bool readOnly)
{
    Prompt prompt {Kind::EditText, title, PromptButton::NoButton, {}};
    prompt.shownText = text ? *text : QString();
    prompt.readOnly = readOnly;
    prompts.append(prompt);
    if (acceptText && editedText && text && !readOnly)
        *text = *editedText;
    return acceptText;
}

std::optional<QString> FakePrompts::chooseExcelSheet(QWidget *, const QStringList &labels,
                                                     const QString &extraText, int preselected)
{
    Prompt prompt {Kind::ExcelSheet, extraText, PromptButton::NoButton, {}};
    prompt.labels = labels;
    prompt.preselected = preselected;
    prompts.append(prompt);
    return sheetAnswer;
}

std::optional<QStringList> FakePrompts::chooseExcelSheets(QWidget *, const QStringList &labels,
                                                          const QString &extraText)
{
    Prompt prompt {Kind::ExcelSheets, extraText, PromptButton::NoButton, {}};
    prompt.labels = labels;
    prompts.append(prompt);
    return sheetsAnswer;
}

void FakePrompts::showDataPreview(QWidget *, const QPoint &globalPos, const QString &title,
                                  const Dataset *dataset)
{
    Prompt prompt {Kind::DataPreview, title, PromptButton::NoButton, {}};
    prompt.position = globalPos;
    prompt.dataset = dataset;
    prompts.append(prompt);
}

void FakePrompts::compareDatasets(QWidget *, const QList<Node *> &items)
{
    Prompt prompt {Kind::CompareDatasets, QString(), PromptButton::NoButton, {}};
    prompt.items = items;
    prompts.append(prompt);
}

void FakePrompts::compareHeaders(QWidget *, const QList<Node *> &items)
{
    Prompt prompt {Kind::CompareHeaders, QString(), PromptButton::NoButton, {}};
    prompt.items = items;
    prompts.append(prompt);
}

void FakePrompts::showAddTransformsMovie(QWidget *)
{
    prompts.append({Kind::AddTransformsMovie, QString(), PromptButton::NoButton, {}});
}

PromptButton FakePrompts::record(Kind kind, const QString &text, PromptButtons buttons)
{
    prompts.append({kind, text, buttons, {}});
    return messageAnswer;
}

QString FakePrompts::getOpenFileName(QWidget *, const QString &, const QString &start, const QString &filter)
{
    prompts.append({Kind::OpenFile, start, PromptButton::NoButton, {}, {}, false, {filter}});
    return fileAnswer;
}

QString FakePrompts::getSaveFileName(QWidget *, const QString &, const QString &start, const QString &filter,
                                     QString *)
{
    prompts.append({Kind::SaveFile, start, PromptButton::NoButton, {}, {}, false, {filter}});
    return fileAnswer;
}

bool FakePrompts::askDisableAutoRun(QWidget *, const QString &documentPath, const QStringList &outputLines)
{
    prompts.append({Kind::DisableAutoRun, documentPath, PromptButton::NoButton, {}, {}, false, outputLines});
    return outputsAnswer;
}

bool FakePrompts::askDisableOutputs(QWidget *, const QString &documentPath, const QStringList &outputLines)
{
    prompts.append({Kind::DisableOutputs, documentPath, PromptButton::NoButton, {}, {}, false, outputLines});
    return outputsAnswer;
}

std::optional<QString> FakePrompts::chooseRecentDocument(QWidget *, const QStringList &paths,
                                                         const QString &currentPath)
{
    prompts.append({Kind::RecentDocument, currentPath, PromptButton::NoButton, {}, {}, false, paths});
    return recentAnswer;
}

void FakePrompts::showCellValue(QWidget *, DataTableModel *model, const QModelIndex &index)
{
    Prompt prompt {Kind::CellValue, QString(), PromptButton::NoButton};
    prompt.model = model;
    prompt.row = index.row();
    prompt.column = index.column();
    prompts.append(prompt);
}

void FakePrompts::showRowValues(QWidget *, DataTableModel *model, int row)
{
    Prompt prompt {Kind::RowValues, QString(), PromptButton::NoButton};
    prompt.model = model;
    prompt.row = row;
    prompts.append(prompt);
}

std::optional<QFont> FakePrompts::chooseFont(QWidget *, const QFont &initial, const QString &title)
{
    prompts.append({Kind::Font, title, PromptButton::NoButton, {}, {}, false, {initial.family()}});
    return fontAnswer;
}

std::optional<PromptService::KeysChoice> FakePrompts::exploreKeys(QWidget *, Node *first, Node *second,
                                                                  const KeysChoice &start)
{
    Prompt prompt {Kind::ExploreKeys, QString(), PromptButton::NoButton};
    prompt.items = {first, second};
    prompts.append(prompt);
    keysStart = start;
    return keysAnswer;
}

std::optional<PromptService::DuplicatesChoice>
FakePrompts::exploreDuplicates(QWidget *, const Dataset &dataset, const DuplicatesChoice &start)
{
    Prompt prompt {Kind::ExploreDuplicates, QString(), PromptButton::NoButton};
    prompt.dataset = &dataset;
    prompts.append(prompt);
    duplicatesStart = start;
    return duplicatesAnswer;
}

QStringList FakePrompts::getOpenFileNames(QWidget *, const QString &, const QString &start,
                                          const QString &filter)
{
    prompts.append({Kind::OpenFiles, start, PromptButton::NoButton, {}, {}, false, {filter}});
    return filesAnswer;
}

std::optional<QLocale> FakePrompts::chooseLocale(QWidget *, const QLocale &current)
{
    prompts.append({Kind::Locale, current.name(), PromptButton::NoButton, {}});
    return localeAnswer;
}

bool FakePrompts::editPreferences(QWidget *)
{
    prompts.append({Kind::Preferences, QString(), PromptButton::NoButton, {}});
    return editPreferencesAnswer && editPreferencesAnswer();
}
