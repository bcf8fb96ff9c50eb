/*
 * Splits a dataset over several files or workbook sheets, taking each row's target from the path
 * in its files column. The first pass turns that cell into an absolute path and groups the row
 * indexes by target, skipping rows whose path can't be used. When the options ask for it, the
 * targets are then listed for the user to confirm. The last pass builds a smaller dataset per
 * target, without the files column, and hands it to writeSingleFile. A skipped row doesn't fail
 * the write by itself, but a file that can't be written does, and so does writing nothing from a
 * dataset that has rows.
 */
#include "outputnodewriter.h"

#include "core/dataset.h"
#include "core/numbers.h"
#include "core/paths.h"
#include "services/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

// Row and file lines are added while their list holds at most 999 entries, so it can reach 1000
// before lines are dropped. Entries already in the list count too.
constexpr int lineCap = 999;

// The column maps of the source, for datasets that lack its files column.
template<typename T>
QMap<int, T> withoutColumn(const QMap<int, T> &map, int removed)
{
    // Keys below the removed column stay, its own entry is dropped and higher keys move down by
    // one: removing column 2 from the keys 1, 2 and 4 leaves 1 and 3.
    QMap<int, T> shifted;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (it.key() < removed)
            shifted.insert(it.key(), it.value());
        else if (it.key() > removed)
            shifted.insert(it.key() - 1, it.value());
    }
    return shifted;
}

} // namespace

// A missing files column only warns and still counts as done, whereas the disabled mode returns
// false without adding a line.
bool OutputNodeWriter::writeMultipleFiles(const Dataset &data)
{
    if (options.writeMode == WriteMode::Disabled)
        return false;
    // The column is looked up by identity in the upstream dataset, but the index is then used on
    // data, so both must have the same column order. The range check below protects the cell
    // reads.
    const int filesColumn = upstream && !options.filesColumnId.isNull()
        ? upstream->columnIndex(options.filesColumnId).value()
        : -1;
    if (filesColumn < 0 || filesColumn >= data.columnCount()) {
        warn(QStringLiteral("No column set for 'Files column'.\n"));
        return true;
    }
    const QString noun = isExcel() ? QStringLiteral("file(s)/sheets(s)") : QStringLiteral("file(s)");

    // Group the rows by target, checking each path once per row.
    bool warningCapReached = false;
    // Drops lines past the cap and remembers that it did, so the closing "...etc" is added once
    // however many rows are bad.
    const auto rowWarning = [&](const QString &line) {
        if (warnings->size() > lineCap)
            warningCapReached = true;
        else
            warn(line);
    };
    const QSet<QString> blocked = Settings::parseExtensionSet(appSettings()->blockedOutputExtensions());
    // Many rows can name the same blocked file; remembering its path gives one warning instead of
    // one per row.
    QSet<QString> reportedBlocked;
    // The list keeps the targets in order of first appearance, which the hash can't do, so files
    // are written in an order that follows the rows.
    QStringList targets;
    QHash<QString, QList<int>> targetRows;
    const QString documentFolder
        = documentPath.isEmpty() ? QString() : QFileInfo(documentPath).absolutePath();
    for (int r = 0; r < data.rowCount(); ++r) {
        const QString cell = data.cell(RowIndex(r), ColumnIndex(filesColumn)).trimmed();
        const int rowNumber = r + 1;
        if (cell.isEmpty()) {
            rowWarning(QStringLiteral("Empty value for row %1").arg(rowNumber));
            continue;
        }
        if (cell.endsWith(QLatin1Char('\\')) || cell.endsWith(QLatin1Char('/'))) {
            rowWarning(QStringLiteral("no file name for row %1").arg(rowNumber));
            continue;
        }
        // The cell may carry a sheet name, which is split off so that the file checks see a plain
        // path. Both are joined again below as the grouping key, so two sheets of one workbook are
        // two targets.
        QString file = pathWithoutSheet(cell);
        const QString sheetName = sheetNameOf(cell);
        if (QFileInfo(file).isRelative()) {
            if (documentPath.isEmpty()) {
                rowWarning(
                    QStringLiteral("Relative file path for '%1' at row %2, but .transform not saved for it "
                                   "to be relative to.")
                        .arg(cell)
                        .arg(rowNumber));
                continue;
            }
            file = resolvePath(file, documentFolder);
        }
        const QFileInfo info(file);
        // Tested again after resolving: the folder and file checks below need a path that is
        // absolute.
        if (info.isRelative()) {
            rowWarning(QStringLiteral("File path not valid for '%1' at row %2").arg(cell).arg(rowNumber));
            continue;
        }
        if (!info.absoluteDir().exists()) {
            rowWarning(QStringLiteral("Folder does not exist for '%1' at row %2").arg(cell).arg(rowNumber));
            continue;
        }
        if (info.fileName().isEmpty()) {
            rowWarning(QStringLiteral("No file name for '%1' at row %2").arg(cell).arg(rowNumber));
            continue;
        }
        const QString absolute = info.absoluteFilePath();
        if (blocked.contains(fileSuffix(absolute))) {
            if (!reportedBlocked.contains(absolute)) {
                reportedBlocked.insert(absolute);
                rowWarning(QStringLiteral("Extension for '%1' is blocked in 'Preferences>Output Extensions'.")
                               .arg(absolute));
            }
            continue;
        }
        const QString target = pathWithSheet(absolute, sheetName);
        auto found = targetRows.find(target);
        if (found == targetRows.end()) {
            targets.append(target);
            found = targetRows.insert(target, {});
        }
        // Rows are added in reading order, so the rows of a target keep their order from the
        // dataset.
        found->append(r);
    }

    bool result = true;
    bool confirmed = true;
    if (!targets.isEmpty() && options.multiFileConfirm) {
        QStringList existing;
        QStringList created;
        // Existence is judged by the file alone, so a new sheet for a workbook that is already
        // there is listed as existing.
        for (const QString &target : qAsConst(targets))
            (QFileInfo::exists(pathWithoutSheet(target)) ? existing : created).append(target);
        QString text;
        // Counts what the mode lets through: with 3 existing and 2 new targets, Overwrite and
        // Append give 5, while New gives 2.
        qint64 toWrite = 0;
        if (!existing.isEmpty()) {
            const QString count = QString::number(existing.size());
            const QString list = existing.join(QLatin1Char('\n'));
            switch (options.writeMode) {
            case WriteMode::Overwrite:
                text = QStringLiteral("%1 existing %2 to be overwritten:\n%3\n").arg(count, noun, list);
                toWrite = existing.size();
                break;
            case WriteMode::Append:
                text = QStringLiteral("%1 existing %2 to be appended to:\n%3\n").arg(count, noun, list);
                toWrite = existing.size();
                break;
            case WriteMode::New:
                text = QStringLiteral("%1 existing %2 will not be overwritten:\n%3\n").arg(count, noun, list);
                break;
            case WriteMode::Disabled:
                break;
            }
        }
        if (!created.isEmpty()) {
            // Sorting affects only the list shown to the user; writing follows the order of
            // targets.
            std::sort(created.begin(), created.end());
            if (!text.isEmpty())
                text += QLatin1Char('\n');
            text += QStringLiteral("%1 new %2 to be created:\n%3\n")
                        .arg(formatInteger(created.size(), true), noun, created.join(QLatin1Char('\n')));
            toWrite += created.size();
        }
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += QStringLiteral("%1 %2 will be written").arg(formatInteger(toWrite, true), noun);
        // With nothing to write the user isn't asked. An unset confirm counts as a refusal, so a
        // caller that turns on multiFileConfirm must install one.
        if (toWrite < 1) {
            result = false;
            confirmed = false;
        } else if (!confirm || !confirm(QStringLiteral("Multi file output"), text)) {
            warn(QStringLiteral("Output cancelled by user"));
            result = false;
            confirmed = false;
        }
    }

    int written = 0;
    bool infoCapReached = false;
    if (confirmed && !targets.isEmpty()) {
        QMap<int, ExcelCellType> excelFormats;
        QMap<int, QString> dateFormats;
        QMap<int, JsonType> jsonTypes;
        if (isExcel()) {
            // This call also fills dateFormats, so it has to run before that map is shifted. The
            // member keeps the column numbers of the whole dataset; only the local maps are
            // shifted.
            m_chosenExcelFormats = resolvedExcelFormats(dateFormats);
            excelFormats = withoutColumn(*m_chosenExcelFormats, filesColumn);
            dateFormats = withoutColumn(dateFormats, filesColumn);
        } else if (fileType == FileType::Json) {
            jsonTypes = withoutColumn(resolvedJsonTypes(), filesColumn);
        }
        for (const QString &target : qAsConst(targets)) {
            Dataset part;
            // The part starts with the full column layout because the rows copied from data still
            // contain the files column. That column is removed last, which brings the part in line
            // with the shifted maps.
            part.setColumnCount(data.columnCount());
            if (data.hasHeader())
                part.setHeader(data.headerList());
            part.setColumnIds(data.columnIds());
            for (int r : targetRows.value(target))
                part.appendRow(data.row(RowIndex(r)), true);
            part.removeColumn(ColumnIndex(filesColumn));
            if (writeSingleFile(pathWithoutSheet(target), sheetNameOf(target), part, excelFormats,
                                dateFormats, jsonTypes)) {
                // A file left as it was (New mode) has its own warning and is not counted.
                if (m_leftExisting)
                    continue;
                if (info->size() > lineCap)
                    infoCapReached = true;
                else
                    inform(QStringLiteral("Written to '%1'").arg(target));
                ++written;
            } else {
                // A file that could not be written is a failure, not a skipped row.
                result = false;
            }
        }
    }

    // These closing lines go past the cap on purpose, so the reader learns that lines were
    // dropped.
    if (warningCapReached)
        warn(QStringLiteral("\n...etc"));
    if (infoCapReached)
        inform(QStringLiteral("\n...etc"));
    // A dataset without rows gets this warning too, but its result stays true.
    if (written == 0) {
        warn(QStringLiteral("0 files written"));
        // Rows were there and nothing came of them: that is no success.
        if (data.rowCount() > 0)
            result = false;
    } else {
        inform(QStringLiteral("%1 file(s) written").arg(written));
    }
    return result;
}
