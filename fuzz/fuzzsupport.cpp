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
    // Half a gigabyte of headroom, well inside the memory limit that scripts/fuzz gives libFuzzer.
    appSettings()->setMaxMemoryUsage(processMemoryGb() + 0.5);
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

void readAsInputItem(InputOptions options, const InputSource &source)
{
    FakeInputContext node;
    node.onFraction = [](double) {
        if (processMemoryGb() > appSettings()->maxMemoryUsage())
            throw MaxMemoryException();
    };
    try {
        node.read(options, source);
    } catch (const MaxMemoryException &) {
        // Where an input item takes the fatal path; the next input starts afresh.
    }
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
