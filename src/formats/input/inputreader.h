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

class Dataset;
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
// file type and runs the steps after reading. The results go to the item through its context.
class InputReader
{
public:
    InputReader(InputOptions &options, const InputSource &source, InputNodeContext &node);

    // Reads when the item is not up to date, then asks the downstream items to process.
    void process(bool processDownstream, bool releaseUpstream);

    // The entry readers.
    void readFile();
    void readClipboard();
    void readExcel();
    // utf8File, when given, is the stream's file, decoded as UTF-8.
    void readDelimited(QTextStream &stream, qint64 estimatedCharacters, QIODevice *utf8File = nullptr);
    void readJsonText(const QString &text);
    void readXmlText(const QString &text);
    void readVCardText(const QString &text);

    // The whole-text readers of the tree formats (jsonreader.cpp, xmlreader.cpp,
    // vcardreader.cpp). Each fills the dataset and returns false when the text could not be read.
    bool parseJson(const QString &text);
    bool parseXml(const QString &text);
    bool parseVCard(const QString &text);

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
    // Tests make reading run out of memory through this: every reader calls it on entry and for
    // every row it reads. Empty in the program.
    static std::function<void()> &allocationProbe();
    static void probeAllocation(int rows = 1);

private:
    void readSource();
    void readFileSource();
    // Ends a read that ran out of memory or would not fit under the memory ceiling; text, when
    // given, says by how much.
    void failAsTooBig(const QString &text);
    void resolveHeader();
    // The rest of the row step once the cells are clean.
    void addCleanRow(QStringList &row, int &emptyRows);

    InputOptions &m_options;
    const InputSource &m_source;
    InputNodeContext &m_node;
};
