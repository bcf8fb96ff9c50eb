/*
 * Replaces the application's prompt service so that code under test gets its answers without the
 * real dialogs. Construction swaps this object in and destruction swaps the former service back.
 * In between, a question appends one entry to prompts, built by newPrompt, and returns what the
 * matching public answer field holds at that moment. Tests therefore set the answers before
 * triggering the code and read prompts afterwards, in the order asked. Message boxes share record,
 * which can also serve a queue of answers.
 */
#include "fakeprompts.h"

#include <QModelIndex>

// setPromptService hands back the service it replaces, which is kept for the destructor.
// m_previous is the last field declared, so prompts and the answers are already initialised when
// this object becomes reachable.
FakePrompts::FakePrompts()
    : m_previous(setPromptService(this))
{ }

FakePrompts::~FakePrompts()
{
    // Puts the saved service back without checking which one is installed now, so doubles whose
    // lifetimes overlap must be destroyed in reverse order of creation.
    setPromptService(m_previous);
}

PromptButton FakePrompts::showCriticalMessage(QWidget *, const QString &text, PromptButtons buttons,
                                              PromptButton defaultButton)
{
    const PromptButton answer = record(Kind::Critical, text, buttons);
    // record takes no default button, so it is added to the entry just appended; nothing else may
    // append to prompts between the two lines.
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
    Prompt prompt = newPrompt(Kind::FileType, extension);
    prompt.offered = offered;
    prompts.append(prompt);
    // A null chosen is accepted, and on a cancelled question *chosen keeps the caller's value.
    // fileTypeAnswer is not compared with offered, so a test can answer with a type that was not
    // offered.
    if (confirmFileType && chosen)
        *chosen = fileTypeAnswer;
    return confirmFileType;
}

std::optional<double> FakePrompts::askMemoryCeiling(double usageGb, double maximumGb)
{
    // Numbers are formatted with up to six significant digits and no trailing zeros: 3.5 and 8.0
    // are recorded as "3.5 of 8".
    prompts.append(newPrompt(Kind::MemoryCeiling, QStringLiteral("%1 of %2").arg(usageGb).arg(maximumGb)));
    return memoryAnswer;
}

bool FakePrompts::editText(const QString &title, QString *text, bool readOnly, const QString &helpTopic)
{
    Prompt prompt = newPrompt(Kind::EditText, title);
    // Copied before *text can be overwritten below, so the entry holds the text as it was shown,
    // not the edited result.
    prompt.shownText = text ? *text : QString();
    prompt.readOnly = readOnly;
    prompt.helpTopic = helpTopic;
    prompts.append(prompt);
    // A read-only text is never changed, yet the call still returns acceptText. With acceptText
    // true and editedText unset, the caller gets true and its own text back unchanged.
    if (acceptText && editedText && text && !readOnly)
        *text = *editedText;
    return acceptText;
}

std::optional<QString> FakePrompts::chooseExcelSheet(QWidget *, const QStringList &labels,
                                                     const QString &extraText, int preselected)
{
    Prompt prompt = newPrompt(Kind::ExcelSheet, extraText);
    prompt.labels = labels;
    prompt.preselected = preselected;
    prompts.append(prompt);
    return sheetAnswer;
}

std::optional<QStringList> FakePrompts::chooseExcelSheets(QWidget *, const QStringList &labels,
                                                          const QString &extraText)
{
    Prompt prompt = newPrompt(Kind::ExcelSheets, extraText);
    prompt.labels = labels;
    prompts.append(prompt);
    return sheetsAnswer;
}

void FakePrompts::showDataPreview(QWidget *, const QPoint &globalPos, const QString &title,
                                  const Dataset *dataset)
{
    Prompt prompt = newPrompt(Kind::DataPreview, title);
    prompt.position = globalPos;
    // Only the pointer is kept, so a test may follow it just as long as the caller's dataset
    // exists. The same holds for the dataset recorded by exploreDuplicates.
    prompt.dataset = dataset;
    prompts.append(prompt);
}

void FakePrompts::compareDatasets(QWidget *, const QList<Node *> &items)
{
    Prompt prompt = newPrompt(Kind::CompareDatasets, QString());
    prompt.items = items;
    prompts.append(prompt);
}

void FakePrompts::compareHeaders(QWidget *, const QList<Node *> &items)
{
    Prompt prompt = newPrompt(Kind::CompareHeaders, QString());
    prompt.items = items;
    prompts.append(prompt);
}

void FakePrompts::showAddTransformsMovie(QWidget *)
{
    prompts.append(newPrompt(Kind::AddTransformsMovie, QString()));
}

FakePrompts::Prompt FakePrompts::newPrompt(Kind kind, const QString &text, PromptButtons buttons,
                                           const QStringList &labels)
{
    Prompt prompt;
    prompt.kind = kind;
    prompt.text = text;
    prompt.buttons = buttons;
    prompt.labels = labels;
    return prompt;
}

PromptButton FakePrompts::record(Kind kind, const QString &text, PromptButtons buttons)
{
    // The entry is appended before an answer is picked, and queued answers are used up first. With
    // two entries in messageAnswers, the first two boxes of whatever severity take them in order
    // and the third gets messageAnswer.
    prompts.append(newPrompt(kind, text, buttons));
    return messageAnswers.isEmpty() ? messageAnswer : messageAnswers.takeFirst();
}

QString FakePrompts::getOpenFileName(QWidget *, const QString &, const QString &start, const QString &filter)
{
    prompts.append(newPrompt(Kind::OpenFile, start, PromptButton::NoButton, QStringList {filter}));
    return fileAnswer;
}

QString FakePrompts::getSaveFileName(QWidget *, const QString &, const QString &start, const QString &filter,
                                     QString *)
{
    // The selected-filter argument is ignored, so the caller's string keeps its value. This dialog
    // shares fileAnswer with getOpenFileName; the two differ in prompts by kind.
    prompts.append(newPrompt(Kind::SaveFile, start, PromptButton::NoButton, QStringList {filter}));
    return fileAnswer;
}

bool FakePrompts::askDisableAutoRun(QWidget *, const QString &documentPath, const QStringList &outputLines)
{
    prompts.append(newPrompt(Kind::DisableAutoRun, documentPath, PromptButton::NoButton, outputLines));
    return outputsAnswer;
}

bool FakePrompts::askDisableOutputs(QWidget *, const QString &documentPath, const QStringList &outputLines)
{
    prompts.append(newPrompt(Kind::DisableOutputs, documentPath, PromptButton::NoButton, outputLines));
    return outputsAnswer;
}

std::optional<QString> FakePrompts::chooseRecentDocument(QWidget *, const QStringList &paths,
                                                         const QString &currentPath)
{
    prompts.append(newPrompt(Kind::RecentDocument, currentPath, PromptButton::NoButton, paths));
    return recentAnswer;
}

void FakePrompts::showCellValue(QWidget *, DataTableModel *model, const QModelIndex &index)
{
    Prompt prompt = newPrompt(Kind::CellValue, QString());
    prompt.model = model;
    prompt.row = index.row();
    prompt.column = index.column();
    prompts.append(prompt);
}

void FakePrompts::showRowValues(QWidget *, DataTableModel *model, int row)
{
    Prompt prompt = newPrompt(Kind::RowValues, QString());
    prompt.model = model;
    prompt.row = row;
    prompts.append(prompt);
}

std::optional<QFont> FakePrompts::chooseFont(QWidget *, const QFont &initial, const QString &title)
{
    prompts.append(newPrompt(Kind::Font, title, PromptButton::NoButton, QStringList {initial.family()}));
    return fontAnswer;
}

std::optional<PromptService::KeysChoice> FakePrompts::exploreKeys(QWidget *, Node *first, Node *second,
                                                                  const KeysChoice &start)
{
    Prompt prompt = newPrompt(Kind::ExploreKeys, QString());
    prompt.items = {first, second};
    prompts.append(prompt);
    // Overwritten by each call, so only the last explorer's starting choices can be checked.
    keysStart = start;
    return keysAnswer;
}

std::optional<PromptService::DuplicatesChoice>
FakePrompts::exploreDuplicates(QWidget *, const Dataset &dataset, const DuplicatesChoice &start)
{
    Prompt prompt = newPrompt(Kind::ExploreDuplicates, QString());
    prompt.dataset = &dataset;
    prompts.append(prompt);
    duplicatesStart = start;
    return duplicatesAnswer;
}

QStringList FakePrompts::getOpenFileNames(QWidget *, const QString &, const QString &start,
                                          const QString &filter)
{
    prompts.append(newPrompt(Kind::OpenFiles, start, PromptButton::NoButton, QStringList {filter}));
    return filesAnswer;
}

std::optional<QLocale> FakePrompts::chooseLocale(QWidget *, const QLocale &current)
{
    prompts.append(newPrompt(Kind::Locale, current.name()));
    return localeAnswer;
}

bool FakePrompts::editPreferences(QWidget *)
{
    prompts.append(newPrompt(Kind::Preferences, QString()));
    // Calling an unset function would throw std::bad_function_call, so it is tested first and
    // counts as Cancel. The entry is already appended, so prompts raised inside the function come
    // after it in the list.
    return editPreferencesAnswer && editPreferencesAnswer();
}

void FakePrompts::showGettingStarted(QWidget *parent)
{
    prompts.append(newPrompt(Kind::GettingStarted, QString()));
    if (gettingStartedAction)
        gettingStartedAction(parent);
}
