#pragma once

#include "core/enums.h"
#include "formats/output/textwriters.h"
#include "formats/progresssink.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class Dataset;
class QTextStream;

// A dataset of the given rows; an empty header gives a dataset without one.
Dataset makeDataset(const QStringList &header, const QList<QStringList> &rows, int columnCount = -1);

// Records every progress call.
class RecordingProgress : public ProgressSink
{
public:
    struct Call
    {
        qint64 done;
        qint64 total;
        qint64 every;
        double from;
        double to;
    };
    QList<Call> calls;
    std::function<void(qint64 done)> onCall;

    void onProcessed(double) override { }
    void reportProgress(qint64 done, qint64 total, qint64 every, double from, double to) override
    {
        calls.append({done, total, every, from, to});
        if (onCall)
            onCall(done);
    }
};

// Every writer with fixed options of its own, behind one call shape.
using WriterCall
    = std::function<WriteResult(QTextStream &stream, const Dataset &dataset, const QString &encoding,
                                LineEnding lineEnding, bool bom, ProgressSink *node)>;
QStringList writerNames();
WriterCall writerNamed(const QString &name);

// The writer's output as bytes, the stream closed.
QByteArray writeBytes(const QString &writer, const Dataset &dataset, const QString &encoding = "UTF-8",
                      LineEnding lineEnding = LineEnding::Unix, bool bom = false,
                      ProgressSink *node = nullptr, WriteResult *result = nullptr);
// For the writers with more options: the output of a call on a stream over a buffer.
QByteArray writeBytes(const std::function<WriteResult(QTextStream &)> &write, WriteResult *result = nullptr);
QString writeText(const std::function<WriteResult(QTextStream &)> &write);

// The dataset each writer's golden files were written from, and the file name (LF form).
Dataset goldenDataset(const QString &writer);
QString goldenFileName(const QString &writer, LineEnding lineEnding);
QByteArray readGolden(const QString &fileName);

// Whether Debian's own interpreter (/usr/bin/python3) imports the modules ("json, csv").
bool pythonHasModules(const QString &modules);
// Runs that interpreter on a script with the file as its argument: its standard output, or a
// null array with error set when it failed.
QByteArray runPython(const QString &script, const QString &filePath, QString *error);
