#include "fuzzsupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>

#include <new>

namespace {

QTemporaryDir *scratch()
{
    static QTemporaryDir *dir = new QTemporaryDir;
    return dir;
}

} // namespace

void startFuzzApplication(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Warnings of damaged input are the expected outcome; printed for every input they would
    // drown libFuzzer's own report.
    qputenv("QT_LOGGING_RULES", "*.debug=false;*.warning=false");
    const QString home = scratch()->path();
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString path = home + QLatin1Char('/') + QString::fromLatin1(name).toLower();
        QDir().mkpath(path);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv(name, QFile::encodeName(path));
    }
    // The application lives as long as the process: libFuzzer ends it through exit().
    new QApplication(*argc, *argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Palvenor"));
    QCoreApplication::setApplicationName(QStringLiteral("Morvane"));
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home + QStringLiteral("/settings"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

QString fuzzFilePath(const QString &suffix)
{
    return scratch()->filePath(QStringLiteral("input.") + suffix);
}

QString writeFuzzFile(const uint8_t *data, size_t size, const QString &suffix)
{
    const QString path = fuzzFilePath(suffix);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write the fuzz input to %s", qPrintable(path));
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    return path;
}

void startFuzzRead()
{
    static int rowsLeft = 0;
    // Far beyond what any input of fuzzing size reads without multiplying.
    rowsLeft = 50000;
    InputReader::allocationProbe() = [] {
        if (--rowsLeft < 0)
            throw std::bad_alloc();
    };
}

InputOptions otherWayInputOptions()
{
    InputOptions options;
    options.headerOption = 2;
    options.ignoreRepeatedDelimiters = true;
    options.trimWhitespace = false;
    options.simplifyWhitespace = false;
    options.ignoreEmptyRows = false;
    options.ignoredRows = 1;
    options.ignoreEmptyColumns = true;
    options.ignoreExcelHiddenColumns = true;
    options.ignoreExcelHiddenRows = true;
    options.jsonArraysAsRows = JsonArrayLayout::Long;
    return options;
}
