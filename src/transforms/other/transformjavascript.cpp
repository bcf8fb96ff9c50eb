#include "transforms/other/transformjavascript.h"

#include "core/columnanalysis.h"
#include "core/columnrefs.h"
#include "core/numbers.h"
#include "core/sysinfo.h"
#include "services/memoryceilingexception.h"
#include "services/memoryguard.h"
#include "services/runcontrol.h"
#include "services/runstoppedexception.h"
#include "services/settings.h"
#include "transforms/columnwritepass.h"
#include "transforms/other/scriptwatchdog.h"
#include "transforms/parameter.h"
#include "transforms/resultsize.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"
#include "transforms/valuetests.h"

#include <QJSEngine>
#include <QJSValue>
#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>

namespace {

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

// A plain decimal of up to 15 digits ("-12.50") read as toDouble reads it, without its cost: the
// digits and the power of ten are both exact, so the one division rounds as a full reading does.
bool readPlainDecimal(QStringView text, double *value)
{
    static const double powers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const QChar *at = text.begin();
    const bool negative = at != text.end() && *at == QLatin1Char('-');
    if (negative)
        ++at;
    quint64 digits = 0;
    int count = 0;
    int decimals = -1;
    for (; at != text.end(); ++at) {
        const ushort c = at->unicode();
        if (c >= '0' && c <= '9') {
            if (++count > 15)
                return false;
            digits = digits * 10 + (c - '0');
            if (decimals >= 0)
                ++decimals;
        } else if (c == '.' && decimals < 0 && count > 0) {
            decimals = 0;
        } else {
            return false;
        }
    }
    if (count == 0 || decimals == 0)
        return false;
    double number = double(digits);
    if (decimals > 0)
        number /= powers[decimals];
    *value = negative ? -number : number;
    return true;
}

// Cell column of cells as the column's type, or undefined when it does not convert.
QJSValue argumentValue(const Dataset::RowView &cells, int column, ArgumentType type)
{
    if (type == ArgumentType::Number) {
        double number = 0;
        if (readPlainDecimal(cells.at(column), &number))
            return QJSValue(number);
        bool ok = false;
        number = cells.text(column).toDouble(&ok);
        return ok ? QJSValue(number) : QJSValue();
    }
    const QString text = cells.text(column);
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

// Calls the user's function and turns whatever comes back into plain values in script code, so
// that every step that may run the script's own code (getters, toString) runs inside one watched
// call. A thrown value of any type, and a returned error, fails the row.
// The built-ins that make a long text or a large array in one native step, which no interruption
// can end, first compare what it takes with the room left under the memory ceiling (in bytes): a
// text takes two bytes a character and as much again while it is built; an array's element eight
// bytes and as much again while the array grows. A text is also refused past the longest a text
// can be, which the engine would refuse by a throw that nothing can catch. The first refusal is
// handed back with every answer after it, however the script handled the error.
const QString CallWrapper = QStringLiteral(
    "(function (f, room, longest) {\n"
    "  var toText = String, toNumber = Number, isError = function (v) { return v instanceof Error; };\n"
    "  var finite = isFinite, refusal = null, global = (function () { return this; })();\n"
    "  var construct = Reflect.construct, Buffer = ArrayBuffer;\n"
    "  function refuse(name, kind, count, bytes) {\n"
    "    var tooLong = kind === 'text' && count > longest;\n"
    "    if (!(bytes > room || tooLong) || !finite(bytes)) return;\n"
    "    if (refusal === null) refusal = [name, kind, count, bytes, tooLong];\n"
    "    throw new RangeError(name + (tooLong ? ' would make a text longer than the longest a text can be'\n"
    "      : ' would take more memory than fits under the memory ceiling'));\n"
    "  }\n"
    "  function checked(proto, name, kind, perItem, count) {\n"
    "    var native = proto[name];\n"
    "    if (typeof native !== 'function') return;\n"
    "    Object.defineProperty(proto, name, { writable: true, configurable: true, value: function () {\n"
    "      var n = count(this, arguments); refuse(name, kind, n, n * perItem);\n"
    "      return native.apply(this, arguments); } });\n"
    "  }\n"
    // A constructor stands in for the engine's, with its prototype, statics and name, so that
    // instanceof, subclasses and from/of behave as before.
    "  function checkedConstructor(name, perItem) {\n"
    "    var native = global[name];\n"
    "    if (typeof native !== 'function') return;\n"
    "    var made = function () {\n"
    "      if (new.target === undefined) return native.apply(this, arguments);\n"
    "      var n = arguments[0];\n"
    "      if (n !== null && typeof n === 'object') n = n instanceof Buffer ? 0 : toNumber(n.length);\n"
    "      else n = toNumber(n);\n"
    "      refuse(name, 'array', n, n * perItem);\n"
    "      return construct(native, arguments, new.target === made ? native : new.target);\n"
    "    };\n"
    "    made.prototype = native.prototype;\n"
    "    Object.setPrototypeOf(made, Object.getPrototypeOf(native));\n"
    "    Object.getOwnPropertyNames(native).forEach(function (key) {\n"
    "      if (key !== 'prototype')\n"
    "        Object.defineProperty(made, key, Object.getOwnPropertyDescriptor(native, key)); });\n"
    "    Object.defineProperty(native.prototype, 'constructor',\n"
    "      { value: made, writable: true, configurable: true });\n"
    "    global[name] = made;\n"
    "  }\n"
    "  checked(String.prototype, 'repeat', 'text', 4, function (s, a) {\n"
    "    return toText(s).length * toNumber(a[0]); });\n"
    "  checked(String.prototype, 'padStart', 'text', 4, function (s, a) { return toNumber(a[0]); });\n"
    "  checked(String.prototype, 'padEnd', 'text', 4, function (s, a) { return toNumber(a[0]); });\n"
    "  checked(Array.prototype, 'join', 'text', 4, function (s, a) {\n"
    "    var n = s.length >>> 0, separator = a[0] === undefined ? ',' : toText(a[0]);\n"
    "    return n > 1 ? (n - 1) * separator.length : 0; });\n"
    "  checked(Array.prototype, 'fill', 'array', 16, function (s, a) { return s.length >>> 0; });\n"
    "  checkedConstructor('ArrayBuffer', 1);\n"
    "  [['Int8Array', 1], ['Uint8Array', 1], ['Uint8ClampedArray', 1], ['Int16Array', 2],\n"
    "   ['Uint16Array', 2], ['Int32Array', 4], ['Uint32Array', 4], ['Float32Array', 4],\n"
    "   ['Float64Array', 8]].forEach(function (t) { checkedConstructor(t[0], t[1]); });\n"
    // A match the engine gives up on (at its step limit) answers as no match. Giving up takes it a
    // million steps, more than a millisecond, so every call that took that long and found none,
    // replaced nothing or scanned a whole text is handed back with the answer for the transform to
    // try again with the matching engine of the other transforms: its pattern, flags, subject, start
    // and its kind (0 a first match found none, 1 a first match replaced nothing, 2 a whole scan).
    "  var now = Date.now, NativeRegExp = RegExp, nativeExec = RegExp.prototype.exec, slow = [];\n"
    "  var nativeReplace = String.prototype.replace;\n"
    "  function timedMatch(proto, name, kind) {\n"
    "    var native = proto[name], onRegex = proto === NativeRegExp.prototype;\n"
    "    if (typeof native !== 'function') return;\n"
    "    Object.defineProperty(proto, name, { writable: true, configurable: true, value: function () {\n"
    "      var re = onRegex ? this : arguments[0];\n"
    "      if (!(re instanceof NativeRegExp)) return native.apply(this, arguments);\n"
    "      var subject = onRegex ? arguments[0] : this, from = 0, start = now();\n"
    "      if (onRegex && (re.global || re.sticky)) from = toNumber(re.lastIndex);\n"
    "      var answer = native.apply(this, arguments);\n"
    "      if (now() - start >= 1) {\n"
    "        var text = toText(subject), made = kind(re, answer, text);\n"
    "        if (made !== 0 || answer === null || answer === false || answer === -1)\n"
    "          slow.push([toText(re.source), toText(re.flags), text, from, made]);\n"
    "      }\n"
    "      return answer; } });\n"
    "  }\n"
    "  var first = function () { return 0; }, all = function (re) { return re.global ? 2 : 0; };\n"
    "  timedMatch(RegExp.prototype, 'exec', first);\n"
    "  timedMatch(RegExp.prototype, 'test', first);\n"
    "  timedMatch(String.prototype, 'search', first);\n"
    "  timedMatch(String.prototype, 'match', all);\n"
    "  timedMatch(String.prototype, 'replace', function (re, answer, text) {\n"
    "    return re.global ? 2 : answer === text ? 1 : 0; });\n"
    "  timedMatch(String.prototype, 'split', function () { return 2; });\n"
    "  function failure(e) {\n"
    "    var text = '', line = 0;\n"
    "    try { text = toText(e); } catch (x) { text = 'exception while converting a thrown value'; }\n"
    "    try { line = (e !== null && typeof e === 'object') ? toNumber(e.lineNumber) || 0 : 0; }\n"
    "    catch (x) { }\n"
    "    return [false, text, line, refusal, slow];\n"
    "  }\n"
    // Beside the call, whether the engine finds a match of a pattern exactly at a place.
    "  function matchesAt(source, flags, subject, at) {\n"
    "    var sticky = (flags.indexOf('i') < 0 ? '' : 'i') + (flags.indexOf('m') < 0 ? '' : 'm')\n"
    "      + (flags.indexOf('u') < 0 ? '' : 'u') + 'y';\n"
    "    try { var re = new NativeRegExp(source, sticky); re.lastIndex = at;\n"
    "      return nativeExec.call(re, subject) !== null; } catch (e) { return false; }\n"
    "  }\n"
    // Where the engine finds no further match. After a call that replaced nothing (kind 1): the
    // place it looked from, or -1 where it finds a match there. After a scan (kind 2): where a
    // scan of the subject made its last search, read from a copy with every match between marks
    // that the subject does not hold (one search on past an empty match). -1 where the pattern
    // cannot be made.
    "  function reach(source, flags, subject, from, kind) {\n"
    "    var own = kind === 2 ? 'g' : '';\n"
    "    for (var i = 0; i < flags.length; ++i)\n"
    "      if (flags[i] !== 'g' && (kind !== 2 || flags[i] !== 'y')) own += flags[i];\n"
    "    try { var re = new NativeRegExp(source, own);\n"
    "      re.lastIndex = from;\n"
    "      if (kind !== 2) return nativeExec.call(re, subject) === null ? from : -1;\n"
    "      var mark = '\\uffff';\n"
    "      for (var code = 0xffff; subject.indexOf(mark) >= 0; ) mark = String.fromCharCode(--code);\n"
    "      var marked = nativeReplace.call(subject, re, mark + '$&' + mark);\n"
    "      var close = marked.lastIndexOf(mark);\n"
    "      if (close < 0) return 0;\n"
    "      var empty = marked.lastIndexOf(mark, close - 1) === close - 1;\n"
    "      return subject.length - (marked.length - close - 1) + (empty ? 1 : 0);\n"
    "    } catch (e) { return -1; }\n"
    "  }\n"
    // An answer with nothing but the text is the text alone: an array made at every call keeps
    // the engine's collector busy. The arguments are named, for the same reason.
    "  return [function (%1) {\n"
    "    var value;\n"
    "    if (slow.length !== 0) slow = [];\n"
    "    try { value = f(%1); } catch (e) { return failure(e); }\n"
    "    try {\n"
    // A number is made text by the transform, without a string in the engine's heap.
    "      if (typeof value === 'number' && refusal === null && slow.length === 0) return value;\n"
    "      if (isError(value)) return failure(value);\n"
    "      var text = toText(value);\n"
    "      return refusal === null && slow.length === 0 ? text : [true, text, 0, refusal, slow];\n"
    "    } catch (e) { return failure(e); }\n"
    "  }, matchesAt, reach];\n"
    "})");

// The wrapper for a function of count arguments.
QString callWrapper(int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names.append(QStringLiteral("a%1").arg(i));
    return QString(CallWrapper).replace(QLatin1String("%1"), names.join(QStringLiteral(", ")));
}

// A match the script made that the engine may have given up on.
struct SlowMatch
{
    QString pattern;
    QString flags;
    QString subject;
    int from = 0;
    // What the call's answer leaves open: a first match found none (0), a first match replaced
    // nothing (1, it may have replaced a match by itself), or a scan of the whole subject (2).
    int kind = 0;
};

struct CallOutcome
{
    bool failed = false;
    QString text;
    int line = 0;
    // A built-in refused to make a text or an array too large for the memory ceiling: its name,
    // "text" or "array", how many characters or elements, the bytes it would take, and whether the
    // text would be longer than the longest a text can be.
    QString refusedName;
    QString refusedKind;
    double refusedCount = 0;
    double refusedBytes = 0;
    bool refusedTooLong = false;
    QList<SlowMatch> slowMatches;
};

// The text String() gives a number: the shortest digits that read back as it, in plain notation
// from 10^-6 up to 10^21 and in exponent notation beyond.
QString scriptNumberText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    if (value == 0)
        return QStringLiteral("0");
    char text[40];
    char *out = text;
    if (value < 0) {
        *out++ = '-';
        value = -value;
    }
    char digits[24];
    int exponent = 0;
    const int count = shortestDigits(value, digits, &exponent);
    // The digits are 0.ddd times 10^point.
    const int point = exponent + 1;
    if (count <= point && point <= 21) {
        out = std::copy_n(digits, count, out);
        out = std::fill_n(out, point - count, '0');
    } else if (0 < point && point <= 21) {
        out = std::copy_n(digits, point, out);
        *out++ = '.';
        out = std::copy_n(digits + point, count - point, out);
    } else if (-6 < point && point <= 0) {
        *out++ = '0';
        *out++ = '.';
        out = std::fill_n(out, -point, '0');
        out = std::copy_n(digits, count, out);
    } else {
        *out++ = digits[0];
        if (count > 1) {
            *out++ = '.';
            out = std::copy_n(digits + 1, count - 1, out);
        }
        *out++ = 'e';
        *out++ = point - 1 < 0 ? '-' : '+';
        const std::to_chars_result power = std::to_chars(out, text + sizeof(text), std::abs(point - 1));
        out = power.ptr;
    }
    return QString::fromLatin1(text, int(out - text));
}

// Reads the wrapper's answer: an array made by the wrapper itself, whose elements are own data
// properties, so reading them runs no script code.
CallOutcome callOutcome(const QJSValue &answer)
{
    CallOutcome outcome;
    if (answer.isString()) {
        outcome.text = answer.toString();
        return outcome;
    }
    if (answer.isNumber()) {
        outcome.text = scriptNumberText(answer.toNumber());
        return outcome;
    }
    // Only an interruption leaves the wrapper without its answer.
    if (!answer.isArray()) {
        outcome.failed = true;
        return outcome;
    }
    outcome.failed = !answer.property(0).toBool();
    outcome.text = answer.property(1).toString();
    outcome.line = answer.property(2).toInt();
    const QJSValue refusal = answer.property(3);
    if (refusal.isArray()) {
        outcome.refusedName = refusal.property(0).toString();
        outcome.refusedKind = refusal.property(1).toString();
        outcome.refusedCount = refusal.property(2).toNumber();
        outcome.refusedBytes = refusal.property(3).toNumber();
        outcome.refusedTooLong = refusal.property(4).toBool();
    }
    const QJSValue slow = answer.property(4);
    const int slowCount = slow.property(QStringLiteral("length")).toInt();
    for (int i = 0; i < slowCount; ++i) {
        const QJSValue match = slow.property(quint32(i));
        outcome.slowMatches.append({match.property(0).toString(), match.property(1).toString(),
                                    match.property(2).toString(), match.property(3).toInt(),
                                    match.property(4).toInt()});
    }
    return outcome;
}

// Tries a slow match of the script again with the matching engine of the other transforms, which
// notes a give-up for the watch open on this thread. Where that engine finds a first match that the
// script's engine did not, and the script's engine matches exactly there too (matchesAt), the call
// had given up. After a call that replaced nothing or scanned the subject, the search starts where
// the script's engine finds no further match (reach). A pattern the other engine reads otherwise,
// or not at all, leaves the script's answer as it was.
void retryMatch(const SlowMatch &match, RegexGiveUpWatch &giveUps, const std::function<int()> &reach,
                const std::function<bool(int)> &matchesAt)
{
    QRegularExpression::PatternOptions options;
    if (match.flags.contains(QLatin1Char('i')))
        options |= QRegularExpression::CaseInsensitiveOption;
    if (match.flags.contains(QLatin1Char('m')))
        options |= QRegularExpression::MultilineOption;
    const QRegularExpression regex(match.pattern, options);
    if (!regex.isValid())
        return;
    const int from = match.kind == 0 ? match.from : reach();
    if (from < 0 || from > match.subject.size())
        return;
    const QRegularExpressionMatch found = matchRegex(regex, match.subject, from);
    const bool sticky = match.kind != 2 && match.flags.contains(QLatin1Char('y'));
    if (found.hasMatch() && (!sticky || found.capturedStart() == from) && matchesAt(found.capturedStart()))
        giveUps.note(match.pattern);
}

// The bytes that one native step of the script may take: what is left under the ceiling.
double scriptRoomBytes()
{
    const double bytesPerGb = 1024.0 * 1024.0 * 1024.0;
    return std::max(0.0, appSettings()->maxMemoryUsage() - processMemoryGb()) * bytesPerGb;
}

// Brackets one watched call.
class ScriptCallScope
{
public:
    explicit ScriptCallScope(ScriptWatchdog &watchdog)
        : m_watchdog(watchdog)
    {
        m_watchdog.beginCall();
    }
    ~ScriptCallScope() { m_watchdog.endCall(); }
    ScriptCallScope(const ScriptCallScope &) = delete;
    ScriptCallScope &operator=(const ScriptCallScope &) = delete;

private:
    ScriptWatchdog &m_watchdog;
};

// The warning line of a call whose built-in was refused a text or an array too large.
QString refusalLine(const CallOutcome &outcome, int row)
{
    const bool text = outcome.refusedKind == QLatin1String("text");
    if (outcome.refusedTooLong)
        return QStringLiteral("'%1' at dataset row %2 would make a text of %3 characters, longer than the "
                              "longest a text can be (%4 characters).")
            .arg(outcome.refusedName, QString::number(row + 1), formatNumber(outcome.refusedCount, true, 0),
                 formatInteger(ResultSize::maxTextLength(), true));
    return QStringLiteral(
               "'%1' at dataset row %2 would make %3 of %4 %5 (about %6), more than fits under %7.")
        .arg(outcome.refusedName, QString::number(row + 1),
             text ? QStringLiteral("a text") : QStringLiteral("an array"),
             formatNumber(outcome.refusedCount, true, 0),
             text ? QStringLiteral("characters") : QStringLiteral("elements"),
             MemoryGuard::amountText(outcome.refusedBytes),
             MemoryGuard::ceilingInUseText(appSettings()->maxMemoryUsage()));
}

// The warning line of a call the watch interrupted for the memory it took.
QString growthLine(const ScriptWatchdog &watchdog, int row)
{
    const QString grown
        = QStringLiteral("The script took %1 more memory in its call for dataset row %2; ")
              .arg(MemoryGuard::amountText(double(watchdog.grownKb()) * 1024.0), QString::number(row + 1));
    if (watchdog.grewTowardsLongestText())
        return grown
            + QStringLiteral("its next step could make a text longer than the longest a text can be "
                             "(%1 characters).")
                  .arg(formatInteger(ResultSize::maxTextLength(), true));
    return grown
        + QStringLiteral("its next step could take as much again, more than fits under %1.")
              .arg(MemoryGuard::ceilingInUseText(appSettings()->maxMemoryUsage()));
}

// Tries the slow matches of a call again (retryMatch), each call into the script watched, until
// one of them was given up on.
void retrySlowMatches(const QList<SlowMatch> &matches, RegexGiveUpWatch &giveUps, ScriptWatchdog &watchdog,
                      QJSValue &reach, QJSValue &matchesAt)
{
    for (const SlowMatch &match : matches) {
        if (giveUps.gaveUp())
            break;
        const QJSValueList call {QJSValue(match.pattern), QJSValue(match.flags), QJSValue(match.subject)};
        // A call cut short by the watch answers with an error: nothing is concluded from it.
        const auto reached = [&] {
            const ScriptCallScope scope(watchdog);
            const QJSValue place
                = reach.call(call + QJSValueList {QJSValue(match.from), QJSValue(match.kind)});
            return place.isNumber() ? place.toInt() : -1;
        };
        retryMatch(match, giveUps, reached, [&](int at) {
            const ScriptCallScope scope(watchdog);
            const QJSValue matched = matchesAt.call(call + QJSValueList {QJSValue(at)});
            return matched.isBool() && matched.toBool();
        });
    }
}

// The user's function, wrapped so that its answer is read without running its code, with the
// wrapper's two helpers for slow matches; the error line where it does not compile.
QString compileScript(QJSEngine &engine, ScriptWatchdog &watchdog, const QString &program, int arguments,
                      QJSValue &function, QJSValue &matchesAt, QJSValue &reach)
{
    const ScriptCallScope call(watchdog);
    function = engine.evaluate(program, QString(), 1);
    if (function.isError() || !function.isCallable())
        return QStringLiteral("Error: %1 at script line %2.")
            .arg(function.toString(),
                 QString::number(function.property(QStringLiteral("lineNumber")).toInt()));
    const QJSValue made
        = engine.evaluate(callWrapper(arguments))
              .call({function, QJSValue(scriptRoomBytes()), QJSValue(double(ResultSize::maxTextLength()))});
    function = made.property(0);
    matchesAt = made.property(1);
    reach = made.property(2);
    return QString();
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
    const Parameter *newName = parameter(NewNameParameterName);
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
        = replaceColumnReferences(headerIndexHash(input), input.columnCount(), scriptText,
                                  [](ColumnIndex column, const QString &) { return argumentName(column); });

    const QStringList headers = input.headers();
    QList<ArgumentType> types;
    QStringList argumentNames;
    for (const ColumnIndex column : use.columns) {
        ArgumentType type = ArgumentType::String;
        if (typeAs->selectionIndex() == 0) {
            if (isNumericColumn(input, column, false, 100))
                type = ArgumentType::Number;
            else if (isBooleanColumn(input, column))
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
    if (!watchdog.isWatching()) {
        m_warningMessages.append(
            QStringLiteral("The script was not run: no thread could be started to watch its time limit "
                           "and the memory ceiling (%1).")
                .arg(watchdog.startError()));
        *error = true;
        return result;
    }
    // The line feed keeps a comment on the script's last line from swallowing the closing brace.
    const QString program
        = QStringLiteral("(function( %1 ) { %2\n})").arg(argumentNames.join(QStringLiteral(", ")), body);
    QJSValue function;
    QJSValue matchesAt;
    QJSValue reach;
    const QString compileError
        = compileScript(engine, watchdog, program, use.columns.size(), function, matchesAt, reach);
    // An interruption while the wrapper was made shows at the first row, whose call it fails too.
    if (!compileError.isEmpty()) {
        m_warningMessages.append(compileError);
        m_resultText = QStringLiteral("0 evaluated, %1 Javascript errors").arg(formatInteger(rowCount, true));
        *error = true;
        return result;
    }

    int scriptErrors = 0;
    int typeErrors = 0;
    int called = 0;
    QStringList typeErrorLines;
    int interruptedRow = -1;
    RegexGiveUpWatch giveUps;
    // The engine runs on this thread alone; a call that ends the run leaves the rows after it
    // empty.
    bool ended = false;
    ColumnWritePass pass(*this, input, false);
    // One list for every call, its values replaced row by row.
    QJSValueList arguments;
    for (int i = 0; i < use.columns.size(); ++i)
        arguments.append(QJSValue());
    pass.write(result, newColumn, [&](const Dataset::RowView &cells, int r) {
        if (ended)
            return QString();
        for (int i = 0; i < use.columns.size(); ++i) {
            const int column = use.columns.at(i).value();
            arguments[i] = argumentValue(cells, column, types.at(i));
            if (arguments.at(i).isUndefined() && ++typeErrors <= ShownErrors)
                typeErrorLines.append(QStringLiteral("Cannot convert value '%1' in column '%2' row %3 to %4")
                                          .arg(cells.text(column), headers.value(column),
                                               QString::number(r + 1), typeName(types.at(i))));
        }
        CallOutcome outcome;
        {
            const ScriptCallScope call(watchdog);
            outcome = callOutcome(function.call(arguments));
        }
        ++called;
        // The text made so far goes with the engine as this unwinds.
        if (watchdog.interruptedAtCeiling())
            throw MemoryCeilingException();
        if (!outcome.refusedName.isEmpty() || watchdog.interruptedForGrowth()) {
            ++scriptErrors;
            m_warningMessages.append(!outcome.refusedName.isEmpty() ? refusalLine(outcome, r)
                                                                    : growthLine(watchdog, r));
            *error = true;
            ended = true;
            return QString();
        }
        if (watchdog.hasInterrupted()) {
            // A stop takes the item's stop path: it keeps nothing and is not in error.
            if (stopRequested())
                throw RunStoppedException();
            ++scriptErrors;
            interruptedRow = r;
            ended = true;
            return QString();
        }
        giveUps.setRow(r);
        retrySlowMatches(outcome.slowMatches, giveUps, watchdog, reach, matchesAt);
        if (giveUps.gaveUp()) {
            ended = true;
            return QString();
        }
        if (outcome.failed) {
            ++scriptErrors;
            if (m_warningMessages.size() < ShownErrors)
                m_warningMessages.append(
                    QStringLiteral("Error: %1 at script line %2 for dataset row %3.")
                        .arg(outcome.text, QString::number(outcome.line), QString::number(r + 1)));
            else if (m_warningMessages.size() == ShownErrors)
                m_warningMessages.append(QStringLiteral("..."));
        }
        return outcome.text;
    });
    if (giveUps.refuses(m_warningMessages, error))
        return Dataset();

    if (scriptErrors > 0)
        m_warningMessages.prepend(QStringLiteral("%1 Javascript error(s).").arg(scriptErrors));
    if (interruptedRow >= 0) {
        m_warningMessages.append(
            QStringLiteral("Script interrupted at dataset row %1: its call ran past the time limit of %2 s.")
                .arg(QString::number(interruptedRow + 1),
                     QString::number(
                         std::chrono::duration_cast<std::chrono::seconds>(CallTimeLimit).count())));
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
