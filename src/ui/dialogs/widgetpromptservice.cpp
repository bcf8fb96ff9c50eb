/*
 * Puts the program's questions to the user in modal windows, behind the PromptService interface.
 * Each method first looks for a command line run, in which it opens no window: depending on the
 * method, it passes the question to the unattended service, returns an empty or false result, does
 * nothing, or logs the message. Otherwise it runs a dialog that blocks the caller, and reads the
 * result before the dialog is destroyed. The message methods share show(), and
 * widgetPromptService() hands out the one service object.
 */
#include "ui/dialogs/widgetpromptservice.h"

#include "services/runcontrol.h"
#include "ui/appaccess.h"
#include "ui/dataview/comparedatasetsdialog.h"
#include "ui/dataview/compareheadersdialog.h"
#include "ui/dataview/datapreviewdialog.h"
#include "ui/dataview/exploreduplicatesdialog.h"
#include "ui/dataview/explorekeysdialog.h"
#include "ui/dialogs/disableautorundlg.h"
#include "ui/dialogs/disableoutputsdlg.h"
#include "ui/dialogs/fileextensiontypedialog.h"
#include "ui/dialogs/gettingstarteddialog.h"
#include "ui/dialogs/insufficientmemorydialog.h"
#include "ui/dialogs/localedialog.h"
#include "ui/dialogs/moviedlg.h"
#include "ui/dialogs/openrecentdialog.h"
#include "ui/dialogs/preferencesdialog.h"
#include "ui/dialogs/rowvaluesdialog.h"
#include "ui/dialogs/texteditdlg.h"
#include "ui/dialogs/valuedialog.h"
#include "ui/itempanes/excelworksheetdialog.h"
#include "ui/itempanes/excelworksheetsdialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

// show() casts between the two enums by number. If one of these values changed, a box would offer
// or report the wrong button; this stops the build instead.
static_assert(int(PromptButton::Ok) == int(QMessageBox::Ok)
                  && int(PromptButton::Cancel) == int(QMessageBox::Cancel)
                  && int(PromptButton::No) == int(QMessageBox::No)
                  && int(PromptButton::Abort) == int(QMessageBox::Abort)
                  && int(PromptButton::RestoreDefaults) == int(QMessageBox::RestoreDefaults),
              "prompt buttons convert one to one to message box buttons");

namespace {

const QString programTitle = QStringLiteral("Morvane");

class WidgetPromptService : public PromptService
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

    // With a window, the result is true only when the dialog was accepted and a type was picked.
    // Only then is chosen written, and it may be null if the caller needs just the answer.
    bool askFileExtensionType(QWidget *parent, const QString &extension, const QList<FileType> &offered,
                              FileType *chosen) override
    {
        if (isCommandLineRun())
            return unattendedPromptService()->askFileExtensionType(parent, extension, offered, chosen);
        FileExtensionTypeDialog dialog(parent, extension, offered);
        if (dialog.exec() != QDialog::Accepted || !dialog.hasChoice())
            return false;
        if (chosen)
            *chosen = dialog.fileType();
        return true;
    }

    // With a window, an empty result means that exit was chosen. The result of exec() isn't looked
    // at, so a close that exitChosen() doesn't report yields newMaximumGb().
    std::optional<double> askMemoryCeiling(double usageGb, double maximumGb) override
    {
        if (isCommandLineRun())
            return unattendedPromptService()->askMemoryCeiling(usageGb, maximumGb);
        // The call carries no parent, so the active window serves as one. It is null when no
        // window of the program is active, and the dialog then has no parent.
        InsufficientMemoryDialog dialog(QApplication::activeWindow(), usageGb, maximumGb);
        dialog.exec();
        if (dialog.exitChosen())
            return std::nullopt;
        return dialog.newMaximumGb();
    }

    // A null text is allowed and opens an empty editor. Cancel leaves the caller's string as it
    // was.
    bool editText(const QString &title, QString *text, bool readOnly, const QString &helpTopic) override
    {
        if (isCommandLineRun())
            return unattendedPromptService()->editText(title, text, readOnly, helpTopic);
        TextEditDlg dialog(QApplication::activeWindow(), title, text ? *text : QString(), readOnly,
                           helpTopic);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // OK on a read-only text still returns true, but there is nothing to write back.
        if (text && !readOnly)
            *text = dialog.text();
        return true;
    }

    std::optional<QString> chooseExcelSheet(QWidget *parent, const QStringList &labels,
                                            const QString &extraText, int preselected) override
    {
        if (isCommandLineRun())
            return unattendedPromptService()->chooseExcelSheet(parent, labels, extraText, preselected);
        ExcelWorksheetDialog dialog(parent, labels, extraText, preselected);
        // With no labels there is nothing to choose, so that test comes first and exec() is
        // skipped; the dialog is built but not shown.
        if (labels.isEmpty() || dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.currentSheetText();
    }

    std::optional<QStringList> chooseExcelSheets(QWidget *parent, const QStringList &labels,
                                                 const QString &extraText) override
    {
        if (isCommandLineRun())
            return unattendedPromptService()->chooseExcelSheets(parent, labels, extraText);
        ExcelWorksheetsDialog dialog(parent, labels, extraText);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.checkedSheetTexts();
    }

    void showDataPreview(QWidget *parent, const QPoint &globalPos, const QString &title,
                         const Dataset *dataset) override
    {
        if (isCommandLineRun() || !dataset)
            return;
        DataPreviewDialog dialog(parent, globalPos, title, dataset);
        dialog.exec();
    }
    void compareDatasets(QWidget *parent, const QList<Node *> &items) override
    {
        // A comparison needs two sides, so one item or none opens nothing.
        if (isCommandLineRun() || items.size() < 2)
            return;
        CompareDatasetsDialog dialog(parent, items);
        dialog.exec();
    }

    void compareHeaders(QWidget *parent, const QList<Node *> &items) override
    {
        if (isCommandLineRun() || items.size() < 2)
            return;
        CompareHeadersDialog dialog(parent, items);
        dialog.exec();
    }
    void showAddTransformsMovie(QWidget *parent) override
    {
        if (isCommandLineRun())
            return;
        MovieDlg dialog(parent);
        dialog.exec();
    }

    // Cancel gives an empty string, the same as a command line run, so a caller need only test for
    // emptiness. On Windows, toNativeSeparators turns the forward slashes of Qt's paths into
    // backslashes.
    QString getOpenFileName(QWidget *parent, const QString &caption, const QString &start,
                            const QString &filter) override
    {
        if (isCommandLineRun())
            return QString();
        return QDir::toNativeSeparators(
            QFileDialog::getOpenFileName(parent, caption, start, filter, nullptr, fileDialogOptions()));
    }

    // Qt's dialog preselects the filter named in selectedFilter and writes the user's pick back to
    // it; a command line run leaves it alone.
    QString getSaveFileName(QWidget *parent, const QString &caption, const QString &start,
                            const QString &filter, QString *selectedFilter) override
    {
        if (isCommandLineRun())
            return QString();
        return QDir::toNativeSeparators(QFileDialog::getSaveFileName(parent, caption, start, filter,
                                                                     selectedFilter, fileDialogOptions()));
    }

    bool askDisableAutoRun(QWidget *parent, const QString &documentPath,
                           const QStringList &outputLines) override
    {
        if (isCommandLineRun())
            return unattendedPromptService()->askDisableAutoRun(parent, documentPath, outputLines);
        DisableAutoRunDlg dialog(parent, documentPath, outputLines);
        return dialog.exec() == QDialog::Accepted;
    }

    bool askDisableOutputs(QWidget *parent, const QString &documentPath,
                           const QStringList &outputLines) override
    {
        if (isCommandLineRun())
            return unattendedPromptService()->askDisableOutputs(parent, documentPath, outputLines);
        DisableOutputsDlg dialog(parent, documentPath, outputLines);
        return dialog.exec() == QDialog::Accepted;
    }

    std::optional<QString> chooseRecentDocument(QWidget *parent, const QStringList &paths,
                                                const QString &currentPath) override
    {
        if (isCommandLineRun())
            return std::nullopt;
        OpenRecentDialog dialog(parent, paths, currentPath);
        // Accepting without a file selected counts as no choice, so a caller that gets a path
        // doesn't get an empty one.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFile().isEmpty())
            return std::nullopt;
        return dialog.selectedFile();
    }

    void showCellValue(QWidget *parent, DataTableModel *model, const QModelIndex &index) override
    {
        // ValueDialog reads the model and the cell as soon as it is built, so a null model or an
        // invalid index must be stopped here.
        if (isCommandLineRun() || !model || !index.isValid())
            return;
        ValueDialog dialog(parent, model, index);
        dialog.exec();
    }

    void showRowValues(QWidget *parent, DataTableModel *model, int row) override
    {
        // Only negative rows are turned away here. One past the end is clamped by the dialog's row
        // box: row 12 of a 10-row model shows row number 10.
        if (isCommandLineRun() || !model || row < 0)
            return;
        RowValuesDialog dialog(parent, model, row);
        dialog.exec();
    }

    std::optional<QFont> chooseFont(QWidget *parent, const QFont &initial, const QString &title) override
    {
        if (isCommandLineRun())
            return std::nullopt;
        bool accepted = false;
        // getFont returns the initial font on Cancel, so only the flag can tell a cancel from
        // choosing the same font again.
        const QFont font = QFontDialog::getFont(&accepted, initial, parent, title);
        if (!accepted)
            return std::nullopt;
        return font;
    }

    std::optional<KeysChoice> exploreKeys(QWidget *parent, Node *first, Node *second,
                                          const KeysChoice &start) override
    {
        if (isCommandLineRun())
            return std::nullopt;
        // Each node is followed by its own starting key, though they arrive here apart; swapped
        // keys would start each node with the other's.
        ExploreKeysDialog dialog(parent, first, start.firstKey, second, start.secondKey, start.caseSensitive);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        // The values fill the struct by position, so their order matters: swapped column indexes
        // would give each side the other's column.
        return KeysChoice {dialog.topColumnIndex(), dialog.bottomColumnIndex(), dialog.caseSensitive()};
    }
    std::optional<DuplicatesChoice> exploreDuplicates(QWidget *parent, const Dataset &dataset,
                                                      const DuplicatesChoice &start) override
    {
        if (isCommandLineRun())
            return std::nullopt;
        ExploreDuplicatesDialog dialog(parent, dataset, start.columns, start.fuzziness, start.caseSensitive,
                                       start.ignoreSpaces, start.ignorePunctuation);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        // Filled by position too, so this list has to follow the order of the fields in
        // DuplicatesChoice.
        return DuplicatesChoice {dialog.selectedColumns(),  dialog.matchTypeIndex(),
                                 dialog.closeness(),        dialog.caseSensitive(),
                                 dialog.ignoreWhitespace(), dialog.ignorePunctuation()};
    }

    QStringList getOpenFileNames(QWidget *parent, const QString &caption, const QString &start,
                                 const QString &filter) override
    {
        if (isCommandLineRun())
            return QStringList();
        QStringList paths
            = QFileDialog::getOpenFileNames(parent, caption, start, filter, nullptr, fileDialogOptions());
        // The loop variable is a reference, so each path is changed in place; with a copy the list
        // would keep its forward slashes on Windows.
        for (QString &path : paths)
            path = QDir::toNativeSeparators(path);
        return paths;
    }

    std::optional<QLocale> chooseLocale(QWidget *parent, const QLocale &current) override
    {
        if (isCommandLineRun())
            return std::nullopt;
        LocaleDialog dialog(parent, current);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.locale();
    }

    bool editPreferences(QWidget *parent) override
    {
        if (isCommandLineRun())
            return false;
        PreferencesDialog dialog(parent);
        return dialog.exec() == QDialog::Accepted;
    }

    void showGettingStarted(QWidget *parent) override
    {
        if (isCommandLineRun())
            return;
        GettingStartedDialog dialog(parent);
        dialog.exec();
    }

private:
    static PromptButton show(QWidget *parent, QMessageBox::Icon icon, const QString &text,
                             PromptButtons buttons, PromptButton defaultButton)
    {
        // With no window the log is where the text ends up, whatever the icon. The answer is
        // worked out from the offered buttons alone; defaultButton isn't consulted.
        if (isCommandLineRun()) {
            logError(text);
            return unattendedAnswer(buttons);
        }
        QMessageBox box(icon, programTitle, text, QMessageBox::StandardButtons(int(buttons)), parent);
        // NoButton means that the caller named no default, so Qt is left to pick one.
        if (defaultButton != PromptButton::NoButton)
            box.setDefaultButton(QMessageBox::StandardButton(int(defaultButton)));
        // exec() gives the pressed standard button as an int, which the equal enum values let us
        // cast straight back.
        return PromptButton(box.exec());
    }
};

} // namespace

PromptService *widgetPromptService()
{
    // Built on the first call and shared by all later ones. It lives until the program exits, and
    // callers must not delete the pointer.
    static WidgetPromptService service;
    return &service;
}
