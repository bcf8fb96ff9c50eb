#pragma once

#include "core/filetypes.h"
#include "core/runcontext.h"

#include <QString>

#include <functional>

class Dataset;
class ProgressSink;

// Reads one sheet of a workbook into dataset as text cells; returns false with errorText set
// when the sheet could not be read.
using ExcelSheetReader = std::function<bool(
    FileType type, const QString &path, const QString &sheet, bool trim, bool flattenLineBreaks,
    bool ignoreEmptyRows, int ignoredRows, bool ignoreHiddenColumns, bool ignoreHiddenRows, Dataset &dataset,
    int &emptyRowsRemoved, int &hiddenColumnsRemoved, int &hiddenRowsRemoved, QString &errorText,
    ProgressSink *node)>;

// The spreadsheet reader of a run: readExcelSheet unless a test put a fake in its place.
ExcelSheetReader &excelSheetReader(RunContext &context = RunContext::current());
