#include "formats/input/xmlstreamreading.h"

#include "core/casing.h"
#include "formats/input/inputreader.h"
#include "formats/input/xmlnodenames.h"
#include "formats/progresssink.h"
#include "formats/xmlerrorreason.h"
#include "services/memoryguard.h"

#include <QTextStream>

#include <algorithm>
#include <utility>

namespace {

// The characters of text handed to the parser at a time: the parser takes pieces of 64K
// characters three times slower than pieces of 16K.
constexpr int xmlPieceCharacters = 1 << 14;
// What a character of one text, tag or other token takes while the parser reads it piece by
// piece: its buffer, which grows by copying, and the text and cell made of it.
constexpr double xmlTokenBytesPerCharacter = 10.0;

const QString xmlErrorText = QStringLiteral("Error parsing XML: %1 at line %2 column %3");

// The node types of the document tree, which the tree nodes keep.
enum XmlNodeType : int {
    XmlElementNode = 1,
    XmlAttributeNode = 2,
    XmlTextNode = 3,
    XmlCDataNode = 4,
    XmlEntityReferenceNode = 5,
    XmlProcessingInstructionNode = 7,
    XmlCommentNode = 8
};

double xmlNodeFraction(const DataTreeNode *node, double start, double step)
{
    return start + step * double(node->serial()) / double(qMax<qint64>(DataTreeNode::nodeCount(), 1));
}

void reportXmlNode(ProgressSink &progress, const DataTreeNode *node, double start, double step)
{
    const ProgressStep nodes(qMax<qint64>(DataTreeNode::nodeCount(), 1), start, start + step);
    progress.reportStep(nodes, node->serial());
}

// Deeper documents are refused: the tree walks recurse once per level.
const int maximumDepth = 1024;

// Flattens the subtree of node into rows, adding new column names to header; parentName is the
// column name of node's parent. A name that repeats in a row is numbered (t, t.1, t.2) or, with
// arrays as rows, the repeats multiply the rows built so far, the last repeat first, within the
// budget.
void xmlTreeToRows(RowBudget &budget, const DataTreeNode *node, const QString &parentName, HeaderList &header,
                   QList<QStringList> &rows, bool arraysAsRows, double progressStart, double progressStep)
{
    reportXmlNode(budget.progress(), node, progressStart, progressStep);
    // The names from the root down, empty names left out.
    const QString name = node->name().isEmpty() ? parentName
        : parentName.isEmpty()                  ? node->name()
                                                : parentName + QLatin1Char('.') + node->name();
    if (!name.isEmpty() || !node->value().isEmpty()) {
        int column = header.columnOf(name);
        for (QStringList &row : rows) {
            MemoryGuard::check();
            if (!arraysAsRows && column < row.size() && !row.at(column).isEmpty())
                column = header.repeatColumn(name, row, node->value().isEmpty());
            header.setCell(row, column, node->value());
        }
    }

    const QList<DataTreeNode *> &children = node->childList();
    if (!arraysAsRows) {
        for (const DataTreeNode *child : children)
            xmlTreeToRows(budget, child, name, header, rows, arraysAsRows, progressStart, progressStep);
        return;
    }
    // Groups of equal names, in the order of their first member.
    QStringList groupNames;
    QHash<QString, QList<const DataTreeNode *>> groups;
    for (const DataTreeNode *child : children) {
        auto it = groups.find(child->name());
        if (it == groups.end()) {
            groupNames.append(child->name());
            it = groups.insert(child->name(), {});
        }
        it->append(child);
    }
    for (const QString &groupName : qAsConst(groupNames)) {
        const QList<const DataTreeNode *> group = groups.value(groupName);
        if (group.size() == 1) {
            xmlTreeToRows(budget, group.first(), name, header, rows, arraysAsRows, progressStart,
                          progressStep);
            continue;
        }
        // Groups multiply the rows: a few hundred bytes can ask for millions.
        budget.addRows(qint64(rows.size()) * group.size(), header.size(),
                       xmlNodeFraction(node, progressStart, progressStep));
        const QList<QStringList> before = rows;
        rows.clear();
        for (int i = group.size() - 1; i >= 0; --i) {
            QList<QStringList> copy = before;
            xmlTreeToRows(budget, group.at(i), name, header, copy, arraysAsRows, progressStart, progressStep);
            rows += copy;
        }
    }
}

} // namespace

QString XmlStreamReading::readPiece(QTextStream &stream)
{
    QString piece = stream.read(xmlPieceCharacters);
    while (!piece.isEmpty() && piece.at(piece.size() - 1).isHighSurrogate()) {
        const QString next = stream.read(1);
        if (next.isEmpty())
            break;
        piece += next;
    }
    return piece;
}

// The parser turns each piece it is handed into UTF-8 on its own, which makes a '?' of half a
// surrogate pair: a piece never ends between the two halves.
qsizetype XmlStreamReading::pieceLength(const QString &text, qsizetype position)
{
    qsizetype length = std::min<qsizetype>(xmlPieceCharacters, text.size() - position);
    while (length > 0 && position + length < text.size() && text.at(position + length - 1).isHighSurrogate())
        ++length;
    return length;
}

XmlStreamReading::XmlStreamReading(InputReader &reader, MoreText more, qint64 expectedCharacters,
                                   bool declarationsCounted, bool everyRecordAsTree, Resumed *resumed)
    : m_reader(reader)
    , m_more(std::move(more))
    , m_expectedCharacters(expectedCharacters)
    , m_declarationsCounted(declarationsCounted)
    , m_everyRecordAsTree(everyRecordAsTree)
    , m_resumed(resumed != nullptr)
    , m_arraysAsRows(reader.options().jsonArraysAsRows != JsonArrayLayout::Wide)
    , m_trim(reader.options().trimWhitespace)
    , m_simplify(reader.options().simplifyWhitespace)
    , m_ignoreEmptyRows(reader.options().ignoreEmptyRows)
    , m_flat(m_trim, m_simplify)
    , m_longestToken(RowBudget::longestRow(xmlTokenBytesPerCharacter))
{
    if (resumed) {
        m_rows = &resumed->rows;
        m_budget = &resumed->budget;
        m_skipped = resumed->skippedCharacters;
    } else {
        m_rows = &m_ownRows.emplace(m_ignoreEmptyRows, blockCharacters);
        m_budget = &m_ownBudget.emplace(reader.node());
    }
    m_header = &m_rows->header();
    // The text is decoded already, so an encoding in the XML declaration has no say. No entity
    // resolver is installed: external entities stay unresolved.
    m_xml.setNamespaceProcessing(false);
}

XmlStreamReading::~XmlStreamReading() = default;

XmlStreamReading::Outcome XmlStreamReading::read()
{
    for (;;) {
        // A record can hold millions of nodes.
        MemoryGuard::check();
        const QXmlStreamReader::TokenType token = m_xml.readNext();
        if (token == QXmlStreamReader::Invalid) {
            if (m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError && !m_ended) {
                feedMore();
                continue;
            }
            // Told the text has ended only by the lack of more, the parser cannot tell the end
            // of a whole document from a cut one.
            if (m_ended && m_rootClosed && m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
                break;
            return fail(xmlErrorReason(m_xml, m_piece, m_pieceStart));
        }
        m_fedInToken = 0;
        if (const std::optional<Outcome> ended = readToken(token))
            return *ended;
        if (token == QXmlStreamReader::EndDocument)
            break;
    }
    m_rows->fillDataset(m_reader.dataset());
    return Outcome::Read;
}

void XmlStreamReading::feedMore()
{
    QString next;
    if (!m_more(next)) {
        m_ended = true;
        return;
    }
    MemoryGuard::check();
    m_pieceStart += m_piece.size();
    m_piece = std::move(next);
    m_fedInToken += m_piece.size();
    if (m_fedInToken > m_longestToken)
        RowBudget::refuseLongRow();
    m_xml.addData(m_piece);
}

std::optional<XmlStreamReading::Outcome> XmlStreamReading::readToken(QXmlStreamReader::TokenType token)
{
    switch (token) {
    case QXmlStreamReader::DTD:
        if (!m_declarationsCounted) {
            for (const QXmlStreamEntityDeclaration &declaration : m_xml.entityDeclarations()) {
                if (declaration.systemId().isEmpty() && declaration.publicId().isEmpty())
                    return Outcome::WholeTextNeeded;
            }
        }
        break;
    case QXmlStreamReader::StartElement:
        return startElement();
    case QXmlStreamReader::EndElement:
        endElement();
        break;
    case QXmlStreamReader::Characters:
        characters();
        break;
    case QXmlStreamReader::EntityReference:
        // An external entity, never loaded: a node of its name without a value.
        addLeaf(m_xml.name().toString(), QString(), XmlEntityReferenceNode);
        break;
    case QXmlStreamReader::Comment:
        addLeaf(QStringLiteral("#comment"), m_xml.text().toString(), XmlCommentNode);
        break;
    case QXmlStreamReader::ProcessingInstruction:
        addLeaf(m_xml.processingInstructionTarget().toString(), m_xml.processingInstructionData().toString(),
                XmlProcessingInstructionNode);
        break;
    default:
        break;
    }
    return std::nullopt;
}

std::optional<XmlStreamReading::Outcome> XmlStreamReading::startElement()
{
    if (++m_depth > maximumDepth)
        return fail(QStringLiteral("too deeply nested"));
    if (m_depth == 1)
        return std::nullopt;
    if (m_depth == 2 && !m_everyRecordAsTree && m_xml.attributes().isEmpty()) {
        m_flat.clear();
        m_flatOpen = true;
        return std::nullopt;
    }
    if (m_flatOpen) {
        if (m_depth == 3 && m_xml.attributes().isEmpty()) {
            m_flat.openMember(m_xml.qualifiedName());
            return std::nullopt;
        }
        flatToTree();
    }
    DataTreeNode *parent = nullptr;
    QString name;
    if (m_depth == 2) {
        startRecord();
        parent = m_container.get();
    } else {
        parent = m_open.last();
        name = xmlElementName(m_xml.qualifiedName());
    }
    auto *element = new DataTreeNode(parent, name, QString(), XmlElementNode);
    QXmlStreamAttributes attributes = m_xml.attributes();
    std::sort(attributes.begin(), attributes.end(),
              [](const QXmlStreamAttribute &a, const QXmlStreamAttribute &b) {
                  return a.qualifiedName() < b.qualifiedName();
              });
    for (const QXmlStreamAttribute &attribute : qAsConst(attributes)) {
        // Defaults that a document type declares are not in the element as written.
        if (attribute.isDefault())
            continue;
        new DataTreeNode(element, xmlAttributeName(attribute.qualifiedName()),
                         cleaned(attribute.value().toString()), XmlAttributeNode);
    }
    m_open.append(element);
    m_openText.append(QString());
    return std::nullopt;
}

void XmlStreamReading::endElement()
{
    if (m_flatOpen && m_depth == 3) {
        m_flat.closeMember();
    } else if (m_flatOpen && m_depth == 2 && placeFlatRecord()) {
        m_flatOpen = false;
    } else if (m_depth >= 2) {
        if (m_flatOpen)
            flatToTree();
        DataTreeNode *element = m_open.takeLast();
        QString value = m_openText.takeLast();
        element->setValue(value);
        if (m_depth == 2)
            endRecord();
    }
    if (--m_depth == 0)
        m_rootClosed = true;
}

void XmlStreamReading::characters()
{
    if (m_xml.isCDATA()) {
        addLeaf(QStringLiteral("#cdata-section"), m_xml.text().toString(), XmlCDataNode);
    } else if (m_xml.isWhitespace()) {
        // The document tree left out text of white space only.
    } else if (m_flatOpen && m_depth == 3) {
        m_flat.addText(m_xml.text());
    } else if (m_depth == 1) {
        addLeaf(QString(), m_xml.text().toString(), XmlTextNode);
    } else if (m_depth > 1) {
        if (m_flatOpen)
            flatToTree();
        m_openText.last() += cleaned(m_xml.text().toString());
    }
}

XmlStreamReading::Outcome XmlStreamReading::fail(const QString &error)
{
    if (!m_resumed)
        m_reader.addWarning(xmlErrorText.arg(error).arg(m_xml.lineNumber()).arg(m_xml.columnNumber()));
    return Outcome::Failed;
}

double XmlStreamReading::fraction() const
{
    return m_expectedCharacters > 0
        ? std::min(1.0, double(m_xml.characterOffset() + m_skipped) / double(m_expectedCharacters))
        : 0.0;
}

QString XmlStreamReading::cleaned(QString text) const
{
    cleanCellText(text, m_trim, m_simplify);
    return text;
}

void XmlStreamReading::startRecord()
{
    m_header->resetNumbering();
    m_container.reset(new DataTreeNode(nullptr, QString(), QString(), -1));
}

void XmlStreamReading::afterRecord()
{
    MemoryGuard::check();
    m_reader.probeAllocation();
}

void XmlStreamReading::endRecord()
{
    QList<QStringList> found {QStringList()};
    xmlTreeToRows(*m_budget, m_container.get(), QString(), *m_header, found, m_arraysAsRows, fraction(), 0.0);
    for (const QStringList &row : qAsConst(found))
        m_rows->appendRow(row);
    const qint64 made = DataTreeNode::nodeCount();
    m_container.reset();
    m_countScope.numberOnFrom(made);
    afterRecord();
}

// The flat record read so far becomes the tree it stands for, its last member still open if it
// is, and is read on as a tree.
void XmlStreamReading::flatToTree()
{
    m_flatOpen = false;
    startRecord();
    auto *record = new DataTreeNode(m_container.get(), QString(), QString(), XmlElementNode);
    m_open = {record};
    m_openText = {QString()};
    const int count = int(m_flat.members().size());
    for (int i = 0; i < count; ++i) {
        auto *element
            = new DataTreeNode(record, xmlElementName(m_flat.qualifiedName(i)), QString(), XmlElementNode);
        if (i == count - 1 && m_flat.memberOpen()) {
            m_open.append(element);
            m_openText.append(m_flat.valueString(i));
        } else {
            element->setValue(m_flat.valueString(i));
        }
    }
}

// Places each member of the ended flat record in its column and writes the row; false, with
// nothing written, when two members fall in one column, which the tree read numbers or
// multiplies.
bool XmlStreamReading::placeFlatRecord()
{
    if (!XmlFlatRecord::placeMembers(
            *m_rows, int(m_flat.members().size()), m_ignoreEmptyRows,
            [this](int member) { return m_flat.columnOf(member, *m_header); },
            [this](int member) { return m_flat.valueText(member); }))
        return false;
    m_flat.keepNamesForNext();
    // Reported as the share of the text read, as a tree's nodes report it.
    if (recordSpacing().isDue(m_flatRecords++))
        m_budget->progress().reportProgress(
            std::min(m_xml.characterOffset() + m_skipped, m_expectedCharacters), m_expectedCharacters, 1, 0.0,
            1.0);
    afterRecord();
    return true;
}

// A node that is not an element: a record of its own at the top, else a child of the open
// element.
void XmlStreamReading::addLeaf(const QString &name, const QString &value, int type)
{
    if (m_flatOpen)
        flatToTree();
    if (m_depth == 1) {
        startRecord();
        new DataTreeNode(m_container.get(), QString(), cleaned(value), type);
        endRecord();
    } else if (m_depth > 1) {
        new DataTreeNode(m_open.last(), xmlElementName(name), cleaned(value), type);
    }
}
