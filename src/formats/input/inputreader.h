#pragma once

#include "core/enums.h"
#include "core/filetypes.h"
#include "core/typedindex.h"
#include "formats/input/inputnodecontext.h"
#include "formats/input/inputschema.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <optional>

class Dataset;
class RunContext;
class QIODevice;
class QTextStream;

// The reading options of an input item. fixedWidths, fixedWidthSample, fileColumnNames and a
// header option of 2 are written back by reading.
struct InputOptions
{
    // 0 no header, 1 the first row is the header, 2 decide at the next read that succeeds.
    int headerOption = 1;
    bool ignoreRepeatedDelimiters = false;
    Quoting quoting = Quoting::Automatic;
    ColumnWidthsMode autoFixedWidths = ColumnWidthsMode::Automatic;
    QList<int> fixedWidths;
    QStringList fixedWidthSample;
    bool trimWhitespace = true;
    bool simplifyWhitespace = true;
    bool ignoreEmptyRows = true;
    int ignoredRows = 0;
    bool ignoreEmptyColumns = false;
    bool ignoreExcelHiddenColumns = false;
    bool ignoreExcelHiddenRows = false;
    JsonArrayLayout jsonArraysAsRows = JsonArrayLayout::Wide;
    Schema schema;
    bool watching = false;
    // The display names of the columns as read, before the schema.
    QStringList fileColumnNames;
};

// Where an input reads from.
struct InputSource
{
    SourceKind medium = SourceKind::File;
    FileType fileType = FileType::DelimitedText;
    QString path;
    QString sheet;
    Delimiter delimiter = Delimiter::Automatic;
    QChar customDelimiter = QLatin1Char('*');
    // A codec name or "Automatic".
    QString encoding = QStringLiteral("Automatic");
    // The kept clipboard text.
    QString text;
};

// The read side of an input item: chooses the source, decodes it, hands it to the reader of its
// file type (DelimitedReader, FixedWidthReader, JsonReader, XmlReader, VCardReader, the
// spreadsheet hook) and runs the steps after reading. The results go to the item through its
// context.
class InputReader
{
public:
    InputReader(InputOptions &options, const InputSource &source, InputNodeContext &node);

    // Reads when the item is not up to date, then asks the downstream items to process.
    void process(bool processDownstream, bool releaseUpstream);

    // The entry readers: each chooses the reader of the source's file type and hands it the text.
    void readFile();
    void readClipboard();
    void readExcel();

    // The row step of the line-based readers: trims, then simplifies the cells in place; an
    // empty row is counted in emptyRows when empty rows are ignored, else the row is added and
    // the dataset widened to it.
    void addRow(QStringList &row, int &emptyRows);
    // Adds "%1 empty row(s) ignored" when count is above 0.
    void reportEmptyRows(int count);

    void applySchema();

    // The item's header: the option until something was read, then the dataset's flag.
    bool hasHeader() const;
    static bool hasEncodingOption(SourceKind medium, FileType type);
    // The path, or "Clipboard" for clipboard text.
    QString sourceName() const;

    InputOptions &options() { return m_options; }
    const InputSource &source() const { return m_source; }
    InputNodeContext &node() { return m_node; }
    Dataset &dataset() { return m_node.dataset(); }
    void addWarning(const QString &text) { m_node.warnings().append(text); }
    void addInfo(const QString &text) { m_node.info().append(text); }

    // Cell text as the options ask: trimmed first, then simplified.
    void cleanCell(QString &text) const;
    // The run's context, taken when the reader is made.
    RunContext &context() { return m_context; }
    // Calls the context's allocation probe once per row, as every reader does on entry and for
    // every row it reads.
    void probeAllocation(int rows = 1) const;
    // The whole text of stream from where it stands, read in pieces under the memory guard: a
    // text whose characters, at bytesPerCharacter each while it is read and parsed, would not fit
    // in what the memory ceiling leaves ends the read as too big before it is held whole. Where
    // expectedCharacters tells about how long the text is, room for it is made at once.
    QString readWholeText(QTextStream &stream, double bytesPerCharacter, qint64 expectedCharacters = 0) const;
    // A reader that decoded a UTF-8 file itself tells how many of its byte sequences were
    // invalid, which spares the file a second reading for them.
    void setInvalidUtf8Count(qint64 count) { m_invalidUtf8Count = count; }

private:
    void readSource();
    void readFileSource();
    // JSON, XML and vCard: read as one text by the reader of the file type.
    void readDocument(const QString &text);
    // Ends a read that ran out of memory or would not fit under the memory ceiling; text, when
    // given, says by how much.
    void failAsTooBig(const QString &text);
    void resolveHeader();
    // The rest of the row step once the cells are clean.
    void addCleanRow(QStringList &row, int &emptyRows);

    InputOptions &m_options;
    const InputSource &m_source;
    InputNodeContext &m_node;
    RunContext &m_context;
    std::optional<qint64> m_invalidUtf8Count;
};
