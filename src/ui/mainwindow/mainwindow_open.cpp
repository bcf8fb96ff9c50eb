/*
 * Deals with what may need the user's decision when a document is opened: input files that are
 * gone, and outputs that an automatic run would write. Missing inputs are collected, confirmed in
 * one prompt and then replaced one at a time. For outputs, the setting read by
 * applyOpenAutoRunPolicy() decides whether auto run is turned off, outputs are disabled or nothing
 * happens. The bool results report changes to the document's nodes, not whether a prompt was
 * shown.
 */
#include "ui/mainwindow/mainwindow.h"

#include "core/enums.h"
#include "core/filetypes.h"
#include "core/paths.h"
#include "formats/excelaccess.h"
#include "graph/graphscene.h"
#include "graph/inputnode.h"
#include "graph/outputnode.h"
#include "services/promptservice.h"
#include "services/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace {

const int shownMissingPaths = 5;
const int summaryLines = 20;

// Where the file dialog for a missing input starts: its old folder when that still exists,
// else the folder last chosen, else the document's, with the old file name.
QString replacementStart(const QString &oldPath, const QString &lastFolder, const QString &documentPath)
{
    QString folder = directoryOf(oldPath);
    if (folder.isEmpty() || !QFileInfo::exists(folder))
        folder = lastFolder.isEmpty() ? directoryOf(documentPath) : lastFolder;
    // If C:/data is gone and the last choice was in D:/new, the old C:/data/sales.csv gives
    // D:/new/sales.csv, written with native separators.
    return QDir::toNativeSeparators(QDir(folder).filePath(QFileInfo(oldPath).fileName()));
}

} // namespace

QString MainWindow::missingInputFilesText(const QStringList &paths)
{
    QStringList shown;
    for (const QString &path : paths.mid(0, shownMissingPaths))
        shown << (path.trimmed().isEmpty() ? QStringLiteral("<unset>") : path);
    // With 7 paths, five are listed, followed by "+ 2 more", while the sentence below still states
    // 7.
    if (paths.size() > shownMissingPaths)
        shown << QStringLiteral("+ %1 more").arg(paths.size() - shownMissingPaths);
    if (paths.size() == 1) {
        return QStringLiteral(
                   "The following input file cannot be found:\n\n%1\n\nDo you wish to choose a new input "
                   "file?")
            .arg(shown.first());
    }
    return QStringLiteral(
               "The following %1 input files cannot be found:\n\n%2\n\nDo you wish to choose new input "
               "files?")
        .arg(paths.size())
        .arg(shown.join(QLatin1Char('\n')));
}

bool MainWindow::replaceMissingInputFiles(const QString &documentPath)
{
    QList<InputNode *> missing;
    QStringList paths;
    for (InputNode *input : m_scene->inputNodes()) {
        const QString path = input->pathText(false);
        if (!input->isFile() || QFileInfo::exists(path))
            continue;
        missing << input;
        // Inputs sharing one file are all replaced, but the prompt names the file once.
        if (!paths.contains(path))
            paths << path;
    }
    if (missing.isEmpty())
        return false;
    if (promptService()->showWarningMessage(this, missingInputFilesText(paths),
                                            PromptButton::Ok | PromptButton::Cancel)
        != PromptButton::Ok) {
        return false;
    }

    Settings *settings = appSettings();
    // Maps an old path to its replacement, both including the sheet, so several inputs on the same
    // source ask the user once. Different sheets of one workbook are separate keys and are asked
    // for separately.
    QHash<QString, QString> replacements;
    QString lastFolder;
    bool replaced = false;
    for (InputNode *input : missing) {
        const QString oldPath = input->pathText(true);
        QString newPath;
        if (replacements.contains(oldPath)) {
            newPath = replacements.value(oldPath);
            input->setFileType(
                settings->inputFileType(this, pathWithoutSheet(newPath), input->fileType(), true));
            input->setPathAndSheet(pathWithoutSheet(newPath), sheetNameOf(newPath));
            // No need to set the result here: an entry exists only after an earlier input was
            // replaced and set it.
            continue;
        }
        const QString chosen = promptService()->getOpenFileName(
            this, QStringLiteral("Input alias=%1").arg(input->alias()),
            replacementStart(input->pathText(false), lastFolder, documentPath),
            settings->inputFileDialogFilter());
        // Cancelling skips this input alone. Nothing is remembered, so another input with the same
        // path asks again.
        if (chosen.isEmpty())
            continue;
        const FileType type = settings->inputFileType(this, chosen, input->fileType(), true);
        QString sheet;
        if (isExcelFileType(type)) {
            const QStringList sheets
                = listExcelSheets(this, type, chosen, true,
                                  QStringLiteral(" (previously '%1')").arg(input->sheet()), input->sheet());
            // value(0) gives an empty sheet name when the list is empty, where indexing would
            // fail.
            sheet = sheets.value(0);
        }
        input->setFileType(type);
        input->setPathAndSheet(chosen, sheet);
        replaced = true;
        lastFolder = directoryOf(chosen);
        // Read back after the update, so the stored text holds the new path and sheet.
        replacements.insert(oldPath, input->pathText(true));
    }
    return replaced;
}

// Describes the enabled outputs, one line each, so an empty list means that nothing would be
// written.
QStringList MainWindow::outputSummary(int maxLines) const
{
    QStringList lines;
    for (const OutputNode *output : m_scene->outputNodes()) {
        if (output->writeMode() == WriteMode::Disabled)
            continue;
        if (output->singleOrMulti() != OutputFiles::SingleFile) {
            lines << QStringLiteral("%1 (paths calculated from data)").arg(QStringLiteral("Multiple files"));
            continue;
        }
        const QString path = QDir::toNativeSeparators(output->displayPath(true));
        lines << QStringLiteral("%1 (Write mode=%2, %3)")
                     .arg(path, writeModeName(output->writeMode()),
                          QFileInfo::exists(output->path()) ? QStringLiteral("exists")
                                                            : QStringLiteral("doesn't exist"));
    }
    // With 23 lines and a limit of 20, three are cut and "...+3 more" is added, so the result can
    // hold one line above the limit.
    if (lines.size() > maxLines) {
        const int removed = lines.size() - maxLines;
        lines.erase(lines.begin() + maxLines, lines.end());
        lines << QStringLiteral("...+%1 more").arg(removed);
    }
    return lines;
}

// Returns true only if a write mode really changed. With no enabled outputs it returns before
// asking, and a refusal leaves every output untouched.
bool MainWindow::disableOutputs(bool ask, const QString &documentPath)
{
    QStringList lines = outputSummary(summaryLines);
    if (lines.isEmpty())
        return false;
    if (ask) {
        std::sort(lines.begin(), lines.end());
        if (!promptService()->askDisableOutputs(this, documentPath, lines))
            return false;
    }
    bool changed = false;
    for (OutputNode *output : m_scene->outputNodes()) {
        if (output->writeMode() != WriteMode::Disabled) {
            output->setWriteMode(WriteMode::Disabled);
            changed = true;
        }
    }
    return changed;
}

// Reports in two ways: the result tells whether outputs were disabled, and *autoRun is set to
// false when auto run should not start. It is never set to true, so the caller must initialise it.
bool MainWindow::applyOpenAutoRunPolicy(const QString &documentPath, bool *autoRun)
{
    switch (static_cast<AutoRunOnOpen>(appSettings()->openAutoRun())) {
    case AutoRunOnOpen::PromptToDisableAutoRun: {
        const QStringList lines = outputSummary(summaryLines);
        // The question is put only if some output is enabled.
        if (!lines.isEmpty() && promptService()->askDisableAutoRun(this, documentPath, lines))
            *autoRun = false;
        return false;
    }
    case AutoRunOnOpen::PromptToDisableOutputs:
        return disableOutputs(true, documentPath);
    case AutoRunOnOpen::DisableOutputs:
        return disableOutputs(false, documentPath);
    case AutoRunOnOpen::DisableAutoRun:
        *autoRun = false;
        return false;
    case AutoRunOnOpen::LeaveAutoRunEnabled:
        break;
    }
    // Also covers a stored number that matches no enumerator, which then acts like
    // LeaveAutoRunEnabled.
    return false;
}
