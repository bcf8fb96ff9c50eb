/*
 * Gives the fuzz targets an isolated Qt environment, files to read and a guarded way to read them.
 * startFuzzApplication has to run first, because it creates the application and sets the memory
 * ceiling that readAsInputItem checks. Files go into one temporary folder per process, under names
 * fixed by their suffix, so a later input replaces an earlier one of the same type.
 */
#include "fuzzsupport.h"

#include "core/sysinfo.h"
#include "fakeinputcontext.h"
#include "services/maxmemoryexception.h"
#include "services/settings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>

namespace {

// Created on first use and never deleted, so the folder stays available through the exit handlers
// and remains on disk afterwards.
QTemporaryDir *scratch()
{
    static QTemporaryDir *dir = new QTemporaryDir;
    return dir;
}

} // namespace

void startFuzzApplication(int *argc, char ***argv)
{
    // The environment has to be set before the QApplication is constructed, which picks its
    // platform plugin from it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Warnings of damaged input are the expected outcome; printed for every input they would
    // drown libFuzzer's own report.
    qputenv("QT_LOGGING_RULES", "*.debug=false;*.warning=false");
    const QString home = scratch()->path();
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString path = home + QLatin1Char('/') + QString::fromLatin1(name).toLower();
        QDir().mkpath(path);
        // The XDG runtime folder must be accessible to its owner alone; the other folders get the
        // same permissions.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv(name, QFile::encodeName(path));
    }
    // The application lives as long as the process: libFuzzer ends it through exit().
    new QApplication(*argc, *argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Palvenor"));
    QCoreApplication::setApplicationName(QStringLiteral("Morvane"));
    QSettings::setDefaultFormat(QSettings::IniFormat);
    // setPath affects only QSettings objects created later, so it comes before the first use of
    // appSettings() here.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home + QStringLiteral("/settings"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Half a gigabyte of headroom, well inside the memory limit that scripts/fuzz gives libFuzzer.
    appSettings()->setMaxMemoryUsage(processMemoryGb() + 0.5);
}

QString fuzzFilePath(const QString &suffix)
{
    return scratch()->filePath(QStringLiteral("input.") + suffix);
}

QString fuzzSampleTablePath(FuzzSampleTable table)
{
    const bool small = table == FuzzSampleTable::Small;
    const QString path = fuzzFilePath(small ? QStringLiteral("sample.csv") : QStringLiteral("repeating.csv"));
    // Written once per process and reused by later inputs, so a run must leave the table
    // unchanged.
    if (QFile::exists(path))
        return path;
    QByteArray text = "Name,Amount,Date,Flag\n";
    if (small) {
        text += "alpha,1,2024-01-31,true\nbeta,-2.5,,false\n,1e3,1999-12-31,\n";
    } else {
        // Row 45 gives "name 5 xxx,-5.45,2024-10-18,N". Names repeat every 280 rows, the least
        // common multiple of 40 and 7, and days stop at 28 so that every month has them.
        for (int row = 0; row < 3000; ++row)
            text += QStringLiteral("name %1 %2,%3.%4,2024-%5-%6,%7\n")
                        .arg(row % 40)
                        .arg(QString(row % 7, QLatin1Char('x')))
                        .arg(row % 100 - 50)
                        .arg(row % 100, 2, 10, QLatin1Char('0'))
                        .arg(row % 12 + 1, 2, 10, QLatin1Char('0'))
                        .arg(row % 28 + 1, 2, 10, QLatin1Char('0'))
                        .arg(row % 3 ? QStringLiteral("Y") : QStringLiteral("N"))
                        .toUtf8();
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
        qFatal("cannot write the sample table to %s", qPrintable(path));
    return path;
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

void readAsInputItem(InputOptions options, const InputSource &source)
{
    FakeInputContext node;
    // Throwing from the progress callback unwinds out of read(), so the ceiling is only noticed
    // when a reader reports progress.
    node.onFraction = [](double) {
        if (processMemoryGb() > appSettings()->maxMemoryUsage())
            throw MaxMemoryException();
    };
    // Other exceptions are not caught here and reach the fuzz driver as failures.
    try {
        node.read(options, source);
    } catch (const MaxMemoryException &) {
        // Where an input item takes the fatal path; the next input starts afresh.
    }
}

InputOptions otherWayInputOptions()
{
    // Options not set below keep their defaults, so they are the same in both passes of a target
    // that reads each input twice.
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
