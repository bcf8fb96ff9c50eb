/*
 * Runs Python scripts in a child process and turns what they print into a JSON value for the
 * tests. Both public functions go through execute(), which collects standard output and reports
 * failure through the error string. Tests ask unavailable() first, usually by way of the macro in
 * the header, and then call run().
 */
#include "pythonoracle.h"

#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QProcess>

namespace PythonOracle {

namespace {

const char *const interpreter = "/usr/bin/python3";

bool execute(const QStringList &arguments, QByteArray *output, QString *error)
{
    QProcess process;
    process.start(QString::fromLatin1(interpreter), arguments);
    // Both waits have no time limit, so a script that hangs also hangs the test.
    if (!process.waitForStarted(-1)) {
        *error = QStringLiteral("can't start %1").arg(QLatin1String(interpreter));
        return false;
    }
    // Gives a script that reads standard input an end of file instead of an endless wait.
    process.closeWriteChannel();
    process.waitForFinished(-1);
    *output = process.readAllStandardOutput();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *error = QString::fromUtf8(process.readAllStandardError());
        return false;
    }
    return true;
}

} // namespace

QString unavailable(const QStringList &modules)
{
    // Remembers the answer for each module list, good or bad, so the interpreter starts once per
    // list. The key depends on order: "a,b" and "b,a" are checked separately.
    static QHash<QString, QString> known;
    const QString key = modules.join(QLatin1Char(','));
    const auto it = known.constFind(key);
    if (it != known.cend())
        return it.value();
    QString reason;
    if (!QFileInfo::exists(QString::fromLatin1(interpreter))) {
        reason = QStringLiteral("%1 is not installed").arg(QLatin1String(interpreter));
    } else {
        QByteArray output;
        QString error;
        if (!execute({QStringLiteral("-c"), QStringLiteral("import ") + key}, &output, &error))
            reason = QStringLiteral("python3 modules %1 are not installed").arg(key);
    }
    known.insert(key, reason);
    return reason;
}

QJsonValue run(const QString &script, const QStringList &arguments, QString *error)
{
    QByteArray output;
    if (!execute(QStringList {QStringLiteral("-c"), script} + arguments, &output, error))
        return QJsonValue();
    QJsonParseError parseError;
    // The brackets let a bare value through, since a document must be an array or object: "true"
    // becomes "[true]". Empty output parses as "[]", whose first() is undefined without an error
    // being set.
    const QJsonDocument document
        = QJsonDocument::fromJson(QByteArray("[") + output + QByteArray("]"), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = QStringLiteral("unreadable output: ") + QString::fromUtf8(output);
        return QJsonValue();
    }
    return document.array().first();
}

} // namespace PythonOracle
