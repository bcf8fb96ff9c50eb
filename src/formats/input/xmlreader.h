#pragma once

#include <QString>

class InputReader;
class QTextStream;

// An XML document, read as a stream: each child of the document element is a record, read into
// its row and let go before the next one is read, so that a large document is never held whole,
// as text or as a tree. A flat record (elements of text only, no attributes) goes straight into
// its row; any other becomes a small nested-name tree of its own, flattened into rows. A large
// file of flat records alone is parsed in batches of whole records on threads.
class XmlReader
{
public:
    explicit XmlReader(InputReader &reader);

    // Reads flat records through their trees as well, which gives the same rows; for tests that
    // hold the two ways to that.
    void setEveryRecordAsTree(bool on) { m_everyRecordAsTree = on; }
    // Whether the last read of a stream parsed all its records in batches on threads; for tests.
    bool readLastInBatches() const { return m_readInBatches; }

    // Fills the reader's dataset from the whole text; false, with a warning, when the text could
    // not be read.
    bool read(const QString &text);
    // The same for text read from stream piece by piece, of about expectedCharacters. A document
    // that declares entities of its own is read whole, so that their expansion can be counted
    // before it is made.
    bool read(QTextStream &stream, qint64 expectedCharacters);

private:
    // Reads text held whole, once the expansion of its declared entities is known to fit.
    bool readWholeText(const QString &text);

    InputReader &m_reader;
    bool m_everyRecordAsTree = false;
    bool m_readInBatches = false;
};
