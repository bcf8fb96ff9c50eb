#pragma once

#include "core/columnid.h"
#include "core/enums.h"
#include "core/filetypes.h"

#include <QChar>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

class Dataset;

// The options of an output item that are its own (the file location, type, delimiter and
// encoding belong to the IO item). Column choices are kept by column identity of the upstream
// dataset, so that they follow their column when upstream columns move.
struct OutputNodeOptions
{
    OutputFiles singleOrMulti = OutputFiles::SingleFile;
    ColumnId filesColumnId;
    bool multiFileConfirm = true;
    ExcelFormatsMode excelOutput = ExcelFormatsMode::Automatic;
    // Only entries that are not Automatic.
    QHash<ColumnId, ExcelCellType> excelColumnFormatMap;
    JsonTypesMode jsonTypes = JsonTypesMode::Automatic;
    // Only entries that are not Automatic.
    QHash<ColumnId, JsonType> jsonColumnTypeMap;
    bool bom = true;
    WriteMode writeMode = WriteMode::Overwrite;
    // 0: Overwrite replaces the whole workbook; 1: only the sheet.
    int overwriteSheet = 1;
    QString xmlAboveRoot;
    QString xmlRoot = QStringLiteral("root");
    QString xmlBelowRoot;
    QString xmlRow = QStringLiteral("record");
    bool htmlEncode = true;
    bool removeEmpty = true;
    OutputQuoting quoting = OutputQuoting::AsNeeded;
    LineEnding lineEndings = LineEnding::Automatic;
    bool writeHeader = true;
    bool writeHeaderFirstAppendOnly = true;
    QString fileComment = defaultFileComment();
    bool useStyleTemplate = false;
    // A path, optionally followed by a sheet name in square brackets.
    QString styleTemplatePath;

    // The options of a new output of the type at the path.
    static OutputNodeOptions forNewItem(FileType fileType, const QString &path);
    // The program's name followed by the version, date and time placeholders.
    static QString defaultFileComment();

    // The options remembered from the last output of the same medium, type and path suffix,
    // over the defaults. The IO side's delimiter, custom delimiter and encoding are remembered
    // too; any of those pointers may be null.
    void loadLastUsedOptions(SourceKind medium, FileType fileType, const QString &path, Delimiter *delimiter,
                             QChar *customDelimiter, QString *encoding);

    // The type chosen for the upstream column at index (-1 and unknown columns: Automatic);
    // upstream is the single upstream item's dataset, null without one.
    ExcelCellType excelCellTypeForColumn(int column, const Dataset *upstream) const;
    JsonType jsonTypeForColumn(int column, const Dataset *upstream) const;
    // One type per upstream column; empty without a single upstream item.
    QList<ExcelCellType> excelColumnFormats(const Dataset *upstream) const;
    QList<JsonType> jsonColumnTypes(const Dataset *upstream) const;
    // Replace a map from a list indexed like the upstream columns.
    void setExcelColumnFormats(const QList<ExcelCellType> &formats, const Dataset *upstream);
    void setJsonColumnTypes(const QList<JsonType> &types, const Dataset *upstream);
    // The 1-based position of the files column upstream; 0 when unset or not found.
    int filesColumnNumber(const Dataset *upstream) const;

    // Fills the files column and the two maps from the texts a document stored for them.
    void applyDocumentTexts(const QString &filesColumn, const QString &excelFormats, const QString &jsonTypes,
                            const Dataset *upstream);
    // Moves the column choices whose producing node is in the map of old to new node ids.
    void remapColumns(const QHash<int, int> &nodeIdMap);

    // The values by which two scenes are compared, after the IO item's.
    QList<QVariant> comparisonValues() const;
};

// The (label, value) rows of an output's option summary.
QList<QPair<QString, QString>> outputOptionItems(const OutputNodeOptions &options, FileType fileType,
                                                 Delimiter delimiter, const QString &encoding,
                                                 const QString &alias);
// "Error writing", "Disabled", "Not written" or "Written".
QString outputResultText(const OutputNodeOptions &options, NodeStatus status);
// Whether the item pane enables the encoding box, and the byte order mark box.
bool outputEncodingApplies(FileType fileType);
bool outputBomApplies(FileType fileType, const QString &encoding);
