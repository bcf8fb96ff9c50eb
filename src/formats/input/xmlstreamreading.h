#pragma once

#include "core/progressstep.h"
#include "formats/datatree.h"
#include "formats/input/recordrows.h"
#include "formats/input/rowbudget.h"
#include "formats/input/xmlflatrecord.h"

#include <QString>
#include <QVector>
#include <QXmlStreamReader>

#include <functional>
#include <limits>
#include <memory>
#include <optional>

class InputReader;
class QTextStream;

// One reading of an XML document's text piece by piece: each child of the document element is a
// record, read into its row and let go before the next one is read. A flat record (elements of
// text only, no attributes) goes straight into its row; any other becomes a small nested-name
// tree of its own, flattened into rows.
class XmlStreamReading
{
public:
    enum class Outcome { Read, Failed, WholeTextNeeded, NotPlain };
    // Gives the next piece of the text; false once the text has ended.
    using MoreText = std::function<bool(QString &piece)>;
    // What a reading in one piece goes on from: the rows and budget of the records placed, and
    // the characters of the document between the start tag it is handed and the text after it.
    struct Resumed
    {
        RecordRows &rows;
        RowBudget &budget;
        qint64 skippedCharacters;
    };

    // The characters of rows gathered before they go to the dataset as one block.
    static constexpr int blockCharacters = 1 << 18;
    // Records space the reports of flat records, which give the share of the text read.
    static constexpr ProgressStep recordSpacing() { return ProgressStep(std::numeric_limits<qint64>::max()); }

    // The next piece of a stream's text to hand to the parser; empty at its end.
    static QString readPiece(QTextStream &stream);
    // The length of the piece of text from position to hand to the parser.
    static qsizetype pieceLength(const QString &text, qsizetype position);

    // Reads into reader's dataset the text that more gives, of about expectedCharacters. Unless
    // declarationsCounted, a document that declares entities of its own needs its whole text. A
    // resumed reading adds to the rows placed and leaves a malformed document failed without a
    // warning.
    XmlStreamReading(InputReader &reader, MoreText more, qint64 expectedCharacters, bool declarationsCounted,
                     bool everyRecordAsTree, Resumed *resumed = nullptr);
    ~XmlStreamReading();

    Outcome read();

private:
    // Feeds the parser the next piece of text, or notes that the text has ended.
    void feedMore();
    // Reads one token; an outcome where the reading ends there.
    std::optional<Outcome> readToken(QXmlStreamReader::TokenType token);
    std::optional<Outcome> startElement();
    void endElement();
    void characters();

    Outcome fail(const QString &error);
    double fraction() const;
    QString cleaned(QString text) const;
    void startRecord();
    void afterRecord();
    void endRecord();
    void flatToTree();
    bool placeFlatRecord();
    void addLeaf(const QString &name, const QString &value, int type);

    InputReader &m_reader;
    const MoreText m_more;
    const qint64 m_expectedCharacters;
    const bool m_declarationsCounted;
    const bool m_everyRecordAsTree;
    // A resumed reading's lines and columns are not the document's.
    const bool m_resumed;
    const bool m_arraysAsRows;
    const bool m_trim;
    const bool m_simplify;
    const bool m_ignoreEmptyRows;
    DataTreeCountScope m_countScope;
    std::optional<RecordRows> m_ownRows;
    std::optional<RowBudget> m_ownBudget;
    RecordRows *m_rows = nullptr;
    HeaderList *m_header = nullptr;
    RowBudget *m_budget = nullptr;
    qint64 m_skipped = 0;

    QXmlStreamReader m_xml;
    bool m_ended = false;
    int m_depth = 0;
    bool m_rootClosed = false;
    // The record being read, when it is not flat: its container, and the open elements from the
    // record down, each with its text so far.
    std::unique_ptr<DataTreeNode> m_container;
    QVector<DataTreeNode *> m_open;
    QVector<QString> m_openText;
    // The record being read while it is flat.
    XmlFlatRecord m_flat;
    bool m_flatOpen = false;
    qint64 m_flatRecords = 0;

    // The piece fed last and where it starts, to name a character the parser stops at.
    QString m_piece;
    qint64 m_pieceStart = 0;
    // The parser holds a token until it has read all of it: a text longer than the ceiling allows
    // is refused before it is held whole, as a long line is.
    const qint64 m_longestToken;
    qint64 m_fedInToken = 0;
};
