/*
 * Estimates the memory a result of a given shape would need and words a refusal when it is too
 * large. refusal() checks the shape against the container limits first, then the estimate from
 * bytes() against the memory ceiling. refuses() passes that text on as a warning and sets the
 * error flag.
 */
#include "transforms/resultsize.h"

#include "core/numbers.h"
#include "core/sysinfo.h"
#include "services/memoryguard.h"
#include "services/settings.h"
#include "transforms/counttext.h"
#include "transforms/parameter.h"

#include <limits>

namespace {

// A list stores one pointer-sized slot per item in one block of at most 2 GiB; a text stores two
// bytes per character in one such block.
constexpr qint64 MaxListItems = (std::numeric_limits<int>::max() - 64) / 8;
// (2147483647 - 64) / 2 gives 1073741791 characters.
constexpr qint64 MaxTextLength = (std::numeric_limits<int>::max() - 64) / 2;
constexpr double SlotBytes = 8;
constexpr double ListBytes = 32;
constexpr qint64 ColumnNameLength = 8;

} // namespace

// Negative inputs count as 0, so the estimate cannot fall below zero.
ResultSize::ResultSize(qint64 rows, qint64 columns, qint64 cellLength, double workingBytes)
    : m_rows(qMax<qint64>(rows, 0))
    , m_columns(qMax<qint64>(columns, 0))
    , m_cellLength(qMax<qint64>(cellLength, 0))
    , m_workingBytes(qMax(workingBytes, 0.0))
{ }

// Eight characters count as 24 + 18 + 16 = 58 bytes; an empty text adds nothing.
double ResultSize::textBytes(qint64 length)
{
    // The shared header, the characters and their terminator, rounded as the allocator does.
    return length <= 0 ? 0.0 : 24.0 + 2.0 * double(length + 1) + 16.0;
}

qint64 ResultSize::maxTextLength()
{
    return MaxTextLength;
}

double ResultSize::bytes() const
{
    const double cell = SlotBytes + textBytes(m_cellLength);
    const double column = 2 * SlotBytes + textBytes(ColumnNameLength);
    // The sum is done in double because large row and column counts could overflow qint64. Ten
    // rows of two empty cells give 480 for the rows, 148 for the columns and 32 for the outer
    // list, 660 bytes in all.
    return double(m_rows) * (ListBytes + double(m_columns) * cell) + double(m_columns) * column + ListBytes
        + m_workingBytes;
}

bool ResultSize::holdable() const
{
    return m_rows <= MaxListItems && m_columns <= MaxListItems && m_cellLength <= MaxTextLength;
}

QString ResultSize::text() const
{
    QString shape = QStringLiteral("%1 %2 x %3 %4")
                        .arg(formatInteger(m_rows, true), rowNoun(m_rows), formatInteger(m_columns, true),
                             countNoun(m_columns, QStringLiteral("column"), QStringLiteral("columns")));
    if (m_cellLength > 0)
        shape += QStringLiteral(" of %1 characters").arg(formatInteger(m_cellLength, true));
    return shape;
}

QString ResultSize::refusal(const QString &cause) const
{
    if (!holdable())
        return QStringLiteral("%1 asks for %2, more than a dataset can hold.").arg(cause, text());
    const double gib = double(1 << 30);
    const double ceiling = appSettings()->maxMemoryUsage();
    // Memory already in use is added, so the same shape can fit at one time and be refused at
    // another.
    if (processMemoryGb() + bytes() / gib <= ceiling)
        return QString();
    return QStringLiteral("%1 asks for %2 (about %3), more than fits under %4.")
        .arg(cause, text(), MemoryGuard::amountText(bytes()), MemoryGuard::ceilingInUseText(ceiling));
}

bool ResultSize::refuses(const QString &cause, QStringList &warnings, bool *error) const
{
    // An empty line means accepted, and error is then left as it was. On refusal it is written
    // without a test, so it must point to a bool.
    const QString line = refusal(cause);
    if (line.isEmpty())
        return false;
    warnings.append(line);
    *error = true;
    return true;
}

// The result opens the refusal sentence, as in "'Count' 5 asks for".
QString ResultSize::parameterCause(const Parameter &parameter)
{
    return QStringLiteral("'%1' %2").arg(parameter.label(), formatInteger(parameter.intValue(), true));
}
