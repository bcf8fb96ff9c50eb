/*
 * Builds one line of text from a format and puts it into a copy of the input's dataset, as a first
 * row, a last row or a new column. defineParameters sets up the format, the place and the column
 * name, and execute finds them again by name, giving an empty dataset if one is absent or there is
 * not exactly one input. stampText runs once per execution, so a stamp repeated down a column
 * shows the same moment in every row.
 */
#include "transforms/other/transformstamp.h"

#include "core/dates.h"
#include "core/sysinfo.h"
#include "services/shellservices.h"
#include "transforms/parameter.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

#include <QDateTime>

#include <numeric>
#include <vector>

namespace {

const QString FormatName = QStringLiteral("Format");
const QString PositionName = QStringLiteral("Position");

// The numbers are positions in the list of choices built in defineParameters, since execute
// compares them with selectionIndex(). The two have to keep the same order.
enum Position { AtStart = 0, AtEnd = 1, EveryRow = 2 };

// The date and time part before the first "!" is formatted and its placeholders filled; the rest
// is taken literally.
QString stampText(const QString &format, const QDateTime &now)
{
    // Just the first "!" splits the format, so "yyyy!a!b" gives the year followed by "a!b".
    // Without one the whole format is the date part and nothing is literal.
    const int mark = format.indexOf(QLatin1Char('!'));
    const QString datePart = mark < 0 ? format : format.left(mark);
    const QString literalPart = mark < 0 ? QString() : format.mid(mark + 1);
    // The date is formatted before the placeholders are filled. Done the other way round, letters
    // in a path or a name, such as the d in "docs", would be taken for date fields. The letters f,
    // c and u mean nothing to the date format, so the placeholders come through this step whole.
    QString stamp = now.toString(datePart);
    stamp.replace(QStringLiteral("$(f)"), currentDocumentPath());
    stamp.replace(QStringLiteral("$(c)"), hostName());
    stamp.replace(QStringLiteral("$(u)"), userName());
    return stamp + literalPart;
}

} // namespace

TransformStamp::TransformStamp()
    : Transform(TransformType::Stamp)
{ }

QSet<QString> TransformStamp::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("stamps") << QStringLiteral("timestamp") << QStringLiteral("datestamp")
          << QStringLiteral("created");
    return words;
}

void TransformStamp::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    auto *format = new Parameter(ParameterType::Text, FormatName, QStringLiteral("Format"),
                                 QStringLiteral("-- d/M/yyyy HH:mm:ss --"));
    format->setToolTip(QStringLiteral("The time/date stamp format. See help for details."));
    const QStringList positions {QStringLiteral("At start"), QStringLiteral("At end"),
                                 QStringLiteral("Every row")};
    auto *position = new Parameter(ParameterType::Selection, PositionName, QStringLiteral("Position"),
                                   positions.first(), positions);
    position->setToolTip(QStringLiteral("The position of the time/date stamp."));
    Parameter *newName = newNameParameter(*this);
    for (Parameter *parameter : {format, position, newName}) {
        rememberParameter(remember, parameter);
        addParameter(parameter);
    }
}

Transform *TransformStamp::clone() const
{
    return cloneParametersInto(new TransformStamp);
}

Dataset TransformStamp::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    Q_UNUSED(error)
    const Parameter *format = parameter(FormatName);
    const Parameter *position = parameter(PositionName);
    const Parameter *newName = parameter(NewNameParameterName);
    if (upstream.size() != 1 || !format || !position || !newName)
        return Dataset();

    warnOfDoubtfulDateFormat(format->stringValue(), QStringLiteral("'%1'").arg(format->label()),
                             m_warningMessages);
    Dataset result = upstream.first()->dataset();
    const QString stamp = stampText(format->stringValue(), QDateTime::currentDateTime());
    const int where = position->selectionIndex();
    if (where == EveryRow) {
        // A table without rows has nowhere to show the stamp, so it is returned without the extra
        // column.
        if (!result.hasRows()) {
            m_resultText = QStringLiteral("No changes");
            return result;
        }
        result.appendColumn();
        const ColumnIndex column = result.lastColumn();
        // Every row names the one text, kept once beside the blocks.
        const int rowCount = result.rowCount();
        // Each entry is an index into the one-item list handed to setColumnValues, or -1 for no
        // text. Three rows give 0, 0, 0 with a stamp and -1, -1, -1 when the stamp is empty.
        const std::vector<int> textOfRow(size_t(rowCount), stamp.isEmpty() ? -1 : 0);
        // The loop writes no cell; it reports progress for the rows that the single call below
        // fills.
        for (int r = 0; r < rowCount; ++r)
            emitRowProgress(r, rowCount);
        result.setColumnValues(column, {stamp}, textOfRow);
        result.setColumnName(column, newName->stringValue());
        m_resultText = QStringLiteral("1 col added");
        return result;
    }

    // An input with columns keeps them all, header included, and gains a row.
    if (result.hasNoColumns()) {
        // With no columns there is nothing to line a row up with, so the table becomes one cell,
        // the same for a stamp at the start or at the end.
        result.resize(1, 1);
        result.setCell(RowIndex(0), ColumnIndex(0), stamp);
        m_resultText = QStringLiteral("Stamp added");
        return result;
    }
    result.appendRow({stamp}, true);
    if (where == AtStart) {
        // Appended, then picked first: rows still in blocks of text stay in them, where a row
        // put in front would make rows of texts of them all.
        std::vector<int> order(size_t(result.rowCount()));
        // With three input rows the count is now 4, so the order becomes 3, 0, 1, 2: the stamp
        // first, the others in their old sequence. The append guarantees at least one entry here.
        order.front() = result.rowCount() - 1;
        std::iota(order.begin() + 1, order.end(), 0);
        result.selectRows(order);
    }
    m_resultText = QStringLiteral("1 row added");
    return result;
}

QString TransformStamp::description() const
{
    return QStringLiteral("Add a stamp with processing date, time and other information.");
}

QList<QPair<QString, bool>> TransformStamp::parameterEnabledStates() const
{
    // The new name is used just for a column stamp, so its field is enabled for that position
    // alone.
    QList<QPair<QString, bool>> states;
    if (const Parameter *position = parameter(PositionName))
        states.append({NewNameParameterName, position->selectionIndex() == EveryRow});
    return states;
}
