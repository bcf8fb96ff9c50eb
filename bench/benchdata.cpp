/*
 * Builds the benchmark table from row numbers alone. row() seeds a generator with the index and
 * turns its draws into the seven cells, so a given index yields the same row whenever it is asked
 * for. dataset() and writeCsv() both walk row() from 0 up, so the table in memory and the file
 * hold the same values. The order of the draws inside row() is part of the data: a draw added,
 * dropped or moved changes the cells drawn after it.
 */
#include "benchdata.h"

#include "core/dataset.h"

#include <QDate>
#include <QFile>
#include <QTextStream>

namespace {

const char *const words[] = {"amber",  "basin",   "cedar", "delta",  "ember",  "fjord",  "grove",  "harbor",
                             "island", "juniper", "kelp",  "lagoon", "meadow", "north",  "orchid", "prairie",
                             "quarry", "ridge",   "sable", "tundra", "upland", "valley", "willow", "yarrow",
                             "Alpha",  "Bravo",   "Coral", "Dune",   "Echo",   "Flint",  "Glade",  "Heath"};
const char *const regions[] = {"North",  "South", "East",  "West",  "Central", "Coastal",
                               "Inland", "Upper", "Lower", "Metro", "Rural",   "Island"};

// A small counter-based generator (splitmix64): one per row, so a row does not depend on the
// rows before it, and cheap to start.
class RowRandom
{
public:
    explicit RowRandom(int index)
        : m_state(quint64(index) * 0x9E3779B97F4A7C15ull)
    { }

    int below(int n)
    {
        // The state moves on before it is mixed, so index 0, whose state starts at 0, does not mix
        // a zero.
        m_state += 0x9E3779B97F4A7C15ull;
        quint64 z = m_state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        // The remainder is taken unsigned, so the result lies in 0 to n - 1 and is not negative. n
        // must be above 0.
        return int((z ^ (z >> 31)) % quint64(n));
    }

private:
    quint64 m_state;
};

QString quotedIfNeeded(const QString &value)
{
    // Words, regions and numbers hold no quotes or line breaks, so a comma is the one reason to
    // quote.
    if (!value.contains(QLatin1Char(',')))
        return value;
    return QLatin1Char('"') + value + QLatin1Char('"');
}

} // namespace

namespace BenchData {

QStringList header()
{
    return {QStringLiteral("Order"),   QStringLiteral("Date"),     QStringLiteral("Region"),
            QStringLiteral("Product"), QStringLiteral("Quantity"), QStringLiteral("Amount"),
            QStringLiteral("Comment")};
}

QStringList row(int index)
{
    RowRandom random(index);
    auto below = [&random](int n) { return random.below(n); };

    static const QDate firstDay(2015, 1, 1);
    // Offsets run from 0 to 3652, and 2015 to 2024 has 3650 + 3 leap days, so the last date is
    // 12/31/2024.
    const QDate date = firstDay.addDays(below(3653));
    QString comment;
    const int wordCount = 3 + below(4);
    for (int i = 0; i < wordCount; ++i) {
        if (i > 0)
            comment += below(8) == 0 ? QStringLiteral(", ") : QStringLiteral(" ");
        comment += QLatin1String(words[below(int(std::size(words)))]);
    }
    comment += QStringLiteral(" #%1").arg(index);

    // A braced list is evaluated left to right, which fixes the order of these draws. Index 42
    // gives ORD0000042 before the dash.
    return {QStringLiteral("ORD%1-%2").arg(index, 7, 10, QLatin1Char('0')).arg(below(10000)),
            QStringLiteral("%1/%2/%3").arg(date.month()).arg(date.day()).arg(date.year()),
            QLatin1String(regions[below(int(std::size(regions)))]),
            QStringLiteral("Product %1").arg(below(500)),
            QString::number(1 + below(200)),
            QString::number(double(below(10000000)) / 100.0, 'f', 2),
            comment};
}

QStringList dateFormats()
{
    return {QStringLiteral("M/d/yyyy"), QStringLiteral("d/M/yyyy"), QStringLiteral("yyyy/M/d"),
            QStringLiteral("M/d/yy"),   QStringLiteral("d/M/yy"),   QStringLiteral("yy/M/d")};
}

Dataset dataset(int rowCount)
{
    Dataset data;
    data.setColumnCount(ColumnCount);
    data.setHeader(header());
    for (int r = 0; r < rowCount; ++r)
        data.appendRow(row(r), true);
    data.clearCellPools();
    return data;
}

bool writeCsv(const QString &path, int rowCount)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    stream << header().join(QLatin1Char(',')) << '\n';
    for (int r = 0; r < rowCount; ++r) {
        const QStringList values = row(r);
        for (int c = 0; c < values.size(); ++c) {
            if (c > 0)
                stream << ',';
            stream << quotedIfNeeded(values.at(c));
        }
        stream << '\n';
    }
    // Text still in the stream's buffer would otherwise be written after the error had been read.
    stream.flush();
    return file.error() == QFileDevice::NoError;
}

} // namespace BenchData
