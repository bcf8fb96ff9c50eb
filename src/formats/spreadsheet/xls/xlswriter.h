#pragma once

#include <QByteArray>
#include <QString>

namespace Spreadsheet {

class Book;

// The bytes of the book as an .xls (BIFF8) file. A book loaded from .xls keeps the records
// and streams the model does not hold; one that holds records that cannot be carried
// through is refused.
bool writeXls(const Book &book, QByteArray *data, QString *error);

} // namespace Spreadsheet
