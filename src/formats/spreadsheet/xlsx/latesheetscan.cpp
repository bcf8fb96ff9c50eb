/*
 * Runs the rest of a sheet part's scan on a pool thread and hands the result over when finish is
 * called. The constructor starts scan, which feeds the pieces of the open entry to m_scanner and
 * leaves any damage in m_damage. finish waits on the future before it reads either, which is why
 * they need no lock.
 */
#include "latesheetscan.h"

#include "../sheet.h"
#include "entryreadahead.h"
#include "xlsxpackage.h"
#include "ziparchive.h"

#include "services/memoryguard.h"

#include <utility>

namespace Spreadsheet {

LateSheetScan::LateSheetScan(std::unique_ptr<ZipArchive> zip, const QString &path, SheetDataScanner scanner,
                             int pieceBytes, int piecesAhead, Apply apply)
    : m_zip(std::move(zip))
    , m_path(path)
    , m_scanner(std::move(scanner))
    , m_pieceBytes(pieceBytes)
    , m_piecesAhead(piecesAhead)
    , m_apply(std::move(apply))
    , m_pool(1)
{
    m_scanning = m_pool.start([this] { scan(); });
}

LateSheetScan::~LateSheetScan()
{
    // Seen by scan between pieces, so the wait need not last to the part's end.
    m_stopping = true;
    if (m_scanning.valid())
        m_scanning.wait();
}

void LateSheetScan::scan()
{
    {
        // In a block of its own: its threads must be gone before the archive is asked for its
        // state and closed.
        EntryReadAhead ahead(*m_zip, m_pieceBytes, m_piecesAhead);
        for (QByteArray piece = ahead.next(); !piece.isEmpty(); piece = ahead.next()) {
            if (m_stopping)
                return;
            MemoryGuard::check();
            m_scanner.add(piece);
            ahead.giveBack(std::move(piece));
        }
    }
    const bool failed = m_zip->entryFailed();
    m_zip->closeEntry();
    if (failed)
        m_damage = m_zip->errorString();
    else if (!m_scanner.finish())
        m_damage = QStringLiteral("part '%1' is damaged: it ends inside its rows").arg(m_path);
    m_zip.reset();
}

bool LateSheetScan::finish(Sheet *sheet, XlsxSheetPart *part, QString *reason)
{
    if (!m_finished) {
        m_finished = true;
        // What a later call is told where the scan threw.
        m_reason = QStringLiteral("damaged sheet '%1': part '%2' was not read to its end")
                       .arg(sheet->name(), m_path);
        // The future gives its result once and rethrows what scan threw, so m_finished and
        // m_reason are set before it.
        m_scanning.get();
        if (!m_damage.isEmpty())
            m_reason = QStringLiteral("damaged sheet '%1': %2").arg(sheet->name(), m_damage);
        else if (m_apply(m_scanner, sheet, part, &m_reason))
            m_reason.clear();
        m_keptElements = part->keptElements;
        // A fresh scanner takes its place, so that what the old one gathered is not held any
        // longer.
        m_scanner = SheetDataScanner(SheetDataScanner::Rows::Dropped);
    }
    if (!m_reason.isEmpty()) {
        *reason = m_reason;
        return false;
    }
    part->keptElements = m_keptElements;
    return true;
}

} // namespace Spreadsheet
