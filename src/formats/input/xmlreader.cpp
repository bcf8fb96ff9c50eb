/*
 * Reads an XML document into the reader's dataset by the first of three ways that suits it. A
 * stream large enough to share out is tried in batches on threads, then read in one pass, and its
 * whole text is loaded only when that pass asks for it. Text already held goes straight to the
 * last way, which counts entity expansion before parsing.
 */
#include "xmlreader.h"

#include "core/runcontext.h"
#include "formats/input/inputreader.h"
#include "formats/input/xmlbatchreading.h"
#include "formats/input/xmlstreamreading.h"
#include "formats/xmlentities.h"

#include <QTextStream>

namespace {

// What a character of a document read whole takes while it is read: the text and the parser's
// UTF-8 copy of it.
constexpr double xmlWholeTextBytesPerCharacter = 4.0;

} // namespace

XmlReader::XmlReader(InputReader &reader)
    : m_reader(reader)
{ }

bool XmlReader::read(const QString &text)
{
    m_reader.probeAllocation();
    return readWholeText(text);
}

bool XmlReader::read(QTextStream &stream, qint64 expectedCharacters)
{
    using Outcome = XmlStreamReading::Outcome;
    m_reader.probeAllocation();
    const auto more = [&](QString &piece) {
        piece = XmlStreamReading::readPiece(stream);
        return !piece.isEmpty();
    };
    // Cleared first, so that a read that skips the batches doesn't report the answer of the one
    // before.
    m_readInBatches = false;
    // A pipe has no size, and can't be read again when the document turns out not to be plain.
    if (!m_everyRecordAsTree && m_reader.context().sharesOut(ThreadWork::ReadBatches, expectedCharacters)) {
        XmlBatchReading batches(m_reader, stream, expectedCharacters);
        const Outcome batched = batches.read();
        m_readInBatches = batches.readAllInBatches();
        // Only NotPlain goes on to the single pass; any other outcome is final.
        if (batched != Outcome::NotPlain)
            return batched == Outcome::Read;
        // The batch attempt has taken text from the stream, and the single pass needs it from the
        // start.
        if (!stream.seek(0)) {
            m_reader.addWarning(QStringLiteral("Unable to read '%1'.").arg(m_reader.sourceName()));
            return false;
        }
    }
    const Outcome outcome
        = XmlStreamReading(m_reader, more, expectedCharacters, false, m_everyRecordAsTree).read();
    if (outcome != Outcome::WholeTextNeeded)
        return outcome == Outcome::Read;
    stream.seek(0);
    return readWholeText(m_reader.readWholeText(stream, xmlWholeTextBytesPerCharacter));
}

bool XmlReader::readWholeText(const QString &text)
{
    // Counted before the parser runs, since parsing is what would expand the entities.
    if (xmlEntityExpansion(text) > maxXmlEntityExpansion) {
        m_reader.addWarning(
            QStringLiteral(
                "Error parsing XML: '%1' declares entities that expand to more than %2 characters.")
                .arg(m_reader.sourceName())
                .arg(maxXmlEntityExpansion));
        return false;
    }
    qsizetype position = 0;
    const auto more = [&](QString &piece) {
        if (position >= text.size())
            return false;
        piece = text.mid(position, XmlStreamReading::pieceLength(text, position));
        position += piece.size();
        return true;
    };
    // There is no further way to fall back on, so any outcome but Read is a failure.
    return XmlStreamReading(m_reader, more, text.size(), true, m_everyRecordAsTree).read()
        == XmlStreamReading::Outcome::Read;
}
