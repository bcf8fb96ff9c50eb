#pragma once

#include "core/filetypes.h"
#include "core/typedindex.h"

#include <QFlags>
#include <QFont>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

class DataTableModel;
class Dataset;
class Node;
class QModelIndex;
class QPoint;
class QWidget;

// The standard buttons of a message box, with the toolkit's message box values so that they
// convert one to one.
enum class PromptButton : int {
    NoButton = 0x00000000,
    Ok = 0x00000400,
    Save = 0x00000800,
    SaveAll = 0x00001000,
    Open = 0x00002000,
    Yes = 0x00004000,
    YesToAll = 0x00008000,
    No = 0x00010000,
    NoToAll = 0x00020000,
    Abort = 0x00040000,
    Retry = 0x00080000,
    Ignore = 0x00100000,
    Close = 0x00200000,
    Cancel = 0x00400000,
    Discard = 0x00800000,
    Help = 0x01000000,
    Apply = 0x02000000,
    Reset = 0x04000000,
    RestoreDefaults = 0x08000000
};
Q_DECLARE_FLAGS(PromptButtons, PromptButton)
Q_DECLARE_OPERATORS_FOR_FLAGS(PromptButtons)

// Every modal question and message box goes through the installed service, so that tests can
// answer them and command-line runs never block on one.
class PromptService
{
public:
    virtual ~PromptService();

    // Boxes titled "Morvane" over the parent (null for none); each returns the button that closed it.
    virtual PromptButton showCriticalMessage(QWidget *parent, const QString &text,
                                             PromptButtons buttons = PromptButton::Ok,
                                             PromptButton defaultButton = PromptButton::NoButton)
        = 0;
    virtual PromptButton showWarningMessage(QWidget *parent, const QString &text,
                                            PromptButtons buttons = PromptButton::Ok,
                                            PromptButton defaultButton = PromptButton::NoButton)
        = 0;
    virtual PromptButton showInformationMessage(QWidget *parent, const QString &text,
                                                PromptButtons buttons = PromptButton::Ok,
                                                PromptButton defaultButton = PromptButton::NoButton)
        = 0;

    // Asks which of the offered types files with an unknown extension have. True when the user
    // confirmed a choice, which is then in chosen.
    virtual bool askFileExtensionType(QWidget *parent, const QString &extension,
                                      const QList<FileType> &offered, FileType *chosen)
        = 0;

    // Asked over the main window when the program's memory use passes its maximum: the new
    // maximum in GB to go on with, or nothing when the user stops.
    virtual std::optional<double> askMemoryCeiling(double usageGb, double maximumGb) = 0;

    // Shows the text under the title for editing, or only for reading, with a Help button for the
    // help topic when there is one. True when the user confirmed; an edited text is then in text.
    virtual bool editText(const QString &title, QString *text, bool readOnly, const QString &helpTopic) = 0;

    // Picks one sheet of a workbook among the labels, under the extra prompt text, with the
    // label at preselected (-1 for none) current: the chosen label, or nothing.
    virtual std::optional<QString> chooseExcelSheet(QWidget *parent, const QStringList &labels,
                                                    const QString &extraText, int preselected)
        = 0;
    // Picks sheets of a workbook among the labels: the chosen labels in the order chosen, or
    // nothing.
    virtual std::optional<QStringList> chooseExcelSheets(QWidget *parent, const QStringList &labels,
                                                         const QString &extraText)
        = 0;

    // The floating preview of a dataset at the screen position, titled; returns once it closes.
    virtual void showDataPreview(QWidget *parent, const QPoint &globalPos, const QString &title,
                                 const Dataset *dataset)
        = 0;
    // Compare the datasets, or the column names, of the items.
    virtual void compareDatasets(QWidget *parent, const QList<Node *> &items) = 0;
    virtual void compareHeaders(QWidget *parent, const QList<Node *> &items) = 0;
    // The "How To Add Transforms" animation.
    virtual void showAddTransformsMovie(QWidget *parent) = 0;
    // The file dialogs, starting at the path, with a filter such as "Morvane (*.transform)": the
    // chosen path with native separators, empty when cancelled.
    virtual QString getOpenFileName(QWidget *parent, const QString &caption, const QString &start,
                                    const QString &filter)
        = 0;
    virtual QString getSaveFileName(QWidget *parent, const QString &caption, const QString &start,
                                    const QString &filter, QString *selectedFilter)
        = 0;
    // Asked when a document that runs at once is opened, with a line per enabled output: whether
    // to switch automatic running off, or to disable the outputs.
    virtual bool askDisableAutoRun(QWidget *parent, const QString &documentPath,
                                   const QStringList &outputLines)
        = 0;
    virtual bool askDisableOutputs(QWidget *parent, const QString &documentPath,
                                   const QStringList &outputLines)
        = 0;
    // Picks one of the recent documents (the current one is not offered): the chosen path, or
    // nothing.
    virtual std::optional<QString> chooseRecentDocument(QWidget *parent, const QStringList &paths,
                                                        const QString &currentPath)
        = 0;

    // The value of a data table's cell, and the values of one of its rows, over the table.
    virtual void showCellValue(QWidget *parent, DataTableModel *model, const QModelIndex &index) = 0;
    virtual void showRowValues(QWidget *parent, DataTableModel *model, int row) = 0;

    // The font dialog under the title, starting at the font: the chosen font, or nothing.
    virtual std::optional<QFont> chooseFont(QWidget *parent, const QFont &initial, const QString &title) = 0;

    // The explorers of a transform's key columns (1-based, 0 for none) over its two upstream
    // items, and of the duplicate rows of its upstream dataset. Each gives the user's final
    // choices when accepted, else nothing.
    struct KeysChoice
    {
        int firstKey = 0;
        int secondKey = 0;
        bool caseSensitive = false;
    };
    virtual std::optional<KeysChoice> exploreKeys(QWidget *parent, Node *first, Node *second,
                                                  const KeysChoice &start)
        = 0;
    struct DuplicatesChoice
    {
        QList<ColumnIndex> columns;
        int matchTypeIndex = 0;
        int fuzziness = 100;
        bool caseSensitive = false;
        bool ignoreSpaces = false;
        bool ignorePunctuation = false;
    };
    virtual std::optional<DuplicatesChoice> exploreDuplicates(QWidget *parent, const Dataset &dataset,
                                                              const DuplicatesChoice &start)
        = 0;
    // The open dialog for several files: the chosen paths with native separators in the dialog's
    // order, empty when cancelled.
    virtual QStringList getOpenFileNames(QWidget *parent, const QString &caption, const QString &start,
                                         const QString &filter)
        = 0;
    // The locale of the document, starting at the current one: the chosen locale, or nothing.
    virtual std::optional<QLocale> chooseLocale(QWidget *parent, const QLocale &current) = 0;
    // The Preferences window: whether it closed with OK, which stores its values.
    virtual bool editPreferences(QWidget *parent) = 0;

    // The first-run welcome, shown modally.
    virtual void showGettingStarted(QWidget *parent) = 0;
};

// The answer a command-line run gives in place of a box: Cancel, No or Abort where offered, else Ok.
PromptButton unattendedAnswer(PromptButtons buttons);

// The question asked for a file extension that no map knows.
QString fileTypeQuestionText(const QString &extension);
// The question asked when memory use passes its maximum.
QString memoryCeilingText(double usageGb, double maximumGb);

// The service that opens nothing: it writes the text with logError and answers as
// unattendedAnswer does. Command-line runs answer through it.
PromptService *unattendedPromptService();

// The installed service: the program installs the one that shows real boxes at start-up; while
// none is installed, the unattended one answers. Installing null restores the unattended one.
// Returns the one replaced.
PromptService *promptService();
PromptService *setPromptService(PromptService *service);
