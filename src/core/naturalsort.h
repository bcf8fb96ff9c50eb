#pragma once

#include <QString>
#include <QStringList>

// Sorts ascending: as numbers when both texts are numbers, else as dates when
// dateFormat is not empty and both read with it, else by UTF-16 code units.
// The order is not transitive on mixed lists; the sort always finishes and
// keeps every item.
void sortNaturally(QStringList &list, const QString &dateFormat);
