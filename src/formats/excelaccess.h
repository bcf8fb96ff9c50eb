#pragma once

#include "core/enums.h"
#include "core/filetypes.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

class Dataset;
class ProgressSink;
class QWidget;

namespace Spreadsheet {
class Book;
class Sheet;
class SheetValues;
} // namespace Spreadsheet

// Reading and writing workbooks (.xlsx and .xls) for inputs, outputs and batch runs.

// A new empty book of the type's format (.xls for ExcelXls, .xlsx otherwise); null when the
// trimmed path is empty. The path is not opened here.
std::unique_ptr<Spreadsheet::Book> createExcelBook(FileType type, const QString &path);

// The names of the importable sheets; empty, without a message, on any failure.
QStringList excelSheetNames(FileType type, const QString &path);

// Lets the user pick importable sheets; reports failures in message boxes and returns the
// chosen sheet names (empty when none was chosen or on a failure).
QStringList listExcelSheets(QWidget *parent, FileType type, const QString &path, bool singleChoice,
                            const QString &extraPromptText, const QString &currentSheetName);

// Reads one sheet as text cells into dataset; true when it was read, also when it is empty.
bool readExcelSheet(FileType type, const QString &path, const QString &sheetName, bool trim,
                    bool flattenLineBreaks, bool ignoreEmptyRows, int ignoredRows, bool ignoreHiddenColumns,
                    bool ignoreHiddenRows, Dataset &dataset, int &emptyRowsRemoved, int &hiddenColumnsRemoved,
                    int &hiddenRowsRemoved, QString &errorText, ProgressSink *node);

// 1 when readExcelSheet would read values from the sheet, 0 when none, -1 when the workbook or the
// sheet can't be read; an .xlsx sheet is read no further than its first value.
int excelSheetHoldsValues(FileType type, const QString &path, const QString &sheetName);

// What readExcelSheet does with a sheet's values once they are loaded, from ignoredRows on. The
// cells are dropped from values as they are read.
void readExcelSheetValues(Spreadsheet::SheetValues &values, int ignoredRows, bool trim,
                          bool flattenLineBreaks, bool ignoreEmptyRows, bool ignoreHiddenColumns,
                          bool ignoreHiddenRows, Dataset &dataset, int &emptyRowsRemoved,
                          int &hiddenColumnsRemoved, int &hiddenRowsRemoved, ProgressSink *node);

// Column to date kind: 0 none, 1 date only, 2 with hours and minutes, 3 with seconds, 4 with
// milliseconds; from at most 1000 rows from firstRow on, and 20 dates a column.
QMap<int, int> detectExcelDateColumns(const Spreadsheet::Book &book, const Spreadsheet::Sheet &sheet,
                                      int firstRow);
QString excelCellText(const Spreadsheet::Book &book, const Spreadsheet::Sheet &sheet, int row, int column,
                      int dateKind);

// Writes the dataset into a sheet, replacing the file, replacing the sheet of the existing
// workbook, or appending below it. warnings receives the lines on formulas kept as text, on
// values longer than spreadsheet programs hold and on numbers that a number cell rounds;
// information the lines on the merges and hidden rows of an existing sheet that the rows written
// met: merges are undone there and those rows shown, so that nothing written is covered. Rows,
// columns or characters that the sheet can't hold are left out: the rest is saved, and the call
// fails with errorText saying what was left out and what to write to instead.
bool writeExcelSheet(FileType type, const QString &path, const QString &sheetName, bool updateExisting,
                     bool appendRows, const Dataset &dataset, const QMap<int, ExcelCellType> &cellTypes,
                     const QMap<int, QString> &dateFormats, bool writeHeader, QString &errorText,
                     ProgressSink *node, QStringList *warnings = nullptr, QStringList *information = nullptr);

// Copies widths, heights, hidden states, merges and cell formats of a template sheet onto
// an output sheet and saves the output workbook.
bool applyExcelStyleTemplate(FileType templateType, const QString &templatePath,
                             const QString &templateSheetName, FileType outputType, const QString &outputPath,
                             const QString &outputSheetName, QString &errorText);

QString excelLibraryVersionText();
