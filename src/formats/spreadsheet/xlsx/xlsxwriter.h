#pragma once

#include <QString>

namespace Spreadsheet {

class Book;

// Writes the book as an .xlsx file at path. A book loaded from .xlsx is written as an update
// of the file it came from: unchanged sheets and every entry the model does not hold keep
// their bytes.
bool writeXlsx(const Book &book, const QString &path, QString *error);

// The characters a number is written as in a workbook, into buffer (32 characters): the shortest
// that read back as value, as QString::number(value, 'g', QLocale::FloatingPointShortest) gives
// them, without a text of their own. Their count; value is finite.
int xlsxNumberChars(double value, char *buffer);

} // namespace Spreadsheet
