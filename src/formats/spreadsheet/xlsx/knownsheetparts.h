#pragma once

#include "ziparchive.h"

#include <QByteArray>
#include <QString>

namespace Spreadsheet {

// The sheet parts this program wrote whose rows held no row records, each kept as its markup
// without the rows, by its entry's fingerprint: an update that replaces such a sheet's rows, as a
// scheduled run does to the workbook of the run before it, scans this markup in place of
// inflating the whole part. A part whose bytes changed since has another fingerprint and is read
// as any other. Kept in the user's cache folder, the newest few hundred.
class KnownSheetParts
{
public:
    // Past this the markup is not kept: its part is scanned as any other.
    static constexpr int longestMarkup = 1 << 20;
    static constexpr int kept = 256;

    // Null when the part is not known.
    static QByteArray find(const ZipArchive::Fingerprint &print);
    static void remember(const ZipArchive::Fingerprint &print, const QByteArray &markup);
    static QString folder();

private:
    static QString fileName(const ZipArchive::Fingerprint &print);
    static QByteArray header(const ZipArchive::Fingerprint &print);
};

} // namespace Spreadsheet
