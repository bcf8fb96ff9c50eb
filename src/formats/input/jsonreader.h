#pragma once

#include <QList>
#include <QLocale>
#include <QSet>
#include <QString>
#include <QStringList>

class DataTreeNode;
class HeaderList;
class InputReader;
class QJsonValue;
class QTextStream;
class RowBudget;
class Utf8DecodingDevice;

// A JSON document, or JSON lines, flattened into rows through the nested-name tree.
class JsonReader
{
public:
    explicit JsonReader(InputReader &reader);

    // What a character of text read whole takes while it is read and parsed, at the least: the
    // text, its UTF-8 form and the parsed document.
    static constexpr double wholeTextBytesPerCharacter = 8.0;

    // Fills the reader's dataset from the whole text; false, with a warning, when the text could
    // not be read. An array of flat records is scanned in one pass (JsonRecordScanner), any other
    // text read through the tree.
    bool read(const QString &text);
    // The same for a file: decoded gives its text in UTF-16, in the machine's byte order, and
    // stream reads the same device whole when the text is no array of flat records. A large
    // file's records are parsed in batches on threads.
    bool readFile(Utf8DecodingDevice &decoded, QTextStream &stream, qint64 expectedCharacters);
    // The same through the tree of the whole document, whatever its shape.
    bool readTree(const QString &text);

private:
    InputReader &m_reader;
    // Equal names share one string during the read.
    QSet<QString> m_namePool;
};

// The JSON value types as the tree nodes of the JSON reader record them.
enum JsonNodeType : int {
    JsonNull = 0,
    JsonBool = 1,
    JsonNumber = 2,
    JsonString = 3,
    JsonArray = 4,
    JsonObject = 5
};

// Adds the subtree of value below parent. Array elements are named by their index,
// or not at all when arrays become rows; a '.' in a key becomes '-'. Equal names share one
// string through namePool.
void jsonValueToTree(const QJsonValue &value, const QString &name, DataTreeNode *parent, bool arraysAsRows,
                     bool trim, bool simplify, QSet<QString> &namePool);

// Flattens the subtree of node into rows, adding new column names to header. Objects
// at depth 2 are records with rows of their own; arrays either fill numbered columns
// or, as rows, multiply the rows built so far, within the budget.
void jsonTreeToRows(RowBudget &budget, const DataTreeNode *node, HeaderList &header, QList<QStringList> &rows,
                    bool arraysAsRows, double progressStart, double progressStep);

// The shortest fixed-notation text in the default locale that reads back to value,
// without group separators and without a negative zero.
QString jsonNumberText(double value);
// The same in locale, made once by jsonNumberLocale for many numbers.
QString jsonNumberText(double value, const QLocale &locale);
QLocale jsonNumberLocale();
