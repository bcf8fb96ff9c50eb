#include "ui/parameters/columncriteria.h"

#include "core/dataset.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSet>

#include <functional>

namespace {

struct CriterionInfo
{
    const char *text;
    const char *toolTip;
};

const CriterionInfo criterionTable[columnCriterionCount] = {
    {QT_TRANSLATE_NOOP("MultipleColumnsSelectDialog", "Column name contains"),
     QT_TRANSLATE_NOOP("MultipleColumnsSelectDialog", "Text contained in column name.")},
    {QT_TRANSLATE_NOOP("MultipleColumnsSelectDialog", "Column name doesn't contain"),
     QT_TRANSLATE_NOOP("MultipleColumnsSelectDialog", "Text not contained in column name.")},
    {QT_TRANSLATE_NOOP("MultipleColumnsSelectDialog", "Column name matches regex"),
     QT_TRANSLATE_NOOP("MultipleColumnsSelectDialog", "Regular expression that matches column name.")},
    {QT_TRANSLATE_NOOP("MultipleColumnsSelectDialog", "Column name doesn't match regex"),
     QT_TRANSLATE_NOOP("MultipleColumnsSelectDialog", "Regular expression that doesn't match column name.")},
    {QT_TRANSLATE_NOOP("MultipleColumnsSelectDialog", "All values are equal to"),
     QT_TRANSLATE_NOOP("MultipleColumnsSelectDialog", "Text that all values in a column must be equal to.")},
    {QT_TRANSLATE_NOOP("MultipleColumnsSelectDialog", "Any value is equal to"),
     QT_TRANSLATE_NOOP("MultipleColumnsSelectDialog",
                       "Text that 1 or more values in a column must be equal to.")},
    {QT_TRANSLATE_NOOP("MultipleColumnsSelectDialog", "No values are equal to"),
     QT_TRANSLATE_NOOP("MultipleColumnsSelectDialog", "Text that no values in a column must be equal to.")},
    {QT_TRANSLATE_NOOP("MultipleColumnsSelectDialog", "All values match regex"),
     QT_TRANSLATE_NOOP("MultipleColumnsSelectDialog",
                       "Regular expression that matches all value in a column.")},
    {QT_TRANSLATE_NOOP("MultipleColumnsSelectDialog", "Any value matches regex"),
     QT_TRANSLATE_NOOP("MultipleColumnsSelectDialog",
                       "Regular expression that matches 1 or more values in a column.")},
    {QT_TRANSLATE_NOOP("MultipleColumnsSelectDialog", "No values match regex"),
     QT_TRANSLATE_NOOP("MultipleColumnsSelectDialog",
                       "Regular expression that no values in a column must match.")},
    {QT_TRANSLATE_NOOP("MultipleColumnsSelectDialog", "All values are empty"), ""},
    {QT_TRANSLATE_NOOP("MultipleColumnsSelectDialog", "Any value is empty"), ""},
    {QT_TRANSLATE_NOOP("MultipleColumnsSelectDialog", "No values are empty"), ""},
    {QT_TRANSLATE_NOOP("MultipleColumnsSelectDialog", "All values are the same"), ""},
    {QT_TRANSLATE_NOOP("MultipleColumnsSelectDialog", "All values are different"), ""},
};

enum class Quantifier { All, Any, None };

// Decides every column row by row through test: "all" and "no" criteria drop a column at its
// first failing value, "any" criteria take it at its first fitting one.
QList<int> decideByValues(const Dataset &dataset, Quantifier quantifier,
                          const std::function<bool(const QString &)> &test)
{
    const int columns = dataset.columnCount();
    if (quantifier == Quantifier::Any) {
        QList<int> found;
        QSet<int> undecided;
        for (int column = 0; column < columns; ++column)
            undecided.insert(column);
        for (int row = 0; row < dataset.rowCount() && !undecided.isEmpty(); ++row) {
            for (int column = 0; column < columns; ++column) {
                if (undecided.contains(column) && test(dataset.cell(RowIndex(row), ColumnIndex(column)))) {
                    found.append(column);
                    undecided.remove(column);
                }
            }
        }
        return found;
    }
    QList<int> kept;
    for (int column = 0; column < columns; ++column) {
        bool keep = true;
        for (int row = 0; row < dataset.rowCount() && keep; ++row) {
            const bool fits = test(dataset.cell(RowIndex(row), ColumnIndex(column)));
            keep = quantifier == Quantifier::All ? fits : !fits;
        }
        if (keep)
            kept.append(column);
    }
    return kept;
}

QList<int> columnsWithDistinctValues(const Dataset &dataset, bool caseSensitive)
{
    QList<int> result;
    for (int column = 0; column < dataset.columnCount(); ++column) {
        QSet<QString> seen;
        bool distinct = true;
        for (int row = 0; row < dataset.rowCount() && distinct; ++row) {
            const QString &cell = dataset.cell(RowIndex(row), ColumnIndex(column));
            const QString value = caseSensitive ? cell : cell.toLower();
            distinct = !seen.contains(value);
            seen.insert(value);
        }
        if (distinct)
            result.append(column);
    }
    return result;
}

} // namespace

QString columnCriterionText(ColumnCriterion criterion)
{
    return QCoreApplication::translate("MultipleColumnsSelectDialog", criterionTable[int(criterion)].text);
}

QString columnCriterionToolTip(ColumnCriterion criterion)
{
    const char *toolTip = criterionTable[int(criterion)].toolTip;
    return *toolTip ? QCoreApplication::translate("MultipleColumnsSelectDialog", toolTip) : QString();
}

bool columnCriterionTakesText(ColumnCriterion criterion)
{
    return int(criterion) <= int(ColumnCriterion::NoValueMatchesRegex);
}

bool columnCriterionUsesRegex(ColumnCriterion criterion)
{
    switch (criterion) {
    case ColumnCriterion::NameMatchesRegex:
    case ColumnCriterion::NameDoesNotMatchRegex:
    case ColumnCriterion::AllValuesMatchRegex:
    case ColumnCriterion::AnyValueMatchesRegex:
    case ColumnCriterion::NoValueMatchesRegex:
        return true;
    default:
        return false;
    }
}

bool columnCriterionUsesCase(ColumnCriterion criterion)
{
    return criterion < ColumnCriterion::AllValuesEmpty || criterion > ColumnCriterion::NoValueEmpty;
}

QList<int> columnsMeetingCriterion(const Dataset &dataset, ColumnCriterion criterion, const QString &text,
                                   bool caseSensitive)
{
    if (columnCriterionTakesText(criterion) && text.isEmpty())
        return {};
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const QRegularExpression regex(text,
                                   caseSensitive ? QRegularExpression::NoPatternOption
                                                 : QRegularExpression::CaseInsensitiveOption);
    if (columnCriterionUsesRegex(criterion) && !regex.isValid())
        return {};
    const auto matches = [&regex](const QString &value) { return regex.match(value).hasMatch(); };
    const auto equals = [&text, cs](const QString &value) { return value.compare(text, cs) == 0; };
    const auto isEmpty = [](const QString &value) { return value.isEmpty(); };

    if (criterion <= ColumnCriterion::NameDoesNotMatchRegex) {
        const QStringList names = dataset.headers();
        QList<int> result;
        for (int column = 0; column < names.size(); ++column) {
            const QString &name = names.at(column);
            bool selected = false;
            switch (criterion) {
            case ColumnCriterion::NameContains:
                selected = name.contains(text, cs);
                break;
            case ColumnCriterion::NameDoesNotContain:
                selected = !name.contains(text, cs);
                break;
            case ColumnCriterion::NameMatchesRegex:
                selected = matches(name);
                break;
            default:
                selected = !matches(name);
                break;
            }
            if (selected)
                result.append(column);
        }
        return result;
    }

    switch (criterion) {
    case ColumnCriterion::AllValuesEqual:
        return decideByValues(dataset, Quantifier::All, equals);
    case ColumnCriterion::AnyValueEqual:
        return decideByValues(dataset, Quantifier::Any, equals);
    case ColumnCriterion::NoValueEqual:
        return decideByValues(dataset, Quantifier::None, equals);
    case ColumnCriterion::AllValuesMatchRegex:
        return decideByValues(dataset, Quantifier::All, matches);
    case ColumnCriterion::AnyValueMatchesRegex:
        return decideByValues(dataset, Quantifier::Any, matches);
    case ColumnCriterion::NoValueMatchesRegex:
        return decideByValues(dataset, Quantifier::None, matches);
    case ColumnCriterion::AllValuesEmpty:
        return decideByValues(dataset, Quantifier::All, isEmpty);
    case ColumnCriterion::AnyValueEmpty:
        return decideByValues(dataset, Quantifier::Any, isEmpty);
    case ColumnCriterion::NoValueEmpty:
        return decideByValues(dataset, Quantifier::None, isEmpty);
    case ColumnCriterion::AllValuesSame: {
        if (dataset.rowCount() < 2)
            return {};
        QList<int> result;
        for (int column = 0; column < dataset.columnCount(); ++column) {
            const QString &first = dataset.cell(RowIndex(0), ColumnIndex(column));
            bool same = true;
            for (int row = 1; row < dataset.rowCount() && same; ++row)
                same = dataset.cell(RowIndex(row), ColumnIndex(column)).compare(first, cs) == 0;
            if (same)
                result.append(column);
        }
        return result;
    }
    case ColumnCriterion::AllValuesDifferent:
        return dataset.rowCount() < 2 ? QList<int>() : columnsWithDistinctValues(dataset, caseSensitive);
    default:
        return {};
    }
}
