#pragma once

#include <QByteArray>
#include <QString>

namespace Spreadsheet {

class Book;

// Writes the book as an .xls (BIFF8) file at path. A book loaded from .xls keeps the records
// and streams the model does not hold; one that holds records that cannot be carried
// through is refused. A failed write says the system's reason.
bool writeXls(const Book &book, const QString &path, QString *error);

} // namespace Spreadsheet
