#include "ui/dialogs/widgetpromptservice.h"

#include "services/runcontrol.h"
#include "ui/appaccess.h"
#include "ui/dataview/datapreviewdialog.h"
#include "ui/dialogs/disableautorundlg.h"
#include "ui/dialogs/disableoutputsdlg.h"
#include "ui/dialogs/fileextensiontypedialog.h"
#include "ui/dialogs/insufficientmemorydialog.h"
#include "ui/dialogs/moviedlg.h"
#include "ui/dialogs/openrecentdialog.h"
#include "ui/dialogs/rowvaluesdialog.h"
#include "ui/dialogs/texteditdlg.h"
#include "ui/dialogs/valuedialog.h"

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

static_assert(int(PromptButton::Ok) == int(QMessageBox::Ok)
                  && int(PromptButton::Cancel) == int(QMessageBox::Cancel)
                  && int(PromptButton::No) == int(QMessageBox::No)
                  && int(PromptButton::Abort) == int(QMessageBox::Abort)
                  && int(PromptButton::RestoreDefaults) == int(QMessageBox::RestoreDefaults),
              "prompt buttons convert one to one to message box buttons");

namespace {

const QString programTitle = QStringLiteral("Morvane");

// The sheets of a workbook to pick from, one or several.
class SheetChoiceDialog : public QDialog
{
public:
    SheetChoiceDialog(QWidget *parent, const QStringList &labels, const QString &extraText, bool several)
        : QDialog(parent)
    {
        setObjectName(several ? QStringLiteral("ExcelWorksheetsDialog")
                              : QStringLiteral("ExcelWorksheetDialog"));
        setWindowTitle(programTitle);
        setModal(true);
        auto *layout = new QVBoxLayout(this);
        if (!extraText.isEmpty())
            layout->addWidget(new QLabel(extraText, this));
        m_list = new QListWidget(this);
        m_list->addItems(labels);
        m_list->setSelectionMode(several ? QAbstractItemView::MultiSelection
                                         : QAbstractItemView::SingleSelection);
        if (!labels.isEmpty())
            m_list->setCurrentRow(0);
        layout->addWidget(m_list);
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
        layout->addWidget(buttons);
    }

    void select(int row) { m_list->setCurrentRow(row); }

    QStringList chosen() const
    {
        QStringList labels;
        for (const QListWidgetItem *item : m_list->selectedItems())
            labels.append(item->text());
        return labels;
    }

private:
    QListWidget *m_list = nullptr;
};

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

    std::optional<double> askMemoryCeiling(double usageGb, double maximumGb) override
    {
        if (isCommandLineRun())
            return unattendedPromptService()->askMemoryCeiling(usageGb, maximumGb);
        InsufficientMemoryDialog dialog(QApplication::activeWindow(), usageGb, maximumGb);
        dialog.exec();
        if (dialog.exitChosen())
            return std::nullopt;
        return dialog.newMaximumGb();
    }

    bool editText(const QString &title, QString *text, bool readOnly) override
    {
        if (isCommandLineRun())
            return unattendedPromptService()->editText(title, text, readOnly);
        TextEditDlg dialog(QApplication::activeWindow(), title, text ? *text : QString(), readOnly);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        if (text && !readOnly)
            *text = dialog.text();
        return true;
    }

    std::optional<QString> chooseExcelSheet(QWidget *parent, const QStringList &labels,
                                            const QString &extraText, int preselected) override
    {
        if (isCommandLineRun())
            return unattendedPromptService()->chooseExcelSheet(parent, labels, extraText, preselected);
        SheetChoiceDialog dialog(parent, labels, extraText, false);
        if (preselected >= 0 && preselected < labels.size())
            dialog.select(preselected);
        if (dialog.exec() != QDialog::Accepted || dialog.chosen().isEmpty())
            return std::nullopt;
        return dialog.chosen().first();
    }

    std::optional<QStringList> chooseExcelSheets(QWidget *parent, const QStringList &labels,
                                                 const QString &extraText) override
    {
        if (isCommandLineRun())
            return unattendedPromptService()->chooseExcelSheets(parent, labels, extraText);
        SheetChoiceDialog dialog(parent, labels, extraText, true);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.chosen();
    }

    // The comparison dialogs are not built yet: nothing is shown.
    void showDataPreview(QWidget *parent, const QPoint &globalPos, const QString &title,
                         const Dataset *dataset) override
    {
        if (isCommandLineRun() || !dataset)
            return;
        DataPreviewDialog dialog(parent, globalPos, title, dataset);
        dialog.exec();
    }
    void compareDatasets(QWidget *, const QList<Node *> &) override { }
    void compareHeaders(QWidget *, const QList<Node *> &) override { }
    void showAddTransformsMovie(QWidget *parent) override
    {
        if (isCommandLineRun())
            return;
        MovieDlg dialog(parent);
        dialog.exec();
    }

    QString getOpenFileName(QWidget *parent, const QString &caption, const QString &start,
                            const QString &filter) override
    {
        if (isCommandLineRun())
            return QString();
        return QDir::toNativeSeparators(
            QFileDialog::getOpenFileName(parent, caption, start, filter, nullptr, fileDialogOptions()));
    }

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
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFile().isEmpty())
            return std::nullopt;
        return dialog.selectedFile();
    }

    void showCellValue(QWidget *parent, DataTableModel *model, const QModelIndex &index) override
    {
        if (isCommandLineRun())
            return;
        ValueDialog dialog(parent, model, index);
        dialog.exec();
    }

    void showRowValues(QWidget *parent, DataTableModel *model, int row) override
    {
        if (isCommandLineRun())
            return;
        RowValuesDialog dialog(parent, model, row);
        dialog.exec();
    }

    std::optional<QFont> chooseFont(QWidget *parent, const QFont &initial, const QString &title) override
    {
        if (isCommandLineRun())
            return std::nullopt;
        bool accepted = false;
        const QFont font = QFontDialog::getFont(&accepted, initial, parent, title);
        if (!accepted)
            return std::nullopt;
        return font;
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
        if (defaultButton != PromptButton::NoButton)
            box.setDefaultButton(QMessageBox::StandardButton(int(defaultButton)));
        return PromptButton(box.exec());
    }
};

} // namespace

PromptService *widgetPromptService()
{
    static WidgetPromptService service;
    return &service;
}
