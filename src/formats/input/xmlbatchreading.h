#pragma once

#include "core/batchpipeline.h"
#include "formats/input/recordrows.h"
#include "formats/input/rowbudget.h"
#include "formats/input/xmlrecordbatch.h"
#include "formats/input/xmlrecordscanner.h"
#include "formats/input/xmlstreamreading.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

class InputReader;
class QTextStream;
class Utf8DecodingDevice;

// One reading of a document of flat records under one element, parsed in batches of whole
// records on threads and placed in the order of the text. From the first record that is not
// flat, the records are read on in one piece; a document whose start is not plain is left to the
// reading in one piece with nothing read.
class XmlBatchReading
{
public:
    XmlBatchReading(InputReader &reader, QTextStream &stream, qint64 expectedCharacters);

    // Read, or not plain with nothing read.
    XmlStreamReading::Outcome read();
    // Whether the last read parsed all its records in batches.
    bool readAllInBatches() const { return m_readAllInBatches; }

private:
    bool appendPiece(QString &text);
    // The text before count is gone from pending, or moved out of it.
    void dropped(qsizetype count);
    void drop(qsizetype count);
    // Hands the text up to end to a batch parsed on a thread.
    void dispatch(qsizetype end);
    size_t place(const XmlRecordBatch &batch);
    bool placeAsRows(XmlRecordBatch &batch);
    std::optional<qsizetype> placeFirst();
    qsizetype placeAll();
    XmlStreamReading::Outcome readOn(qsizetype stopped);
    bool handOn(QString &piece);
    qint64 parsingCharacters();

    InputReader &m_reader;
    QTextStream &m_stream;
    const qint64 m_expectedCharacters;
    const bool m_trim;
    const bool m_simplify;
    const bool m_ignoreEmptyRows;
    const qsizetype m_batchCharacters;
    RecordRows m_rows;
    HeaderList &m_header;
    RowBudget m_budget;
    // The column of each element name as written, found the first time as the reading in one
    // piece finds it.
    QHash<QString, int> m_nameColumns;
    std::vector<int> m_batchColumns;
    XmlRecordScanner m_scanner;
    // The text read and not yet handed out, where it starts in the document, and where the
    // pieces it was read in end.
    QString m_pending;
    qint64 m_pendingOffset = 0;
    std::vector<qsizetype> m_pieceEnds;
    bool m_atEnd = false;
    // The text up to the records, which the reading in one piece starts with where it goes on.
    QString m_prologue;
    qsizetype m_prologueSize = 0;
    bool m_prologueChecked = false;
    qint64 m_records = 0;
    // Batches are placed in the order of the text.
    BatchPipeline<XmlRecordBatch> m_parsing;
    // A file decoded as it is read counts its invalid bytes on the way, which spares reading it
    // again for them.
    Utf8DecodingDevice *m_decoding = nullptr;
    // Where the reading in one piece is handed text next: in the first batch, then in pending.
    qsizetype m_handedAt = 0;
    qsizetype m_pendingHandedAt = 0;
    bool m_readAllInBatches = false;
};
