/*
 * Cuts the names in one column into up to five parts and appends a column for each part that is
 * checked. execute turns the options into a NameSplitter, whose split takes words off both ends of
 * a name in a fixed order. Each name is split once, while the first checked part is written; the
 * other parts wait in one NameRows for each range of rows, and later passes copy them into their
 * columns. The Part enum ties the arrays together, so options, columns, headings and counts must
 * keep its order.
 */
#include "transforms/column/transformsplitname.h"

#include "core/numbers.h"
#include "core/textblock.h"
#include "transforms/column/namewords.h"
#include "transforms/columnwritepass.h"
#include "transforms/counttext.h"
#include "transforms/parameter.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

#include <algorithm>
#include <array>
#include <deque>
#include <vector>

namespace {

const QString LabelName = QStringLiteral("Label");
const QString TitleName = QStringLiteral("Title");
const QString CustomTitleName = QStringLiteral("Custom_Title");
const QString FirstName = QStringLiteral("First");
const QString MiddleName = QStringLiteral("Middle");
const QString LastName = QStringLiteral("Last");
const QString NumLastName = QStringLiteral("Num_Last");
const QString SuffixName = QStringLiteral("Suffix");
const QString CustomSuffixName = QStringLiteral("Custom_Suffix");

// Also the order in which the new columns are appended. PartCount has to stay last, as it sizes
// the arrays.
enum Part { Honorific = 0, First = 1, Middle = 2, Last = 3, Suffix = 4, PartCount = 5 };

// Used as headings of the new columns and in the messages about empty values, indexed by Part.
const char *const PartNames[PartCount] = {"Honorific", "First", "Middle", "Last", "Suffix"};

// An empty list is a normal choice here, so the field is not highlighted when it is left empty.
Parameter *customListParameter(const QString &name, const QString &label, const QString &toolTip)
{
    auto *parameter = new Parameter(ParameterType::Text, name, label, QString());
    parameter->setHighlightIfEmpty(false);
    parameter->setToolTip(toolTip);
    return parameter;
}

// Compares whole words without regard to case: 'capt' matches 'Capt' but not 'Captain'.
bool inCustomList(const QStringList &list, const QString &word)
{
    return list.contains(word, Qt::CaseInsensitive);
}

// The rules that cut one name, from the options of a run.
struct NameSplitter
{
    // Indexed by Part. An unchecked part takes no words, so they stay available to the parts
    // handled after it.
    std::array<bool, PartCount> checked {};
    // How many surnames to take from the end; particles in front of a surname do not use up the
    // count.
    int lastNameCount = 1;
    QStringList customHonorifics;
    QStringList customSuffixes;

    // Takes honorifics from the front and suffixes from the back before looking for surnames,
    // because a suffix still in place would be taken for the last name. Surnames come before the
    // first name, so a lone word such as 'Smith' becomes a last name if that part is checked.
    // Every removal checks for an empty list first, so a name with too few words just leaves some
    // parts empty.
    std::array<QStringList, PartCount> split(const QString &name) const
    {
        std::array<QStringList, PartCount> parts;
        QStringList words = nameWords(name);
        if (checked[Honorific]) {
            while (!words.isEmpty()
                   && (inCustomList(customHonorifics, words.first()) || isHonorific(words.first())))
                parts[Honorific].append(words.takeFirst());
        }
        if (checked[Suffix]) {
            // Words come off the end one at a time, so prepending keeps them in their written
            // order.
            while (!words.isEmpty()
                   && (inCustomList(customSuffixes, words.last()) || isNameSuffix(words.last())))
                parts[Suffix].prepend(words.takeLast());
        }
        if (checked[Last]) {
            // Each round takes one word and then the particles before it. If 'van' and 'der' count
            // as particles, 'John Paul van der Berg' gives the last name 'van der Berg' with a
            // count of 1, leaving 'John' and 'Paul'.
            for (int i = 0; i < lastNameCount; ++i) {
                if (!words.isEmpty())
                    parts[Last].prepend(words.takeLast());
                while (!words.isEmpty() && isSurnameParticle(words.last()))
                    parts[Last].prepend(words.takeLast());
            }
        }
        if (checked[First] && !words.isEmpty())
            parts[First].append(words.takeFirst());
        // Finds a place for the words still left: the middle names if checked, else the first
        // names, else in front of the last names. Without the middle part, 'Mary Ann Lee Smith'
        // gives 'Mary Ann Lee' and 'Smith'; with only the last name checked, all four words go
        // there. If none of the three is checked, the words appear in no column.
        if (checked[Middle])
            parts[Middle].append(words);
        else if (checked[First])
            parts[First].append(words);
        else if (checked[Last])
            parts[Last] = words + parts[Last];
        return parts;
    }
};

} // namespace

TransformSplitName::TransformSplitName()
    : Transform(TransformType::SplitName)
{ }

QSet<QString> TransformSplitName::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("splits") << QStringLiteral("splitter") << QStringLiteral("splitting")
          << QStringLiteral("separate") << QStringLiteral("names") << QStringLiteral("titles")
          << QStringLiteral("first") << QStringLiteral("surname") << QStringLiteral("middle")
          << QStringLiteral("honorifics") << QStringLiteral("suffix") << QStringLiteral("people")
          << QStringLiteral("family") << QStringLiteral("last");
    return words;
}

void TransformSplitName::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    UpstreamNode *input = upstream.isEmpty() ? nullptr : upstream.first();

    auto *column
        = new Parameter(ParameterType::SingleColumn, ColumnParameterName, QStringLiteral("Column"), input);
    column->setDefaultColumns();
    column->setToolTip(QStringLiteral("Select the column containing names to split."));
    addParameter(column);

    addParameter(new Parameter(ParameterType::Label, LabelName, QStringLiteral("Names may contain")));

    // Limited to 1 or 2, so that a checked last name part takes at least one word when there is
    // one.
    auto *numLast = new Parameter(ParameterType::Int, NumLastName, QStringLiteral("Num last names"), 1);
    numLast->setMinimumInt(1);
    numLast->setMaximumInt(2);
    numLast->setToolTip(
        QStringLiteral("The number of last names expected. E.g 2 is common for Spanish names."));

    const QList<Parameter *> options {
        boolParameter(TitleName, QStringLiteral("honorific(s)"), true,
                      QStringLiteral("Check if names may contain honorifics/titles (e.g. 'Mr' or 'Ms.').")),
        customListParameter(
            CustomTitleName, QStringLiteral("Custom honorifics"),
            QStringLiteral("Add any custom honorifics, separated by commas. Case is not important.")),
        boolParameter(FirstName, QStringLiteral("first name(s)"), true,
                      QStringLiteral("Check if names may contain first names (e.g. 'John').")),
        boolParameter(MiddleName, QStringLiteral("middle name(s)"), true,
                      QStringLiteral("Check if names may contain middle names.")),
        boolParameter(LastName, QStringLiteral("last name(s)"), true,
                      QStringLiteral("Check if names may contain last names/surnames (e.g. 'Smith'.")),
        numLast,
        boolParameter(SuffixName, QStringLiteral("suffix(es)"), true,
                      QStringLiteral("Check if names may contain suffixes/post-nominal titles (e.g. 'PhD' or "
                                     "'Jr').")),
        customListParameter(
            CustomSuffixName, QStringLiteral("Custom suffixes"),
            QStringLiteral("Add any custom suffixes, separated by commas. Case is not important."))};
    for (Parameter *option : options) {
        rememberParameter(remember, option);
        addParameter(option);
    }
}

Transform *TransformSplitName::clone() const
{
    return cloneParametersInto(new TransformSplitName);
}

Dataset TransformSplitName::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    Q_UNUSED(error)
    const Parameter *column = parameter(ColumnParameterName);
    // Listed in the order of Part, since the loop below uses the same index for the option and for
    // the splitter.
    const std::array<const Parameter *, PartCount> partParameters {parameter(TitleName), parameter(FirstName),
                                                                   parameter(MiddleName), parameter(LastName),
                                                                   parameter(SuffixName)};
    const Parameter *numLast = parameter(NumLastName);
    if (upstream.size() != 1 || !column || !numLast
        || std::find(partParameters.begin(), partParameters.end(), nullptr) != partParameters.end())
        return Dataset();

    const Dataset &input = upstream.first()->dataset();
    Dataset result = input;
    NameSplitter splitter;
    bool anyChecked = false;
    for (int part = 0; part < PartCount; ++part) {
        splitter.checked[part] = partParameters[part]->boolValue();
        anyChecked = anyChecked || splitter.checked[part];
    }
    const int columnNumber = column->columnIndexValue();
    // Also makes sure that at least one part is written further down, where the first one is used
    // and the progress is divided by their number.
    if (columnNumber < 1 || !anyChecked) {
        m_resultText = QStringLiteral("No changes");
        return result;
    }
    splitter.lastNameCount = numLast->intValue();
    // Optional, unlike the options checked above: without it the custom list stays empty. The text
    // is cut by nameWords, as the names are, so that both sides are compared as the same kind of
    // words.
    if (const Parameter *custom = parameter(CustomTitleName))
        splitter.customHonorifics = nameWords(custom->stringValue());
    if (const Parameter *custom = parameter(CustomSuffixName))
        splitter.customSuffixes = nameWords(custom->stringValue());

    // Taken before any column is appended, so that each new heading lands at the position of its
    // column.
    QStringList names = result.headers();
    std::array<ColumnIndex, PartCount> targets;
    for (int part = 0; part < PartCount; ++part) {
        if (!splitter.checked[part])
            continue;
        result.appendColumn();
        targets[part] = result.lastColumn();
        names.append(QString::fromLatin1(PartNames[part]));
    }

    const ColumnIndex source(columnNumber - 1);
    // The checked parts in column order. The first is written while the names are cut; the one at
    // index k is kept as cell k - 1 of a row in rest.
    std::vector<int> written;
    for (int part = 0; part < PartCount; ++part) {
        if (splitter.checked[part])
            written.push_back(part);
    }
    // Each name is cut once, while the first part's column is written; the other parts of the
    // rows of each range are kept, one row each, for their own columns.
    struct NameRows
    {
        // The input row that row 0 of rest stands for, or -1 until a row has been cut.
        int first = -1;
        TextBlock rest;
        std::array<int, PartCount> emptyCounts {};
    };
    std::deque<NameRows> runs;
    ColumnWritePass pass(*this, input, true);
    // The part of the progress given to each column: with all five parts checked, 0.2.
    const double share = 1.0 / double(written.size());
    pass.writeWith(
        result, targets[size_t(written.front())],
        [&] {
            return &runs.emplace_back();
        },
        [&](NameRows *run, const Dataset::RowView &cells, int r) {
            if (run->first < 0)
                run->first = r;
            const std::array<QStringList, PartCount> parts = splitter.split(cells.text(source.value()));
            // Counts every written part here, since this is the only time the separate parts are
            // at hand.
            for (const int part : written) {
                if (parts[size_t(part)].isEmpty())
                    ++run->emptyCounts[size_t(part)];
            }
            // Empty parts are appended too, so every kept row has the same number of cells and can
            // be read later without checking its width.
            for (size_t k = 1; k < written.size(); ++k)
                run->rest.appendCell(parts[size_t(written[k])].join(QLatin1Char(' ')));
            run->rest.endRow();
            return parts[size_t(written.front())].join(QLatin1Char(' '));
        },
        -1, nullptr, 0.0, share);
    std::array<int, PartCount> emptyCounts {};
    for (const NameRows &run : runs) {
        for (int part = 0; part < PartCount; ++part)
            emptyCounts[size_t(part)] += run.emptyCounts[size_t(part)];
    }
    // Finds the last run that starts at or before row r. This needs the runs in row order, with
    // the first starting at row 0.
    const auto runOf = [&](int r) -> const NameRows & {
        const auto after = std::upper_bound(runs.cbegin(), runs.cend(), r,
                                            [](int row, const NameRows &run) { return row < run.first; });
        return *(after - 1);
    };
    for (size_t k = 1; k < written.size(); ++k) {
        pass.write(
            result, targets[size_t(written[k])],
            [&](const Dataset::RowView &, int r) {
                const NameRows &run = runOf(r);
                // With only the first and last names checked, k = 1 is the last name, found in the
                // first kept cell of the row.
                return run.rest.cell(run.rest.firstCell(r - run.first) + int(k) - 1);
            },
            -1, nullptr, share * double(k), share * double(k + 1));
    }
    result.setHeader(names);

    // Parts that are not checked were never counted, so they stay at 0 and give no message.
    for (int part = 0; part < PartCount; ++part) {
        if (emptyCounts[part] > 0)
            m_infoMessages.append(
                QStringLiteral("%1 empty %2 value(s)")
                    .arg(QString::number(emptyCounts[part]), QString::fromLatin1(PartNames[part])));
    }
    const int added = result.columnCount() - input.columnCount();
    m_resultText = QStringLiteral("%1 %2 added").arg(formatInteger(added, true), colNoun(added));
    return result;
}

QString TransformSplitName::description() const
{
    return QStringLiteral(
        "Split a column containing people's names into separate columns for first name, last name etc.");
}

// Ties each detail to the checkbox that makes it matter: the custom lists to their own parts, and
// the number of last names to the last name part. A pair is left out unless both of its parameters
// exist.
QList<QPair<QString, bool>> TransformSplitName::parameterEnabledStates() const
{
    QList<QPair<QString, bool>> states;
    const QPair<QString, QString> dependents[]
        = {{TitleName, CustomTitleName}, {LastName, NumLastName}, {SuffixName, CustomSuffixName}};
    for (const auto &dependent : dependents) {
        const Parameter *toggle = parameter(dependent.first);
        if (toggle && parameter(dependent.second))
            states.append({dependent.second, toggle->boolValue()});
    }
    return states;
}
