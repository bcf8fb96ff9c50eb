#pragma once

#include <QString>
#include <QStringList>

class Dataset;

// The generated table every benchmark works on: the same rows for the same count on every run.
namespace BenchData {

// The columns, with the kind of values each holds.
enum Column {
    Order = 0, // unique codes
    Date = 1, // M/d/yyyy dates over ten years, about 3650 distinct
    Region = 2, // 12 repeated categories
    Product = 3, // 500 repeated categories
    Quantity = 4, // whole numbers 1 to 200
    Amount = 5, // numbers with two decimals, mostly distinct
    Comment = 6, // unique texts of several words, some with a comma
    ColumnCount = 7
};

QStringList header();
QStringList row(int index);
// The date formats the benchmarks read dates with (those of a US locale).
QStringList dateFormats();

// The whole table, built through appendRow as a reader would, pools dropped afterwards.
Dataset dataset(int rowCount);
// Writes the table as comma-separated text with a header row, quoting values that hold a
// comma; false when the file could not be written.
bool writeCsv(const QString &path, int rowCount);

} // namespace BenchData
