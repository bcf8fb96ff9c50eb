#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <list>

struct zip;

namespace Spreadsheet {

// A zip archive read from memory, or updated in a file: entries that are neither replaced
// nor removed keep their stored bytes.
class ZipArchive
{
public:
    ZipArchive();
    ~ZipArchive();
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    bool openData(const QByteArray &data);
    // Opens the archive at path for changes, or a new empty one when create is set.
    bool openFile(const QString &path, bool create);
    QString errorString() const { return m_error; }

    QStringList entryNames() const;
    bool contains(const QString &name) const;
    // Null when the entry is missing or cannot be read.
    QByteArray read(const QString &name, bool *ok = nullptr) const;

    // Adds or replaces an entry; the data is written when the archive is closed.
    bool write(const QString &name, const QByteArray &data);
    bool remove(const QString &name);
    bool close();

private:
    void discard();

    zip *m_archive = nullptr;
    QByteArray m_data;
    std::list<QByteArray> m_pending;
    QString m_error;
};

} // namespace Spreadsheet
