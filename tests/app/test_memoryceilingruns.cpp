#include "app/registry.h"
#include "document/documentwriter.h"
#include "formats/spreadsheet/book.h"
#include "formats/spreadsheet/sheetrows.h"
#include "formats/spreadsheet/xls/compoundfile.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/inputnode.h"
#include "graph/outputnode.h"
#include "graph/transformnode.h"
#include "handmadepackage.h"
#include "ifbranch.h"
#include "testdatadir.h"
#include "testdriver.h"
#include "testfiles.h"
#include "testregistry.h"
#include "transforms/filterterms.h"
#include "transforms/ifconditions.h"
#include "transforms/parameter.h"
#include "transforms/parameter_values.h"
#include "transforms/transform.h"
#include "transforms/transformprototypes.h"
#include "transforms/valuetests.h"
#include "transformsetup.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <ctime>
#include <memory>

#include <sys/mman.h>

namespace {

// What one chain of a run must end with.
enum class CeilingOutcome {
    DoneOrRefused, // its output written, or its item in error with a reason
    Done, // its output written
    Refused, // its item in error, with the reason given
};

// One input file of a run.
struct CeilingInput
{
    QString path;
    FileType type = FileType::DelimitedText;
    JsonArrayLayout jsonLayout = JsonArrayLayout::Wide;
};

// Inputs of a run feeding one transform (none: the first input alone) and its CSV output.
struct CeilingChain
{
    CeilingChain(const QString &label, const QString &identifier = {}, const Setup &setup = {},
                 const QList<int> &inputs = {0}, CeilingOutcome outcome = CeilingOutcome::DoneOrRefused,
                 const QString &reason = {}, const QString &openFault = {})
        : label(label)
        , identifier(identifier)
        , setup(setup)
        , inputs(inputs)
        , outcome(outcome)
        , reason(reason)
        , openFault(openFault)
    { }

    QString label;
    QString identifier;
    Setup setup;
    QList<int> inputs;
    CeilingOutcome outcome;
    QString reason;
    // A fault not mended yet: the chain is skipped with this text, and a run of such chains only
    // is not started.
    QString openFault;
    // What the chain's output writes, and how.
    FileType outputType = FileType::DelimitedText;
    WriteMode writeMode = WriteMode::Overwrite;
    // Makes the file that the output finds at its path when the run starts.
    std::function<bool(const QString &path)> existingOutput;
    // Known once the document is written.
    int transformId = 0;
    QString outputPath;
};

// One run of the program: one document of independent chains.
struct CeilingRun
{
    CeilingRun(const QString &name, const QList<CeilingInput> &inputs, const QList<CeilingChain> &chains = {})
        : name(name)
        , inputs(inputs)
        , chains(chains)
    { }

    QString name;
    QList<CeilingInput> inputs;
    QList<CeilingChain> chains;
    double ceilingGb = 0.3;
    QString document;
};

// What the child's own resource usage says about its run (see data/childusage.py).
struct CeilingChildRun
{
    bool finished = false;
    bool killed = false; // still running when the cap passed
    int exitCode = -1;
    int signal = 0;
    qint64 peakKb = 0;
    // The most file-backed and shared memory seen while it ran.
    qint64 mappedKb = 0;
    double cpuSeconds = 0;
    QString output;
};

// A cap against a hung child, far above the 10 s a run may take.
constexpr int ChildCapSeconds = 60;
// 10 s for the program as shipped. The child here is the sanitized build, whose small quarantine
// (kept small so freed memory doesn't count as held) alone doubles the processor time of a run
// that allocates and frees large texts; a run that is really too slow still takes far longer.
#ifdef __SANITIZE_ADDRESS__
constexpr double CpuSecondsAllowed = 20.0;
#else
constexpr double CpuSecondsAllowed = 10.0;
#endif
// A run's processor time also grows with the memory it takes: the system hands each of its pages
// over, and a run that makes a text of a gigabyte is handed its pages several times over. What that
// costs differs between machines (several times as much under some virtual machines, and more again
// under load), so it is measured where the test runs, and a run may take it three times over for
// its peak beside the fixed allowance. A run that hangs is still stopped by the child's cap.
constexpr double FillRoundsAllowed = 3.0;
constexpr double PeakFactorAllowed = 1.15;
constexpr int OptionChainsPerRun = 24;

// The sanitizer's own habits must not stand for the program's: freed blocks are reused as the
// release build's allocator reuses them, instead of waiting in a quarantine of 256 MB that the
// ceiling would count, and allocations record no stacks and are not filled. Leaks are looked for
// by the other runs of the program.
const char *const ChildSanitizerOptions
    = "detect_leaks=0:quarantine_size_mb=8:thread_local_quarantine_size_kb=256:"
      "malloc_context_size=0:max_malloc_fill_size=0";

// Starts the program through data/childusage.py, its settings and user folders in home, where the
// settings file sets the ceiling; the usage report goes to reportPath.
std::unique_ptr<QProcess> startCeilingChild(const QString &program, const QStringList &arguments,
                                            const QString &home, double ceilingGb, const QString &reportPath)
{
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("ASAN_OPTIONS"), QString::fromLatin1(ChildSanitizerOptions));
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(testRunEnvironment(home, QString(), extra));
    if (!writeFile(home + QStringLiteral("/xdg_config_home/Palvenor/Morvane.conf"),
                   "[General]\nshow_getting_started=false\nmax_memory_usage=" + QByteArray::number(ceilingGb)
                       + "\n"))
        return nullptr;
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->start(QStringLiteral("python3"),
                   QStringList {QStringLiteral(MORVANE_TEST_DATA "/childusage.py"), reportPath,
                                QString::number(ChildCapSeconds), program}
                       + arguments);
    return process;
}

CeilingChildRun finishCeilingChild(QProcess &process, const QString &reportPath)
{
    CeilingChildRun run;
    run.finished = process.waitForFinished((ChildCapSeconds + 30) * 1000) && process.exitCode() == 0;
    run.output = QString::fromUtf8(process.readAll());
    const QStringList fields = QString::fromLatin1(fileBytes(reportPath)).split(QLatin1Char(' '));
    if (!run.finished || fields.size() != 6) {
        run.finished = false;
        return run;
    }
    run.exitCode = fields.at(0).toInt();
    run.signal = fields.at(1).toInt();
    run.peakKb = fields.at(2).toLongLong();
    run.mappedKb = fields.at(3).toLongLong();
    run.cpuSeconds = fields.at(4).toDouble();
    run.killed = fields.at(5).trimmed() != QLatin1String("0");
    return run;
}

void placeCeilingItem(GraphScene *scene, Node *node, double x, double y)
{
    scene->addItem(node);
    node->setPos(x, y);
    node->connectToScene(scene);
}

// Sets the column options left empty to the input's columns: a single column to the first, a
// list to all of them, so that the option under test has cells to work on.
void chooseCeilingColumns(Transform &transform)
{
    for (Parameter *parameter : transform.parameters()) {
        const int columns = parameter->node() ? parameter->node()->dataset().columnCount() : 0;
        if (columns == 0)
            continue;
        if (parameter->type() == ParameterType::SingleColumn && parameter->columnIndexValue() == 0) {
            parameter->setValue(parameter->columnVariant(1));
        } else if (parameter->type() == ParameterType::Columns && parameter->columnsValue(false).isEmpty()) {
            QList<int> all;
            for (int number = 1; number <= columns; ++number)
                all.append(number);
            parameter->setValue(parameter->columnsVariant(all));
        }
    }
}

// Writes the run's document: its inputs, and for each chain the transform fed by the chain's
// inputs and a CSV output. Inputs that feed a transform are read here, so that its column options
// can name their columns; the transforms run only in the child.
bool writeCeilingDocument(CeilingRun &run, const QString &folder)
{
    GraphScene scene;
    QList<InputNode *> inputNodes;
    for (const CeilingInput &spec : qAsConst(run.inputs)) {
        auto *input = new InputNode(spec.type, spec.path, QString(),
                                    QStringLiteral("in%1").arg(inputNodes.size() + 1));
        input->setJsonArraysAsRows(spec.jsonLayout);
        placeCeilingItem(&scene, input, 0, 120 * inputNodes.size());
        inputNodes.append(input);
    }
    QSet<InputNode *> read;
    for (int c = 0; c < run.chains.size(); ++c) {
        CeilingChain &chain = run.chains[c];
        const double y = 120.0 * c;
        Node *last = inputNodes.value(chain.inputs.value(0));
        if (!chain.identifier.isEmpty()) {
            const Transform *prototype
                = findTransformPrototype(installedTransformPrototypes(), chain.identifier);
            if (!prototype)
                return false;
            auto *item = new TransformNode(prototype->clone());
            placeCeilingItem(&scene, item, 240, y);
            for (const int index : qAsConst(chain.inputs)) {
                InputNode *input = inputNodes.value(index);
                scene.addItem(new Connection(input, item));
                if (!read.contains(input)) {
                    input->process(false, false);
                    read.insert(input);
                }
            }
            item->transform()->defineParameters(asUpstreamNodes(item->upstreamNodes(true)), false);
            chooseCeilingColumns(*item->transform());
            if (chain.setup)
                chain.setup(*item->transform());
            chain.transformId = item->id();
            last = item;
        }
        const char *extension = chain.outputType == FileType::ExcelXlsx ? "xlsx"
            : chain.outputType == FileType::ExcelXls                    ? "xls"
            : chain.outputType == FileType::Json                        ? "json"
                                                                        : "csv";
        chain.outputPath = QStringLiteral("%1/out%2.%3").arg(folder).arg(c).arg(QLatin1String(extension));
        if (chain.existingOutput && !chain.existingOutput(chain.outputPath))
            return false;
        auto *output
            = new OutputNode(chain.outputType, chain.outputPath, QString(), QStringLiteral("out%1").arg(c));
        output->setWriteMode(chain.writeMode);
        placeCeilingItem(&scene, output, 480, y);
        scene.addItem(new Connection(last, output));
    }
    return writeDocument(&scene, QString(), nullptr, run.document, false, nullptr);
}

// Writes head, count copies of unit and tail, a block at a time.
bool writeRepeated(const QString &path, const QByteArray &head, const QByteArray &unit, qint64 count,
                   const QByteArray &tail = {})
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(head) != head.size())
        return false;
    const qint64 perBlock = qMax(1, (1 << 20) / unit.size());
    const QByteArray block = unit.repeated(int(perBlock));
    for (qint64 done = 0; done < count; done += perBlock) {
        const QByteArray part = count - done >= perBlock ? block : unit.repeated(int(count - done));
        if (file.write(part) != part.size())
            return false;
    }
    return file.write(tail) == tail.size();
}

// The reason printed under an item's error line, its warnings' lines joined; empty when no error
// line of that item is printed or no reason follows it.
QString errorReason(const QStringList &lines, const QString &itemText)
{
    for (int i = 0; i < lines.size(); ++i) {
        if (!lines.at(i).contains(itemText) || !lines.at(i).contains(QLatin1String(", Error")))
            continue;
        const QString warning = QStringLiteral("  Warning: ");
        if (!lines.value(i + 1).startsWith(warning))
            return QString();
        QString reason = lines.at(i + 1).mid(warning.size());
        // A warning's further lines follow without a prefix, up to the next item's line.
        for (int k = i + 2; k < lines.size(); ++k) {
            const QString &line = lines.at(k);
            if (line.startsWith(QLatin1Char('\033')) || line.startsWith(QLatin1String(" Input file: "))
                || line.startsWith(QLatin1String(" Output file: "))
                || line.startsWith(QLatin1String("Finished ")))
                break;
            reason += QLatin1Char('\n') + line;
        }
        return reason.trimmed();
    }
    return QString();
}

// Rows numbered from 0 in three columns, a number, a text and a number, as a sheet streams them.
class NumberedSheetRows : public Spreadsheet::SheetRows
{
public:
    explicit NumberedSheetRows(int count)
        : m_count(count)
    { }

    bool next(int *row, Spreadsheet::RowCells *cells) override
    {
        if (m_next >= m_count)
            return false;
        Spreadsheet::Cell number;
        number.type = Spreadsheet::CellType::Number;
        number.number = m_next;
        Spreadsheet::Cell text;
        text.type = Spreadsheet::CellType::String;
        text.text = QStringLiteral("pear %1").arg(m_next);
        cells->emplace_back(0, number);
        cells->emplace_back(1, text);
        cells->emplace_back(2, number);
        *row = m_next++;
        return true;
    }

private:
    int m_count;
    int m_next = 0;
};

// A workbook as the program writes one: a small sheet, then the output's sheet of rows numbered rows.
bool writeNumberedWorkbook(const QString &path, int rows)
{
    Spreadsheet::Book book(Spreadsheet::Book::Xlsx);
    book.addSheet(QStringLiteral("Other"))->writeStr(0, 0, QStringLiteral("kept"));
    Spreadsheet::Sheet *sheet = book.addSheet(QStringLiteral("Morvane"));
    NumberedSheetRows numbered(rows);
    sheet->setStreamedRows(&numbered, Spreadsheet::CellRange {0, rows - 1, 0, 2}, rows == 0);
    return book.save(path);
}

// An .xlsx workbook of one sheet "Morvane" holding sheetData, with the given shared strings.
bool writeForeignWorkbook(const QString &path, const QByteArray &sheetData, const QByteArray &sharedItems)
{
    QMap<QString, QByteArray> parts = HandmadePackage::xlsxParts(sheetData);
    parts["xl/workbook.xml"].replace("name=\"Data\"", "name=\"Morvane\"");
    parts["xl/sharedStrings.xml"] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst "
                                    "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        + sharedItems + "</sst>";
    return HandmadePackage::writeXlsx(path, parts);
}

// The shared strings "t0", "t1"... up to count, as a spreadsheet program keeps every text it saved.
QByteArray numberedSharedItems(int count)
{
    QByteArray items;
    items.reserve(count * 18);
    for (int i = 0; i < count; ++i)
        appendNumber(items.append("<si><t>t"), i).append("</t></si>");
    return items;
}

// An .xls workbook of one sheet "Morvane" holding "a" and "b", whose string table holds empties
// empty strings after those two, in Continue records as other programs write a long table.
bool writeEmptyStringsWorkbook(const QString &path, int empties)
{
    using namespace Spreadsheet;
    {
        Book book(Book::Xls);
        Sheet *sheet = book.addSheet(QStringLiteral("Morvane"));
        sheet->writeStr(0, 0, QStringLiteral("a"));
        sheet->writeStr(0, 1, QStringLiteral("b"));
        if (!book.save(path))
            return false;
    }
    CompoundFile compound;
    if (!compound.read(fileBytes(path)) || !compound.stream(QStringLiteral("Workbook")))
        return false;
    const QByteArray stream = compound.stream(QStringLiteral("Workbook"))->data;
    const auto u16At = [&stream](int at) { return qFromLittleEndian<quint16>(stream.constData() + at); };
    const auto record = [](quint16 type, const QByteArray &data) {
        QByteArray bytes(4, 0);
        qToLittleEndian<quint16>(type, bytes.data());
        qToLittleEndian<quint16>(quint16(data.size()), bytes.data() + 2);
        return bytes + data;
    };
    // Two strings of one character, then the empty ones, three bytes each: no string's head is cut.
    const QByteArray sstHead = [&] {
        QByteArray head(8, 0);
        qToLittleEndian<quint32>(quint32(empties + 2), head.data());
        qToLittleEndian<quint32>(quint32(empties + 2), head.data() + 4);
        return head + QByteArray::fromHex("0100006101000062");
    }();
    QVector<QByteArray> table;
    int left = empties;
    for (bool first = true; first || left > 0; first = false) {
        const int room = ((first ? 8224 - sstHead.size() : 8223) / 3);
        const int count = std::min(left, room);
        table.append(
            record(first ? 0x00FC : 0x003C, (first ? sstHead : QByteArray()) + QByteArray(count * 3, 0)));
        left -= count;
    }
    qint64 tableBytes = 0;
    for (const QByteArray &part : qAsConst(table))
        tableBytes += part.size();
    QVector<QByteArray> parts;
    QByteArray before;
    int at = 0;
    while (at + 4 <= stream.size()) {
        const quint16 type = u16At(at);
        const int size = 4 + u16At(at + 2);
        if (type == 0x00FC) {
            int end = at + size;
            while (end + 4 <= stream.size() && u16At(end) == 0x003C)
                end += 4 + u16At(end + 2);
            // The sheets' places move by what the table grew.
            const qint64 grown = tableBytes - (end - at);
            for (int k = 0; k + 4 <= before.size();) {
                const quint16 kind = qFromLittleEndian<quint16>(before.constData() + k);
                if (kind == 0x0085)
                    qToLittleEndian<quint32>(
                        quint32(qFromLittleEndian<quint32>(before.constData() + k + 4) + grown),
                        before.data() + k + 4);
                k += 4 + qFromLittleEndian<quint16>(before.constData() + k + 2);
            }
            parts.append(before);
            parts += table;
            parts.append(stream.mid(end));
            break;
        }
        before += stream.mid(at, size);
        at += size;
    }
    if (parts.size() < 3)
        return false;
    QVector<CompoundFile::Stream> streams = compound.streams();
    for (CompoundFile::Stream &each : streams) {
        if (each.name == QLatin1String("Workbook")) {
            each.data.clear();
            each.parts = parts;
        }
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && CompoundFile::write(file, streams);
}

double threadCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The processor time this machine takes to hand over and fill a gigabyte of fresh memory.
double secondsToFillAGigabyte()
{
    const size_t size = size_t(512) << 20;
    const double before = threadCpuSeconds();
    void *memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return 0;
    std::memset(memory, 'x', size);
    munmap(memory, size);
    return (threadCpuSeconds() - before) * 2;
}

} // namespace

// Runs of the program itself under a low memory ceiling, over every number option of every
// transform at the ends of its editor's range and over inputs that ask for far more than the
// ceiling: each run stays near its ceiling and ends in time, and each item either finishes or
// says why it stopped. The child's peak and processor time come from its own resource usage.
class TestMemoryCeilingRuns : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void runStaysUnderTheCeiling_data();
    void runStaysUnderTheCeiling();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    CeilingInput input(const char *name, FileType type = FileType::DelimitedText) const
    {
        return {m_dir.filePath(QString::fromLatin1(name)), type, JsonArrayLayout::Wide};
    }
    QString path(const char *name) const { return path(QString::fromLatin1(name)); }
    void addRun(CeilingRun run);
    void addOptionLimitRuns();
    void addInputRuns();
    void addLabelAndRecordRuns();
    void addWorkbookUpdateRuns();
    void addForeignWorkbookRuns();
    void launch(int index);
    const CeilingChildRun &childRun(int index);

    QTemporaryDir m_dir;
    QString m_program;
    QList<CeilingRun> m_runs;
    std::map<int, std::unique_ptr<QProcess>> m_running;
    QHash<int, CeilingChildRun> m_finished;
    double m_fillSecondsPerGb = 0;
};

void TestMemoryCeilingRuns::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_program
        = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../src/app/morvane"));
    QVERIFY2(QFileInfo(m_program).isExecutable(), qPrintable(m_program));
    m_fillSecondsPerGb = secondsToFillAGigabyte();
    qInfo("Filling a gigabyte of fresh memory takes %.2f s here", m_fillSecondsPerGb);
    installTransformPrototypes(transformFactories());
    addOptionLimitRuns();
    addInputRuns();
    addLabelAndRecordRuns();
    addWorkbookUpdateRuns();
    addForeignWorkbookRuns();
}

void TestMemoryCeilingRuns::cleanupTestCase()
{
    for (auto &running : m_running) {
        running.second->kill();
        running.second->waitForFinished();
    }
    removeTransformPrototypes();
}

void TestMemoryCeilingRuns::addRun(CeilingRun run)
{
    const int index = m_runs.size();
    run.document = path(QStringLiteral("run%1.transform").arg(index));
    const QString folder = path(QStringLiteral("run%1").arg(index));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY2(writeCeilingDocument(run, folder), qPrintable(run.name));
    m_runs.append(run);
}

// Every Int and Real option of every transform at the smallest and at the largest value its editor
// accepts, the other options as a new item has them: one chain an option's end, each run the
// chains of a few transforms, since a start of the program costs more than most chains.
void TestMemoryCeilingRuns::addOptionLimitRuns()
{
    QByteArray small = "id,name,amount\n";
    const char *const words[] = {"alpha beta", "gamma", "delta epsilon zeta", "eta", "theta iota"};
    for (int row = 1; row <= 12; ++row)
        small += QByteArray::number(row) + ',' + words[row % 5] + ',' + QByteArray::number(row * 1.25 - 4)
            + '\n';
    QVERIFY(writeFile(path("small.csv"), small));

    // Two inputs of the same table, for the transforms that take two.
    CeilingRun run(QStringLiteral("number options"), {input("small.csv"), input("small.csv")});
    for (const Transform *prototype : installedTransformPrototypes()) {
        std::unique_ptr<Transform> probe(prototype->clone());
        probe->defineParameters({}, false);
        const QList<int> inputs = prototype->minInputs() > 1 ? QList<int> {0, 1} : QList<int> {0};
        for (const Parameter *parameter : probe->parameters()) {
            QVariantList limits;
            if (parameter->type() == ParameterType::Int)
                limits = {parameter->minimumInt(), parameter->maximumInt()};
            else if (parameter->type() == ParameterType::Real)
                limits = {parameter->minimumReal(), parameter->maximumReal()};
            for (const QVariant &limit : qAsConst(limits)) {
                const QString name = parameter->name();
                run.chains.append(
                    {QStringLiteral("%1 %2 %3").arg(prototype->identifier(), name, limit.toString()),
                     prototype->identifier(),
                     [name, limit](Transform &transform) { transform.parameter(name)->setValue(limit); },
                     inputs});
            }
        }
        if (run.chains.size() >= OptionChainsPerRun) {
            addRun(run);
            run.chains.clear();
        }
    }
    if (!run.chains.isEmpty())
        addRun(run);
}

// The inputs and options that ask for far more than the ceiling, or for far longer than a run
// may take, made small.
void TestMemoryCeilingRuns::addInputRuns()
{
    using Outcome = CeilingOutcome;
    // One line of 150 MB without a break.
    QVERIFY(writeRepeated(path("longline.csv"), {}, "x", 150000000));
    QVERIFY(QFile::link(path("longline.csv"), path("longline.txt")));
    addRun({"long line", {input("longline.csv")}, {{"a line of 150 MB read as delimited text"}}});
    addRun({"long line",
            {input("longline.txt", FileType::PlainText)},
            {{"a line of 150 MB read as plain text"}}});

    // Nine arrays of ten values: 10^9 rows from a few hundred bytes.
    QByteArray json = "{";
    QByteArray xml = "<root><r>";
    for (char name = 'a'; name <= 'i'; ++name) {
        json += QByteArray(name == 'a' ? "" : ",") + '"' + name + "\":[0,1,2,3,4,5,6,7,8,9]";
        for (int value = 0; value < 10; ++value)
            xml += '<' + QByteArray(1, name) + '>' + QByteArray::number(value) + "</" + name + '>';
    }
    QVERIFY(writeFile(path("multiplied.json"), json + '}'));
    QVERIFY(writeFile(path("multiplied.xml"), xml + "</r></root>"));
    for (const auto &[name, type] : {std::make_pair("multiplied.json", FileType::Json),
                                     std::make_pair("multiplied.xml", FileType::Xml)}) {
        CeilingInput multiplied = input(name, type);
        multiplied.jsonLayout = JsonArrayLayout::Long;
        addRun({"repeated elements",
                {multiplied},
                {{QStringLiteral("rows multiplied by repeated elements of %1").arg(name)}}});
    }

    QVERIFY(writeFile(path("one.csv"), "a\n1\n"));
    const auto script = [](const QString &text) {
        return [text](Transform &transform) { setValue(transform, "Script", text); };
    };
    addRun({"script",
            {input("one.csv")},
            {{"Javascript doubling a text for ever",
              "Javascript",
              script("var s='x'; while(true) s = s + s;"),
              {0},
              Outcome::Refused,
              "memory ceiling"}}});

    QRandomGenerator random(54);
    QByteArray text = "text\n";
    for (int row = 0; row < 500; ++row) {
        for (int word = 0; word < 200; ++word)
            text += (word > 0 ? " w" : "w") + QByteArray::number(random.bounded(5000));
        text += '\n';
    }
    QVERIFY(writeFile(path("words.csv"), text));
    addRun({"ngrams",
            {input("words.csv")},
            {{"Ngram 1 to 9 over 100,000 words", "Ngram", [](Transform &transform) {
                  setValue(transform, "Min_N", 1);
                  setValue(transform, "Max_N", 9);
                  setColumn(transform, "Sum", 0);
              }}}});

    // Texts made long by an option, each refused before it is built.
    QByteArray rows = "a,b,c\n";
    for (int row = 0; row < 2000; ++row)
        rows += "x" + QByteArray::number(row) + ",xxxxxxxxxx,z\n";
    QVERIFY(writeFile(path("rows.csv"), rows));
    QVERIFY(writeFile(path("four.csv"), "a,b\n1,2\n3,4\n"));
    const QString longText(100000, QLatin1Char('-'));
    const QString asksFor = QStringLiteral(" asks for ");
    addRun({"long texts",
            {input("rows.csv"), input("four.csv"), input("one.csv"), input("small.csv")},
            {
                {"Header appending 2,000 rows with a delimiter of 100,000 characters", "Header",
                 [longText](Transform &transform) {
                     setValue(transform, "Mode", QStringLiteral("Append"));
                     setValue(transform, "Num_Rows", 999999999);
                     setValue(transform, "Delimiter", longText);
                 }},
                {"Concat Cols with a delimiter of 100,000 characters", "Concat",
                 [longText](Transform &transform) { setValue(transform, "Delimiter", longText); }},
                {"Insert 100,000 characters", "Insert",
                 [longText](Transform &transform) { setValue(transform, "Insert", longText); }},
                {"Replace with 100,000 characters", "Replace_Multi",
                 [longText](Transform &transform) {
                     setValue(transform, "Replace",
                              replaceTermsToVariant({{ReplaceTermType::Text, "x", longText}}));
                 }},
                {"Copy Cols 3 columns x 999,999,999",
                 "Copy",
                 [](Transform &transform) { setValue(transform, "Copies", 999999999); },
                 {0},
                 Outcome::Refused,
                 asksFor},
            }});
    addRun({"padded texts",
            {input("rows.csv"), input("four.csv"), input("one.csv"), input("small.csv")},
            {{"Pad 4 cells to 25,000,000 characters",
              "Pad",
              [](Transform &transform) { setValue(transform, "Length", 25000000); },
              {1},
              // The CSV writer takes long records a value at a time, never whole: the texts fit.
              Outcome::Done}}});
    addRun({"script texts",
            {input("rows.csv"), input("four.csv"), input("one.csv"), input("small.csv")},
            {{"Javascript joining an array of 400,000,000",
              "Javascript",
              script("return new Array(400000000).join('x');"),
              {2},
              Outcome::Refused,
              "'join' at dataset row 1"},
             {"Javascript repeating a text 300,000,000 times",
              "Javascript",
              script("return 'x'.repeat(300000000);"),
              {2},
              Outcome::Refused,
              "'repeat' at dataset row 1"},
             {"Num Format g with the largest precision",
              "Num_Format",
              [](Transform &transform) {
                  setValue(transform, "Format", QStringLiteral("g"));
                  setValue(transform, "Precision", 999999999);
              },
              {3}},
             {"Num Format G with the largest precision",
              "Num_Format",
              [](Transform &transform) {
                  setValue(transform, "Format", QStringLiteral("G"));
                  setValue(transform, "Precision", 999999999);
              },
              {3}}}});

    // 20,000 rows sharing one key: 400,000,000 joined rows, and as many values looked up.
    QVERIFY(writeRepeated(path("shared.csv"), "key,value\n", "k,v\n", 20000));
    QByteArray distinct = "key,value\n";
    for (int row = 0; row < 20000; ++row)
        distinct += "k," + QByteArray::number(row) + '\n';
    QVERIFY(writeFile(path("sharedvalues.csv"), distinct));
    QByteArray columns;
    for (int column = 1; column <= 3000; ++column)
        columns += (column > 1 ? "," : "") + QByteArray("c") + QByteArray::number(column);
    QByteArray numbers = columns + '\n';
    for (int row = 0; row < 3; ++row) {
        for (int column = 1; column <= 3000; ++column)
            numbers += (column > 1 ? "," : "") + QByteArray::number((column * (row + 3)) % 17);
        numbers += '\n';
    }
    QVERIFY(writeFile(path("wide.csv"), numbers));
    // 20,000 distinct column values over one pivot row: a small table however many columns.
    QByteArray pivot = "row,column,value\n";
    for (int row = 0; row < 20000; ++row)
        pivot += "r,c" + QByteArray::number(row) + ",1\n";
    QVERIFY(writeFile(path("pivot.csv"), pivot));
    // A pattern that the engine gives up on for this cell, though '!' matches it.
    const QString pattern = QStringLiteral("(a+)+$|!");
    QVERIFY(writeFile(path("regex.csv"),
                      "text,pattern\n" + QByteArray(28, 'a') + "!," + pattern.toUtf8() + '\n'));
    const QString gaveUp = QLatin1Char('\'') + pattern + QLatin1Char('\'');
    const auto keys = [](const char *top, const char *bottom, int topColumn, int bottomColumn) {
        return [=](Transform &transform) {
            setColumn(transform, top, topColumn);
            setColumn(transform, bottom, bottomColumn);
        };
    };
    addRun({"keys, columns and patterns",
            {input("shared.csv"), input("sharedvalues.csv"), input("wide.csv"), input("pivot.csv"),
             input("regex.csv"), input("regex.csv")},
            {{"Join on a key shared by 20,000 x 20,000 rows",
              "Join",
              keys("Column_1", "Column_2", 1, 1),
              {0, 1},
              Outcome::Refused,
              asksFor},
             {"Lookup All on a key shared by 20,000 x 20,000 rows",
              "Lookup",
              [keys](Transform &transform) {
                  keys("Top_Lookup_Column", "Bottom_Lookup_Column", 1, 1)(transform);
                  setValue(transform, "Bottom_Values_Used", QStringLiteral("All"));
                  setColumn(transform, "Bottom_Value_Column", 2);
              },
              {0, 1},
              Outcome::Refused,
              asksFor},
             {"Correlate over 3,000 columns", "Correlate", {}, {2}},
             {"Pivot with 20,000 distinct column values",
              "Pivot",
              [](Transform &transform) {
                  setColumns(transform, "Rows", {2});
                  setColumns(transform, "Columns", {1});
                  setColumn(transform, "Sum", 3);
              },
              {3},
              Outcome::Done},
             {"Extract with a pattern the engine gives up on",
              "Extract",
              [pattern](Transform &transform) {
                  setValue(transform, "Using", QStringLiteral("Regex"));
                  setValue(transform, "Matching", pattern);
              },
              {4},
              Outcome::Refused,
              gaveUp},
             {"Replace with a pattern the engine gives up on",
              "Replace_Multi",
              [pattern](Transform &transform) {
                  setValue(transform, "Replace",
                           replaceTermsToVariant({{ReplaceTermType::Regex, pattern, "X"}}));
              },
              {4},
              Outcome::Refused,
              gaveUp},
             {"Filter with a pattern the engine gives up on",
              "Filter",
              [pattern](Transform &transform) {
                  Parameter *terms = transform.parameter(QStringLiteral("Columns"));
                  FilterTerms value;
                  value.conditions
                      = {ColumnCondition(terms->columnIdForIndex(1), ValueOperator::MatchesRegex, pattern)};
                  terms->setValue(filterTermsToVariant(value));
              },
              {4},
              Outcome::Refused,
              gaveUp},
             {"Split Col with a pattern the engine gives up on",
              "Split",
              [pattern](Transform &transform) {
                  setValue(transform, "Delimiter_Type", QStringLiteral("Regex delimiter"));
                  setValue(transform, "Delimiter", pattern);
                  setColumns(transform, "Columns", {1});
              },
              {4},
              Outcome::Refused,
              gaveUp},
             {"Lookup with a pattern the engine gives up on",
              "Lookup",
              [keys](Transform &transform) {
                  keys("Top_Lookup_Column", "Bottom_Lookup_Column", 1, 2)(transform);
                  setValue(transform, "Match_Type", QStringLiteral("Top matches bottom regex"));
                  setColumn(transform, "Bottom_Value_Column", 1);
              },
              {4, 5},
              Outcome::Refused,
              gaveUp}}});

    // Steps that grow a result inside one call: labels joined by a long delimiter, drilldown rows,
    // differences, gathered rows and the script engine's own arrays.
    QByteArray labelled = "a,b,c,d,v\n";
    for (int row = 0; row < 3000; ++row)
        labelled += "a" + QByteArray::number(row % 3) + ",b,c" + QByteArray::number(row) + ",d,1\n";
    QVERIFY(writeFile(path("labelled.csv"), labelled));
    QByteArray keyed = "key,group,value\n";
    for (int row = 0; row < 200000; ++row)
        appendNumber(appendNumber(keyed.append('k'), row % 1000).append(",g"), row % 7).append(",1\n");
    QVERIFY(writeFile(path("keyed.csv"), keyed));
    QByteArray top = "key,group,value\n";
    QByteArray changed = "key,group,value\n";
    for (int row = 0; row < 100000; ++row) {
        appendNumber(appendNumber(top.append('k'), row).append(",g"), row).append(",1\n");
        appendNumber(appendNumber(changed.append('x'), row).append(",h"), row).append(",2\n");
    }
    QVERIFY(writeFile(path("top.csv"), top));
    QVERIFY(writeFile(path("changed.csv"), changed));
    QByteArray gathered = columns + '\n';
    for (int row = 0; row < 100; ++row) {
        for (int column = 1; column <= 3000; ++column)
            appendNumber(gathered.append(column > 1 ? "," : ""), row * column % 1000);
        gathered += '\n';
    }
    QVERIFY(writeFile(path("widerows.csv"), gathered));
    const auto drilldown = [](Transform &transform) { setValue(transform, "Drilldown", true); };
    addRun({"pivot labels",
            {input("labelled.csv")},
            {{"Pivot with labels joined by a delimiter of 100,000 characters",
              "Pivot",
              [longText](Transform &transform) {
                  setColumns(transform, "Rows", {1, 2});
                  setColumns(transform, "Columns", {3, 4});
                  setColumn(transform, "Sum", 5);
                  setValue(transform, "Delimiter", longText);
              },
              {0},
              Outcome::Refused,
              QStringLiteral("The pivot table asks for ")}}});
    addRun({"drilldown",
            {input("keyed.csv")},
            {{"Pivot with drilldown of 200,000 rows", "Pivot",
              [drilldown](Transform &transform) {
                  setColumns(transform, "Rows", {2});
                  setColumns(transform, "Columns", {1});
                  setColumn(transform, "Sum", 3);
                  drilldown(transform);
              }},
             {"Count with drilldown of 200,000 rows", "Count", [drilldown](Transform &transform) {
                  setColumn(transform, "Column", 1);
                  drilldown(transform);
              }}}});
    addRun(
        {"differences",
         {input("top.csv"), input("changed.csv")},
         {{"Difference of two tables of 100,000 rows that differ in every cell", "Difference", {}, {0, 1}}}});
    addRun(
        {"gather", {input("widerows.csv")}, {{"Gather of 3,000 columns", "Gather", {}, {0}, Outcome::Done}}});
    addRun({"script arrays",
            {input("one.csv")},
            {{"Javascript making a typed array of 200,000,000 numbers",
              "Javascript",
              script("return new Float64Array(200000000).length;"),
              {0},
              Outcome::Refused,
              "'Float64Array' at dataset row 1"},
             {"Javascript filling an array of 100,000,000",
              "Javascript",
              script("return new Array(100000000).fill(1.5).length;"),
              {0},
              Outcome::Refused,
              "'fill' at dataset row 1"}}});
    // Inputs that a reader took whole, or a line at a time without a limit, and records wider than
    // the ceiling allows; under a lower ceiling, since each reads what the ceiling leaves before it
    // stops.
    const auto addLowRun = [this](CeilingRun run) {
        run.ceilingGb = 0.15;
        addRun(run);
    };
    addLowRun({"long line",
               {input("longline.txt", FileType::FixedWidth)},
               {{"a line of 150 MB read as fixed width"}}});
    const QString tooBig = QStringLiteral("too big for Morvane to read");
    for (const auto &[name, type] :
         {std::make_pair("zero.txt", FileType::FixedWidth), std::make_pair("zero.json", FileType::Json),
          std::make_pair("zero.xml", FileType::Xml), std::make_pair("zero.vcf", FileType::VCard)}) {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path(name)));
        addLowRun({"endless input",
                   {input(name, type)},
                   {{QStringLiteral("/dev/zero read as %1").arg(fileTypeName(type)),
                     {},
                     {},
                     {0},
                     Outcome::Refused,
                     type == FileType::Xml ? QStringLiteral("Error parsing XML") : tooBig}}});
    }
    QByteArray wideRecord = "[{";
    QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\n";
    for (int key = 0; key < 1000000; ++key) {
        appendNumber(wideRecord.append(key > 0 ? ",\"k" : "\"k"), key).append("\":\"v\"");
        appendNumber(card.append("X-P"), key).append(":v\r\n");
    }
    QVERIFY(writeFile(path("widerecord.json"), wideRecord + "}]"));
    QVERIFY(writeFile(path("wide.vcf"), card + "END:VCARD\r\n"));
    addRun({"wide JSON record",
            {input("widerecord.json", FileType::Json)},
            {{"a JSON record of 1,000,000 keys", {}, {}, {0}, Outcome::Done}}});
    addLowRun({"wide vCard", {input("wide.vcf", FileType::VCard)}, {{"a vCard of 1,000,000 properties"}}});
    // Writers: what a writer holds grows with the rows it writes, or with one wide row.
    {
        // A sheet built whole took about 400 bytes a cell: 0.9 GB for these 300,000 rows.
        QVERIFY(writeRepeated(path("sheetrows.csv"), "id,name,flag\n", "17,pear,Y\n", 300000));
        CeilingChain sheet("300,000 rows x 3 columns written as .xlsx");
        sheet.outputType = FileType::ExcelXlsx;
        sheet.outcome = Outcome::Done;
        // One row of 1,000,000 columns: a key, a type and a note on the type a column, near the
        // ceiling taken together.
        QByteArray header;
        QByteArray values;
        for (int column = 1; column <= 1000000; ++column) {
            appendNumber(header.append(column > 1 ? ",k" : "k"), column);
            values.append(column > 1 ? ",1" : "1");
        }
        QVERIFY(writeFile(path("widerow.csv"), header + '\n' + values + '\n'));
        CeilingChain wide("a row of 1,000,000 columns written as JSON", {}, {}, {1});
        wide.outputType = FileType::Json;
        addRun({"writers", {input("sheetrows.csv")}, {sheet}});
        wide.inputs = {0};
        addRun({"writers", {input("widerow.csv")}, {wide}});
    }

    // A script that doubles a text at the default ceiling: its text reaches the longest a text can
    // be long before the memory left runs out, and the engine throws from its own code when asked
    // for a longer one. Its first call runs interpreted, a call after a few rows as generated code.
    // The call is interrupted before that, for its growth or, on a busy machine, at its time limit.
    {
        QByteArray counted = "a\n";
        for (int row = 1; row <= 70000; ++row)
            counted += QByteArray::number(row) + '\n';
        QVERIFY(writeFile(path("counted.csv"), counted));
        CeilingRun first("script text at the longest", {input("one.csv")},
                         {{"Javascript doubling a text at the default ceiling at row 1",
                           "Javascript",
                           script("var s = 'x'; while (true) { s = s + s; } return 1;"),
                           {0},
                           Outcome::Refused,
                           "dataset row 1"}});
        CeilingRun later("script text at the longest", {input("counted.csv")},
                         {{"Javascript doubling a text at the default ceiling at row 61,000 of 70,000",
                           "Javascript",
                           script("if ($(a) == 61000) { var s = 'x'; while (true) { s = s + s; } } "
                                  "return $(a);"),
                           {0},
                           Outcome::Refused,
                           "dataset row 61000"}});
        // The ceiling a run without a settings file has.
        first.ceilingGb = 4.0;
        later.ceilingGb = 4.0;
        addRun(first);
        addRun(later);
    }
    // ---- Long cells from the threaded column pass ----
    // 130,000 rows whose new cells pass 1,024 characters: the ranges keep them as texts, and the
    // column is built from those texts under the ceiling, which the whole column would pass.
    {
        QByteArray notes = "Name,Note\n";
        for (int row = 0; row < 130000; ++row)
            appendNumber(appendNumber(notes.append("name"), row).append(",note "), row % 97).append('\n');
        QVERIFY(writeFile(path("notes.csv"), notes));
        const QString ceiling = QStringLiteral("passed the memory ceiling");
        addRun({"long cells",
                {input("notes.csv")},
                {{"If making cells of 1,500 characters from 130,000 rows",
                  "If",
                  [](Transform &transform) {
                      Parameter *conditions = transform.parameter(QStringLiteral("If"));
                      IfConditions value;
                      value.branches
                          = {branch({ColumnCondition(conditions->columnIdForIndex(1), ValueOperator::Contains,
                                                     QStringLiteral("name"))},
                                    QStringLiteral("$(Name) $(Note) ") + QString(1500, QLatin1Char('~')))};
                      conditions->setValue(ifConditionsToVariant(value));
                  },
                  {0},
                  Outcome::Refused,
                  ceiling},
                 // A replacement that names a column grows each cell by what the cells hold.
                 {"Replace making cells of 1,100 characters from 130,000 rows",
                  "Replace_Multi",
                  [](Transform &transform) {
                      setValue(transform, "Replace",
                               replaceTermsToVariant(
                                   {{ReplaceTermType::Text, "n",
                                     QStringLiteral("$(Name)") + QString(1100, QLatin1Char('+'))}}));
                  },
                  {0},
                  Outcome::Refused,
                  ceiling}}});
    }
    // Records that widen the header as they go, and results grown from many keys, under the
    // ceiling of 0.3 GB.
    {
        QByteArray oneKey = "[";
        for (int key = 0; key < 100000; ++key)
            appendNumber(oneKey.append(key > 0 ? ",{\"k" : "{\"k"), key).append("\":\"v\"}");
        QVERIFY(writeFile(path("onekeyrecords.json"), oneKey + ']'));
        addRun({"one-key records",
                {input("onekeyrecords.json", FileType::Json)},
                {{"100,000 JSON records of one key each, every key new",
                  {},
                  {},
                  {0},
                  Outcome::Refused,
                  tooBig}}});
        addRun({"wide vCard at 0.3 GB",
                {input("wide.vcf", FileType::VCard)},
                {{"a vCard of 1,000,000 properties under a ceiling of 0.3 GB"}}});
        // Elements of names of their own: one record of 100 MB, and 15 records of 20 MB.
        int name = 0;
        // Written in place: made of temporaries, these 400 MB took most of a minute to build, and
        // appended a piece at a time several seconds.
        const auto members = [&name](QByteArray &text, qint64 bytes) {
            const int start = text.size();
            text.resize(int(start + bytes) + 64);
            char *out = text.data() + start;
            char *const end = out + bytes;
            char digits[16];
            while (out < end) {
                const int count = int(std::to_chars(digits, digits + sizeof digits, name++).ptr - digits);
                out = std::copy_n("<e", 2, out);
                out = std::copy_n(digits, count, out);
                out = std::copy_n(">v</e", 5, out);
                out = std::copy_n(digits, count, out);
                *out++ = '>';
            }
            text.resize(int(out - text.constData()));
        };
        QByteArray record;
        members(record, 100 << 20);
        QVERIFY(writeRepeated(path("largerecord.xml"), "<root><r>", record, 1, "</r></root>"));
        record.clear();
        record.squeeze();
        QByteArray records = "<root>";
        for (int r = 0; r < 15; ++r) {
            records += "<r>";
            members(records, 20 << 20);
            records += "</r>";
        }
        QVERIFY(writeFile(path("largerecords.xml"), records + "</root>"));
        addRun({"large XML record",
                {input("largerecord.xml", FileType::Xml)},
                {{"one XML record of 100 MB of elements of their own"}}});
        addRun({"large XML records",
                {input("largerecords.xml", FileType::Xml)},
                {{"15 XML records of 20 MB of elements of their own"}}});
        const QString delimiter(10000, QLatin1Char('-'));
        addRun({"pivot labels of a 10,000-character delimiter",
                {input("labelled.csv")},
                {{"Pivot with labels joined by a delimiter of 10,000 characters", "Pivot",
                  [delimiter](Transform &transform) {
                      setColumns(transform, "Rows", {1, 2});
                      setColumns(transform, "Columns", {3, 4});
                      setColumn(transform, "Sum", 5);
                      setValue(transform, "Delimiter", delimiter);
                  }}}});
        QByteArray values = "value\n";
        for (int value = 0; value < 1000000; ++value)
            appendNumber(values.append('v'), value).append('\n');
        QVERIFY(writeFile(path("distinct.csv"), values));
        addRun({"drilldown of distinct values",
                {input("distinct.csv")},
                {{"Count with drilldown on 1,000,000 distinct values", "Count",
                  [drilldown](Transform &transform) {
                      setColumn(transform, "Column", 1);
                      drilldown(transform);
                  }}}});
    }
}

// Pivot labels from many keys joined by a long delimiter, one long text among small records, keys
// that come late and records of many keys, under the ceiling of 0.3 GB.
void TestMemoryCeilingRuns::addLabelAndRecordRuns()
{
    using Outcome = CeilingOutcome;
    // Labels of the first two columns: one a row, each 10,000 characters long once joined.
    const auto pivotRows = [this](const char *name, int rows) {
        QByteArray text = "n,b,c,x,y\n";
        for (int row = 0; row < rows; ++row)
            text += QByteArray::number(row) + ",b" + QByteArray::number(row % 97) + ','
                + QByteArray::number(row * 7 % 1000) + ",x,y\n";
        QVERIFY(writeFile(path(name), text));
    };
    pivotRows("pivot10000.csv", 10000);
    pivotRows("pivot2000.csv", 2000);
    const QString slashes(10000, QLatin1Char('/'));
    const auto pivot = [slashes](const QList<int> &rows, const QList<int> &columns) {
        return [=](Transform &transform) {
            setColumns(transform, "Rows", rows);
            setColumns(transform, "Columns", columns);
            setColumn(transform, "Sum", 1);
            setValue(transform, "Delimiter", slashes);
        };
    };
    addRun({"pivot of many long labels",
            {input("pivot10000.csv")},
            {{"Pivot of Rows 1 and 2 by Columns 3: 10,000 labels joined by 10,000 slashes", "Pivot",
              pivot({1, 2}, {3})}}});
    for (const double ceiling : {0.35, 0.4, 0.5}) {
        CeilingRun run(
            "pivot of many long labels", {input("pivot10000.csv")},
            {{QStringLiteral(
                  "Pivot of Rows 1 and 2 by Columns 3: 10,000 labels joined by 10,000 slashes at %1 GB")
                  .arg(ceiling),
              "Pivot", pivot({1, 2}, {3})}});
        run.ceilingGb = ceiling;
        addRun(run);
    }
    addRun({"pivot of many long labels",
            {input("pivot10000.csv")},
            {{"Pivot of Rows 1 and 2 by Columns 3 and 4: 10,000 labels joined by 10,000 slashes", "Pivot",
              pivot({1, 2}, {3, 4})}}});
    addRun({"pivot of many long labels",
            {input("pivot10000.csv")},
            {{"Pivot of Rows 3 by Columns 1 and 2: 10,000 labels joined by 10,000 slashes", "Pivot",
              pivot({3}, {1, 2})}}});
    addRun({"pivot of many long labels",
            {input("pivot2000.csv")},
            {{"Pivot of Rows 1 and 2 by Columns 3: 2,000 labels joined by 10,000 slashes",
              "Pivot",
              pivot({1, 2}, {3}),
              {0},
              Outcome::Done}}});

    // Small records around one whose <b> holds 100 MB of text, or 50 MB, which a batch takes.
    const auto smallRecords = [](int first, int count) {
        QByteArray text;
        for (int record = first; record < first + count; ++record)
            appendNumber(text.append("<r><a>"), record).append("</a><b>x</b></r>");
        return text;
    };
    const QByteArray megabyte(1 << 20, 't');
    const auto longText = [&](const char *name, int before, int megabytes, int after) {
        QVERIFY(writeRepeated(path(name), "<root>" + smallRecords(0, before) + "<r><a>long</a><b>", megabyte,
                              megabytes, "</b></r>" + smallRecords(before, after) + "</root>"));
    };
    longText("longtext.xml", 100000, 100, 100000);
    longText("longtextfirst.xml", 0, 100, 200000);
    longText("longtextlast.xml", 200000, 100, 0);
    longText("longtext50.xml", 100000, 50, 100000);
    for (const char *name : {"longtext.xml", "longtextfirst.xml", "longtextlast.xml", "longtext50.xml"})
        addRun({"long XML text",
                {input(name, FileType::Xml)},
                {{QStringLiteral("XML records around one of a long text: %1").arg(QLatin1String(name))}}});
    // Under a higher ceiling a text of 50 MB fits.
    CeilingRun fits("long XML text", {input("longtext50.xml", FileType::Xml)},
                    {{"XML records around one of a text of 50 MB at 0.8 GB", {}, {}, {0}, Outcome::Done}});
    fits.ceilingGb = 0.8;
    addRun(fits);

    // 200,000 records of three keys and one of 1,000 keys of its own, last or halfway.
    const auto lateKeys = [](bool json, int before, int after) {
        const auto records = [json](int first, int count) {
            QByteArray text;
            for (int record = first; record < first + count; ++record) {
                if (json)
                    appendNumber(
                        appendNumber(text.append("{\"a\":\""), record).append("\",\"b\":\"x\",\"c\":"),
                        record)
                        .append("},");
                else
                    appendNumber(appendNumber(text.append("<r><a>"), record).append("</a><b>x</b><c>"),
                                 record)
                        .append("</c></r>");
            }
            return text;
        };
        QByteArray wide = json ? "{" : "<r>";
        for (int key = 0; key < 1000; ++key) {
            const QByteArray name = "late" + QByteArray::number(key);
            wide += json ? (key > 0 ? ",\"" : "\"") + name + "\":\"v\"" : '<' + name + ">v</" + name + '>';
        }
        wide += json ? "}" : "</r>";
        QByteArray text = records(0, before) + wide + (json && after > 0 ? "," : "") + records(before, after);
        if (json && text.endsWith(','))
            text.chop(1);
        return json ? '[' + text + ']' : "<root>" + text + "</root>";
    };
    QVERIFY(writeFile(path("latekeys.json"), lateKeys(true, 200000, 0)));
    QVERIFY(writeFile(path("latekeys.xml"), lateKeys(false, 200000, 0)));
    QVERIFY(writeFile(path("halfwaykeys.json"), lateKeys(true, 100000, 100000)));
    QVERIFY(writeFile(path("halfwaykeys.xml"), lateKeys(false, 100000, 100000)));
    for (const auto &[name, type] :
         {std::make_pair("latekeys.json", FileType::Json), std::make_pair("latekeys.xml", FileType::Xml),
          std::make_pair("halfwaykeys.json", FileType::Json),
          std::make_pair("halfwaykeys.xml", FileType::Xml)})
        addRun({"keys that come late",
                {input(name, type)},
                {{QStringLiteral("200,000 records of 3 keys and one of 1,000 new keys: %1")
                      .arg(QLatin1String(name)),
                  {},
                  {},
                  {0},
                  Outcome::Done}}});

    // Records of many keys, as a row of as many columns is read.
    QByteArray wideRecords = "[";
    for (int record = 0; record < 3; ++record) {
        wideRecords += record > 0 ? ",{" : "{";
        for (int key = 0; key < 200000; ++key)
            appendNumber(appendNumber(wideRecords.append(key > 0 ? ",\"k" : "\"k"), key).append("\":\""),
                         record)
                .append('"');
        wideRecords += '}';
    }
    QVERIFY(writeFile(path("widerecords.json"), wideRecords + ']'));
    addRun({"wide JSON records",
            {input("widerecords.json", FileType::Json)},
            {{"3 JSON records of 200,000 keys", {}, {}, {0}, Outcome::Done}}});
}

// Workbooks updated in place: what an update costs follows from what it writes, not from the rows
// of the sheet it appends to or replaces.
void TestMemoryCeilingRuns::addWorkbookUpdateRuns()
{
    const auto update
        = [this](const char *label, const char *inputName, WriteMode mode, const QString &existing) {
              CeilingChain chain(QString::fromLatin1(label));
              chain.outputType = FileType::ExcelXlsx;
              chain.writeMode = mode;
              chain.outcome = CeilingOutcome::Done;
              chain.existingOutput = [existing](const QString &path) { return QFile::copy(existing, path); };
              addRun({QStringLiteral("workbook update"), {input(inputName)}, {chain}});
          };
    // The memory, which is what these rows are about, does not grow with the old rows; the processor
    // time does, about a second for each 100,000 in the sanitized build. Read whole, as an update
    // once read them, 400,000 rows take the run past the ceiling.
    QVERIFY(writeNumberedWorkbook(path("numbered400000.xlsx"), 400000));
    QVERIFY(writeNumberedWorkbook(path("numbered300000.xlsx"), 300000));
    update("Append of 2 rows to an .xlsx sheet of 400,000 rows", "four.csv", WriteMode::Append,
           path("numbered400000.xlsx"));
    update("Overwrite of an .xlsx sheet of 400,000 rows with 2 rows", "four.csv", WriteMode::Overwrite,
           path("numbered400000.xlsx"));
    update("Re-run of a document whose .xlsx output of 300,000 rows exists", "sheetrows.csv",
           WriteMode::Overwrite, path("numbered300000.xlsx"));
}

// Workbooks as other spreadsheet programs save them: every text in one shared table, rows that
// hold only a format or a hidden flag. Reading one costs about what its cells cost; an update,
// which writes its own cells inline and carries the old rows, costs what it writes.
void TestMemoryCeilingRuns::addForeignWorkbookRuns()
{
    using Outcome = CeilingOutcome;
    const auto update
        = [this](const QString &label, WriteMode mode, Outcome outcome,
                 std::function<bool(const QString &)> existing, FileType type = FileType::ExcelXlsx) {
              CeilingChain chain(label);
              chain.outputType = type;
              chain.writeMode = mode;
              chain.outcome = outcome;
              chain.existingOutput = std::move(existing);
              addRun({QStringLiteral("foreign workbook"), {input("four.csv")}, {chain}});
          };
    // Rows that update the same workbook each find a copy of one made once.
    const auto copyOf = [](const QString &original) {
        return [original](const QString &path) { return QFile::copy(original, path); };
    };

    // Every cell a text of the table: the rows are carried, the table is never read.
    update(QStringLiteral("Append of 2 rows to 400,000 rows x 4 columns of shared texts"), WriteMode::Append,
           Outcome::Done, [](const QString &path) {
               QByteArray rows;
               for (int row = 1; row <= 400000; ++row) {
                   appendNumber(rows.append("<row r=\""), row).append("\">");
                   for (const char column : {'A', 'B', 'C', 'D'}) {
                       appendNumber(rows.append("<c r=\"").append(column), row).append("\" t=\"s\"><v>");
                       appendNumber(rows, (row - 1) * 4 + (column - 'A')).append("</v></c>");
                   }
                   rows += "</row>";
               }
               return writeForeignWorkbook(path, rows, numberedSharedItems(1600000));
           });
    // A table far larger than the sheet that uses it.
    QVERIFY(writeForeignWorkbook(path("smallsheetlargetable.xlsx"),
                                 "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" "
                                 "t=\"s\"><v>5999999</v></c></row>",
                                 numberedSharedItems(6000000)));
    update(QStringLiteral("Overwrite of a sheet over a table of 6,000,000 shared texts"),
           WriteMode::Overwrite, Outcome::Done, copyOf(path("smallsheetlargetable.xlsx")));
    update(QStringLiteral("Append below a sheet over a table of 6,000,000 shared texts"), WriteMode::Append,
           Outcome::Done, copyOf(path("smallsheetlargetable.xlsx")));

    // Read: the table is held compactly and counted as it grows. Smaller, as reading it takes the
    // sanitized build most of the processor time a run may take.
    QVERIFY(writeForeignWorkbook(path("largetable.xlsx"),
                                 "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>2999999</v></c></row>",
                                 numberedSharedItems(3000000)));
    addRun({"foreign workbook",
            {input("largetable.xlsx", FileType::ExcelXlsx)},
            {{"a sheet over a table of 3,000,000 shared texts read", {}, {}, {0}, Outcome::Done}}});
    {
        QByteArray rows;
        for (int row = 1; row <= 200000; ++row) {
            appendNumber(appendNumber(rows.append("<row r=\""), row).append("\"><c r=\"A"), row);
            appendNumber(rows.append("\" t=\"s\"><v>"), row * 11).append("</v></c><c r=\"B");
            appendNumber(appendNumber(rows, row).append("\" t=\"s\"><v>"), row * 11 + 5)
                .append("</v></c></row>");
        }
        QVERIFY(writeForeignWorkbook(path("sharedcells.xlsx"), rows, numberedSharedItems(2200011)));
    }
    addRun({"foreign workbook",
            {input("sharedcells.xlsx", FileType::ExcelXlsx)},
            {{"200,000 rows x 2 columns over a table of 2,200,011 shared texts read"}}});
    {
        // 16,000 texts of 10,000 characters: 320 MB as the table holds them. Letters at random, so
        // that the archive is not refused as one that inflates too far.
        QByteArray letters(10000, 'a');
        QRandomGenerator random(92);
        for (char &letter : letters)
            letter = char('a' + random.bounded(26));
        const QByteArray item = "<si><t>" + letters + "</t></si>";
        QVERIFY(writeForeignWorkbook(path("longtexts.xlsx"),
                                     "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>15999</v></c></row>",
                                     item.repeated(16000)));
    }
    addRun({"foreign workbook",
            {input("longtexts.xlsx", FileType::ExcelXlsx)},
            {{"a table of 16,000 shared texts of 10,000 characters read",
              {},
              {},
              {0},
              Outcome::Refused,
              "passed the memory ceiling"}}});

    // .xls string tables of empty strings: three bytes each in the file, far more held.
    QVERIFY(writeEmptyStringsWorkbook(path("emptystrings.xls"), 30000000));
    addRun({"foreign workbook",
            {input("emptystrings.xls", FileType::ExcelXls)},
            {{"an .xls table of 30,000,000 empty strings read",
              {},
              {},
              {0},
              Outcome::Refused,
              "the string table of 30000002 strings takes about"}}});
    update(
        QStringLiteral("Append of 2 rows to an .xls workbook of 10,000,000 empty strings"), WriteMode::Append,
        Outcome::DoneOrRefused, [](const QString &path) { return writeEmptyStringsWorkbook(path, 10000000); },
        FileType::ExcelXls);

    // Rows without values: formatted ahead for data entry below a header, hidden, or above a value.
    const QByteArray header = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" "
                              "t=\"s\"><v>1</v></c></row>";
    QByteArray formatted = header;
    for (int row = 2; row <= 1000001; ++row) {
        appendNumber(formatted.append("<row r=\""), row).append("\" s=\"1\" customFormat=\"1\"><c r=\"AN");
        appendNumber(formatted, row).append("\" s=\"1\"/></row>");
    }
    QVERIFY(writeForeignWorkbook(path("formattedrows.xlsx"), formatted, numberedSharedItems(2)));
    QVERIFY(writeForeignWorkbook(path("formattedrowsvalue.xlsx"),
                                 formatted + "<row r=\"1000002\"><c r=\"A1000002\"><v>7</v></c></row>",
                                 numberedSharedItems(2)));
    formatted.clear();
    update(QStringLiteral("Append below 1,000,000 formatted empty rows"), WriteMode::Append,
           Outcome::DoneOrRefused, copyOf(path("formattedrows.xlsx")));
    update(QStringLiteral("Append below a value under 1,000,000 formatted empty rows"), WriteMode::Append,
           Outcome::Done, copyOf(path("formattedrowsvalue.xlsx")));
    QByteArray hidden = header;
    for (int row = 5; row <= 1048576; ++row)
        appendNumber(hidden.append("<row r=\""), row).append("\" hidden=\"1\"/>");
    QVERIFY(writeForeignWorkbook(path("hiddenrows.xlsx"), hidden, numberedSharedItems(2)));
    hidden.clear();
    update(QStringLiteral("Overwrite of a sheet of 1,048,572 hidden row records"), WriteMode::Overwrite,
           Outcome::DoneOrRefused, copyOf(path("hiddenrows.xlsx")));
    update(QStringLiteral("Append below 1,048,572 hidden row records"), WriteMode::Append,
           Outcome::DoneOrRefused, copyOf(path("hiddenrows.xlsx")));
}

void TestMemoryCeilingRuns::launch(int index)
{
    if (index >= m_runs.size() || m_running.count(index) || m_finished.contains(index))
        return;
    const CeilingRun &run = m_runs.at(index);
    if (std::all_of(run.chains.cbegin(), run.chains.cend(),
                    [](const CeilingChain &chain) { return !chain.openFault.isEmpty(); }))
        return;
    m_running[index]
        = startCeilingChild(m_program, {QStringLiteral("-cli"), QStringLiteral("-verbose"), run.document},
                            path(QStringLiteral("home%1").arg(index)), run.ceilingGb,
                            path(QStringLiteral("run%1.usage").arg(index)));
}

const CeilingChildRun &TestMemoryCeilingRuns::childRun(int index)
{
    if (!m_finished.contains(index)) {
        // Two runs at once: this one and the next.
        launch(index);
        launch(index + 1);
        const std::unique_ptr<QProcess> process = std::move(m_running[index]);
        m_running.erase(index);
        CeilingChildRun child;
        if (process)
            child = finishCeilingChild(*process, path(QStringLiteral("run%1.usage").arg(index)));
        m_finished.insert(index, child);
    }
    return m_finished[index];
}

void TestMemoryCeilingRuns::runStaysUnderTheCeiling_data()
{
    QTest::addColumn<int>("runIndex");
    QTest::addColumn<int>("chainIndex");
    for (int r = 0; r < m_runs.size(); ++r) {
        for (int c = 0; c < m_runs.at(r).chains.size(); ++c)
            QTest::newRow(qPrintable(m_runs.at(r).chains.at(c).label)) << r << c;
    }
}

void TestMemoryCeilingRuns::runStaysUnderTheCeiling()
{
    QFETCH(int, runIndex);
    QFETCH(int, chainIndex);
    const CeilingRun &run = m_runs.at(runIndex);
    const CeilingChain &chain = run.chains.at(chainIndex);
    if (!chain.openFault.isEmpty())
        QSKIP(qPrintable(chain.openFault));
    const CeilingChildRun &child = childRun(runIndex);

    const double cpuSecondsAllowed = CpuSecondsAllowed
        + FillRoundsAllowed * m_fillSecondsPerGb * double(child.peakKb) / (1024.0 * 1024.0);
    const QString summary
        = QStringLiteral(
              "%1 (run %2): exit %3, signal %4, %5 MB peak with %6 MB of mapped files, %7 s of %8 s")
              .arg(run.name)
              .arg(runIndex)
              .arg(child.exitCode)
              .arg(child.signal)
              .arg(child.peakKb / 1024)
              .arg(child.mappedKb / 1024)
              .arg(child.cpuSeconds, 0, 'f', 2)
              .arg(cpuSecondsAllowed, 0, 'f', 2);
    const QStringList lines = child.output.split(QLatin1Char('\n'));
    const QString output = QStringLiteral(" Output file: %1, ").arg(chain.outputPath);
    const bool done = lines.contains(output + writeModeName(chain.writeMode) + QStringLiteral(", OK"));
    QString reason = chain.identifier.isEmpty()
        ? errorReason(lines,
                      QStringLiteral(" Input file: %1, ").arg(run.inputs.value(chain.inputs.value(0)).path))
        : errorReason(lines, QStringLiteral("(Id=%1), ").arg(chain.transformId));
    if (reason.isEmpty())
        reason = errorReason(lines, output);
    const QString report
        = QStringLiteral("%1\n%2: %3")
              .arg(summary, done ? QStringLiteral("done") : QStringLiteral("not done"), reason);
    // Each run's margins, once.
    if (chainIndex == 0)
        qInfo("%s", qPrintable(summary));
    QVERIFY2(child.finished && !child.killed && child.signal == 0,
             qPrintable(report + "\n" + child.output.left(3000)));
    // The ceiling counts the program's own memory, not the program and libraries mapped from files.
    const double allowedKb = PeakFactorAllowed * run.ceilingGb * 1024 * 1024 + double(child.mappedKb);
    QVERIFY2(double(child.peakKb) <= allowedKb, qPrintable(report));
    QVERIFY2(child.cpuSeconds <= cpuSecondsAllowed, qPrintable(report));
    QVERIFY2(child.exitCode == 0 || child.exitCode == 4, qPrintable(report));
    QVERIFY2(done || child.exitCode == 4, qPrintable(report));
    switch (chain.outcome) {
    case CeilingOutcome::DoneOrRefused:
        QVERIFY2(done || !reason.isEmpty(), qPrintable(report));
        break;
    case CeilingOutcome::Done:
        QVERIFY2(done, qPrintable(report));
        break;
    case CeilingOutcome::Refused:
        QVERIFY2(!done && reason.contains(chain.reason), qPrintable(report));
        break;
    }
}

MORVANE_TEST(TestMemoryCeilingRuns)
#include "test_memoryceilingruns.moc"
