#include "jsonreader.h"

#include "core/casing.h"
#include "core/intern.h"
#include "core/numbers.h"
#include "core/runcontext.h"
#include "core/taskpool.h"
#include "core/textutil.h"
#include "formats/datatree.h"
#include "formats/input/headerlist.h"
#include "formats/input/inputreader.h"
#include "formats/input/jsonrecordscanner.h"
#include "formats/input/rowbudget.h"
#include "formats/input/utf8decodingdevice.h"
#include "formats/progresssink.h"
#include "services/memoryguard.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QLocale>
#include <QTextStream>

#include <algorithm>
#include <memory>

namespace {

const QChar recordSeparator(0x1e);
// The bytes of UTF-16 text taken from a file at a time.
constexpr int jsonPieceBytes = 1 << 17;

QString parseErrorText(const QJsonParseError &error)
{
    QString text = QStringLiteral("Error parsing JSON: %1").arg(error.errorString());
    if (error.offset > 0)
        text += QStringLiteral(" at offset %1").arg(error.offset);
    return text + QLatin1Char('.');
}

double nodeFraction(const DataTreeNode *node, double start, double step)
{
    return start + step * double(node->serial()) / double(qMax<qint64>(DataTreeNode::nodeCount(), 1));
}

void reportNode(ProgressSink &progress, const DataTreeNode *node, double start, double step)
{
    const ProgressStep nodes(qMax<qint64>(DataTreeNode::nodeCount(), 1), start, start + step);
    progress.reportStep(nodes, node->serial());
}

} // namespace

QLocale jsonNumberLocale()
{
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale;
}

QString jsonNumberText(double value, const QLocale &locale)
{
    if (value == 0)
        value = 0; // no negative zero
    return locale.toString(value, 'f', QLocale::FloatingPointShortest);
}

QString jsonNumberText(double value)
{
    return jsonNumberText(value, jsonNumberLocale());
}

void jsonValueToTree(const QJsonValue &value, const QString &name, DataTreeNode *parent, bool arraysAsRows,
                     bool trim, bool simplify, QSet<QString> &namePool)
{
    // A document of a few megabytes can make millions of nodes.
    MemoryGuard::check();
    QString nodeName = name;
    internString(namePool, nodeName);
    switch (value.type()) {
    case QJsonValue::Undefined:
        return;
    case QJsonValue::Null:
        new DataTreeNode(parent, nodeName, QStringLiteral("null"), JsonNull);
        return;
    case QJsonValue::Bool:
    case QJsonValue::Double:
    case QJsonValue::String: {
        QString text;
        int type = JsonString;
        if (value.isBool()) {
            text = boolText(value.toBool());
            type = JsonBool;
        } else if (value.isDouble()) {
            text = jsonNumberText(value.toDouble());
            type = JsonNumber;
        } else {
            text = value.toString();
        }
        cleanCellText(text, trim, simplify);
        new DataTreeNode(parent, nodeName, text, type);
        return;
    }
    case QJsonValue::Array: {
        auto *node = new DataTreeNode(parent, nodeName, QString(), JsonArray);
        const QJsonArray array = value.toArray();
        for (int i = 0; i < array.size(); ++i)
            jsonValueToTree(array.at(i), arraysAsRows ? QString() : QString::number(i), node, arraysAsRows,
                            trim, simplify, namePool);
        return;
    }
    case QJsonValue::Object: {
        auto *node = new DataTreeNode(parent, nodeName, QString(), JsonObject);
        const QJsonObject object = value.toObject();
        // Scalars first, then objects, then arrays, each in the object's ascending key order.
        for (int pass = 0; pass < 3; ++pass) {
            for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
                const QJsonValue member = it.value();
                const int memberPass = member.isObject() ? 1 : member.isArray() ? 2 : 0;
                if (memberPass != pass)
                    continue;
                QString key = it.key();
                key.replace(QLatin1Char('.'), QLatin1Char('-'));
                cleanCellText(key, trim, simplify);
                jsonValueToTree(member, key, node, arraysAsRows, trim, simplify, namePool);
            }
        }
        return;
    }
    }
}

void jsonTreeToRows(RowBudget &budget, const DataTreeNode *node, HeaderList &header, QList<QStringList> &rows,
                    bool arraysAsRows, double progressStart, double progressStep)
{
    reportNode(budget.progress(), node, progressStart, progressStep);
    const auto flattenChildren = [&](QList<QStringList> &into) {
        for (const DataTreeNode *child : node->childList())
            jsonTreeToRows(budget, child, header, into, arraysAsRows, progressStart, progressStep);
    };

    switch (node->type()) {
    case JsonNull:
    case JsonBool:
    case JsonNumber:
    case JsonString: {
        const int column = header.columnOf(node->keyPath().join(QLatin1Char('.')));
        for (QStringList &row : rows) {
            MemoryGuard::check();
            header.setCell(row, column, node->value());
        }
        return;
    }
    case JsonArray:
        if (!arraysAsRows) {
            flattenChildren(rows);
        } else if (node->hasChildren()) {
            // Arrays multiply the rows: a few hundred bytes can ask for millions.
            budget.addRows(qint64(rows.size()) * node->childList().size(), header.size(),
                           nodeFraction(node, progressStart, progressStep));
            const QList<QStringList> before = rows;
            rows.clear();
            for (const DataTreeNode *child : node->childList()) {
                QList<QStringList> copy = before;
                jsonTreeToRows(budget, child, header, copy, arraysAsRows, progressStart, progressStep);
                rows += copy;
            }
        }
        return;
    default:
        if (node->depth() == 2) {
            QList<QStringList> record {QStringList()};
            if (!node->name().isEmpty())
                header.setCell(record.first(), header.columnOf(QStringLiteral("_ObjectName_")), node->name());
            flattenChildren(record);
            rows += record;
        } else {
            flattenChildren(rows);
        }
        return;
    }
}

JsonReader::JsonReader(InputReader &reader)
    : m_reader(reader)
{ }

bool JsonReader::read(const QString &text)
{
    m_reader.probeAllocation();
    // The scanner, and what it read before it gave up, is gone before the tree read starts.
    if (JsonRecordScanner(m_reader).read(text))
        return true;
    return readTree(text);
}

bool JsonReader::readFile(Utf8DecodingDevice &decoded, QTextStream &stream, qint64 expectedCharacters)
{
    m_reader.probeAllocation();
    // The pieces go straight to the end of the text.
    const auto more = [&](QString &text) {
        const int had = text.size();
        text.resize(had + jsonPieceBytes / int(sizeof(QChar)));
        const qint64 got = decoded.read(reinterpret_cast<char *>(text.data() + had), jsonPieceBytes);
        text.resize(had + int(std::max<qint64>(got, 0) / qint64(sizeof(QChar))));
        return got > 0;
    };
    // A text the scan reads to its end is decoded once: its invalid bytes are counted on the way
    // instead of in a second pass over the file.
    const bool counting = decoded.pos() == 0;
    if (counting)
        decoded.countInvalid();
    const RunContext::ParallelReading &parallel = m_reader.context().parallelReading;
    // A pipe has no size, and is scanned in one pass.
    const bool inBatches = m_reader.context().sharesOut(ThreadWork::ReadBatches, expectedCharacters);
    const int threads = m_reader.context().threadsFor(ThreadWork::ReadBatches);
    // The scanner, and what it read before it gave up, is gone before the tree read starts. Its
    // batches hold about as many characters as the delimited reader's chunks hold bytes.
    if (inBatches ? JsonRecordScanner(m_reader).readInBatches(more, expectedCharacters, threads,
                                                              std::max(parallel.chunkBytes, 1))
                  : JsonRecordScanner(m_reader).read(more, expectedCharacters)) {
        if (counting)
            m_reader.setInvalidUtf8Count(decoded.invalidCount());
        return true;
    }
    // A pipe goes back to its start only while what was scanned of it could be kept: beyond
    // that, the whole text would not have fitted either.
    if (!stream.seek(0))
        RowBudget::refuseLongRow();
    return readTree(m_reader.readWholeText(stream, wholeTextBytesPerCharacter));
}

bool JsonReader::readTree(const QString &text)
{
    DataTreeCountScope countScope;
    const bool arraysAsRows = m_reader.options().jsonArraysAsRows != JsonArrayLayout::Wide;
    const bool trim = m_reader.options().trimWhitespace;
    const bool simplify = m_reader.options().simplifyWhitespace;
    HeaderList header;
    QList<QStringList> rows;
    RowBudget budget(m_reader.node());

    // Adds one parsed value below parent and flattens parent from one empty row, or from none for
    // an object element of the document array: a record, which makes its own row.
    const auto addRecords = [&](const QJsonValue &value, DataTreeNode *parent, double start, double step) {
        jsonValueToTree(value, QString(), parent, arraysAsRows, trim, simplify, m_namePool);
        QList<QStringList> found;
        if (!value.isObject() || !parent->hasParent())
            found.append(QStringList());
        jsonTreeToRows(budget, parent, header, found, arraysAsRows, start, step);
        rows += found;
        m_reader.probeAllocation();
    };

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        if (error.error != QJsonParseError::GarbageAtEnd && error.error != QJsonParseError::IllegalValue) {
            m_reader.addWarning(parseErrorText(error));
            return false;
        }
        // Perhaps JSON lines: one object per line, optionally after a record separator.
        const QStringList lines = splitLines(text, true);
        const int count = lines.size();
        bool anyLine = false;
        for (int k = 1; k <= count; ++k) {
            QString line = lines.at(k - 1).trimmed();
            if (line.isEmpty())
                continue;
            if (line.startsWith(recordSeparator))
                line.remove(0, 1);
            QJsonParseError lineError;
            const QJsonDocument lineDocument = QJsonDocument::fromJson(line.toUtf8(), &lineError);
            if (lineError.error != QJsonParseError::NoError || !lineDocument.isObject()) {
                const QString reason = lineError.error != QJsonParseError::NoError
                    ? lineError.errorString()
                    : QStringLiteral("object expected");
                m_reader.addWarning(QStringLiteral("Error parsing JSON lines: at line %1 offset %2: %3.")
                                        .arg(k)
                                        .arg(lineError.offset)
                                        .arg(reason));
                return false;
            }
            std::unique_ptr<DataTreeNode> container(new DataTreeNode(nullptr, QString(), QString(), -1));
            addRecords(lineDocument.object(), container.get(), double(k - 1) / count, 1.0 / count);
            const qint64 made = DataTreeNode::nodeCount();
            container.reset();
            countScope.numberOnFrom(made);
            anyLine = true;
        }
        if (!anyLine) {
            // Blank text: the whole-text error says what is missing.
            m_reader.addWarning(parseErrorText(error));
            return false;
        }
    } else if (document.isArray()) {
        const std::unique_ptr<DataTreeNode> container(new DataTreeNode(nullptr, QString(), QString(), -1));
        const QJsonArray array = document.array();
        const int count = array.size();
        for (int i = 0; i < count; ++i) {
            auto *element = new DataTreeNode(container.get(), QString(), QString(), -1);
            addRecords(array.at(i), element, double(i) / count, 1.0 / count);
        }
    } else if (document.isObject()) {
        const std::unique_ptr<DataTreeNode> container(new DataTreeNode(nullptr, QString(), QString(), -1));
        addRecords(document.object(), container.get(), 0.0, 1.0);
    } else {
        m_reader.addWarning(QStringLiteral("Array or object expected at top-level in JSON"));
        return false;
    }
    header.fillDataset(m_reader.dataset(), rows, m_reader.options().ignoreEmptyRows);
    return true;
}
