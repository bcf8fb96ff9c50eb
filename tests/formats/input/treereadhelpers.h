#pragma once

#include "core/dataset.h"
#include "core/runcontext.h"
#include "core/sysinfo.h"
#include "fakeinputcontext.h"
#include "formats/input/inputreader.h"
#include "services/settings.h"

#include <QRegularExpression>
#include <QStringList>

// The header names joined by '|', then one line per row.
inline QString tableText(const Dataset &dataset)
{
    QStringList lines {dataset.headerList().join(QLatin1Char('|'))};
    for (RowIndex r(0); r.value() < dataset.rowCount(); r = r.next())
        lines.append(dataset.row(r).join(QLatin1Char('|')));
    return lines.join(QLatin1Char('\n'));
}

// Files read in batches of about batchBytes on threads, for a test's life; 0 keeps the default.
class ReadingBatches
{
public:
    ReadingBatches(int batchBytes, int threads)
        : m_before(RunContext::current().parallelReading)
    {
        RunContext::ParallelReading &reading = RunContext::current().parallelReading;
        if (batchBytes > 0)
            reading.chunkBytes = batchBytes;
        reading.threads = threads;
    }
    ~ReadingBatches() { RunContext::current().parallelReading = m_before; }

private:
    const RunContext::ParallelReading m_before;
};

// Reads pasted text of the given type into node; reading writes back into options.
inline void readClipboardText(FakeInputContext &node, FileType type, const QString &text,
                              InputOptions &options)
{
    InputSource source;
    source.medium = SourceKind::Clipboard;
    source.fileType = type;
    source.text = text;
    node.read(options, source);
}

inline void readClipboardText(FakeInputContext &node, FileType type, const QString &text)
{
    InputOptions options;
    readClipboardText(node, type, text, options);
}

inline void readFileOfType(FakeInputContext &node, FileType type, const QString &path, InputOptions &options,
                           const QString &encoding = QStringLiteral("Automatic"))
{
    InputSource source;
    source.medium = SourceKind::File;
    source.fileType = type;
    source.path = path;
    source.encoding = encoding;
    node.read(options, source);
}

inline void readFileOfType(FakeInputContext &node, FileType type, const QString &path,
                           const QString &encoding = QStringLiteral("Automatic"))
{
    InputOptions options;
    readFileOfType(node, type, path, options, encoding);
}

// Makes every reader run out of memory from the given call of the allocation probe on.
class AllocationFailure
{
public:
    explicit AllocationFailure(int failingCall)
    {
        RunContext::current().allocationProbe = [this, failingCall] {
            if (++m_calls >= failingCall)
                throw std::bad_alloc();
        };
    }
    ~AllocationFailure() { RunContext::current().allocationProbe = nullptr; }

    AllocationFailure(const AllocationFailure &) = delete;
    AllocationFailure &operator=(const AllocationFailure &) = delete;

private:
    int m_calls = 0;
};

// Sets the memory ceiling to what the process holds now plus headroom, for the scope's life.
class LowMemoryCeiling
{
public:
    explicit LowMemoryCeiling(double headroomGb)
        : m_earlier(appSettings()->maxMemoryUsage())
    {
        appSettings()->setMaxMemoryUsage(processMemoryGb() + headroomGb);
    }
    ~LowMemoryCeiling() { appSettings()->setMaxMemoryUsage(m_earlier); }

    LowMemoryCeiling(const LowMemoryCeiling &) = delete;
    LowMemoryCeiling &operator=(const LowMemoryCeiling &) = delete;

private:
    double m_earlier;
};

// The start of the warning of a read whose multiplied rows the memory ceiling refused.
inline QString multipliedRowsRefusal(const QString &source)
{
    return QStringLiteral("'%1' is too big for Morvane to read: its repeated elements make ").arg(source);
}

// Whether text is that whole warning, its two amounts in GB, MB or kB and neither read as 0.
inline bool isMultipliedRowsRefusal(const QString &text, const QString &source)
{
    const QString amount = QStringLiteral("(?!0 )(?!0\\.0+ )[0-9][0-9.,]* (GB|MB|kB)");
    const QRegularExpression whole(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(multipliedRowsRefusal(source))
        + QStringLiteral("[0-9,]+ rows or more \\(about %1\\), more than the %1 left under the memory "
                         "ceiling\\.")
              .arg(amount)));
    return whole.match(text).hasMatch();
}

// The warning of a read of path that met count byte sequences that are not UTF-8.
inline QString invalidUtf8Warning(qint64 count, const QString &path)
{
    return QStringLiteral("%1 byte sequence(s) in '%2' are not valid UTF-8 and were read as '\uFFFD'. Set "
                          "'Encoding' option to the file's encoding.")
        .arg(count)
        .arg(path);
}
