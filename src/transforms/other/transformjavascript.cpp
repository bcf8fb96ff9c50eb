#include "transforms/other/transformjavascript.h"

#include "core/columnrefs.h"
#include "core/numbers.h"
#include "transforms/other/scriptwatchdog.h"
#include "transforms/parameter.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

#include <QJSEngine>
#include <QJSValue>

namespace {

const QString &NewNameName = NewNameParameterName;
const QString TypeAsName = QStringLiteral("Type_As");
const QString ScriptName = QStringLiteral("Script");

// The longest that one call of the script may run.
const std::chrono::milliseconds CallTimeLimit(10000);
const int ShownErrors = 5;

enum class ArgumentType { String, Number, Boolean };

QString typeName(ArgumentType type)
{
    switch (type) {
    case ArgumentType::Number:
        return QStringLiteral("Number");
    case ArgumentType::Boolean:
        return QStringLiteral("Boolean");
    case ArgumentType::String:
        break;
    }
    return QStringLiteral("String");
}

QString argumentName(ColumnIndex column)
{
    return QStringLiteral("col_%1_var").arg(column.value() + 1);
}

// The cell as the column's type, or undefined when it does not convert.
QJSValue argumentValue(const QString &text, ArgumentType type)
{
    if (type == ArgumentType::Number) {
        bool ok = false;
        const double number = text.toDouble(&ok);
        return ok ? QJSValue(number) : QJSValue();
    }
    if (type == ArgumentType::Boolean) {
        const QString trimmed = text.trimmed();
        if (trimmed == QLatin1String("true"))
            return QJSValue(true);
        if (trimmed == QLatin1String("false"))
            return QJSValue(false);
        return QJSValue();
    }
    return QJSValue(text);
}

} // namespace

TransformJavascript::TransformJavascript()
    : Transform(TransformType::Javascript)
{ }

QSet<QString> TransformJavascript::keywords() const
{
    QSet<QString> words = Transform::keywords();
    for (const char *word : {"javascript", "ecma", "code", "coding", "custom", "program", "strings", "text",
                             "dates", "numbers", "numberic", "expressions", "equations", "formulas", "maths",
                             "calculates", "arithmetic", "scripting"})
        words << QString::fromLatin1(word);
    return words;
}

void TransformJavascript::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    Parameter *newName = newNameParameter(*this);
    addParameter(newName);

    const QStringList typeChoices {QStringLiteral("Number/Boolean/String"), QStringLiteral("String")};
    auto *typeAs = new Parameter(ParameterType::Selection, TypeAsName, QStringLiteral("Type columns as"),
                                 typeChoices.first(), typeChoices);
    typeAs->setToolTip(QStringLiteral("Whether to type values as Number/Boolean/String (according to column "
                                      "contents) or all as String."));
    rememberParameter(remember, typeAs);
    addParameter(typeAs);

    auto *script = new Parameter(ParameterType::Script, ScriptName, QStringLiteral("Javascript"),
                                 upstream.isEmpty() ? nullptr : upstream.first());
    script->setValue(
        QStringLiteral("// see help (? button top right) for details\nreturn \"Hello world!\";"));
    addParameter(script);
}

Transform *TransformJavascript::clone() const
{
    return cloneParametersInto(new TransformJavascript);
}

Dataset TransformJavascript::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    if (upstream.size() != 1)
        return Dataset();
    const Dataset &input = upstream.first()->dataset();
    Dataset result = input;
    const Parameter *newName = parameter(NewNameName);
    const Parameter *script = parameter(ScriptName);
    const Parameter *typeAs = parameter(TypeAsName);
    if (!newName || !script || !typeAs)
        return result;

    result.appendColumn();
    const ColumnIndex newColumn = result.lastColumn();
    if (!newName->stringValue().isEmpty())
        result.setColumnName(newColumn, newName->stringValue());

    // References become argument names in one pass; a name wins over a number.
    const QString scriptText = script->stringValue();
    const ColumnReferenceUse use = columnReferenceUse(input, scriptText);
    const QString body
        = replaceColumnReferences(input.headerIndexHash(), input.columnCount(), scriptText,
                                  [](ColumnIndex column, const QString &) { return argumentName(column); });

    const QStringList headers = input.headers();
    QList<ArgumentType> types;
    QStringList argumentNames;
    for (const ColumnIndex column : use.columns) {
        ArgumentType type = ArgumentType::String;
        if (typeAs->selectionIndex() == 0) {
            if (input.isNumericColumn(column, false, 100))
                type = ArgumentType::Number;
            else if (input.isBooleanColumn(column))
                type = ArgumentType::Boolean;
        }
        types.append(type);
        argumentNames.append(argumentName(column));
        m_infoMessages.append(QStringLiteral("Column '%1' passed as Javascript %2 type")
                                  .arg(headers.value(column.value()), typeName(type)));
    }

    // A fresh engine for every run, used as constructed: scripts see the built-ins and their
    // arguments only, and no global survives from one run to the next.
    QJSEngine engine;
    ScriptWatchdog watchdog(engine, CallTimeLimit);
    const int rowCount = input.rowCount();
    watchdog.beginCall();
    QJSValue function = engine.evaluate(
        QStringLiteral("(function( %1 ) { %2 })").arg(argumentNames.join(QStringLiteral(", ")), body),
        QString(), 1);
    watchdog.endCall();
    if (function.isError() || !function.isCallable()) {
        m_warningMessages.append(
            QStringLiteral("Error: %1 at script line %2.")
                .arg(function.toString(),
                     QString::number(function.property(QStringLiteral("lineNumber")).toInt())));
        m_resultText = QStringLiteral("0 evaluated, %1 Javascript errors").arg(formatInteger(rowCount, true));
        *error = true;
        return result;
    }

    int scriptErrors = 0;
    int typeErrors = 0;
    int called = 0;
    QStringList typeErrorLines;
    int interruptedRow = -1;
    for (int r = 0; r < rowCount; ++r) {
        emitRowProgress(r, rowCount);
        QJSValueList arguments;
        for (int i = 0; i < use.columns.size(); ++i) {
            const QString &text = input.cell(RowIndex(r), use.columns.at(i));
            const QJSValue value = argumentValue(text, types.at(i));
            if (value.isUndefined()) {
                if (++typeErrors <= ShownErrors)
                    typeErrorLines.append(
                        QStringLiteral("Cannot convert value '%1' in column '%2' row %3 to %4")
                            .arg(text, headers.value(use.columns.at(i).value()), QString::number(r + 1),
                                 typeName(types.at(i))));
            }
            arguments.append(value);
        }
        watchdog.beginCall();
        const QJSValue returned = function.call(arguments);
        watchdog.endCall();
        ++called;
        if (watchdog.hasInterrupted()) {
            ++scriptErrors;
            interruptedRow = r;
            break;
        }
        result.setCell(RowIndex(r), newColumn, returned.toString());
        if (returned.isError()) {
            ++scriptErrors;
            if (m_warningMessages.size() < ShownErrors)
                m_warningMessages.append(
                    QStringLiteral("Error: %1 at script line %2 for dataset row %3.")
                        .arg(returned.toString(),
                             QString::number(returned.property(QStringLiteral("lineNumber")).toInt()),
                             QString::number(r + 1)));
            else if (m_warningMessages.size() == ShownErrors)
                m_warningMessages.append(QStringLiteral("..."));
        }
    }

    if (scriptErrors > 0)
        m_warningMessages.prepend(QStringLiteral("%1 Javascript error(s).").arg(scriptErrors));
    if (interruptedRow >= 0) {
        m_warningMessages.append(
            QStringLiteral("Script interrupted at dataset row %1.").arg(interruptedRow + 1));
        *error = true;
    }
    if (typeErrors > 0) {
        m_warningMessages.append(QStringLiteral("%1 type error(s):").arg(typeErrors));
        m_warningMessages.append(typeErrorLines);
        if (typeErrors > typeErrorLines.size())
            m_warningMessages.append(QStringLiteral("..."));
    }
    if (!use.ambiguous.isEmpty())
        m_warningMessages.append(QStringLiteral("Ambiguous column name(s): %1, first column with name used")
                                     .arg(use.ambiguous.join(QStringLiteral(", "))));
    m_resultText = QStringLiteral("%1 evaluated, %2 Javascript errors")
                       .arg(formatInteger(called - scriptErrors, true), formatInteger(scriptErrors, true));
    return result;
}

QString TransformJavascript::description() const
{
    return QStringLiteral("Script your own custom transform in Javascript.");
}
