/*
 * Gives transform classes their shared behaviour: identity answers read from one table entry, a
 * parameter list that the object owns, messages gathered during a run, and progress reports. The
 * list has to be filled, by defineParameters or by cloning, before bindParameters can tie its
 * column parameters to upstream items. The two checks read the same list and append warnings,
 * which stay until clearMessages. Progress goes to the callback before the signal.
 */
#include "transforms/transform.h"

#include "core/columnanalysis.h"
#include "services/memoryguard.h"
#include "services/settings.h"
#include "transforms/parameter.h"
#include "transforms/upstreamnode.h"

#include <limits>

Transform::Transform(TransformType type)
    : m_identity(transformIdentity(int(type)))
{
    // Q_ASSERT tests this in debug builds only. The default constructor leaves m_identity null as
    // well, so the identity methods below handle null: type -1, category Other, false or an empty
    // string.
    Q_ASSERT(m_identity);
}

Transform::~Transform()
{
    deleteParameters();
}

void Transform::deleteParameters()
{
    // takeLast removes the pointer before the delete, so the list never holds a deleted parameter
    // and is empty, ready for refilling, afterwards.
    while (!m_parameters.isEmpty())
        delete m_parameters.takeLast();
}

int Transform::typeId() const
{
    return m_identity ? int(m_identity->type) : -1;
}

QSet<QString> Transform::keywords() const
{
    // The set drops repeats. displayName and category are virtual, so a class that overrides them
    // changes its words here: "Compare Cols" in the Column category gives compare, cols and
    // columns.
    QSet<QString> words;
    for (const QString &word : displayName().toLower().split(QLatin1Char(' ')))
        words.insert(word);
    switch (TransformCategory(category())) {
    case TransformCategory::Merge:
        words << QStringLiteral("blends") << QStringLiteral("merges");
        break;
    case TransformCategory::Column:
        words << QStringLiteral("columns");
        break;
    case TransformCategory::Row:
        words << QStringLiteral("rows");
        break;
    case TransformCategory::Format:
        words << QStringLiteral("formatting") << QStringLiteral("formats");
        break;
    case TransformCategory::Analysis:
        words << QStringLiteral("analyse") << QStringLiteral("analyze") << QStringLiteral("analysis");
        break;
    default:
        break;
    }
    return words;
}

int Transform::category() const
{
    return int(m_identity ? m_identity->category : TransformCategory::Other);
}

bool Transform::isAdvanced() const
{
    return m_identity && m_identity->isAdvanced;
}

bool Transform::canCompareChanges() const
{
    return m_identity && m_identity->canCompareChanges;
}

bool Transform::hasDrilldown() const
{
    return m_identity && m_identity->hasDrilldown;
}

bool Transform::hidesDisabledParameters() const
{
    return m_identity && m_identity->hidesDisabledParameters;
}

QString Transform::displayName() const
{
    return m_identity ? m_identity->displayName : QString();
}

QString Transform::identifier() const
{
    return m_identity ? m_identity->identifier : QString();
}

void Transform::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Q_UNUSED(upstream)
    Q_UNUSED(remember)
    deleteParameters();
}

Parameter *Transform::parameter(const QString &name) const
{
    for (Parameter *parameter : m_parameters) {
        if (parameter->name() == name)
            return parameter;
    }
    return nullptr;
}

Parameter *Transform::parameterForNode(const UpstreamNode *node) const
{
    for (Parameter *parameter : m_parameters) {
        if (parameter->node() == node)
            return parameter;
    }
    return nullptr;
}

QList<Parameter *> Transform::parametersForNode(const UpstreamNode *node) const
{
    QList<Parameter *> found;
    for (Parameter *parameter : m_parameters) {
        if (parameter->node() == node)
            found.append(parameter);
    }
    return found;
}

bool Transform::reorderInputs(const QList<UpstreamNode *> &upstream)
{
    Q_UNUSED(upstream)
    return false;
}

QString Transform::iconHtml() const
{
    return QStringLiteral("<img src=':/images/%1'>").arg(iconFile());
}

QString Transform::inputsText() const
{
    const int min = minInputs();
    const int max = maxInputs();
    QString sentence;
    // Counts of 2 and 2 give "2 input/transform items", 1 and the largest int give "1 or more
    // input/transform items". A minimum above the maximum matches no branch and leaves the
    // sentence empty.
    if (min == 1 && max == 1)
        sentence = QStringLiteral("1 input/transform item");
    else if (max == min)
        sentence = QStringLiteral("%1 input/transform items").arg(max);
    else if (max == std::numeric_limits<int>::max())
        sentence = QStringLiteral("%1 or more input/transform items").arg(min);
    else if (min < max)
        sentence = QStringLiteral("%1 to %2 input/transform items").arg(min).arg(max);
    if (sentence.isEmpty())
        return sentence;
    return QStringLiteral(
               "Select %1 in the Center pane\nand then click this button to perform this transform.")
        .arg(sentence);
}

void Transform::bindParameters(const QList<UpstreamNode *> &upstream, bool newConnection)
{
    Q_UNUSED(newConnection)
    int next = 0;
    for (Parameter *parameter : qAsConst(m_parameters)) {
        if (!parameter->refersToColumns())
            continue;
        UpstreamNode *node = nullptr;
        // With at most one input, all column parameters share the first item. Otherwise each takes
        // the next item in turn and those left over are bound to null: with three such parameters
        // and two items, the third gets none.
        if (!upstream.isEmpty()) {
            if (maxInputs() < 2)
                node = upstream.first();
            else if (next < upstream.size())
                node = upstream.at(next++);
        }
        parameter->setNode(node);
    }
}

bool Transform::isParameterDisabled(const QString &name) const
{
    // The states are asked for anew at each call, so they follow the current values. One false
    // entry for the name is enough to disable it.
    const QList<QPair<QString, bool>> states = parameterEnabledStates();
    for (const QPair<QString, bool> &state : states) {
        if (state.first == name && !state.second)
            return true;
    }
    return false;
}

void Transform::checkMissingColumns()
{
    for (Parameter *parameter : qAsConst(m_parameters)) {
        if (!isParameterDisabled(parameter->name()))
            m_warningMessages.append(parameter->missingColumnWarnings());
    }
}

void Transform::checkRequiredParameters()
{
    QStringList missing;
    for (const Parameter *parameter : qAsConst(m_parameters)) {
        if (parameter->isUnset() && !isParameterDisabled(parameter->name()))
            missing.append(QStringLiteral("'%1'").arg(parameter->label()));
    }
    if (missing.isEmpty())
        return;
    // The three texts go in through one arg call, so a label that itself contains %1 is not
    // replaced again. Two unset options A and B give: 2 options not set ('A','B').
    m_warningMessages.append(
        QStringLiteral("%1 %2 not set (%3)")
            .arg(QString::number(missing.size()),
                 missing.size() == 1 ? QStringLiteral("option") : QStringLiteral("options"),
                 missing.join(QLatin1Char(','))));
}

void Transform::addParameter(Parameter *parameter)
{
    m_parameters.append(parameter);
}

void Transform::rememberParameter(bool remember, Parameter *parameter)
{
    if (!remember)
        return;
    parameter->setRemembered(true);
    Settings *settings = appSettings();
    // The key is the identifier plus the parameter name, the same pair storeRememberedValue writes
    // under. Without a stored value the parameter keeps its default.
    if (settings->hasTransformDefault(identifier(), parameter->name()))
        parameter->setValue(settings->transformDefault(identifier(), parameter->name()));
}

void Transform::storeRememberedValue(const Parameter *parameter)
{
    appSettings()->setTransformDefault(identifier(), parameter->name(), parameter->value());
}

void Transform::clearMessages()
{
    m_warningMessages.clear();
    m_infoMessages.clear();
    m_resultText.clear();
}

QHash<ColumnIndex, QString> Transform::detectDateFormats(const Dataset &dataset,
                                                         const QSet<ColumnIndex> &columns)
{
    const QStringList formats = appSettings()->dateFormatList();
    QHash<ColumnIndex, QString> found;
    for (const ColumnIndex column : columns) {
        QString format;
        // A column that matches no format gets no entry, so the presence of the key alone tells
        // whether it reads as dates.
        if (isDateColumn(dataset, column, formats, &format, 50))
            found.insert(column, format);
    }
    return found;
}

int Transform::keywordMatchCount(const QStringList &words) const
{
    const QSet<QString> keywordSet = keywords();
    int count = 0;
    for (const QString &word : words) {
        for (const QString &keyword : keywordSet) {
            // An empty word begins every keyword and so counts as a match.
            if (keyword.startsWith(word)) {
                ++count;
                // One match is enough for a word: with the keywords row, num and rows, the word
                // row adds 1, not 2.
                break;
            }
        }
    }
    return count;
}

void Transform::emitProgress(double fraction)
{
    // The callback runs first and outside signal delivery, so an exception it throws
    // unwinds through ordinary frames only.
    if (m_progressCallback)
        m_progressCallback(fraction);
    emit processed(fraction);
}

void Transform::emitRowProgress(int row, int rowCount)
{
    // The memory guard's flag at every row; the node's full checks at the reports.
    MemoryGuard::check();
    emitProgress(ProgressStep(rowCount), row);
}

Transform *Transform::cloneParametersInto(Transform *copy) const
{
    // The clones are appended, so copy should come with an empty list: parameter() returns the
    // first of two equal names, and an older one would hide the clone.
    for (const Parameter *parameter : m_parameters)
        copy->addParameter(parameter->clone());
    return copy;
}
