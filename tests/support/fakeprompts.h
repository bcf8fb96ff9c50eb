#pragma once

#include "services/promptservice.h"

#include <QList>
#include <QPoint>
#include <QString>

#include <functional>
#include <optional>

// Answers every question with fixed answers and records what was asked. Installs itself for its
// lifetime and puts the previous service back when it goes.
class FakePrompts : public PromptService
{
public:
    enum class Kind {
        Critical,
        Warning,
        Information,
        FileType,
        MemoryCeiling,
        EditText,
        ExcelSheet,
        ExcelSheets,
        DataPreview,
        CompareDatasets,
        CompareHeaders,
        AddTransformsMovie,
        OpenFile,
        SaveFile,
        DisableAutoRun,
        DisableOutputs,
        RecentDocument,
        CellValue,
        RowValues,
        Font,
        ExploreKeys,
        ExploreDuplicates,
        OpenFiles,
        Locale,
        Preferences,
        GettingStarted
    };

    struct Prompt
    {
        Kind kind;
        // The message, the extension for a file-type question, the title of a text, or
        // "<usage> of <maximum>" for the memory question.
        QString text;
        PromptButtons buttons;
        QList<FileType> offered;
        QString shownText; // the text shown for editing
        bool readOnly = false;
        QString helpTopic; // of a text's Help button
        QStringList labels; // the sheets offered
        int preselected = -1;
        QPoint position; // where a preview opens
        const Dataset *dataset = nullptr; // the dataset previewed
        QList<Node *> items; // the items compared
        DataTableModel *model = nullptr; // the table whose value or row is shown
        int row = -1; // the cell or row shown
        int column = -1;
        PromptButton defaultButton = PromptButton::NoButton; // of a message box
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
    std::optional<double> askMemoryCeiling(double usageGb, double maximumGb) override;
    bool editText(const QString &title, QString *text, bool readOnly, const QString &helpTopic) override;
    std::optional<QString> chooseExcelSheet(QWidget *parent, const QStringList &labels,
                                            const QString &extraText, int preselected) override;
    std::optional<QStringList> chooseExcelSheets(QWidget *parent, const QStringList &labels,
                                                 const QString &extraText) override;
    // Recorded with the title as text.
    void showDataPreview(QWidget *parent, const QPoint &globalPos, const QString &title,
                         const Dataset *dataset) override;
    void compareDatasets(QWidget *parent, const QList<Node *> &items) override;
    void compareHeaders(QWidget *parent, const QList<Node *> &items) override;
    void showAddTransformsMovie(QWidget *parent) override;
    // Recorded with the start path as text and the filter as the one label.
    QString getOpenFileName(QWidget *parent, const QString &caption, const QString &start,
                            const QString &filter) override;
    QString getSaveFileName(QWidget *parent, const QString &caption, const QString &start,
                            const QString &filter, QString *selectedFilter) override;
    // Recorded with the document path as text and the output lines as labels.
    bool askDisableAutoRun(QWidget *parent, const QString &documentPath,
                           const QStringList &outputLines) override;
    bool askDisableOutputs(QWidget *parent, const QString &documentPath,
                           const QStringList &outputLines) override;
    // Recorded with the current path as text and the paths as labels.
    std::optional<QString> chooseRecentDocument(QWidget *parent, const QStringList &paths,
                                                const QString &currentPath) override;
    // Recorded with the model and the cell or row.
    void showCellValue(QWidget *parent, DataTableModel *model, const QModelIndex &index) override;
    void showRowValues(QWidget *parent, DataTableModel *model, int row) override;
    // Recorded with the title as text and the starting font's family as the one label.
    std::optional<QFont> chooseFont(QWidget *parent, const QFont &initial, const QString &title) override;
    // Recorded with the items as items; the starting choices are kept below.
    std::optional<KeysChoice> exploreKeys(QWidget *parent, Node *first, Node *second,
                                          const KeysChoice &start) override;
    // Recorded with the dataset.
    std::optional<DuplicatesChoice> exploreDuplicates(QWidget *parent, const Dataset &dataset,
                                                      const DuplicatesChoice &start) override;
    // Recorded with the start path as text and the filter as the one label; answers filesAnswer.
    QStringList getOpenFileNames(QWidget *parent, const QString &caption, const QString &start,
                                 const QString &filter) override;
    // Recorded with the current locale's name as text; answers localeAnswer.
    std::optional<QLocale> chooseLocale(QWidget *parent, const QLocale &current) override;
    // Recorded; runs editPreferencesAnswer, or answers Cancel without it.
    bool editPreferences(QWidget *parent) override;
    // Recorded; runs gettingStartedAction, which stands for the welcome window, when it is set.
    void showGettingStarted(QWidget *parent) override;

    QList<Prompt> prompts;
    // The answer of every message box.
    PromptButton messageAnswer = PromptButton::Ok;
    // The file-type question is confirmed with this type, or cancelled when it is not set.
    bool confirmFileType = true;
    FileType fileTypeAnswer = FileType::DelimitedText;
    // The memory question: go on with this maximum, or stop when it is not set.
    std::optional<double> memoryAnswer;
    // Texts shown for editing are accepted, replaced by editedText when that is set, or rejected.
    bool acceptText = true;
    std::optional<QString> editedText;
    // The sheet choices: the label or labels chosen, or cancelled when not set.
    std::optional<QString> sheetAnswer;
    std::optional<QStringList> sheetsAnswer;
    // The path every file dialog returns; empty is a cancelled dialog.
    QString fileAnswer;
    // The answer of the questions about outputs.
    bool outputsAnswer = true;
    // The recent document chosen, or cancelled when not set.
    std::optional<QString> recentAnswer;
    // The font chosen, or cancelled when not set.
    std::optional<QFont> fontAnswer;

    // The explorers: the choices they started with, and the choices the user accepts (not set:
    // the explorer is cancelled).
    KeysChoice keysStart;
    std::optional<KeysChoice> keysAnswer;
    DuplicatesChoice duplicatesStart;
    std::optional<DuplicatesChoice> duplicatesAnswer;
    // The paths the open dialog for several files returns; empty is a cancelled dialog.
    QStringList filesAnswer;
    // The locale chosen, or cancelled when not set.
    std::optional<QLocale> localeAnswer;
    // Stands for the Preferences window: changes settings and answers whether OK closed it.
    std::function<bool()> editPreferencesAnswer;
    std::function<void(QWidget *parent)> gettingStartedAction;

    // Answers of the next message boxes, taken in order before messageAnswer applies.
    QList<PromptButton> messageAnswers;

private:
    static Prompt newPrompt(Kind kind, const QString &text, PromptButtons buttons = PromptButton::NoButton,
                            const QStringList &labels = QStringList());
    PromptButton record(Kind kind, const QString &text, PromptButtons buttons);

    PromptService *m_previous = nullptr;
};
