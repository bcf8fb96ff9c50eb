#pragma once

#include <QString>

namespace Spreadsheet {

class Book;

// Writes the book as an .xlsx file at path. A book loaded from .xlsx is written as an update
// of the file it came from: unchanged sheets and every entry the model does not hold keep
// their bytes.
bool writeXlsx(const Book &book, const QString &path, QString *error);

} // namespace Spreadsheet
