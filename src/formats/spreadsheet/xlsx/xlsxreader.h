#pragma once

#include <QByteArray>
#include <QString>

namespace Spreadsheet {

class Book;

// Fills an empty book from the bytes of an .xlsx file and keeps what an update needs.
bool readXlsx(Book *book, const QByteArray &data, QString *error);

} // namespace Spreadsheet
