/*
 * Turns a parameter's value into the short text that sums it up. summaryText chooses by type:
 * plain values are formatted directly, record lists are mostly given as a count, and column lists
 * go to columnListSummary, which looks the columns up in the bound dataset. A type without a
 * summary gives an empty text.
 */
#include "parameter.h"

#include "core/dataset.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "core/sysinfo.h"

namespace {

const QString needsUpdatingText = QStringLiteral("Needs updating");

QString countText(const QString &format, int count)
{
    return format.arg(QString::number(count));
}

QString splitRowsText(const SplitRowsSettings &settings)
{
    switch (settings.mode) {
    case 0:
        return QStringLiteral("By matching column names");
    case 1:
        return QStringLiteral("Automatically by column names");
    case 2:
        if (settings.times == 1)
            return QStringLiteral("1 time");
        // The arguments are filled by number, not by place, so times comes first although it is
        // shown last. Spacing 3 and times 2 read "every 3 column(s), 2 times".
        return QStringLiteral("every %2 column(s), %1 times")
            .arg(QString::number(settings.times), QString::number(settings.spacing));
    default:
        return QString();
    }
}

// A space or tab would be invisible in the summary, so these two get a written name.
QString charText(const QString &c)
{
    if (c == QLatin1String(" "))
        return QStringLiteral("<Space>");
    if (c == QLatin1String("\t"))
        return QStringLiteral("<Tab>");
    return c;
}

} // namespace

QString Parameter::summaryText() const
{
    // This comes before the switch so that no column is looked up while the parameter is still
    // pending.
    if (m_pending && traits(m_type).summaryWaitsForNode)
        return needsUpdatingText;

    switch (m_type) {
    case ParameterType::SingleColumn: {
        const Dataset *dataset = boundDataset();
        const int number = columnIndexValue();
        // The column number counts from 1 and ColumnIndex from 0, so number 3 reads index 2.
        // Without a dataset or a column the text for no choice is shown.
        return dataset && number > 0 ? dataset->columnName(ColumnIndex(number - 1)) : m_noneText;
    }
    case ParameterType::Columns:
    case ParameterType::ReorderColumns:
    case ParameterType::ColumnsAll:
    case ParameterType::SortColumns:
    case ParameterType::PivotColumns:
        return columnListSummary();
    case ParameterType::FilterColumns:
        return countText(QStringLiteral("%1 term(s)"), filterTermsValue().conditions.size());
    case ParameterType::Bool:
        return boolValue() ? QStringLiteral("Yes") : QStringLiteral("No");
    case ParameterType::Selection:
        return selectionText();
    case ParameterType::Text:
    case ParameterType::Script:
    case ParameterType::LongText:
        return stringValue();
    case ParameterType::Int:
        return formatInteger(intValue(), true);
    case ParameterType::Char:
        return charText(characterValue());
    case ParameterType::IfConditions:
        // The size covers the branches only; the else part is in the fixed wording.
        return countText(QStringLiteral("%1 if/elseif + else"), ifConditionsValue().branches.size());
    case ParameterType::RenameColumns:
        return countText(QStringLiteral("%1 column(s) renamed"), renameItemsValue().size());
    case ParameterType::SplitRows:
        return splitRowsText(splitRowsValue());
    case ParameterType::UniqueColumns:
        return countText(QStringLiteral("%1 unique column(s)"), uniqueOptionsValue().size());
    case ParameterType::ReplaceTerms:
        return countText(QStringLiteral("%1 term(s)"), replaceTermsValue().size());
    case ParameterType::Real:
        return formatNumber(realValue(), true, -1, true);
    case ParameterType::VerifyRules:
        return verifyRulesValue().summaryText();
    case ParameterType::Date:
        return formatDate(dateValue());
    case ParameterType::Locale:
        return localeDisplayName(localeValue());
    case ParameterType::Label:
    default:
        return QString();
    }
}

// "%1 column(s)" and up to three entries: the column names (or numbers without a
// header), an empty entry for a column the dataset lacks; sort levels show their
// direction and leave out missing columns.
QString Parameter::columnListSummary() const
{
    const Dataset *dataset = boundDataset();
    if (!dataset)
        return QString();
    const bool header = boundHeader();
    // Takes a number counted from 1 that must be above 0, so both callers test for 0 first.
    const auto columnName = [&](int number) {
        return header ? dataset->columnName(ColumnIndex(number - 1)) : QString::number(number);
    };

    QStringList entries;
    int count = 0;
    const bool sortType = m_type == ParameterType::SortColumns || m_type == ParameterType::PivotColumns;
    if (sortType) {
        const QList<SortColumnsItem> levels = sortColumnsValue();
        count = levels.size();
        for (const SortColumnsItem &level : levels) {
            // The limit counts entries, and a SortColumns level adds two, an arrow and a name.
            // Three such levels show the first two and then the dots; PivotColumns levels add one
            // entry each.
            if (entries.size() >= 3) {
                entries << QStringLiteral("...");
                break;
            }
            const int number = columnIndexForId(level.column);
            // Skipping has to come before the arrow is added, or an arrow would stand without a
            // name. The level is still part of the count.
            if (number == 0)
                continue;
            if (m_type == ParameterType::SortColumns)
                entries << (level.ascending ? QStringLiteral("\u25B2") : QStringLiteral("\u25BC"));
            entries << columnName(number);
        }
    } else {
        const QList<ColumnId> columns = columnOrderValue();
        count = columns.size();
        for (const ColumnId column : columns) {
            if (entries.size() >= 3) {
                entries << QStringLiteral("...");
                break;
            }
            const int number = columnIndexForId(column);
            // The empty entry holds the place of a missing column, so the names after it keep
            // their position.
            entries << (number > 0 ? columnName(number) : QString());
        }
    }

    // The count is that of the stored columns, not of the entries shown: five columns read "5
    // column(s) (A,B,C,...)".
    QString text = countText(QStringLiteral("%1 column(s)"), count);
    if (!entries.isEmpty())
        text += QStringLiteral(" (%1)").arg(entries.join(QLatin1Char(',')));
    return text;
}
