#pragma once

#include <QByteArray>
#include <QString>

namespace Spreadsheet {

class Book;

// Fills an empty book from the bytes of an .xls (BIFF8) file and keeps what an update needs.
bool readXls(Book *book, const QByteArray &data, QString *error);

} // namespace Spreadsheet
