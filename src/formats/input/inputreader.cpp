#include "inputreader.h"

#include "core/casing.h"
#include "core/dataset.h"
#include "core/paths.h"
#include "core/runcontext.h"
#include "core/textutil.h"
#include "formats/excelaccess.h"
#include "formats/input/delimitedreader.h"
#include "formats/input/excelreadhook.h"
#include "formats/input/fixedwidthreader.h"
#include "formats/input/headreplaydevice.h"
#include "formats/input/jsonreader.h"
#include "formats/input/rowbudget.h"
#include "formats/input/utf8decodingdevice.h"
#include "formats/input/vcardreader.h"
#include "formats/input/xmlreader.h"
#include "services/memoryguard.h"
#include "services/settings.h"

#include <QFile>
#include <QFileInfo>
#include <QTextCodec>
#include <QTextStream>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <new>
#include <optional>

namespace {

// The run context's part that holds the spreadsheet reader, a type of this layer.
struct ExcelSheetReaderPart
{
    ExcelSheetReader read = readExcelSheet;
};

// Opens file for reading. A named pipe without a writer would keep a plain open waiting for one
// for ever: what is not a regular file is opened without waiting, then read as usual, so that a
// pipe with no writer reads as empty.
bool openForReading(QFile &file)
{
    const QFileInfo info(file.fileName());
    if (info.isFile() || info.isDir())
        return file.open(QIODevice::ReadOnly);
    const int descriptor
        = ::open(QFile::encodeName(file.fileName()).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) < 0
        || !file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return false;
    }
    return true;
}

} // namespace

ExcelSheetReader &excelSheetReader(RunContext &context)
{
    return context.layerPart<ExcelSheetReaderPart>().read;
}

void InputReader::probeAllocation(int rows) const
{
    const std::function<void()> &probe = m_context.allocationProbe;
    if (!probe)
        return;
    for (int i = 0; i < rows; ++i)
        probe();
}

InputReader::InputReader(InputOptions &options, const InputSource &source, InputNodeContext &node)
    : m_options(options)
    , m_source(source)
    , m_node(node)
    , m_context(RunContext::current())
{ }

void InputReader::process(bool processDownstream, bool releaseUpstream)
{
    m_node.processReading(processDownstream, releaseUpstream, [this] {
        readSource();
        resolveHeader();
        m_node.addMetaInfo();
        applySchema();
        // Identities first, so that the columns kept keep the numbers they were read with.
        m_node.identifyColumns();
        if (dataset().hasColumns() && m_options.ignoreEmptyColumns) {
            const int removed = dataset().removeEmptyColumns();
            if (removed > 0)
                addInfo(QStringLiteral("%1 empty column(s) ignored").arg(removed));
        }
        if (hasHeader())
            m_node.duplicateHeaderReport();
        // A table that only just fitted may have passed the ceiling in the steps after reading: it
        // ends here, released, rather than in the item downstream that could free nothing of it.
        MemoryGuard::check();
        return m_node.status() != NodeStatus::Error;
    });
}

void InputReader::readSource()
{
    const bool isFile = m_source.medium == SourceKind::File;
    if (isFile && !m_source.path.isEmpty()) {
        readFileSource();
    } else if (!isFile && !m_source.text.isEmpty()) {
        try {
            readClipboard();
        } catch (const std::bad_alloc &) {
            failAsTooBig(QString());
        } catch (const RowBudget::Exceeded &exceeded) {
            failAsTooBig(RowBudget::exceededText(sourceName(), exceeded));
        }
    } else {
        m_node.setStatus(NodeStatus::UpToDate, false);
    }
}

void InputReader::failAsTooBig(const QString &text)
{
    dataset().clear();
    addWarning(text.isEmpty() ? QStringLiteral("'%1' is too big for Morvane to read.").arg(sourceName())
                              : text);
    m_node.setStatus(NodeStatus::Error, true);
}

void InputReader::readFileSource()
{
    const QString &path = m_source.path;
    if (!QFileInfo::exists(path)) {
        m_node.setStatus(NodeStatus::Error, false);
        addWarning(QStringLiteral("File '%1' not found").arg(path));
        return;
    }
    if (appSettings()->isInputFileBlocked(path)) {
        m_node.setStatus(NodeStatus::Error, true);
        addWarning(
            QStringLiteral("The extension for this file is blocked in 'Preferences>Input Extensions':\n%1")
                .arg(path));
        return;
    }
    // A workbook is read by seeking about in it, which a pipe or a device cannot give, and opening a
    // pipe without a writer would wait for one for ever.
    if (isExcelFileType(m_source.fileType) && !QFileInfo(path).isFile()) {
        m_node.setStatus(NodeStatus::Error, true);
        addWarning(QStringLiteral("Unable to read '%1': it is not a regular file.").arg(path));
        return;
    }
    // Only memory is caught here: the stop at the memory ceiling must reach the node untouched.
    try {
        if (isExcelFileType(m_source.fileType))
            readExcel();
        else
            readFile();
    } catch (const std::bad_alloc &) {
        failAsTooBig(QString());
    } catch (const RowBudget::Exceeded &exceeded) {
        failAsTooBig(RowBudget::exceededText(sourceName(), exceeded));
    }
    const std::optional<FileType> mapped
        = appSettings()->inputFileType(nullptr, pathWithoutSheet(path), false);
    if (mapped && *mapped != m_source.fileType)
        addWarning(QStringLiteral("'%1' extension is '%2' but file type is %3.")
                       .arg(path, fileSuffix(path), fileTypeName(m_source.fileType)));
}

void InputReader::readFile()
{
    const QString &path = m_source.path;
    m_invalidUtf8Count.reset();
    QFile file(path);
    if (!openForReading(file)) {
        m_node.setStatus(NodeStatus::Error, true);
        addWarning(QStringLiteral("Unable to read '%1'.").arg(path));
        return;
    }
    // A pipe is read once: what a reader looked at before it went back to the start is kept.
    // JSON may be scanned far before the scan gives way to the reading of the whole text, which
    // can hold no more than the head kept here would.
    const qint64 headLimit = m_source.fileType == FileType::Json
        ? RowBudget::longestRow(JsonReader::wholeTextBytesPerCharacter)
        : qint64(1) << 20;
    HeadReplayDevice replay(file, headLimit);
    QIODevice &source = file.isSequential() ? static_cast<QIODevice &>(replay) : file;
    QTextStream stream(&source);
    QTextCodec *utf8 = QTextCodec::codecForName("UTF-8");
    QTextCodec *codec = utf8;
    const bool automatic = m_source.encoding == QLatin1String("Automatic");
    if (automatic || m_source.fileType == FileType::Json) {
        stream.setCodec(utf8);
        stream.setAutoDetectUnicode(true);
        // The stream switches codec at its first read when the text starts with a byte-order mark.
        codec = QTextCodec::codecForUtfText(file.peek(4), utf8);
        if (automatic && hasEncodingOption(m_source.medium, m_source.fileType))
            addInfo(QStringLiteral("Encoding=Automatic guesses '%1'. Set 'Encoding' option to change.\n")
                        .arg(QStringLiteral("UTF-8")));
    } else {
        // An unknown name would leave the stream's default codec in place without a word.
        QTextCodec *named = QTextCodec::codecForName(m_source.encoding.toLatin1());
        if (named) {
            codec = named;
        } else {
            addWarning(QStringLiteral("Unknown encoding '%1'. Read as 'UTF-8'.").arg(m_source.encoding));
        }
        stream.setCodec(codec);
        stream.setAutoDetectUnicode(false);
    }
    // The stream's own decoder replaces invalid bytes differently where they meet the end of its
    // buffer; this device decodes them as the parallel reader does.
    Utf8DecodingDevice decoded(source);
    if (file.isSequential())
        decoded.countInvalid();
    if (codec->mibEnum() == utf8->mibEnum()) {
        stream.setDevice(&decoded);
        stream.setCodec(Utf8DecodingDevice::textCodecName());
        stream.setAutoDetectUnicode(false);
    }

    // The characters the file holds, about.
    const QByteArray codecName = codec->name();
    qint64 estimate = file.size();
    if (codecName.contains("-16"))
        estimate /= 2;
    else if (codecName.contains("-32"))
        estimate /= 4;

    probeAllocation();
    switch (m_source.fileType) {
    case FileType::FixedWidth:
        FixedWidthReader(*this).readFixedWidth(stream, estimate);
        break;
    case FileType::Json:
        if (codec->mibEnum() == utf8->mibEnum()) {
            // Records are read as the text is decoded, other JSON whole.
            const bool read = JsonReader(*this).readFile(decoded, stream, file.size());
            m_node.setStatus(read ? NodeStatus::UpToDate : NodeStatus::Error, false);
            break;
        }
        readDocument(readWholeText(stream, JsonReader::wholeTextBytesPerCharacter));
        break;
    case FileType::Xml:
        m_node.setStatus(XmlReader(*this).read(stream, estimate) ? NodeStatus::UpToDate : NodeStatus::Error,
                         false);
        break;
    case FileType::VCard:
        m_node.setStatus(VCardReader(*this).read(stream, estimate) ? NodeStatus::UpToDate : NodeStatus::Error,
                         false);
        break;
    default: {
        if (m_source.fileType == FileType::PlainText)
            FixedWidthReader(*this).readPlainText(stream, estimate);
        else
            DelimitedReader(*this).read(stream, estimate,
                                        codec->mibEnum() == utf8->mibEnum() ? &source : nullptr);
        break;
    }
    }

    // The decoder reads invalid bytes as U+FFFD without a word: the user should know.
    if ((automatic || m_source.fileType == FileType::Json) && codec->mibEnum() == utf8->mibEnum()) {
        // A pipe is not read again, nor a device without end: what its decoding met is counted.
        qint64 invalid = 0;
        if (m_invalidUtf8Count)
            invalid = *m_invalidUtf8Count;
        else if (file.isSequential())
            invalid = decoded.invalidCount();
        else if (file.seek(0))
            invalid = invalidUtf8Count(file);
        if (invalid > 0)
            addWarning(QStringLiteral("%1 byte sequence(s) in '%2' are not valid UTF-8 and were read as "
                                      "'\uFFFD'. Set 'Encoding' option to the file's encoding.")
                           .arg(invalid)
                           .arg(path));
    }

    if (m_options.watching)
        m_node.watchFile(path);
    else
        m_node.stopWatching();
}

void InputReader::readClipboard()
{
    probeAllocation();
    QString text = m_source.text;
    switch (m_source.fileType) {
    case FileType::FixedWidth:
        FixedWidthReader(*this).parseFixedWidth(splitLines(text, m_options.ignoreEmptyRows));
        m_node.setStatus(NodeStatus::UpToDate, false);
        break;
    case FileType::Json:
    case FileType::Xml:
    case FileType::VCard:
        readDocument(text);
        break;
    case FileType::PlainText: {
        QTextStream stream(&text, QIODevice::ReadOnly);
        FixedWidthReader(*this).readPlainText(stream, text.size());
        break;
    }
    default: {
        QTextStream stream(&text, QIODevice::ReadOnly);
        DelimitedReader(*this).read(stream, text.size());
        break;
    }
    }
}

void InputReader::readExcel()
{
    probeAllocation();
    int emptyRows = 0;
    int hiddenColumns = 0;
    int hiddenRows = 0;
    QString error;
    bool ok = false;
    if (const ExcelSheetReader &read = excelSheetReader(m_context)) {
        ok = read(m_source.fileType, m_source.path, m_source.sheet, m_options.trimWhitespace,
                  m_options.simplifyWhitespace, m_options.ignoreEmptyRows, m_options.ignoredRows,
                  m_options.ignoreExcelHiddenColumns, m_options.ignoreExcelHiddenRows, dataset(), emptyRows,
                  hiddenColumns, hiddenRows, error, &m_node);
    } else {
        error = QStringLiteral("Unable to read '%1'.").arg(m_source.path);
    }
    if (!ok) {
        m_node.setStatus(NodeStatus::Error, true);
        addWarning(error);
        return;
    }
    if (hiddenRows > 0)
        addInfo(QStringLiteral("%1 hidden row(s) ignored").arg(hiddenRows));
    if (hiddenColumns > 0)
        addInfo(QStringLiteral("%1 hidden column(s) ignored").arg(hiddenColumns));
    reportEmptyRows(emptyRows);
    m_node.setStatus(NodeStatus::UpToDate, false);
    if (m_options.watching)
        m_node.watchFile(m_source.path);
    else
        m_node.stopWatching();
}

void InputReader::readDocument(const QString &text)
{
    bool read = false;
    switch (m_source.fileType) {
    case FileType::Json:
        read = JsonReader(*this).read(text);
        break;
    case FileType::Xml:
        read = XmlReader(*this).read(text);
        break;
    default:
        read = VCardReader(*this).read(text);
        break;
    }
    m_node.setStatus(read ? NodeStatus::UpToDate : NodeStatus::Error, false);
}

QString InputReader::readWholeText(QTextStream &stream, double bytesPerCharacter, qint64 expectedCharacters) const
{
    constexpr qint64 pieceCharacters = 1 << 16;
    const qint64 longest = RowBudget::longestRow(bytesPerCharacter);
    QString text;
    // Grown by doubling, the text would be copied again and again. Room that multi-byte
    // characters leave unused is never written, so it takes no memory.
    // Beyond half of what a text can hold, it grows as it comes, so a file of many multi-byte
    // characters is not refused for its size in bytes.
    constexpr qint64 mostReserved = qint64(1) << 29;
    if (expectedCharacters > 0)
        text.reserve(int(std::min({expectedCharacters, longest, mostReserved})) + 1);
    // Text decoded from UTF-8 is taken from the decoder straight into its place, where the stream
    // has read nothing yet; the stream would leave out a byte-order mark at the start.
    auto *decoding = dynamic_cast<Utf8DecodingDevice *>(stream.device());
    if (decoding && decoding->pos() == 0) {
        for (;;) {
            MemoryGuard::check();
            const int size = text.size();
            // No more than the longest text allowed is asked for: reading that much refuses it.
            const qint64 wanted = std::min(pieceCharacters, std::max<qint64>(longest - size, 0));
            text.resize(size + int(wanted));
            const qint64 got
                = std::max<qint64>(decoding->read(reinterpret_cast<char *>(text.data() + size), 2 * wanted), 0);
            text.resize(size + int(got / 2));
            if (size == 0 && text.startsWith(QChar::ByteOrderMark))
                text.remove(0, 1);
            if (text.size() >= longest)
                RowBudget::refuseLongRow();
            if (got < 2 * wanted)
                break;
        }
        return text;
    }
    while (!stream.atEnd()) {
        const QString piece = stream.read(pieceCharacters);
        if (piece.isEmpty())
            break;
        MemoryGuard::check();
        if (text.size() + piece.size() >= longest)
            RowBudget::refuseLongRow();
        text += piece;
    }
    return text;
}

void InputReader::cleanCell(QString &text) const
{
    cleanCellText(text, m_options.trimWhitespace, m_options.simplifyWhitespace);
}

void InputReader::addRow(QStringList &row, int &emptyRows)
{
    probeAllocation();
    MemoryGuard::check();
    for (QString &cell : row)
        cleanCell(cell);
    addCleanRow(row, emptyRows);
}

void InputReader::addCleanRow(QStringList &row, int &emptyRows)
{
    if (m_options.ignoreEmptyRows && isAllEmpty(row)) {
        ++emptyRows;
        return;
    }
    Dataset &data = dataset();
    if (row.size() > data.columnCount())
        data.setColumnCount(row.size());
    data.appendRow(std::move(row), true);
    row = QStringList();
}

void InputReader::reportEmptyRows(int count)
{
    if (count > 0)
        addInfo(QStringLiteral("%1 empty row(s) ignored").arg(count));
}

void InputReader::resolveHeader()
{
    int option = m_options.headerOption;
    if (option == 2) {
        // A failed read tells nothing about the header: decide at the next good one.
        if (m_node.status() == NodeStatus::Error) {
            dataset().setHasHeader(false);
            return;
        }
        option = m_node.firstRowLooksLikeHeader() ? 1 : 0;
        m_options.headerOption = option;
    }
    dataset().setHasHeader(option == 1);
}

void InputReader::applySchema()
{
    const SchemaResult result = ::applySchema(m_options.schema, dataset());
    m_options.fileColumnNames = result.fileColumnNames;
    m_node.warnings().append(result.warnings);
    m_node.info().append(result.info);
    if (result.failed)
        m_node.setStatus(NodeStatus::Error, false);
}

bool InputReader::hasHeader() const
{
    const Dataset &data = m_node.dataset();
    return data.hasNoColumns() ? m_options.headerOption == 1 : data.hasHeader();
}

bool InputReader::hasEncodingOption(SourceKind medium, FileType type)
{
    if (medium != SourceKind::File)
        return false;
    switch (type) {
    case FileType::DelimitedText:
    case FileType::FixedWidth:
    case FileType::Xml:
    case FileType::VCard:
    case FileType::PlainText:
        return true;
    default:
        return false;
    }
}

QString InputReader::sourceName() const
{
    return m_source.medium == SourceKind::Clipboard ? QStringLiteral("Clipboard") : m_source.path;
}
