#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

class QIODevice;

namespace Spreadsheet {

// The container of binary workbooks: named streams in sectors. Only streams at the top
// level are read and written; storages below it are noted.
class CompoundFile
{
public:
    struct Stream
    {
        QString name;
        QByteArray data;
        // For writing, where not empty: the stream's bytes in parts, in place of data, so that a
        // large stream need not be joined.
        QVector<QByteArray> parts;

        qint64 size() const;
    };

    static bool hasSignature(const QByteArray &data);

    // With inPlace, a stream stored in consecutive sectors views data, which must outlive it.
    bool read(const QByteArray &data, bool inPlace = false);
    QString errorString() const { return m_error; }
    const QVector<Stream> &streams() const { return m_streams; }
    // Names of storages (folders) at the top level, such as macro projects.
    const QStringList &storages() const { return m_storages; }
    const Stream *stream(const QString &name) const;

    // The bytes of a file holding the streams at its top level.
    static QByteArray write(const QVector<Stream> &streams);
    // That file written to device; false once a write failed.
    static bool write(QIODevice &device, const QVector<Stream> &streams);

private:
    QVector<Stream> m_streams;
    QStringList m_storages;
    QString m_error;
};

} // namespace Spreadsheet
