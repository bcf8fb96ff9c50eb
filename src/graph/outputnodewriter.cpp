/*
 * Writes an output item's dataset to disk as a text format or as an Excel sheet. write() settles
 * the column types for a single file, then writeSingleFile() expands placeholders in the path and
 * sheet, refuses blocked extensions and hands over to writeTextFile() or writeExcelFile(). Types
 * left on Automatic are worked out from the values of the upstream dataset, with the JSON pass
 * shared among threads for large tables. Excel work goes through a replaceable set of functions
 * held in one static object. m_itemData and m_chosenExcelFormats are set only while write() runs,
 * and writeExcelFile() reads them for its summary of formats.
 */
#include "outputnodewriter.h"

#include "core/columnanalysis.h"
#include "core/dataset.h"
#include "core/numbers.h"
#include "core/paths.h"
#include "core/runcontext.h"
#include "core/taskpool.h"
#include "core/typeddigits.h"
#include "formats/excelaccess.h"
#include "formats/output/jsonwriter.h"
#include "formats/output/placeholders.h"
#include "formats/output/tablewriters.h"
#include "formats/output/textwriters.h"
#include "formats/output/vcardwriter.h"
#include "formats/output/xmlwriter.h"
#include "formats/output/yamlwriter.h"
#include "formats/progresssink.h"
#include "services/fatal.h"
#include "services/safesavescope.h"
#include "services/settings.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <future>
#include <memory>
#include <new>
#include <vector>

namespace {

const QString writerProgramName = QStringLiteral("Morvane");
// Going over these limits brings a warning in writeExcelFile(), nothing more: the whole dataset is
// still handed to the sheet writer.
constexpr int xlsxMaxRows = 1048576;
constexpr int xlsxMaxColumns = 16384;
constexpr int xlsMaxRows = 65536;
constexpr int xlsMaxColumns = 256;

// A workbook sheet needs a name.
QString excelSheetName(const QString &sheet)
{
    return sheet.isEmpty() ? writerProgramName : sheet;
}

// Builds a fresh set of the default functions on each call, so setOutputExcelAccess() can take
// defaults from it whatever is installed at the time.
OutputExcelAccess spreadsheetAccess()
{
    OutputExcelAccess access;
    // The lambda turns the error pointer into the reference writeExcelSheet() takes, so callers
    // must pass a valid pointer; progress, warnings and information are passed on as pointers.
    access.writeSheet = [](FileType type, const QString &path, const QString &sheet, bool updateExisting,
                           bool appendRows, const Dataset &data, const QMap<int, ExcelCellType> &formats,
                           const QMap<int, QString> &dateFormats, bool writeHeader, QString *error,
                           ProgressSink *progress, QStringList *warnings, QStringList *information) {
        return writeExcelSheet(type, path, sheet, updateExisting, appendRows, data, formats, dateFormats,
                               writeHeader, *error, progress, warnings, information);
    };
    access.sheetHoldsValues = excelSheetHoldsValues;
    access.applyStyleTemplate
        = [](FileType templateType, const QString &templatePath, const QString &templateSheet,
             FileType outputType, const QString &outputPath, const QString &outputSheet, QString *error) {
              return applyExcelStyleTemplate(templateType, templatePath, templateSheet, outputType,
                                             outputPath, outputSheet, *error);
          };
    return access;
}

// The one set of functions in use. As a function-local static it is built on first use, so it
// doesn't depend on the order in which other globals are initialised.
OutputExcelAccess &excelAccess()
{
    static OutputExcelAccess access = spreadsheetAccess();
    return access;
}

// What the rows seen so far say of one "Automatic" column's JSON type. Over every row: a column
// that turns to text after the first rows must not be written as numbers with nulls for the rest.
struct JsonColumnEvidence
{
    // Each flag only goes from false to true, so the result doesn't depend on the order in which
    // rows are added or ranges are merged.
    bool anyNumber = false;
    bool notNumber = false;
    bool anyBoolean = false;
    bool notBoolean = false;

    // Once both "not" flags are set, type() can only answer String, and further rows can't change
    // that.
    bool isOpen() const { return !notNumber || !notBoolean; }
    void add(QStringView value)
    {
        // An empty value speaks for no type. A column with nothing but empty values therefore
        // keeps all flags false and ends as String.
        if (value.isEmpty())
            return;
        if (!notNumber) {
            // A value of blanks alone neither supports nor rules out numbers; other text that is
            // no JSON number rules them out for good.
            if (isJsonNumber(value))
                anyNumber = true;
            else if (!value.trimmed().isEmpty())
                notNumber = true;
        }
        if (!notBoolean) {
            bool ok = false;
            // Only ok matters here: it tells whether the text reads as a boolean at all, and the
            // parsed value is dropped.
            parseBool(value, true, false, &ok);
            (ok ? anyBoolean : notBoolean) = true;
        }
    }
    // A type survives only if no range ruled it out. If one range finds numbers and another finds
    // text, the result has both anyNumber and notNumber set, and type() gives String.
    void merge(const JsonColumnEvidence &other)
    {
        anyNumber |= other.anyNumber;
        notNumber |= other.notNumber;
        anyBoolean |= other.anyBoolean;
        notBoolean |= other.notBoolean;
    }
    JsonType type() const
    {
        // Numbers are tested first, so a column whose values all pass both tests becomes Number.
        // The "any" flag keeps a column without evidence from being taken for one.
        if (anyNumber && !notNumber)
            return JsonType::Number;
        if (anyBoolean && !notBoolean)
            return JsonType::Boolean;
        return JsonType::String;
    }
};

// Reads each row of [first, end) once for the columns still open; a column leaves once it can be
// neither numbers nor booleans.
std::vector<JsonColumnEvidence> jsonColumnEvidence(const Dataset &data, const std::vector<int> &columns,
                                                   int first, int end)
{
    // Indexed like the columns argument, not by dataset column: evidence[k] belongs to columns[k].
    std::vector<JsonColumnEvidence> evidence(columns.size());
    // Positions in columns and evidence that still need reading; the order changes as columns drop
    // out.
    std::vector<size_t> open(columns.size());
    for (size_t k = 0; k < open.size(); ++k)
        open[k] = k;
    for (int r = first; r < end && !open.empty(); ++r) {
        const Dataset::RowView row = data.rowTexts(RowIndex(r));
        // k moves on only when the column stays. Removing one puts the last open entry in its
        // place, and that entry has yet to see this row: with open = {0, 1, 2}, closing position 0
        // gives {2, 1} and k stays 0, so position 2 is read next.
        for (size_t k = 0; k < open.size();) {
            JsonColumnEvidence &column = evidence[open[k]];
            column.add(row.at(columns[open[k]]));
            if (column.isOpen()) {
                ++k;
            } else {
                open[k] = open.back();
                open.pop_back();
            }
        }
    }
    return evidence;
}

// More ranges than threads, since ranges can differ in cost: one whose columns all close early is
// done after a few rows.
constexpr int jsonTypePassRangesPerThread = 4;

// From as many rows as the writers format in parallel, the pass is shared out in ranges of rows
// and what the ranges find is merged: the same as one pass over every row.
std::vector<JsonColumnEvidence> jsonColumnEvidence(const Dataset &data, const std::vector<int> &columns)
{
    const int rowCount = data.rowCount();
    const RunContext &run = RunContext::current();
    const int threads = run.threadsFor(ThreadWork::JsonColumnTypes);
    // Without columns, with too few rows to share out or with a single thread, one pass over all
    // rows gives the same answer without a pool.
    if (columns.empty() || !run.sharesOut(ThreadWork::JsonColumnTypes, rowCount) || threads == 1)
        return jsonColumnEvidence(data, columns, 0, rowCount);

    const int ranges = threads * jsonTypePassRangesPerThread;
    // Rounds up so that the ranges cover every row. With 4 threads there are 16 ranges: 100000
    // rows give 6250 rows each, 100001 rows give 6251 with a shorter last range. The lower bound
    // of 1 keeps the division below from dividing by zero when there are no rows.
    const int rangeRows = std::max(1, rowCount / ranges + (rowCount % ranges ? 1 : 0));
    const Dataset table = data.forConcurrentReads();
    // Sized in full before any task starts: each task keeps a reference to its own element, which
    // growing the vector would invalidate. No two tasks write to the same element.
    std::vector<std::vector<JsonColumnEvidence>> found(size_t((rowCount + rangeRows - 1) / rangeRows));
    std::vector<std::future<void>> done;
    // Declared after the table and the vectors its tasks refer to, so it is destroyed before them,
    // also when an exception leaves this function.
    TaskPool pool(threads);
    for (int first = 0, k = 0; first < rowCount; first += rangeRows, ++k) {
        const int end = std::min(rowCount, first + rangeRows);
        done.push_back(pool.start([&table, &columns, &range = found[size_t(k)], first, end] {
            range = jsonColumnEvidence(table, columns, first, end);
        }));
    }
    std::vector<JsonColumnEvidence> evidence(columns.size());
    for (size_t k = 0; k < done.size(); ++k) {
        // Waits for the range before its evidence is read; an exception held by the future is
        // rethrown here.
        done[k].get();
        for (size_t c = 0; c < columns.size(); ++c)
            evidence[c].merge(found[k][c]);
    }
    return evidence;
}

// Whether a value starts with a zero that writing it as a number would drop: "00123" and "-012"
// do, "0" and "0.5" don't.
bool hasLeadingZero(QStringView value)
{
    value = value.trimmed();
    // Drops one sign so that the zero test looks at the first digit.
    if (!value.isEmpty() && (value.front() == QLatin1Char('-') || value.front() == QLatin1Char('+')))
        value = value.mid(1);
    // A digit must follow the zero. "+05" becomes "05" and counts, while "-0" leaves a single
    // character and "0.5" has a point in second place, so neither does.
    return value.size() >= 2 && value.at(0) == QLatin1Char('0') && value.at(1) >= QLatin1Char('0')
        && value.at(1) <= QLatin1Char('9');
}

// Codes such as postcodes and ids look like numbers but keep their zeros only as text, and long
// ids, order numbers and card numbers their digits: a number cell keeps 15 of them.
bool anyValueChangedAsNumber(const Dataset &data, ColumnIndex column)
{
    const NumberReader numbers;
    for (int r = 0; r < data.rowCount(); ++r) {
        const QStringView value = data.cellView(RowIndex(r), column);
        // One such value is enough: the caller then writes the whole column as text, because a
        // column has a single cell type.
        if (hasLeadingZero(value))
            return true;
        bool ok = false;
        // A value of up to 15 characters can't hold more than 15 digits, so the costlier parse is
        // skipped. The length also counts signs and separators, so a longer value is not yet a
        // hit; keepsTypedDigits() decides.
        if (value.size() > 15) {
            const double number = numbers.read(value, &ok);
            if (ok && !keepsTypedDigits(value, number))
                return true;
        }
    }
    return false;
}

} // namespace

// Replaces the functions for every later write. Any function left empty in access falls back to
// its default, so callers can use all three without checking, and a default-constructed access
// restores all the defaults. The shared object is changed without a lock.
void setOutputExcelAccess(const OutputExcelAccess &access)
{
    const OutputExcelAccess spreadsheet = spreadsheetAccess();
    OutputExcelAccess &installed = excelAccess();
    installed = access;
    if (!installed.writeSheet)
        installed.writeSheet = spreadsheet.writeSheet;
    if (!installed.sheetHoldsValues)
        installed.sheetHoldsValues = spreadsheet.sheetHoldsValues;
    if (!installed.applyStyleTemplate)
        installed.applyStyleTemplate = spreadsheet.applyStyleTemplate;
}

const OutputExcelAccess &outputExcelAccess()
{
    return excelAccess();
}

// Resolves the column types once for a single file; with multiple files, writeMultipleFiles() gets
// just the dataset. The return value is that of the branch taken.
bool OutputNodeWriter::write(const Dataset &data)
{
    if (!isExcel() && options.lineEndings == LineEnding::Automatic)
        inform(QStringLiteral("Line endings=Automatic sets line endings as %1. Set 'Line endings' option to "
                              "change.\n")
                   .arg(lineEndingName(LineEnding::Automatic, true)));
    // Lets writeExcelFile() name the columns from the whole dataset even when it is given another
    // one. The pointer is cleared below because data belongs to the caller and may not outlive
    // this call.
    m_itemData = &data;
    m_chosenExcelFormats.reset();
    bool result = false;
    if (options.singleOrMulti == OutputFiles::MultipleFiles) {
        result = writeMultipleFiles(data);
    } else {
        QMap<int, ExcelCellType> excelFormats;
        QMap<int, QString> dateFormats;
        QMap<int, JsonType> jsonTypes;
        if (isExcel()) {
            excelFormats = resolvedExcelFormats(dateFormats);
            // Kept so that the format summary in writeExcelFile() can list these types without
            // going through all the values a second time.
            m_chosenExcelFormats = excelFormats;
        } else if (fileType == FileType::Json) {
            jsonTypes = resolvedJsonTypes();
        }
        result = writeSingleFile(path, sheet, data, excelFormats, dateFormats, jsonTypes);
    }
    m_itemData = nullptr;
    m_chosenExcelFormats.reset();
    // Reported after a failure as well, so a progress display always reaches its end.
    if (progress)
        progress->onProcessed(1.0);
    return result;
}

// Returns true when the file was written and also when writeTextFile() deliberately left an
// existing file alone; only the first case adds to writtenPaths. A blocked extension returns false
// before anything is opened.
bool OutputNodeWriter::writeSingleFile(const QString &filePath, const QString &sheetName, const Dataset &data,
                                       const QMap<int, ExcelCellType> &excelFormats,
                                       const QMap<int, QString> &dateFormats,
                                       const QMap<int, JsonType> &jsonTypes)
{
    QString expandedPath = filePath;
    QString expandedSheet = sheetName;
    expandPathPlaceholders(expandedPath, expandedSheet);
    // Stored before the check for blocked extensions, so both hold the expanded names even if
    // nothing gets written.
    pathWithoutSheetVars = expandedPath;
    sheetVarsReplaced = expandedSheet;

    // A placeholder value may change the extension, so the check is on what is written.
    if (appSettings()->isOutputFileBlocked(expandedPath)) {
        warn(QStringLiteral("The extension for this file is blocked in 'Preferences>Output Extensions':\n%1")
                 .arg(expandedPath));
        return false;
    }

    // Reset for each file, so that an existing file left alone earlier doesn't keep this one out
    // of writtenPaths.
    m_leftExisting = false;
    bool result = false;
    // A termination signal waits for the copy made aside to be removed.
    const SafeSaveScope saving;
    if (isExcel())
        result = writeExcelFile(expandedPath, expandedSheet, data, excelFormats, dateFormats);
    else
        result = writeTextFile(expandedPath, data, jsonTypes);
    if (!result)
        return false;

    // A workbook is listed with the sheet name actually used, including the default one when the
    // name is empty.
    if (!m_leftExisting)
        writtenPaths.append(isExcel() ? pathWithSheet(expandedPath, excelSheetName(expandedSheet))
                                      : expandedPath);
    // The data is already written at this point: an extension that doesn't match the file type is
    // worth a warning but doesn't turn success into failure.
    const std::optional<FileType> extensionType = appSettings()->outputFileType(nullptr, expandedPath, false);
    if (extensionType && *extensionType != fileType)
        warn(QStringLiteral("'%1' extension is '%2' but file type is %3.")
                 .arg(expandedPath, fileSuffix(expandedPath), fileTypeName(fileType)));
    return true;
}

// Changes both strings in place. Without an opening brace in either there is nothing to expand and
// both stay as they are.
void OutputNodeWriter::expandPathPlaceholders(QString &filePath, QString &sheetName) const
{
    if (!filePath.contains(QLatin1Char('{')) && !sheetName.contains(QLatin1Char('{')))
        return;
    expandOutputPathPlaceholders(documentPath, aliasLocations, filePath, sheetName);
}

QString OutputNodeWriter::fileComment(bool expanded) const
{
    QString comment = options.fileComment;
    if (expanded) {
        // The comment goes through the same expansion as a path, which also wants a sheet name;
        // this empty one fills that place and is dropped.
        QString noSheet;
        expandPathPlaceholders(comment, noSheet);
    }
    return comment;
}

// When appending, the mark is written only to a missing or empty file, as otherwise it would land
// in the middle of the text. Encodings outside the UTF family get none.
bool OutputNodeWriter::shouldWriteBom(const QString &filePath) const
{
    if (!options.bom || !isUtfEncoding(encoding))
        return false;
    if (options.writeMode == WriteMode::Append) {
        const QFileInfo file(filePath);
        return !file.exists() || file.size() == 0;
    }
    return true;
}

// Decides from the file as it is on disk, so it must be asked before anything is written. Outside
// Append mode, or with writeHeaderFirstAppendOnly off, the header option alone decides.
bool OutputNodeWriter::shouldWriteHeader(const QString &filePath, const QString &sheetName) const
{
    if (!options.writeHeader)
        return false;
    if (options.writeMode != WriteMode::Append || !options.writeHeaderFirstAppendOnly)
        return true;
    const QFileInfo file(filePath);
    // A file holding no more than a byte order mark has no header yet.
    if (!file.exists() || file.size() <= 3)
        return true;
    // writeTextFile() passes an empty sheet name: a text file that already has content gets no
    // second header.
    if (sheetName.isEmpty())
        return false;
    const std::optional<FileType> known = appSettings()->inputFileType(nullptr, filePath, false);
    if (!known || !isExcelFileType(*known))
        return false;
    // A sheet that can't be read (one not there yet) gets its header too.
    return outputExcelAccess().sheetHoldsValues(*known, filePath, sheetName) != 1;
}

// Gives every upstream column a definite type, keyed by its index, so no Automatic is left in the
// result. The map is empty without an upstream dataset.
QMap<int, JsonType> OutputNodeWriter::resolvedJsonTypes() const
{
    QMap<int, JsonType> types;
    if (!upstream)
        return types;
    // Gathered first so that one pass over the rows serves all Automatic columns together.
    std::vector<int> automatic;
    for (int c = 0; c < upstream->columnCount(); ++c) {
        const JsonType type = options.jsonTypeForColumn(c, upstream);
        if (type == JsonType::Automatic)
            automatic.push_back(c);
        else
            types.insert(c, type);
    }
    const std::vector<JsonColumnEvidence> evidence = jsonColumnEvidence(*upstream, automatic);
    // The evidence comes back in the order of the automatic list, so k links the two.
    for (size_t k = 0; k < automatic.size(); ++k)
        types.insert(automatic[k], evidence[k].type());
    return types;
}

// Gives every upstream column a cell type, keyed by its index. dateFormats receives an entry for
// the columns that end as Date and for no others.
QMap<int, ExcelCellType> OutputNodeWriter::resolvedExcelFormats(QMap<int, QString> &dateFormats) const
{
    QMap<int, ExcelCellType> formats;
    if (!upstream)
        return formats;
    const QStringList dateFormatList = appSettings()->dateFormatList();
    for (int c = 0; c < upstream->columnCount(); ++c) {
        ExcelCellType type = options.excelCellTypeForColumn(c, upstream);
        if (type == ExcelCellType::Automatic) {
            QString found;
            switch (guessColumnType(*upstream, ColumnIndex(c), dateFormatList, &found, false)) {
            case ColumnValueKind::Number:
                // Being numeric isn't enough: one code such as "007" turns the whole column into
                // text, since a number cell would show 7.
                type = anyValueChangedAsNumber(*upstream, ColumnIndex(c)) ? ExcelCellType::Text
                                                                          : ExcelCellType::Number;
                break;
            case ColumnValueKind::Boolean:
                type = ExcelCellType::Boolean;
                break;
            case ColumnValueKind::Time:
                type = ExcelCellType::Time;
                break;
            case ColumnValueKind::Date:
                type = ExcelCellType::Date;
                dateFormats.insert(c, found);
                break;
            case ColumnValueKind::Text:
                type = ExcelCellType::Text;
                break;
            }
        } else if (type == ExcelCellType::Date) {
            QString found;
            // The user's choice of Date stands whatever this call returns; it is made for the date
            // format it finds.
            isDateColumn(*upstream, ColumnIndex(c), dateFormatList, &found, 50);
            dateFormats.insert(c, found);
        }
        formats.insert(c, type);
    }
    return formats;
}

// Returns an empty string for a usable name, otherwise the reason for the warning in
// checkXmlTagName(). The tests run in order and the first problem found is the one reported.
QString OutputNodeWriter::xmlTagNameProblem(const QString &name)
{
    if (name.startsWith(QLatin1Char('_')) || name.startsWith(QLatin1Char('!')))
        return QString();
    if (name.isEmpty())
        return QStringLiteral("empty name");
    // XML reserves names that begin with these letters in any case.
    if (name.startsWith(QLatin1String("xml"), Qt::CaseInsensitive))
        return QStringLiteral("starts with 'xml'");
    if (!name.at(0).isLetter())
        return QStringLiteral("doesn't start with a letter");
    QString converted = name;
    // Spaces count as dashes, so "Unit price" is checked as "Unit-price" and passes.
    converted.replace(QLatin1Char(' '), QLatin1Char('-'));
    // Starts at 1 because the first character has already been found to be a letter. "a/b" stops
    // at the slash and gives "invalid character '/'".
    for (int i = 1; i < converted.size(); ++i) {
        const QChar c = converted.at(i);
        const bool allowed = c.isLetter() || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            || (c.unicode() >= 0x80 && c.category() == QChar::Number_DecimalDigit) || c == QLatin1Char('_')
            || c == QLatin1Char('-') || c == QLatin1Char('.');
        if (!allowed)
            return QStringLiteral("invalid character '%1'").arg(c);
    }
    return QString();
}

// Only warns. It is called once the file has been written and changes no name.
void OutputNodeWriter::checkXmlTagName(const QString &name)
{
    const QString problem = xmlTagNameProblem(name);
    if (!problem.isEmpty())
        warn(QStringLiteral("Column name '%1' invalid as an XML tag: %2.").arg(name, problem));
}

// Opens the target in the way the write mode asks for, lets the writer for the file type fill a
// stream, then commits or closes the device. Notes on encoding, JSON types and XML tag names
// follow only after a successful write.
bool OutputNodeWriter::writeTextFile(const QString &filePath, const Dataset &data,
                                     const QMap<int, JsonType> &jsonTypes)
{
    const WriteMode mode = options.writeMode;
    if (mode == WriteMode::Disabled)
        return false;
    // Both depend on the file as it is before anything is written.
    const bool bom = shouldWriteBom(filePath);
    const bool header = shouldWriteHeader(filePath, QString());

    std::unique_ptr<QFileDevice> device;
    // Points into device, which owns the object, because commit() and cancelWriting() belong to
    // QSaveFile. It stays null when the target is written directly, and the steps below use that
    // to tell the two cases apart.
    QSaveFile *saveFile = nullptr;
    if (mode == WriteMode::Append) {
        // Worked out from the file's present content, before it is opened for appending.
        const QByteArray lineBreak = lineBreakBeforeAppend(filePath, encoding, options.lineEndings);
        device = std::make_unique<QFile>(filePath);
        // Cleared so that the value read after a failed open can't be left over from an earlier
        // call.
        errno = 0;
        if (!device->open(QIODevice::Append)) {
            // Copied at once, since building and reporting the first warning may change errno.
            const int systemError = errno;
            warn(QStringLiteral("Unable to append to '%1'").arg(filePath));
            warn(openFailureReason(filePath, *device, systemError));
            return false;
        }
        device->write(lineBreak);
    } else {
        if (mode == WriteMode::New && QFileInfo::exists(filePath)) {
            warn(QStringLiteral("Write mode='%1' and '%2' already exists")
                     .arg(writeModeName(WriteMode::New), filePath));
            // Leaving the file alone counts as success; this flag tells writeSingleFile() not to
            // list it as written.
            m_leftExisting = true;
            return true;
        }
        const QFileInfo target(filePath);
        if (target.exists() && !target.isFile()) {
            // A device or pipe cannot be replaced by a finished copy; it is written directly.
            device = std::make_unique<QFile>(filePath);
        } else {
            // Written aside and put in place only when complete: a failed write leaves the old file.
            auto file = std::make_unique<QSaveFile>(filePath);
            saveFile = file.get();
            device = std::move(file);
        }
        errno = 0;
        if (!device->open(QIODevice::WriteOnly)) {
            const int systemError = errno;
            warn((mode == WriteMode::New ? QStringLiteral("Unable to create '%1'")
                                         : QStringLiteral("Unable to write '%1'"))
                     .arg(filePath));
            warn(openFailureReason(filePath, *device, systemError));
            return false;
        }
    }

    const QString comment = fileComment(true);
    const LineEnding lineEnding = options.lineEndings;
    constexpr int indent = 2;
    int jsonFailures = 0;
    QStringList jsonIssues;
    QString writerNote;
    WriteResult result;
    std::exception_ptr outOfMemory;
    {
        // The stream has a block of its own so that it is destroyed before the device it writes to
        // is committed, reset or closed.
        QTextStream stream(device.get());
        try {
            switch (fileType) {
            case FileType::Json:
                result = writeJson(stream, data, jsonTypes, bom, encoding, indent, options.removeEmpty,
                                   lineEnding, &jsonFailures, &jsonIssues, progress);
                break;
            case FileType::Xml:
                result = writeXml(stream, data, bom, encoding, options.xmlAboveRoot, options.xmlRoot,
                                  options.xmlBelowRoot, options.xmlRow, indent, comment, options.removeEmpty,
                                  lineEnding, &writerNote, progress);
                break;
            case FileType::VCard:
                result = writeVCard(stream, data, bom, encoding, lineEnding, progress);
                break;
            case FileType::Yaml:
                result = writeYaml(stream, data, bom, encoding, indent, comment, lineEnding, progress);
                break;
            case FileType::Html:
                result = writeHtml(stream, data, bom, encoding, indent, path, comment, lineEnding, header,
                                   options.htmlEncode, progress);
                break;
            case FileType::Markdown:
                result = writeMarkdown(stream, data, bom, encoding, comment, lineEnding, header, progress);
                break;
            case FileType::PlainText:
                result = writePlainText(stream, data, bom, encoding, lineEnding, header, progress);
                break;
            // Every type without a case of its own is written as delimited text; this is where the
            // delimiter and quoting options come in.
            default:
                result = writeDelimited(stream, data, bom, encoding, delimiter, customDelimiter,
                                        options.quoting, lineEnding, header, &writerNote, progress);
                break;
            }
            // Pushes the buffered text to the device, so that a full disk or similar shows in the
            // stream status checked below.
            stream.flush();
        } catch (const std::bad_alloc &) {
            // A failed stream flushes nothing more: left as it was, its destructor would flush and
            // allocate again, and a second failure there ends the program without its fatal path.
            stream.setStatus(QTextStream::WriteFailed);
            // Kept and dealt with after the block, when the stream is gone and the device can be
            // released.
            outOfMemory = std::current_exception();
        }
        if (result && stream.status() != QTextStream::Ok)
            result = WriteResult::failure(device->errorString());
    }
    if (outOfMemory) {
        // The unfinished copy goes with its device; the target keeps what it held.
        if (saveFile)
            saveFile->cancelWriting();
        device.reset();
        exitForEscapedException(outOfMemory);
    }
    errno = 0;
    // The copy replaces the target only in commit(), and only if the writer succeeded. A failed
    // commit becomes the result and is reported like a failed write.
    if (result && saveFile && !saveFile->commit())
        result = WriteResult::failure(deviceFailureReason(*saveFile, errno));
    if (!result) {
        // Throws away the copy and leaves the old file in place. A file written directly has no
        // such way back: whatever reached it stays there.
        if (saveFile)
            saveFile->cancelWriting();
        warn(QStringLiteral("Unable to write '%1'").arg(filePath));
        if (!result.reason.isEmpty())
            warn(result.reason);
        return false;
    }
    // Only for a directly written file: QSaveFile must be finished with commit(), and calling
    // close() on it aborts the program.
    if (!saveFile)
        device->close();

    const bool tabular = fileType == FileType::DelimitedText || fileType == FileType::Html
        || fileType == FileType::Markdown || fileType == FileType::PlainText;
    // Column names are checked when they are part of the output. The tabular types write them only
    // with a header, so a delimited file without one has its names left out; the other types, such
    // as JSON, always have them checked.
    const UnencodableValues unencodable = findUnencodableValues(data, !tabular || header, encoding);
    if (unencodable.count > 0)
        warn(QStringLiteral("%1 value(s) hold characters that encoding '%2' cannot represent and were "
                            "written changed; the first is in %3, column '%4'.")
                 .arg(QString::number(unencodable.count), encoding,
                      unencodable.firstRow < 0 ? QStringLiteral("the header")
                                               : QStringLiteral("row %1").arg(unencodable.firstRow + 1),
                      data.columnName(ColumnIndex(unencodable.firstColumn))));

    if (fileType == FileType::Json) {
        if (!jsonIssues.isEmpty()) {
            warnings->append(jsonIssues);
            // jsonFailures counts every failure while jsonIssues may hold the texts of fewer. With
            // 12 failures and 10 texts, the extra line reads "+ 2 other JSON type issues".
            const int others = jsonFailures - jsonIssues.size();
            if (others > 0)
                warn(QStringLiteral("+ %1 other JSON type %2")
                         .arg(others)
                         .arg(others == 1 ? QStringLiteral("issue") : QStringLiteral("issues")));
            warn(QString());
        }
        if (options.jsonTypes == JsonTypesMode::Automatic) {
            inform(QStringLiteral("Value types=Automatic sets JSON column types as:"));
            for (auto it = jsonTypes.cbegin(); it != jsonTypes.cend(); ++it)
                inform(QStringLiteral("%1: %2").arg(data.columnName(ColumnIndex(it.key())),
                                                    jsonTypeName(it.value())));
            inform(QStringLiteral("Set 'Value types' option to change.\n"));
        }
    } else if (fileType == FileType::Xml) {
        for (const QString &name : data.headers())
            checkXmlTagName(name);
    }
    if (!writerNote.isEmpty())
        warn(writerNote);
    return true;
}

bool OutputNodeWriter::writeExcelFile(const QString &filePath, const QString &sheetName, const Dataset &data,
                                      const QMap<int, ExcelCellType> &excelFormats,
                                      const QMap<int, QString> &dateFormats)
{
    bool updateExisting = false;
    bool appendRows = false;
    switch (options.writeMode) {
    case WriteMode::Disabled:
        return false;
    case WriteMode::Overwrite:
        // With overwriteSheet at 1 the existing workbook is updated; with 0 updateExisting stays
        // false and the workbook is replaced as a whole.
        updateExisting = options.overwriteSheet == 1;
        break;
    case WriteMode::Append:
        updateExisting = true;
        appendRows = true;
        break;
    case WriteMode::New:
        if (QFileInfo::exists(filePath)) {
            warn(QStringLiteral("Write mode='%1' and '%2' already exists")
                     .arg(writeModeName(WriteMode::New), filePath));
            return false;
        }
        break;
    }
    // Settled before the header is decided: with an empty name, shouldWriteHeader() would treat an
    // existing workbook like a text file and never look at the sheet.
    const QString sheetToWrite = excelSheetName(sheetName);

    if (fileType == FileType::ExcelXlsx
        && (data.rowCount() > xlsxMaxRows || data.columnCount() > xlsxMaxColumns))
        warn(QStringLiteral(
                 "The output dataset exceeds the maximum size for an Excel .xlsx file of %1 rows x %2 "
                 "columns. It may be truncated by Excel.")
                 .arg(xlsxMaxRows)
                 .arg(xlsxMaxColumns));
    else if (fileType == FileType::ExcelXls
             && (data.rowCount() > xlsMaxRows || data.columnCount() > xlsMaxColumns))
        warn(QStringLiteral(
                 "The output dataset exceeds the maximum size for an Excel .xls file of %1 rows x %2 "
                 "columns. It may be truncated by Excel. The Excel .xlsx format supports larger files.")
                 .arg(xlsMaxRows)
                 .arg(xlsMaxColumns));

    const bool header = shouldWriteHeader(filePath, sheetToWrite);
    QString error;
    QStringList sheetWarnings;
    QStringList sheetInformation;
    const bool result = outputExcelAccess().writeSheet(fileType, filePath, sheetToWrite, updateExisting,
                                                       appendRows, data, excelFormats, dateFormats, header,
                                                       &error, progress, &sheetWarnings, &sheetInformation);
    // Passed on whether or not the sheet was written, so notes gathered before a failure aren't
    // lost.
    warnings->append(sheetWarnings);
    for (const QString &line : qAsConst(sheetInformation))
        inform(line);
    if (!result && !error.isEmpty())
        warn(error);

    if (options.excelOutput == ExcelFormatsMode::Automatic) {
        inform(QStringLiteral("Formatting=Automatic sets Excel column formats as:"));
        // Listed by the upstream columns, so named from the whole dataset.
        const Dataset &named = m_itemData ? *m_itemData : data;
        // Needed only as an argument: the summary lists types, not date formats.
        QMap<int, QString> unusedDateFormats;
        // Uses the types write() kept for a single file. Without them they are worked out again
        // from the whole upstream dataset.
        const QMap<int, ExcelCellType> formats
            = m_chosenExcelFormats ? *m_chosenExcelFormats : resolvedExcelFormats(unusedDateFormats);
        for (auto it = formats.cbegin(); it != formats.cend(); ++it)
            inform(QStringLiteral("%1: %2").arg(named.columnName(ColumnIndex(it.key())),
                                                excelCellTypeName(it.value())));
        inform(QStringLiteral("Set 'Formatting' option to change.\n"));
    }

    const QString templateText = options.styleTemplatePath.trimmed();
    if (options.useStyleTemplate && !templateText.isEmpty()) {
        // The text may carry a sheet name: "styles/report.xlsx[Main]" splits into the file and
        // "Main". With the document saved in /data, the relative file becomes
        // /data/styles/report.xlsx.
        QString templateFile = pathWithoutSheet(templateText);
        const QString templateSheet = sheetNameOf(templateText);
        bool resolved = true;
        if (QFileInfo(templateFile).isRelative()) {
            if (documentPath.isEmpty()) {
                // Resolving against no folder would pick up whatever the working folder holds.
                warn(QStringLiteral("Relative file path for '%1', but .transform not saved for it to be "
                                    "relative to.")
                         .arg(templateText));
                resolved = false;
            } else {
                templateFile = resolvePath(templateFile, QFileInfo(documentPath).absolutePath());
            }
        }
        if (resolved) {
            const FileType templateType = QFileInfo(templateFile).suffix() == QLatin1String("xls")
                ? FileType::ExcelXls
                : FileType::ExcelXlsx;
            QString templateError;
            // Has to follow writeSheet(), because the styling is applied to the output file on
            // disk.
            const bool styled = outputExcelAccess().applyStyleTemplate(
                templateType, templateFile, templateSheet, fileType, filePath, sheetToWrite, &templateError);
            if (styled)
                inform(QStringLiteral("Copied styling from '%1[%2]'.").arg(templateFile, templateSheet));
            else
                warn(QStringLiteral("Unable to copy styling from '%1[%2].\n%3")
                         .arg(templateFile, templateSheet, templateError));
        }
    }
    // Reflects the sheet write alone: a template that can't be found or applied gives a warning
    // but doesn't fail the output.
    return result;
}
