/*
 * Tests a dataset against rules for the table as a whole and for single columns, then reports the
 * fails, marks them on the result and can filter rows by them. execute runs the dataset rules
 * first and the column rules next, all adding to one VerifyBookkeeping. Rows are removed after all
 * tests, so the bookkeeping speaks of input rows throughout; selectRows turns it into a map from
 * old to new rows, which recordResults needs to place the marks. A fail of severity Error sets the
 * error flag, yet the result is still returned.
 */
#include "transforms/other/transformverify.h"

#include "core/numbers.h"
#include "core/rulenames.h"
#include "transforms/other/verifybookkeeping.h"
#include "transforms/other/verifycolumntests.h"
#include "transforms/parameter.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"
#include "transforms/valuetests.h"
#include "transforms/verifyrules.h"

#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace {

const QString RulesName = QStringLiteral("Rules");
const QString KeepRemoveRowsName = QStringLiteral("Keep_Remove_rows");
const QString NoFailName = QStringLiteral("No_Fail");
const QString NoInfoName = QStringLiteral("No_Info");
const QString NoWarningName = QStringLiteral("No_Warning");
const QString NoErrorName = QStringLiteral("No_Error");
// The column rule whose value is a regular expression.
constexpr int MatchesRegexRule = 20;

// Matches the order of the "Filter" choices in defineParameters, because selectionIndex() is
// compared with these values.
enum RowFilter { KeepAllRows, KeepRowsWith, RemoveRowsWith };

QString countText(qint64 count)
{
    return formatInteger(count, true);
}

// "1,4,8…+2 more": 1-based row numbers, and how many more there are than listed.
QString rowListText(const QList<int> &rows, qint64 total)
{
    QStringList numbers;
    for (const int row : rows)
        numbers.append(QString::number(row + 1));
    QString text = numbers.join(QLatin1Char(','));
    if (rows.size() < total)
        text += QStringLiteral("%1+%2 more").arg(QChar(0x2026)).arg(total - rows.size());
    return text;
}

// "1 error, 2 warning" from the non-zero severity totals, Error first.
QString severityTotalsText(const VerifyBookkeeping &run, const QString &separator)
{
    // The totals are indexed by severity: 0 Information, 1 Warning, 2 Error. The same numbering is
    // used for failRowsBySeverity and severityCount.
    QStringList parts;
    if (run.severityTotals[2] > 0)
        parts.append(QStringLiteral("%1 error").arg(countText(run.severityTotals[2])));
    if (run.severityTotals[1] > 0)
        parts.append(QStringLiteral("%1 warning").arg(countText(run.severityTotals[1])));
    if (run.severityTotals[0] > 0)
        parts.append(QStringLiteral("%1 information").arg(countText(run.severityTotals[0])));
    return parts.join(separator);
}

// What one dataset rule found: how many fails, and a text for the report line, where an empty one
// is left out.
struct DatasetRuleOutcome
{
    qint64 count = 0;
    QString detail;
};

// Applies one dataset rule. The places of fails go straight into run, but the count is just
// returned: verifyDataset adds it to the totals, and adding it here too would count it twice. A
// rule number without a case gives no fails.
DatasetRuleOutcome testDatasetRule(const Dataset &dataset, const VerifyRule &entry, bool caseSensitive,
                                   VerifyBookkeeping &run)
{
    DatasetRuleOutcome outcome;
    const int limit = entry.value.toInt();
    switch (entry.rule) {
    case 0: {
        if (!dataset.hasHeader())
            break;
        const QStringList names = dataset.headers();
        // Counts the header names, in lower case if case does not matter. Each column sharing a
        // name is a fail: "Id", "ID" and "Name" give two fails, on columns 0 and 1, with the
        // detail 'id'x2. The detail shows the names as counted, so in lower case here, and in the
        // map's sorted order rather than column order.
        QMap<QString, int> counts;
        for (const QString &name : names)
            ++counts[caseSensitive ? name : name.toLower()];
        for (int c = 0; c < names.size(); ++c) {
            if (counts.value(caseSensitive ? names.at(c) : names.at(c).toLower()) > 1) {
                ++outcome.count;
                run.datasetRuleColumnFails.append({c, entry.rule});
            }
        }
        QStringList repeated;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            if (it.value() > 1)
                repeated.append(QStringLiteral("'%1'x%2").arg(it.key()).arg(it.value()));
        }
        outcome.detail = repeated.join(QLatin1Char(','));
        break;
    }
    case 1:
    case 2: {
        const int columns = dataset.columnCount();
        // The comparison gives 0 or 1, so this rule fails at most once. A count equal to the limit
        // passes both ways: with a limit of 3, rule 1 fails at 2 columns and rule 2 at 4.
        outcome.count = entry.rule == 1 ? columns < limit : columns > limit;
        outcome.detail = QStringLiteral("%1 column(s)").arg(columns);
        break;
    }
    case 3:
    case 4: {
        const int rows = dataset.rowCount();
        // As with the columns, one fail at most, and a row count equal to the limit passes.
        outcome.count = entry.rule == 3 ? rows < limit : rows > limit;
        outcome.detail = QStringLiteral("%1 row(s)").arg(rows);
        break;
    }
    case 5: {
        // Holds the first five empty rows for the report, while count and run take in all of them.
        // Seven empty rows are listed as five numbers and "+2 more".
        QList<int> first;
        for (int r = 0; r < dataset.rowCount(); ++r) {
            if (!dataset.isRowEmpty(RowIndex(r)))
                continue;
            ++outcome.count;
            if (first.size() < 5)
                first.append(r);
            // Marks the row itself, so that the row filter can act on it. The other dataset rules
            // concern columns or the table's size and mark no row.
            run.markFailRow(r, entry.severity);
            run.datasetRuleRowFails.append({r, entry.rule});
        }
        if (outcome.count > 0)
            outcome.detail = QStringLiteral("input row(s)=%1").arg(rowListText(first, outcome.count));
        break;
    }
    default:
        break;
    }
    return outcome;
}

// Rules whose fails are kept on the column rather than on its cells.
bool isColumnLevelRule(int rule)
{
    return rule == 0 || rule == 5 || rule == 6 || rule == 8 || rule == 19;
}

// Appends what failed with severity Error, then Warning, to the warning lines, after heading
// when one is given; Information fails are not listed there.
void appendFailBlock(QStringList &warningLines, const QString &heading, const QStringList &errors,
                     const QStringList &warnings)
{
    // Without errors or warnings nothing is added, not even the heading, so a column that passed
    // leaves no trace among the warnings.
    if (errors.isEmpty() && warnings.isEmpty())
        return;
    if (!heading.isEmpty())
        warningLines.append(heading);
    if (!errors.isEmpty())
        warningLines.append(errors.join(QLatin1Char('\n')));
    if (!warnings.isEmpty())
        warningLines.append(warnings.join(QLatin1Char('\n')));
    // An empty line sets this block apart from the next one.
    warningLines.append(QString());
}

void verifyDataset(const Dataset &dataset, const QList<VerifyRule> &activeRules, bool caseSensitive,
                   VerifyBookkeeping &run, QStringList &report, QStringList &warningLines)
{
    report.append(QStringLiteral("Dataset [%1 rule(s) active]").arg(activeRules.size()));
    QStringList errors;
    QStringList warnings;
    for (const VerifyRule &entry : activeRules) {
        const DatasetRuleOutcome outcome = testDatasetRule(dataset, entry, caseSensitive, run);
        // This creates an entry even for a count of 0, which is why summaryOf skips entries
        // without fails. Two active rules of the same kind add up in one entry.
        run.datasetRuleFails[entry.rule] += outcome.count;
        run.countFails(entry.severity, outcome.count);
        QString line = QStringLiteral("Dataset rule: %1").arg(datasetRuleName(entry.rule, true));
        if (datasetRuleValueKind(entry.rule) != VerifyValueKind::None)
            line += QStringLiteral(" '%1'").arg(datasetRuleValueText(entry.rule, entry.value));
        line += QStringLiteral(", %1 %2 fail(s)").arg(outcome.count).arg(verifySeverityName(entry.severity));
        if (!outcome.detail.isEmpty())
            line += QStringLiteral(" (%1)").arg(outcome.detail);
        report.append(line);
        // The report gets every line, passed or failed; just fails of severity Error or Warning
        // are repeated as warnings.
        if (outcome.count > 0 && entry.severity == VerifySeverity::Error)
            errors.append(line);
        else if (outcome.count > 0 && entry.severity == VerifySeverity::Warning)
            warnings.append(line);
    }
    report.append(QString());
    appendFailBlock(warningLines, QString(), errors, warnings);
}

// Turns the outcome of one column's tests into report and warning lines. It reads the counts from
// tests, so evaluate must have run before; the totals in run are not touched here.
void reportColumn(const Dataset &dataset, ColumnIndex column, const QList<VerifyRule> &activeRules,
                  const VerifyColumnTests &tests, QStringList &report, QStringList &warningLines)
{
    const QString heading = QStringLiteral("Column %1: '%2' [%3 rule(s) active]")
                                .arg(column.value() + 1)
                                .arg(dataset.columnName(column))
                                .arg(activeRules.size());
    report.append(heading);
    if (!activeRules.isEmpty()) {
        const qint64 fails = tests.severityCount(0) + tests.severityCount(1) + tests.severityCount(2);
        QString line = QStringLiteral("%1 fails").arg(fails);
        if (fails > 0)
            line += QStringLiteral(" (%1 Error, %2 Warning, %3 Information)")
                        .arg(tests.severityCount(2))
                        .arg(tests.severityCount(1))
                        .arg(tests.severityCount(0));
        report.append(line);
    }
    QStringList errors;
    QStringList warnings;
    for (const VerifyRule &entry : activeRules) {
        const int kind = columnRuleValueKind(entry.rule);
        QString line = QStringLiteral("Column rule: %1").arg(columnRuleName(entry.rule, true));
        if (kind != VerifyValueKind::None)
            line += QStringLiteral(" '%1'").arg(columnRuleValueText(entry.rule, entry.value));
        if (kind == VerifyValueKind::Date)
            line += QStringLiteral(" (yyyy-MM-dd)");
        const qint64 fails = tests.failCount(entry.rule);
        line += QStringLiteral(", %1 %2 fail(s)").arg(fails).arg(verifySeverityName(entry.severity));
        // May list fewer rows than there are fails; rowListText then adds how many more there are.
        const QList<int> rows = tests.failRows(entry.rule);
        if (!rows.isEmpty())
            line += QStringLiteral(" (input row(s)=%1)").arg(rowListText(rows, fails));
        if (!tests.detail(entry.rule).isEmpty())
            line += QStringLiteral(" (%1)").arg(tests.detail(entry.rule));
        report.append(line);
        if (fails > 0 && entry.severity == VerifySeverity::Error)
            errors.append(line);
        else if (fails > 0 && entry.severity == VerifySeverity::Warning)
            warnings.append(line);
    }
    report.append(QString());
    appendFailBlock(warningLines, heading, errors, warnings);
}

// Builds the short text put ahead of the detailed report: the totals, the rows and columns
// affected, then a line for each kind of rule that failed.
QString summaryOf(const VerifyBookkeeping &run)
{
    QString summary = QStringLiteral("%1 verification fail(s)").arg(countText(run.totalFails()));
    if (run.totalFails() > 0)
        summary += QStringLiteral(" (%1)").arg(severityTotalsText(run, QStringLiteral(", ")));
    if (!run.failRows.isEmpty())
        summary += QStringLiteral("\n%1 row(s) with fails").arg(countText(run.failRows.size()));
    if (!run.failColumns.isEmpty())
        summary += QStringLiteral("\n%1 columns(s) with fails").arg(countText(run.failColumns.size()));
    for (auto it = run.datasetRuleFails.cbegin(); it != run.datasetRuleFails.cend(); ++it) {
        if (it.value() > 0)
            summary += QStringLiteral("\nDataset rule: %1, %2 fail(s)")
                           .arg(datasetRuleName(it.key(), false), countText(it.value()));
    }
    for (auto it = run.columnRuleFails.cbegin(); it != run.columnRuleFails.cend(); ++it) {
        if (it.value() > 0)
            summary += QStringLiteral("\nColumn rule: %1, %2 fail(s)")
                           .arg(columnRuleName(it.key(), false), countText(it.value()));
    }
    return summary;
}

// One line for the whole run: 1 error and 2 warnings with 4 rows removed read "3 fails (1 error,2
// warning), 4 row(s) removed".
QString resultTextOf(const VerifyBookkeeping &run, int removedRows)
{
    const qint64 total = run.totalFails();
    QString text = total == 0
        ? QStringLiteral("No verifications fails")
        : QStringLiteral("%1 %2 (%3)")
              .arg(countText(total), total == 1 ? QStringLiteral("fail") : QStringLiteral("fails"),
                   severityTotalsText(run, QStringLiteral(",")));
    if (removedRows > 0)
        text += QStringLiteral(", %1 row(s) removed").arg(countText(removedRows));
    return text;
}

// The new index of each input row, -1 for a row to remove. checked holds the four row
// categories in the order no fails, Information, Warning, Error.
QVector<int> selectRows(const VerifyBookkeeping &run, int rowCount, int filter, const QList<bool> &checked)
{
    QVector<int> newRows(rowCount);
    int kept = 0;
    for (int r = 0; r < rowCount; ++r) {
        bool inCategory = false;
        if (filter != KeepAllRows) {
            // A row belongs to the category if any checked box fits it. One with both a Warning
            // and an Error fail is therefore in as soon as either box is checked. The first box
            // stands for rows without a fail of any severity.
            inCategory = (checked.at(0) && !run.failRows.contains(r))
                || (checked.at(1) && run.failRowsBySeverity[0].contains(r))
                || (checked.at(2) && run.failRowsBySeverity[1].contains(r))
                || (checked.at(3) && run.failRowsBySeverity[2].contains(r));
        }
        const bool removed
            = (filter == KeepRowsWith && !inCategory) || (filter == RemoveRowsWith && inCategory);
        // kept goes up just for rows that stay, so their new indexes have no gaps. If row 1 of
        // four is removed, the result is 0, -1, 1, 2; with all rows kept, each row maps to itself.
        newRows[r] = removed ? -1 : kept++;
    }
    return newRows;
}

// Writes the run's fails into result, with the severities the rules give now; fails of removed
// rows are dropped.
void recordResults(Dataset &result, const Dataset &input, const VerifyRules &rules,
                   const VerifyBookkeeping &run, const QVector<int> &newRows)
{
    const QHash<int, int> datasetSeverities = rules.datasetRuleSeverities(true);
    const QHash<QPair<ColumnId, int>, int> columnSeverities = rules.columnRuleSeverities(true);
    // The bookkeeping knows columns by position and the rules know them by id, so the position is
    // translated through the input.
    const auto columnSeverity = [&](int column, int rule) {
        return columnSeverities.value(qMakePair(input.columnId(ColumnIndex(column)), rule));
    };
    // Columns are not removed by this transform, so their places hold for the result as they are.
    // Row places below have to go through newRows.
    for (const VerifyBookkeeping::PlaceFail &fail : run.datasetRuleColumnFails)
        result.mutableMarks().addDatasetRuleColumnFailure(ColumnIndex(fail.place), fail.rule,
                                                          datasetSeverities.value(fail.rule));
    for (const VerifyBookkeeping::PlaceFail &fail : run.datasetRuleRowFails) {
        if (newRows.at(fail.place) >= 0)
            result.mutableMarks().addDatasetRuleRowFailure(RowIndex(newRows.at(fail.place)), fail.rule,
                                                           datasetSeverities.value(fail.rule));
    }
    for (const VerifyBookkeeping::PlaceFail &fail : run.columnFails) {
        // Entries of rules judged cell by cell are passed over; the marks for single cells come
        // from cellFails below.
        if (isColumnLevelRule(fail.rule))
            result.mutableMarks().addColumnRuleFailure(ColumnIndex(fail.place), fail.rule,
                                                       columnSeverity(fail.place, fail.rule));
    }
    for (const VerifyBookkeeping::CellFail &fail : run.cellFails) {
        // With newRows 0, -1, 1 a fail in input row 2 is marked on row 1 of the result, and a fail
        // in row 1 is dropped.
        if (newRows.at(fail.row) >= 0)
            result.mutableMarks().addCellRuleFailure(RowIndex(newRows.at(fail.row)), ColumnIndex(fail.column),
                                                     fail.rule, columnSeverity(fail.column, fail.rule));
    }
}

} // namespace

TransformVerify::TransformVerify()
    : Transform(TransformType::Verify)
{ }

QSet<QString> TransformVerify::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("verify") << QStringLiteral("verifies") << QStringLiteral("validates")
          << QStringLiteral("asserts") << QStringLiteral("expects") << QStringLiteral("checks");
    return words;
}

void TransformVerify::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    UpstreamNode *input = upstream.isEmpty() ? nullptr : upstream.first();

    auto *rules = new Parameter(ParameterType::VerifyRules, RulesName, QStringLiteral("Verify rules"), input);
    rules->setToolTip(QStringLiteral("The verification rules."));
    addParameter(rules);

    Parameter *caseSensitive = boolParameter(
        CaseSensitiveParameterName, QStringLiteral("case sensitive"), true,
        QStringLiteral(
            "Check for case sensitive text matching.\nOnly applies to some rules. Hover over a rule "
            "or see the documentation for more details."));
    rememberParameter(remember, caseSensitive);
    addParameter(caseSensitive);

    auto *keepRemove
        = new Parameter(ParameterType::Selection, KeepRemoveRowsName, QStringLiteral("Filter"),
                        QStringLiteral("Keep all rows"),
                        QStringList {QStringLiteral("Keep all rows"), QStringLiteral("Keep rows with:"),
                                     QStringLiteral("Remove rows with:")});
    keepRemove->setToolTip(QStringLiteral("Whether to keep or remove rows based on fail severity."));
    rememberParameter(remember, keepRemove);
    addParameter(keepRemove);

    // These four say which rows the filter applies to. They are found again by name, so their
    // order here matters to the user alone.
    const QList<Parameter *> categories {
        boolParameter(NoFailName, QStringLiteral("no fails"), true,
                      QStringLiteral("Check to keep or remove rows with no verification fails.")),
        boolParameter(
            NoInfoName, QStringLiteral("Information fails"), true,
            QStringLiteral("Check to keep or remove rows with no 'Information' verification fails.")),
        boolParameter(NoWarningName, QStringLiteral("Warning fails"), true,
                      QStringLiteral("Check to keep or remove rows with no 'Warning' verification fails.")),
        boolParameter(NoErrorName, QStringLiteral("Error fails"), true,
                      QStringLiteral("Check to keep or remove rows with no 'Error' verification fails."))};
    for (Parameter *category : categories) {
        rememberParameter(remember, category);
        addParameter(category);
    }
}

Transform *TransformVerify::clone() const
{
    return cloneParametersInto(new TransformVerify);
}

Dataset TransformVerify::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    if (upstream.size() != 1)
        return Dataset();
    const Dataset &input = upstream.first()->dataset();
    Dataset result = input;

    const Parameter *rulesParameter = parameter(RulesName);
    const Parameter *caseSensitiveParameter = parameter(CaseSensitiveParameterName);
    const Parameter *keepRemove = parameter(KeepRemoveRowsName);
    const Parameter *noFail = parameter(NoFailName);
    const Parameter *noInfo = parameter(NoInfoName);
    const Parameter *noWarning = parameter(NoWarningName);
    const Parameter *noError = parameter(NoErrorName);
    // With a parameter missing nothing is tested, and the input comes back as it was.
    if (!rulesParameter || !caseSensitiveParameter || !keepRemove || !noFail || !noInfo || !noWarning
        || !noError)
        return result;

    const bool caseSensitive = caseSensitiveParameter->boolValue();
    VerifyRules rules = rulesParameter->verifyRulesValue();
    VerifyBookkeeping run;
    // Lines are kept here until the run ends: a stop at a progress report leaves none behind.
    QStringList report;
    QStringList warningLines;
    verifyDataset(result, rules.activeDatasetRules(), caseSensitive, run, report, warningLines);

    const QList<ColumnId> keys = rules.columnRuleKeys();
    const QSet<ColumnId> ruleColumns(keys.cbegin(), keys.cend());
    QList<int> columnsToTest;
    // Walking the columns rather than the rule keys gives a report in column order. Rules whose
    // column id is no longer in the dataset drop out here.
    for (int c = 0; c < result.columnCount(); ++c) {
        if (ruleColumns.contains(result.columnId(ColumnIndex(c))))
            columnsToTest.append(c);
    }
    // All regular expressions are examined before the first column is tested, so a refused pattern
    // in the last column ends the run without the work on those before it.
    for (const int c : qAsConst(columnsToTest)) {
        const ColumnIndex column(c);
        for (const VerifyRule &rule : rules.activeColumnRules(result.columnId(column))) {
            if (rule.rule != MatchesRegexRule)
                continue;
            const QString where = QStringLiteral("rule '%1' of column %2 '%3'")
                                      .arg(columnRuleName(rule.rule, false))
                                      .arg(c + 1)
                                      .arg(result.columnName(column));
            if (refusesPattern(QRegularExpression(rule.value.toString()), where, m_warningMessages, error))
                return Dataset();
        }
    }
    // Each column's part of the progress. With four columns it is 0.25, so the third one half done
    // reports (2 + 0.5) * 0.25 = 0.625. The 1.0 avoids a division by zero when no column has
    // rules.
    const double share = columnsToTest.isEmpty() ? 1.0 : 1.0 / columnsToTest.size();
    // One watch serves all columns and is asked after each of them.
    RegexGiveUpWatch giveUps;
    for (int k = 0; k < columnsToTest.size(); ++k) {
        emitProgress(k * share);
        const ColumnIndex column(columnsToTest.at(k));
        const ColumnId id = result.columnId(column);
        const QList<VerifyRule> columnRules = rules.activeColumnRules(id);
        VerifyColumnTests tests(result, column, columnRules, rules.columnRuleValueType(id), caseSensitive);
        tests.evaluate(
            run, warningLines, [&](double part) { emitProgress((k + part) * share); }, &giveUps);
        // Asked before the column is reported. On a refusal the run ends with an empty dataset,
        // and the report and warning lines gathered so far are dropped with it.
        if (giveUps.refuses(m_warningMessages, error))
            return Dataset();
        reportColumn(result, column, columnRules, tests, report, warningLines);
    }

    // The summary comes first, then an empty line and the details. The messages are added just
    // here, once no test can end the run any more.
    m_infoMessages.append(summaryOf(run));
    m_infoMessages.append(QString());
    m_infoMessages.append(report);
    m_warningMessages.append(warningLines);

    // selectRows reads this list by position: no fails, Information, Warning, Error.
    const QList<bool> checked {noFail->boolValue(), noInfo->boolValue(), noWarning->boolValue(),
                               noError->boolValue()};
    const QVector<int> newRows = selectRows(run, result.rowCount(), keepRemove->selectionIndex(), checked);
    const int kept = int(std::count_if(newRows.cbegin(), newRows.cend(), [](int row) { return row >= 0; }));
    // Skipped when no row goes, which leaves the rows and their marks untouched.
    if (kept < newRows.size()) {
        std::vector<int> keptRows;
        keptRows.reserve(size_t(kept));
        for (int r = 0; r < newRows.size(); ++r) {
            if (newRows.at(r) >= 0)
                keptRows.push_back(r);
        }
        // keptRows lists old indexes in their new order, while newRows gives the new index for
        // each old one. If row 1 of three is removed, they are 0, 2 and 0, -1, 1.
        result.selectRows(keptRows);
        // Results that came with the input move with their rows too.
        result.mutableMarks().remapVerificationRows(newRows);
    }
    // Has to follow the remapping above: these marks are written at their new rows already, and a
    // later remap would move them a second time.
    recordResults(result, input, rules, run, newRows);

    m_resultText = resultTextOf(run, newRows.size() - kept);
    // Warning and Information fails leave the flag as it is. The flag is never cleared here, and a
    // caller may pass null for it.
    if (run.severityTotals[2] > 0 && error)
        *error = true;
    return result;
}

QString TransformVerify::description() const
{
    return QStringLiteral("Verify that values in the dataset are as expected.");
}

bool TransformVerify::usesDates() const
{
    const Parameter *rulesParameter = parameter(RulesName);
    if (!rulesParameter)
        return false;
    // Dates matter as soon as one column with rules has its values read as dates. Dataset rules
    // play no part in this.
    VerifyRules rules = rulesParameter->verifyRulesValue();
    const QList<ColumnId> columns = rules.columnRuleKeys();
    return std::any_of(columns.cbegin(), columns.cend(), [&rules](ColumnId column) {
        return rules.columnRuleValueType(column) == VerifyValueType::Date;
    });
}

QList<QPair<QString, bool>> TransformVerify::parameterEnabledStates() const
{
    const Parameter *keepRemove = parameter(KeepRemoveRowsName);
    if (!keepRemove)
        return {};
    // The category boxes have no effect while all rows are kept, so they are disabled then.
    const bool filtering = keepRemove->selectionIndex() != KeepAllRows;
    return {{NoFailName, filtering},
            {NoInfoName, filtering},
            {NoWarningName, filtering},
            {NoErrorName, filtering}};
}
