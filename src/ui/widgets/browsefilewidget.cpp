/*
 * Lets a path be typed or picked and keeps the last accepted text to fall back on. Typing ends in
 * onPathEdited() and the button in onBrowseClicked(); both check the path first, and a path that
 * passes goes through accept(), which stores it and emits pathChanged(). The line edit's modified
 * flag tells typed text from text set by code. A sheet choice is part of the text itself, so
 * path(), sheetName() and sheetNames() parse it afresh on each call.
 */
#include "ui/widgets/browsefilewidget.h"

#include "core/filetypes.h"
#include "core/paths.h"
#include "formats/excelaccess.h"
#include "formats/output/placeholders.h"
#include "services/promptservice.h"
#include "services/settings.h"
#include "ui/widgets/highlightemptylineedit.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QToolButton>

namespace {

// The answer of a cancelled file-type question while browsing.

QString blockedText(const QString &file)
{
    return QStringLiteral("The extension for this file is blocked in 'Preferences>Input Extensions':\n%1")
        .arg(file);
}

QString toolTipFor(BrowseFileMode mode, bool multipleSheets)
{
    if (mode != BrowseFileMode::Read) {
        const QString alias = QStringLiteral("<alias>");
        // All three values go into one arg() call, which substitutes in a single pass, so a
        // percent sign inside an inserted placeholder is not taken for a marker. The alias is used
        // twice: inside the example file name and on its own as %2.
        return QStringLiteral(
                   "Choose the file to write to.\nFor Excel you can optionally add the sheet name inside "
                   "[].\n "
                   "E.g. 'myfile.xlsx[mysheet]'.\nYou can dynamically set the file name from an input file "
                   "name.\n E.g. 'output_for_%1.csv', where %2 is an input file alias.\nOr you can include "
                   "the "
                   "current date in the file name.\n E.g. 'output_%3.csv'.\nSee 'File name variables' in the "
                   "help for more details.\nNote that the file type is set by the 'Type' field, not the file "
                   "extension.")
            .arg(aliasFileNamePlaceholder(alias), alias, placeholderDateTime());
    }
    const QString read = QStringLiteral("Choose the file to read from.");
    if (multipleSheets) {
        // The arg() call binds to the second literal only, before the strings are joined. Repeated
        // markers are all replaced, giving 'myfile.xlsx[sheet1,sheet2]' and 'myfile.xlsx[*]'.
        return read
            + QStringLiteral(" For Excel add sheet names or a wildcard inside %1%2.\nE.g. "
                             "'myfile.xlsx%1sheet1%3sheet2%2' or 'myfile.xlsx%1*%2'.")
                  .arg(QStringLiteral("["), QStringLiteral("]"), QStringLiteral(","));
    }
    return read + QStringLiteral(" For Excel add a sheet name inside [].\nE.g. 'myfile.xlsx[mysheet]'.");
}

} // namespace

BrowseFileWidget::BrowseFileWidget(QWidget *parent, const QString &path, BrowseFileMode mode,
                                   bool multipleSheets)
    : QWidget(parent)
    , m_mode(mode)
    , m_multipleSheets(multipleSheets)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHorizontalStretch(1);
    setSizePolicy(policy);

    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(1);
    layout->setContentsMargins(0, 0, 0, 0);

    m_edit = new HighlightEmptyLineEdit(this);
    QSizePolicy editPolicy = m_edit->sizePolicy();
    editPolicy.setHorizontalStretch(1);
    m_edit->setSizePolicy(editPolicy);
    m_edit->setText(QDir::toNativeSeparators(path));
    // editingFinished comes on Return and again when the focus leaves, so one edit can call the
    // slot twice; the modified flag makes the second call do nothing.
    connect(m_edit, &QLineEdit::editingFinished, this, &BrowseFileWidget::onPathEdited);
    layout->addWidget(m_edit);

    m_button = new QToolButton(this);
    m_button->setText(QString(QChar(0x2026)));
    m_button->setMaximumHeight(m_edit->sizeHint().height());
    connect(m_button, &QToolButton::clicked, this, &BrowseFileWidget::onBrowseClicked);
    layout->addWidget(m_button);

    setToolTip(toolTipFor(mode, multipleSheets));
    // Read back from the edit so that the stored text has the native separators and compares equal
    // to what is shown.
    m_lastAcceptedPath = m_edit->text();
}

QString BrowseFileWidget::path(bool withSheet) const
{
    return withSheet ? m_edit->text() : pathWithoutSheet(m_edit->text());
}

QString BrowseFileWidget::sheetName() const
{
    return sheetNameOf(m_edit->text());
}

QStringList BrowseFileWidget::sheetNames() const
{
    return sheetNamesOf(m_edit->text());
}

void BrowseFileWidget::setPath(const QString &path)
{
    m_edit->setText(path);
    m_edit->setModified(false);
    // This becomes the text that revert() restores and that later results are compared with.
    m_lastAcceptedPath = path;
}

void BrowseFileWidget::onBrowseClicked()
{
    const QString current = path(false);
    const QString result = isWriteMode() ? browseForOutput(current) : browseForInput(current);
    // Empty stands for a cancelled dialog, a blocked file or no sheet chosen; in each case the
    // field stays as it was. The comparison includes the sheet part, so another sheet of the same
    // workbook counts as a change.
    if (result.isEmpty() || result == m_lastAcceptedPath)
        return;
    m_edit->setText(result);
    m_edit->setModified(false);
    accept();
}

QString BrowseFileWidget::browseForOutput(const QString &current)
{
    const QString filters = appSettings()->outputFileDialogFilter();
    // The variable carries the filter both ways: it goes in as the one fitting the current path,
    // and the one selected in the dialog comes back to settle the file name's suffix.
    QString selected = filterMatchingFile(current, filters);
    const QString name
        = promptService()->getSaveFileName(this, QStringLiteral("Save"), current, filters, &selected);
    if (name.isEmpty())
        return QString();
    return QDir::toNativeSeparators(fileNameWithFilterSuffix(name, selected));
}

QString BrowseFileWidget::browseForInput(const QString &current)
{
    const QString filters = appSettings()->inputFileDialogFilter();
    const QString name = QDir::toNativeSeparators(
        promptService()->getOpenFileName(this, QStringLiteral("Open"), current, filters));
    if (name.isEmpty())
        return QString();
    // Blocking is tested before the type and sheet questions, so the user answers nothing about a
    // file that will be refused.
    if (appSettings()->isInputFileBlocked(name)) {
        warnBlocked(name);
        return QString();
    }
    // An empty optional ends the browse with nothing changed.
    const std::optional<FileType> chosen = appSettings()->inputFileType(this, name, true);
    if (!chosen)
        return QString();
    const FileType type = *chosen;
    if (!isExcelFileType(type))
        return name;
    const QStringList sheets = listExcelSheets(this, type, name, !m_multipleSheets, QString(), QString());
    // Without a sheet the workbook is dropped altogether, whereas onPathEdited() keeps a typed
    // workbook path that has none.
    return sheets.isEmpty() ? QString() : pathWithSheets(name, sheets);
}

void BrowseFileWidget::onPathEdited()
{
    // Passing through the field without typing must not trigger checks or prompts.
    if (!isEnabled() || !m_edit->isModified())
        return;
    // Cleared before any prompt opens: a message box takes the focus from the edit, which can emit
    // editingFinished again, and that nested call then stops at the test above.
    m_edit->setModified(false);

    const QString file = path(false);
    // A path with no file behind it is accepted at once, without the block, sheet or replace
    // questions, and is announced even when it equals the last accepted text.
    if (!QFileInfo::exists(file)) {
        accept();
        return;
    }
    if (m_mode == BrowseFileMode::Read) {
        if (appSettings()->isInputFileBlocked(file)) {
            warnBlocked(file);
            revert();
        } else {
            const FileType type = appSettings()->inputFileType(this, file, FileType::DelimitedText, true);
            const QString text = m_edit->text();
            // With several sheets allowed, an empty list and an empty first name both count as no
            // sheet given.
            const bool noSheet = m_multipleSheets
                ? sheetNamesOf(text).isEmpty() || sheetNameOf(text).isEmpty()
                : sheetNameOf(text).isEmpty();
            if (isExcelFileType(type) && noSheet) {
                const QStringList sheets
                    = listExcelSheets(this, type, file, !m_multipleSheets, QString(), QString());
                if (!sheets.isEmpty())
                    m_edit->setText(pathWithSheets(file, sheets));
            }
        }
    }
    // Also the exit after a blocked file: revert() has made the text equal to the last accepted
    // one, so no signal follows. For an output file it means that confirming the unchanged path
    // does not ask about replacing it.
    if (m_edit->text().isEmpty() || m_edit->text() == m_lastAcceptedPath)
        return;
    // Only an existing file gets this far, so the question always concerns a real file. Names
    // containing '{' are exempt, as is the whole BatchWrite mode.
    if (m_mode == BrowseFileMode::Write && !file.contains(QLatin1Char('{'))) {
        const QString question = QStringLiteral("%1 already exists.\nDo you want to replace it?")
                                     .arg(QFileInfo(file).fileName());
        const PromptButton answer = promptService()->showWarningMessage(
            this, question, PromptButton::Ok | PromptButton::Cancel, PromptButton::NoButton);
        // Every answer other than Ok, closing the box included, puts the old path back.
        if (answer != PromptButton::Ok) {
            revert();
            return;
        }
    }
    accept();
}

void BrowseFileWidget::warnBlocked(const QString &file)
{
    promptService()->showWarningMessage(this, blockedText(file), PromptButton::Ok);
}

void BrowseFileWidget::accept()
{
    // Stored before the signal, so a slot that calls back into this widget already finds the new
    // text as the accepted one.
    m_lastAcceptedPath = m_edit->text();
    emit pathChanged();
}

void BrowseFileWidget::revert()
{
    m_edit->setText(m_lastAcceptedPath);
    m_edit->setModified(false);
}
