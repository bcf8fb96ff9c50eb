#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Dataset;

enum class RankMethod : int;

// Reorders the rows of dataset in place by levels, signed 1-based column numbers (negative for
// descending); rows that tie keep their order. Intelligent sorting compares dates and numbers of
// the columns that hold them as such. With addRank each row's rank goes into the last column.
// log receives one line per level.
void sortRows(Dataset &dataset, const QList<int> &levels, const QStringList &dateFormats, bool addRank,
              RankMethod rankMethod, int rankByColumn, bool localeAware, bool caseSensitive, bool intelligent,
              QString *log);
