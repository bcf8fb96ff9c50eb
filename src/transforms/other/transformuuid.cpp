/*
 * Appends a column of random UUIDs, one for each row, in the text form chosen. execute lets a
 * ColumnWritePass call randomUuid for the rows, on several threads if the table is large. Each
 * thread takes its bytes from a pool of its own, so the calls need no lock and no order between
 * them.
 */
#include "transforms/other/transformuuid.h"

#include "platform/securerandom.h"
#include "transforms/columnwritepass.h"
#include "transforms/parameter.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

#include <QUuid>

#include <array>

namespace {

const QString UuidFormatName = QStringLiteral("Format");

// The choices of "Format", in order, with the text form each selects.
const QList<QPair<QString, QUuid::StringFormat>> &uuidForms()
{
    // defineParameters builds the choices from this list and execute looks the form up by
    // position, so a new entry here serves both.
    static const QList<QPair<QString, QUuid::StringFormat>> forms {
        {QStringLiteral("Standard"), QUuid::WithBraces},
        {QStringLiteral("Without braces"), QUuid::WithoutBraces},
        {QStringLiteral("Without braces or dashes"), QUuid::Id128}};
    return forms;
}

// A version 4 UUID from the kernel's generator, whose bits each thread draws many UUIDs at a time.
QUuid randomUuid()
{
    constexpr size_t UuidBytes = 16;
    thread_local std::array<unsigned char, UuidBytes * 4096> pool;
    // Starts at the end of the pool, so a thread's first call fills it. The pool holds 65536
    // bytes, or 4096 UUIDs, and steps of 16 land exactly on its size, which is why a test for
    // equality is enough.
    thread_local size_t used = pool.size();
    if (used == pool.size()) {
        Platform::fillSecureRandom(pool.data(), pool.size());
        used = 0;
    }
    unsigned char *bytes = pool.data() + used;
    // Moved on for each UUID, so no 16 bytes are used twice before the next fill replaces them
    // all.
    used += UuidBytes;
    // The high four bits are replaced and the low four stay random: 0xAB becomes 0x4B.
    bytes[6] = (bytes[6] & 0x0F) | 0x40; // version 4
    // Here the top two bits are fixed and six stay random: 0xFF becomes 0xBF.
    bytes[8] = (bytes[8] & 0x3F) | 0x80; // the variant of RFC 4122
    // fromRawData points into the pool without copying. That is enough, as the QUuid returned
    // holds its own value and does not depend on the pool's next fill.
    return QUuid::fromRfc4122(QByteArray::fromRawData(reinterpret_cast<const char *>(bytes), int(UuidBytes)));
}

} // namespace

TransformUUID::TransformUUID()
    : Transform(TransformType::UUID)
{ }

QSet<QString> TransformUUID::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("uuid") << QStringLiteral("unique") << QStringLiteral("universally")
          << QStringLiteral("identifier") << QStringLiteral("guid") << QStringLiteral("globally");
    return words;
}

void TransformUUID::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    Parameter *newName = newNameParameter(*this);
    addParameter(newName);

    QStringList choices;
    for (const auto &form : uuidForms())
        choices.append(form.first);
    auto *format = new Parameter(ParameterType::Selection, UuidFormatName, QStringLiteral("Format"),
                                 choices.first(), choices);
    format->setToolTip(QStringLiteral("Format of the UUIDs."));
    rememberParameter(remember, format);
    addParameter(format);
}

Transform *TransformUUID::clone() const
{
    return cloneParametersInto(new TransformUUID);
}

Dataset TransformUUID::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    Q_UNUSED(error)
    const Parameter *newName = parameter(NewNameParameterName);
    const Parameter *format = parameter(UuidFormatName);
    if (upstream.size() != 1 || !newName || !format)
        return Dataset();

    Dataset result = upstream.first()->dataset();
    result.appendColumn();
    const ColumnIndex column = result.lastColumn();
    const int index = format->selectionIndex();
    // An index outside the list, such as -1 for no selection, falls back to the form with braces.
    const QUuid::StringFormat form
        = index >= 0 && index < uuidForms().size() ? uuidForms().at(index).second : QUuid::WithBraces;
    // A large table's rows are shared out to threads; the column is written whole beside the
    // blocks of a table still in them.
    ColumnWritePass pass(*this, upstream.first()->dataset(), true);
    pass.write(result, column, [form](const Dataset::RowView &, int) { return randomUuid().toString(form); });
    // With an empty name the new column keeps the name appendColumn left it with.
    if (!newName->stringValue().isEmpty())
        result.setColumnName(column, newName->stringValue());
    m_resultText = QStringLiteral("1 col added");
    return result;
}

QString TransformUUID::description() const
{
    return QStringLiteral("Add a new column, filled with Universally Unique Identifiers.");
}
