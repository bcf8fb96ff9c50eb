#pragma once

#include <QJsonValue>
#include <QString>
#include <QStringList>

// Independent readers and writers of workbooks, run through Debian's interpreter.
namespace PythonOracle {

// Empty when the interpreter and every module can be used, otherwise why not.
QString unavailable(const QStringList &modules);
// Runs the script with the arguments (sys.argv[1:]) and parses what it prints as JSON.
// On failure the result is undefined and error tells why.
QJsonValue run(const QString &script, const QStringList &arguments, QString *error);

} // namespace PythonOracle

#define REQUIRE_PYTHON_MODULES(...) \
    do { \
        const QString missing = PythonOracle::unavailable(QStringList {__VA_ARGS__}); \
        if (!missing.isEmpty()) \
            QSKIP(qPrintable(missing)); \
    } while (false)
