/*
 * Keeps markup in a cache folder, one file per fingerprint, and gives it back when the same
 * fingerprint is asked for. The file's name and its first line both come from the fingerprint, and
 * a fixed last line marks a file written to its end; find takes a file only when both lines are
 * there. Finding or keeping that does not work out is not reported as an error.
 */
#include "knownsheetparts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace Spreadsheet {

QString KnownSheetParts::folder()
{
    // Empty where the system names no cache folder: nothing is kept then.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return cache.isEmpty() ? QString() : cache + QLatin1String("/sheet-parts");
}

QString KnownSheetParts::fileName(const ZipArchive::Fingerprint &print)
{
    // A crc of 0x1a2b, a size of 5000 and a packed size of 900 give 00001a2b-5000-900.xml.
    return QStringLiteral("%1-%2-%3.xml")
        .arg(print.crc, 8, 16, QLatin1Char('0'))
        .arg(print.size)
        .arg(print.packedSize);
}

// The first line of a kept file, which names its fingerprint again: a file renamed or cut short
// is not taken.
QByteArray KnownSheetParts::header(const ZipArchive::Fingerprint &print)
{
    return "Morvane sheet part 1 " + QByteArray::number(print.crc, 16) + ' ' + QByteArray::number(print.size) + ' '
        + QByteArray::number(print.packedSize) + '\n';
}

QByteArray KnownSheetParts::find(const ZipArchive::Fingerprint &print)
{
    const QString path = folder();
    if (print.size < 0 || print.packedSize < 0 || path.isEmpty())
        return QByteArray();
    QFile file(path + QLatin1Char('/') + fileName(print));
    // The 256 bytes over leave room for the first line and the end mark.
    if (!file.open(QIODevice::ReadOnly) || file.size() > longestMarkup + 256)
        return QByteArray();
    const QByteArray bytes = file.readAll();
    const QByteArray expected = header(print);
    if (!bytes.startsWith(expected) || !bytes.endsWith("\nend\n"))
        return QByteArray();
    // The 5 is the length of the end mark with its two line breaks.
    return bytes.mid(expected.size(), bytes.size() - expected.size() - 5);
}

void KnownSheetParts::remember(const ZipArchive::Fingerprint &print, const QByteArray &markup)
{
    const QString path = folder();
    if (print.size < 0 || print.packedSize < 0 || markup.size() > longestMarkup || path.isEmpty())
        return;
    // The markup is the user's own data: only they may read it.
    if (!QDir().mkpath(path)
        || !QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return;
    QSaveFile file(path + QLatin1Char('/') + fileName(print));
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(header(print));
    file.write(markup);
    file.write("\nend\n");
    // The file takes its final name only here, so find does not meet a half-written one.
    if (!file.commit())
        return;
    QDir dir(path);
    // Sorted newest first by modification time, so what lies from index 256 on is the oldest.
    const QFileInfoList known = dir.entryInfoList({QStringLiteral("*.xml")}, QDir::Files, QDir::Time);
    for (int i = kept; i < known.size(); ++i)
        QFile::remove(known.at(i).absoluteFilePath());
}

} // namespace Spreadsheet
