#pragma once

#include <QString>

namespace Spreadsheet {
class Book;
}

// The workbook that both back ends write for the independent readers: every cell kind,
// dates, times and text formats, a hyperlink, a merge, a hidden row and column, and sizes.
namespace SampleWorkbook {

void fill(Spreadsheet::Book *book);
// Checks a book read back through the layer; empty when it matches, otherwise the first
// difference.
QString compare(const Spreadsheet::Book &book);

// Scripts that print what openpyxl and xlrd see in sys.argv[1] as JSON.
extern const char *const openpyxlDump;
extern const char *const xlrdDump;

} // namespace SampleWorkbook
