// Speed and memory of the heavy paths on a generated table of a million rows (--rows=N to change).
// Every benchmark prints its time and two memory figures in MiB: peak_MB, the process's peak
// resident set during the benchmark, and added_MB, how far that peak rose above the resident set
// at its start (the shared table and the file are made before).

#include "benchdata.h"
#include "benchinputcontext.h"
#include "processmemory.h"
#include "tablereporter.h"

#include "core/charclass.h"
#include "core/columnanalysis.h"
#include "core/columnsummary.h"
#include "core/dataset.h"
#include "core/enums.h"
#include "core/rowsort.h"
#include "core/runcontext.h"
#include "formats/input/inputreader.h"
#include "formats/output/jsonwriter.h"
#include "formats/output/textwriters.h"
#include "formats/output/xmlwriter.h"
#include "transforms/analysis/transformcorrelate.h"
#include "transforms/column/transformmoving.h"
#include "transforms/filterterms.h"
#include "transforms/parameter.h"
#include "transforms/upstreamnode.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Set by main from --rows before a benchmark runs. The generated tables and the CSV file read it
// once, when first needed, and are then kept, so a later change would leave cached data of the old
// size while finish() and the row check use the new one.
int g_rowCount = 1000000;
// Not owned: it points at a local of main and is null until main has checked that directory.
// csvPath and writeFile dereference it unchecked, so they may run only after that.
QTemporaryDir *g_home = nullptr;

// Built on the first call and kept until the process ends, so a benchmark left out by the filter
// does not pay for it. Callers fetch it before they create their MemoryProbe; fetched later, the
// building would count as the benchmark's own memory.
const Dataset &sharedDataset()
{
    static const Dataset data = [] {
        Dataset generated = BenchData::dataset(g_rowCount);
        generated.assignNewColumnIds(1);
        return generated;
    }();
    return data;
}

// The first call writes the file with g_rowCount rows; both read benchmarks then share it.
const QString &csvPath()
{
    static const QString path = [] {
        const QString file = g_home->filePath(QStringLiteral("table.csv"));
        if (!BenchData::writeCsv(file, g_rowCount))
            std::fprintf(stderr, "Cannot write %s\n", qPrintable(file));
        return file;
    }();
    return path;
}

// Measures the resident memory of one benchmark run.
class MemoryProbe
{
public:
    // Create it after the inputs are ready and just before the timed loop, since whatever is
    // already resident becomes the baseline.
    MemoryProbe()
    {
        // Heap given back by earlier benchmarks would otherwise count as this one's.
        malloc_trim(0);
        ProcessMemory::resetPeak();
        // Read after the trim, so that memory just handed back to the system is not part of the
        // baseline; a baseline too high would make added_MB too small.
        m_startKb = ProcessMemory::residentKb();
    }

    // The counters are in MiB, from readings in KiB: a start of 512000 and a peak of 563200 give
    // peak_MB 550 and added_MB 50. A peak below the start is reported as 0 added rather than as a
    // negative number.
    void report(benchmark::State &state) const
    {
        const qint64 peakKb = ProcessMemory::peakResidentKb();
        state.counters["peak_MB"] = double(peakKb) / 1024.0;
        state.counters["added_MB"] = double(qMax<qint64>(0, peakKb - m_startKb)) / 1024.0;
    }

private:
    qint64 m_startKb = 0;
};

// Called after the loop, because the peak must cover the whole run. The items are iterations times
// g_rowCount, so one iteration at the default size counts 1,000,000.
void finish(benchmark::State &state, const MemoryProbe &memory)
{
    memory.report(state);
    state.SetItemsProcessed(state.iterations() * qint64(g_rowCount));
}

// Takes the mode as a plain int and casts it to OptimizeFor; the two wrappers below pass 0 and 1.
// The mode sits in the shared RunContext, so it is saved here and put back at the end, otherwise
// later benchmarks would run under it. An early return added in between would skip that.
void readDelimited(benchmark::State &state, int optimizeFor)
{
    const QString &path = csvPath();
    const OptimizeFor savedMode = RunContext::current().optimizeFor;
    RunContext::current().optimizeFor = OptimizeFor(optimizeFor);
    InputSource source;
    source.path = path;
    source.delimiter = Delimiter::Comma;
    source.encoding = QStringLiteral("UTF-8");
    MemoryProbe memory;
    for (auto _ : state) {
        // On the heap so that its destruction can be placed in the paused section below; a plain
        // local would be destroyed at the end of the body, with the clock running.
        auto context = std::make_unique<BenchInputContext>();
        InputOptions options;
        InputReader(options, source, *context).process(false, false);
        // A reader that stops early would look fast, so a row count other than g_rowCount turns
        // the result into an error.
        if (context->dataset().rowCount() != g_rowCount)
            state.SkipWithError("the file was not read whole");
        state.PauseTiming();
        context.reset();
        state.ResumeTiming();
    }
    finish(state, memory);
    RunContext::current().optimizeFor = savedMode;
}

void BM_ReadDelimited(benchmark::State &state)
{
    readDelimited(state, 0);
}

void BM_ReadDelimitedMaximumSpeed(benchmark::State &state)
{
    readDelimited(state, 1);
}

// The column is a zero-based index, while sortRows gets column + 1: index 4 is passed as 5.
void BM_Sort(benchmark::State &state, int column)
{
    const Dataset &source = sharedDataset();
    MemoryProbe memory;
    for (auto _ : state) {
        // sortRows reorders the dataset it is given, so it works on a copy and the shared table
        // stays unsorted for the other benchmarks. The copy is made with the clock running and is
        // part of the time.
        Dataset data = source;
        sortRows(data, {column + 1}, BenchData::dateFormats(), false, RankMethod::Minimum, 0, false, false,
                 true, nullptr);
        benchmark::DoNotOptimize(data.cell(RowIndex(0), ColumnIndex(0)));
        state.PauseTiming();
        // Drops the sorted table while the clock is stopped, so freeing it is not counted as
        // sorting.
        data = Dataset();
        state.ResumeTiming();
    }
    finish(state, memory);
}

void BM_ColumnSummary(benchmark::State &state, int column)
{
    const Dataset &data = sharedDataset();
    // The row list is built ahead of the probe and the loop, so neither its time nor its memory is
    // charged to the summary.
    const QList<RowIndex> rows = data.allRows();
    MemoryProbe memory;
    for (auto _ : state) {
        ValueFrequencies summary;
        columnSummary(data, summary, ColumnIndex(column), rows, 10, true, true, true, true,
                      BenchData::dateFormats(), -1);
        benchmark::DoNotOptimize(summary.distinctCount);
    }
    finish(state, memory);
}

void BM_CharacterClassCounts(benchmark::State &state)
{
    const Dataset &data = sharedDataset();
    const QList<RowIndex> rows = data.allRows();
    MemoryProbe memory;
    for (auto _ : state) {
        const CharClassCounts counts = characterClassCounts(data, rows);
        // Using one count keeps the compiler from dropping the call as unused work.
        benchmark::DoNotOptimize(counts.total(CharClass::Digit));
    }
    finish(state, memory);
}

// A negative column gives the condition a null column id instead of the id of one column;
// Filter/any_column_contains passes -1 for this. The operand is text for numbers and dates too,
// such as "50000" or "1/1/2020".
void BM_Filter(benchmark::State &state, int column, ValueOperator op, const char *operand)
{
    const Dataset &data = sharedDataset();
    FilterTerms terms;
    terms.conditions = {ColumnCondition(column < 0 ? ColumnId::null() : data.columnId(ColumnIndex(column)),
                                        op, QString::fromLatin1(operand))};
    // The header lookup and the date formats are prepared once, outside the loop, so the time is
    // that of testing the rows.
    const ColumnReferences references = headerIndexHash(data);
    const DateFormatMap dateFormats {{ColumnIndex(BenchData::Date), QStringLiteral("M/d/yyyy")}};
    MemoryProbe memory;
    for (auto _ : state) {
        int kept = 0;
        for (int r = 0; r < data.rowCount(); ++r)
            kept += terms.rowMatches(data, references, RowIndex(r), dateFormats, false) ? 1 : 0;
        // Runs inside the timed loop, so its cost belongs to the figure.
        clearValueCaches();
        benchmark::DoNotOptimize(kept);
    }
    finish(state, memory);
}

// Ten rows of 20,000 columns: wide rather than long, where a writer that looks names up column
// by column costs the square of the columns.
const Dataset &wideDataset()
{
    static const Dataset data = [] {
        const int columns = 20000;
        Dataset wide;
        wide.setColumnCount(columns);
        QStringList header;
        for (int c = 0; c < columns; ++c)
            header.append(QStringLiteral("column%1").arg(c + 1));
        wide.setHeader(header);
        for (int r = 0; r < 10; ++r) {
            QStringList row;
            // Numbers the cells row by row so that no two are equal: row 2, column 3, both from
            // zero, holds 40003, and the last cell holds 199999.
            for (int c = 0; c < columns; ++c)
                row.append(QString::number(r * columns + c));
            wide.appendRow(std::move(row), true);
        }
        wide.assignNewColumnIds(1);
        return wide;
    }();
    return data;
}

template<typename Write>
void writeFile(benchmark::State &state, const QString &name, Write write,
               const Dataset &data = sharedDataset())
{
    // The default argument for data is evaluated before this body starts, so building the shared
    // table stays out of the probe's figures. The callable gets the stream and the dataset and
    // returns false on failure.
    const QString path = g_home->filePath(name);
    MemoryProbe memory;
    for (auto _ : state) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            state.SkipWithError("cannot open the output file");
            // SkipWithError does not leave the loop by itself; without the break the writer would
            // run on a file that is not open.
            break;
        }
        // Declared after the file, so it is destroyed first and flushes its buffer while the file
        // is still open. That flush falls within the timed part.
        QTextStream stream(&file);
        if (!write(stream, data))
            state.SkipWithError("the writer failed");
    }
    finish(state, memory);
    // Read once the loop has closed the file, so buffered text is included, and before the file is
    // removed: 52428800 bytes show as 50.
    state.counters["file_MB"] = double(QFile(path).size()) / (1024.0 * 1024.0);
    QFile::remove(path);
}

void BM_WriteDelimited(benchmark::State &state)
{
    writeFile(state, QStringLiteral("out.csv"), [](QTextStream &stream, const Dataset &data) {
        return bool(writeDelimited(stream, data, false, QStringLiteral("UTF-8"), Delimiter::Comma, QChar(),
                                   OutputQuoting::AsNeeded, LineEnding::Unix, true, nullptr, nullptr));
    });
}

void BM_WriteJson(benchmark::State &state)
{
    writeFile(state, QStringLiteral("out.json"), [](QTextStream &stream, const Dataset &data) {
        // Only these two columns are given a JSON type.
        const QMap<int, JsonType> types {{BenchData::Quantity, JsonType::Number},
                                         {BenchData::Amount, JsonType::Number}};
        int failures = 0;
        QStringList messages;
        return bool(writeJson(stream, data, types, false, QStringLiteral("UTF-8"), 2, false, LineEnding::Unix,
                              &failures, &messages, nullptr));
    });
}

void BM_WriteXmlWide(benchmark::State &state)
{
    // Passes the wide table explicitly in place of the default shared one.
    writeFile(
        state, QStringLiteral("wide.xml"),
        [](QTextStream &stream, const Dataset &data) {
            return bool(writeXml(stream, data, false, QStringLiteral("UTF-8"), QString(),
                                 QStringLiteral("rows"), QString(), QStringLiteral("row"), 2, QString(), true,
                                 LineEnding::Unix, nullptr, nullptr));
        },
        wideDataset());
}

// An item upstream of a transform that holds only its dataset.
class BenchUpstream : public UpstreamNode
{
public:
    // Keeps a reference, not a copy, so the dataset must outlive this object. The tables passed in
    // here are function statics, which do.
    explicit BenchUpstream(const Dataset &dataset)
        : m_dataset(dataset)
    { }

    const Dataset &dataset() const override { return m_dataset; }
    int id() const override { return 1; }
    QString name() const override { return QStringLiteral("table"); }
    QString sizeLabel() const override { return QString(); }
    int columnCount() const override { return m_dataset.columnCount(); }
    bool hasHeader() const override { return true; }
    NodeStatus status() const override { return NodeStatus::UpToDate; }
    QPointF canvasPos() const override { return QPointF(); }
    QObject *nodeObject() override { return nullptr; }

private:
    const Dataset &m_dataset;
};

// Thirty columns of numbers with two decimals, the same on every run.
const Dataset &numbersDataset()
{
    static const Dataset data = [] {
        const int columns = 30;
        QRandomGenerator random(47);
        Dataset numbers;
        numbers.setColumnCount(columns);
        QStringList header;
        for (int c = 0; c < columns; ++c)
            header.append(QStringLiteral("n%1").arg(c + 1));
        numbers.setHeader(header);
        for (int r = 0; r < g_rowCount; ++r) {
            QStringList row;
            for (int c = 0; c < columns; ++c)
                row.append(QString::number(random.bounded(1000000) / 100.0, 'f', 2));
            numbers.appendRow(std::move(row), true);
        }
        numbers.clearCellPools();
        numbers.assignNewColumnIds(1);
        return numbers;
    }();
    return data;
}

// Runs the transform on the dataset once per iteration, its parameters set by the parameter names
// and values given (columns by their numbers from 1).
void BM_Transform(benchmark::State &state, Transform *prototype, const Dataset &data,
                  const QList<QPair<QString, QVariant>> &values)
{
    // Takes ownership of the raw pointer, so a caller must pass a newly allocated transform on
    // each call and not use it afterwards.
    std::unique_ptr<Transform> transform(prototype);
    BenchUpstream upstream(data);
    // Has to come before the loop below, which looks up by name the parameters defined here. The
    // same upstream is handed to execute later.
    transform->defineParameters({&upstream}, false);
    for (const auto &value : values) {
        Parameter *parameter = transform->parameter(value.first);
        // Column parameters do not take bare numbers: a list goes through columnsVariant and a
        // single number through columnVariant, while other values are set as they are. Correlate
        // passes the list 1 to 30, Moving a single number.
        if (parameter->refersToColumns())
            parameter->setValue(value.second.type() == QVariant::List
                                    ? parameter->columnsVariant([&] {
                                          QList<int> numbers;
                                          for (const QVariant &number : value.second.toList())
                                              numbers.append(number.toInt());
                                          return numbers;
                                      }())
                                    : parameter->columnVariant(value.second.toInt()));
        else
            parameter->setValue(value.second);
    }
    MemoryProbe memory;
    for (auto _ : state) {
        bool error = false;
        const Dataset result = transform->execute({&upstream}, &error);
        benchmark::DoNotOptimize(result.rowCount());
    }
    finish(state, memory);
}

QList<QPair<QString, QVariant>> movingValues(const char *calculation, int interval, const char *incomplete)
{
    // The names must match those TransformMoving defines. The column is counted from 1, hence the
    // + 1.
    return {{QStringLiteral("Column"), int(BenchData::Amount) + 1},
            {QStringLiteral("Calculation"), QString::fromLatin1(calculation)},
            {QStringLiteral("Interval"), interval},
            {QStringLiteral("Incomplete"), QString::fromLatin1(incomplete)}};
}

void registerBenchmarks()
{
    auto configure = [](benchmark::internal::Benchmark *b) {
        // One iteration each, because a single pass over the table is already long. Real time is
        // wall-clock time, so work done on other threads shows in the result as elapsed time.
        b->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
    };
    configure(benchmark::RegisterBenchmark("ReadDelimited/pooled", BM_ReadDelimited));
    configure(benchmark::RegisterBenchmark("ReadDelimited/maximum_speed", BM_ReadDelimitedMaximumSpeed));
    configure(benchmark::RegisterBenchmark("Sort/numbers", BM_Sort, int(BenchData::Amount)));
    configure(benchmark::RegisterBenchmark("Sort/dates", BM_Sort, int(BenchData::Date)));
    configure(benchmark::RegisterBenchmark("Sort/text", BM_Sort, int(BenchData::Comment)));
    configure(
        benchmark::RegisterBenchmark("ColumnSummary/numbers", BM_ColumnSummary, int(BenchData::Amount)));
    configure(benchmark::RegisterBenchmark("ColumnSummary/dates", BM_ColumnSummary, int(BenchData::Date)));
    configure(
        benchmark::RegisterBenchmark("ColumnSummary/categories", BM_ColumnSummary, int(BenchData::Product)));
    configure(benchmark::RegisterBenchmark("ColumnSummary/text", BM_ColumnSummary, int(BenchData::Comment)));
    configure(benchmark::RegisterBenchmark("CharacterClassCounts", BM_CharacterClassCounts));
    configure(benchmark::RegisterBenchmark("Filter/number_greater", BM_Filter, int(BenchData::Amount),
                                           ValueOperator::GreaterThan, "50000"));
    configure(benchmark::RegisterBenchmark("Filter/date_from", BM_Filter, int(BenchData::Date),
                                           ValueOperator::GreaterThanEqual, "1/1/2020"));
    configure(benchmark::RegisterBenchmark("Filter/text_contains", BM_Filter, int(BenchData::Comment),
                                           ValueOperator::Contains, "harbor"));
    configure(benchmark::RegisterBenchmark("Filter/any_column_contains", BM_Filter, -1,
                                           ValueOperator::Contains, "zzz"));
    configure(benchmark::RegisterBenchmark("WriteDelimited", BM_WriteDelimited));
    configure(benchmark::RegisterBenchmark("WriteJson", BM_WriteJson));
    configure(benchmark::RegisterBenchmark("WriteXml/wide", BM_WriteXmlWide));
    for (const char *calculation : {"Sum", "Average", "Maximum", "Range"}) {
        // The name is built in a temporary that lasts until the end of this statement; the library
        // keeps its own copy. The lambda captures calculation by value, and that pointer refers to
        // a string literal, so it stays valid after the loop.
        configure(benchmark::RegisterBenchmark(
            QStringLiteral("Moving/cumulative/%1").arg(QString::fromLatin1(calculation)).toUtf8().constData(),
            [=](benchmark::State &state) {
                // The interval is fixed at one below the default row count and does not follow
                // --rows. The transform is created inside the lambda, so each run gets its own.
                BM_Transform(state, new TransformMoving, sharedDataset(),
                             movingValues(calculation, 999999, "Calculate from available"));
            }));
        configure(benchmark::RegisterBenchmark(QStringLiteral("Moving/sliding_1000/%1")
                                                   .arg(QString::fromLatin1(calculation))
                                                   .toUtf8()
                                                   .constData(),
                                               [=](benchmark::State &state) {
                                                   BM_Transform(state, new TransformMoving, sharedDataset(),
                                                                movingValues(calculation, 1000, "Set empty"));
                                               }));
    }
    configure(benchmark::RegisterBenchmark("Correlate/30_columns", [](benchmark::State &state) {
        QVariantList columns;
        // Must stay in step with the 30 columns that numbersDataset creates, counted from 1.
        for (int c = 1; c <= 30; ++c)
            columns.append(c);
        BM_Transform(state, new TransformCorrelate, numbersDataset(), {{QStringLiteral("Columns"), columns}});
    }));
}

} // namespace

// Usage: morvane_bench [--rows=N] [benchmark options, e.g. --benchmark_filter=Sort]
int main(int argc, char *argv[])
{
    std::vector<char *> args;
    for (int i = 0; i < argc; ++i) {
        // Kept out of args because the benchmark library would reject it as unrecognized. The text
        // after the 7 characters of "--rows=" is parsed: "--rows=5000" gives 5000, while
        // "--rows=abc" parses as 0 and is raised to 1. If it is given twice, the last one counts.
        if (std::strncmp(argv[i], "--rows=", 7) == 0)
            g_rowCount = qMax(1, std::atoi(argv[i] + 7));
        else
            args.push_back(argv[i]);
    }
    // QCoreApplication keeps a reference to this variable and the argument array, so both must
    // live as long as app does.
    int count = int(args.size());

    // Nothing of the user's: settings and folders live in a temporary home.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    g_home = &home;
    // Set before the application object and any settings exist, so that paths looked up later
    // resolve inside the temporary home. XDG_CONFIG_HOME, for example, becomes its subfolder
    // xdg_config_home.
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        const QString path = home.filePath(QString::fromLatin1(name).toLower());
        QDir().mkpath(path);
        qputenv(name, QFile::encodeName(path));
    }
    QCoreApplication app(count, args.data());
    QCoreApplication::setOrganizationName(QStringLiteral("Palvenor"));
    QCoreApplication::setApplicationName(QStringLiteral("Morvane"));
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.filePath(QStringLiteral("settings")));
    // A fixed locale keeps locale-dependent parsing and formatting the same whatever the machine
    // is set to.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    benchmark::Initialize(&count, args.data());
    // Initialize has removed the options it knows, so what remains besides the program name is a
    // mistake. Stopping here, with exit code 2, comes before a table is generated.
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 2;
    std::printf("Rows: %d, columns: %d\n", g_rowCount, int(BenchData::ColumnCount));
    registerBenchmarks();
    TableReporter table;
    benchmark::RunSpecifiedBenchmarks(&table);
    benchmark::Shutdown();
    return 0;
}
