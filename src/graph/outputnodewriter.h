#pragma once

#include "core/enums.h"
#include "core/filetypes.h"
#include "graph/outputnodeoptions.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Dataset;
class ProgressSink;

// The spreadsheet functions the output reaches workbooks through: the spreadsheet layer's own
// unless tests install others.
struct OutputExcelAccess
{
    std::function<bool(FileType type, const QString &path, const QString &sheet, bool updateExisting,
                       bool appendRows, const Dataset &data, const QMap<int, ExcelCellType> &formats,
                       const QMap<int, QString> &dateFormats, bool writeHeader, QString *error,
                       ProgressSink *progress, QStringList *warnings, QStringList *information)>
        writeSheet;
    // 1 when the sheet holds values, 0 when not, -1 when it can't be read.
    std::function<int(FileType type, const QString &path, const QString &sheet)> sheetHoldsValues;
    std::function<bool(FileType templateType, const QString &templatePath, const QString &templateSheet,
                       FileType outputType, const QString &outputPath, const QString &outputSheet,
                       QString *error)>
        applyStyleTemplate;
};

// Members left empty take the spreadsheet layer's functions.
void setOutputExcelAccess(const OutputExcelAccess &access);
const OutputExcelAccess &outputExcelAccess();

// Writes an output item's dataset: one file, or one file per value of the files column. It
// works on a snapshot of the item's options and adds its messages to the item's lists; true
// means the write counts as done, false that the item ends in Error.
class OutputNodeWriter
{
public:
    // The IO side of the item.
    FileType fileType = FileType::DelimitedText;
    QString path;
    QString sheet;
    Delimiter delimiter = Delimiter::Comma;
    QChar customDelimiter = QLatin1Char('*');
    QString encoding = QStringLiteral("UTF-8");
    OutputNodeOptions options;

    // The single upstream item's dataset (column identities, automatic types); null without one.
    const Dataset *upstream = nullptr;
    // Input alias to input location, for the per-alias placeholders.
    QHash<QString, QString> aliasLocations;
    // The document's path; empty for a document never saved.
    QString documentPath;
    ProgressSink *progress = nullptr;
    // Shows the multiple-files summary read-only under the title; true when the user goes on.
    std::function<bool(const QString &title, const QString &text)> confirm;

    // Where the lines go; both must be set.
    QStringList *warnings = nullptr;
    QStringList *info = nullptr;

    // The path and sheet of the latest single-file write after placeholder expansion.
    QString pathWithoutSheetVars;
    QString sheetVarsReplaced;
    // Every file (with its sheet for workbooks) written by this writer.
    QStringList writtenPaths;

    bool write(const Dataset &data);
    bool writeSingleFile(const QString &path, const QString &sheet, const Dataset &data,
                         const QMap<int, ExcelCellType> &excelFormats, const QMap<int, QString> &dateFormats,
                         const QMap<int, JsonType> &jsonTypes);
    bool writeTextFile(const QString &path, const Dataset &data, const QMap<int, JsonType> &jsonTypes);
    bool writeExcelFile(const QString &path, const QString &sheet, const Dataset &data,
                        const QMap<int, ExcelCellType> &excelFormats, const QMap<int, QString> &dateFormats);
    bool writeMultipleFiles(const Dataset &data);

    void expandPathPlaceholders(QString &path, QString &sheet) const;
    QString fileComment(bool expanded) const;
    bool shouldWriteBom(const QString &path) const;
    bool shouldWriteHeader(const QString &path, const QString &sheet) const;
    QMap<int, JsonType> resolvedJsonTypes() const;
    QMap<int, ExcelCellType> resolvedExcelFormats(QMap<int, QString> &dateFormats) const;
    void checkXmlTagName(const QString &name);

    // Why the name cannot be an XML tag; empty when it can.
    static QString xmlTagNameProblem(const QString &name);

private:
    bool isExcel() const { return isExcelFileType(fileType); }
    void warn(const QString &line) { warnings->append(line); }
    void inform(const QString &line) { info->append(line); }

    // Set when New mode found the file already there and left it alone.
    bool m_leftExisting = false;
    // The whole dataset of the item while write runs; the files of multiple-files mode lack a column.
    const Dataset *m_itemData = nullptr;
    // Chosen once a write: listing them again must not walk every column a second time.
    std::optional<QMap<int, ExcelCellType>> m_chosenExcelFormats;
};
