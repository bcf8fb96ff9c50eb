/*
 * Adds up how much text a document's own entities would produce, without building that text. The
 * declared values are first cut into literal counts and references, then each entity gets its size
 * from the sizes of those it refers to, and last the references in the body are summed. Sums stick
 * at limit + 1, so the numbers stay small however much nesting multiplies them.
 */
#include "xmlentities.h"

#include <QHash>
#include <QTextCodec>
#include <QVector>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

const QLatin1String declarationMark("<!ENTITY");

// A text as literal characters and references to declared entities.
struct Parts
{
    qint64 literal = 0;
    QVector<QString> references;
};

// With x declared, "a&x;b&amp;" gives literal 3 (a, b and one for &amp;) and the single reference
// x. A repeated reference is listed each time, and an ampersand with no semicolon after it counts
// as plain text along with all that follows.
template<typename Declared>
Parts splitReferences(QStringView text, const Declared &isDeclared)
{
    Parts parts;
    qsizetype position = 0;
    while (position < text.size()) {
        const qsizetype amp = text.indexOf(QLatin1Char('&'), position);
        if (amp < 0) {
            parts.literal += text.size() - position;
            break;
        }
        parts.literal += amp - position;
        const qsizetype semicolon = text.indexOf(QLatin1Char(';'), amp + 1);
        if (semicolon < 0) {
            parts.literal += text.size() - amp;
            break;
        }
        const QString name = text.mid(amp + 1, semicolon - amp - 1).toString();
        if (isDeclared(name)) {
            parts.references.append(name);
        } else {
            // A character reference or a predefined entity: one character.
            parts.literal += 1;
        }
        position = semicolon + 1;
    }
    return parts;
}

// Both operands are already at most limit + 1, so the sum does not overflow for limits like the
// default. With limit 10, 8 + 7 gives 11.
qint64 saturated(qint64 a, qint64 b, qint64 limit)
{
    return std::min(a + b, limit + 1);
}

} // namespace

qint64 xmlEntityExpansion(const QString &text, qint64 limit)
{
    if (!text.contains(declarationMark))
        return 0;
    QXmlStreamReader reader(text);
    QHash<QString, Parts> entities;
    qint64 bodyStart = -1;
    QHash<QString, QString> values;
    while (!reader.atEnd() && bodyStart < 0) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            for (const QXmlStreamEntityDeclaration &declaration : reader.entityDeclarations()) {
                // External entities are never loaded, so only internal ones expand.
                if (declaration.systemId().isEmpty() && declaration.publicId().isEmpty())
                    values.insert(declaration.name().toString(), declaration.value().toString());
            }
            bodyStart = reader.characterOffset();
            break;
        case QXmlStreamReader::StartElement:
        case QXmlStreamReader::Invalid:
            // The root element came before any DTD, or parsing failed: values is still empty and
            // the result is 0.
            bodyStart = reader.characterOffset();
            break;
        default:
            break;
        }
    }
    if (values.isEmpty() || bodyStart < 0)
        return 0;
    const auto isDeclared = [&](const QString &name) { return values.contains(name); };
    // Split only once all names are known, since a value may refer to an entity declared after it.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        entities.insert(it.key(), splitReferences(it.value(), isDeclared));

    // Sizes of the entities, with a stack of our own: chains of entities may be long.
    enum State { Unseen, Open, Done };
    QHash<QString, State> states;
    QHash<QString, qint64> sizes;
    for (auto it = entities.cbegin(); it != entities.cend(); ++it) {
        if (states.value(it.key()) == Done)
            continue;
        QVector<QPair<QString, int>> stack {qMakePair(it.key(), 0)};
        states.insert(it.key(), Open);
        while (!stack.isEmpty()) {
            auto &[name, next] = stack.last();
            const Parts &parts = *entities.constFind(name);
            if (next < parts.references.size()) {
                const QString &reference = parts.references.at(next++);
                const State state = states.value(reference);
                // Open means the entity is still on the stack, so the reference leads back to it.
                // This ends the count even if the body never uses that entity.
                if (state == Open)
                    return limit + 1; // an entity that contains itself never ends
                if (state == Unseen) {
                    states.insert(reference, Open);
                    stack.append(qMakePair(reference, 0));
                }
                // name and next refer into the stack, which append may have reallocated, so they
                // are bound afresh before further use.
                continue;
            }
            // Its references are all Done by now. If a holds 5 characters and b is "&a;&a;", b
            // gets 0 + 5 + 5 = 10.
            qint64 size = std::min(parts.literal, limit + 1);
            for (const QString &reference : parts.references)
                size = saturated(size, sizes.value(reference), limit);
            sizes.insert(name, size);
            states.insert(name, Done);
            stack.removeLast();
        }
    }

    // The body is scanned as raw text, so references inside comments count too; its literal
    // characters are left out of the total.
    const Parts body = splitReferences(QStringView(text).mid(bodyStart), isDeclared);
    qint64 total = 0;
    for (const QString &reference : body.references) {
        total = saturated(total, sizes.value(reference), limit);
        if (total > limit)
            break;
    }
    return total;
}

qint64 xmlEntityExpansion(const QByteArray &data, qint64 limit)
{
    // The explicit length matters: a plain C string would end at the first zero byte.
    static const QByteArray utf16le = QByteArray::fromRawData("<\0!\0E\0N\0T\0I\0T\0Y\0", 16);
    static const QByteArray utf16be = QByteArray::fromRawData("\0<\0!\0E\0N\0T\0I\0T\0Y", 16);
    if (!data.contains(declarationMark.latin1()) && !data.contains(utf16le) && !data.contains(utf16be))
        return 0;
    const QTextCodec *codec = QTextCodec::codecForUtfText(data, QTextCodec::codecForName("UTF-8"));
    return xmlEntityExpansion(codec->toUnicode(data), limit);
}
