#pragma once

#include "sheetdatascanner.h"
#include "xlsxpackage.h"

#include "core/taskpool.h"

#include <QString>
#include <QVector>

#include <atomic>
#include <functional>
#include <future>
#include <memory>

namespace Spreadsheet {

class Sheet;
class ZipArchive;

// The scan of a sheet part that an update replaces, gone on with on a thread of its own once the
// markup before the rows is read: the old rows' records and the markup after them are wanted only
// when the save reaches them, so the new rows are made and packed beside it.
class LateSheetScan
{
public:
    // Puts what the scan found into the sheet and its part; false, with the reason, for a damaged
    // part.
    using Apply = std::function<bool(const SheetDataScanner &, Sheet *, XlsxSheetPart *, QString *)>;

    // The archive's entry is open, and the scanner has taken its pieces up to here.
    LateSheetScan(std::unique_ptr<ZipArchive> zip, const QString &path, SheetDataScanner scanner,
                  int pieceBytes, int piecesAhead, Apply apply);
    ~LateSheetScan();
    LateSheetScan(const LateSheetScan &) = delete;
    LateSheetScan &operator=(const LateSheetScan &) = delete;

    // Waits for the scan's end and puts what it found into sheet and part: the first time, it
    // rethrows what the scan threw. False, with the reason, when the part is damaged or the scan
    // threw.
    bool finish(Sheet *sheet, XlsxSheetPart *part, QString *reason);
    bool finished() const { return m_finished; }

private:
    void scan();

    std::unique_ptr<ZipArchive> m_zip;
    const QString m_path;
    SheetDataScanner m_scanner;
    const int m_pieceBytes;
    const int m_piecesAhead;
    Apply m_apply;
    std::atomic<bool> m_stopping {false};
    QString m_damage;
    bool m_finished = false;
    QString m_reason;
    QVector<RawElement> m_keptElements;
    std::future<void> m_scanning;
    // Last: its thread ends before what the scan uses goes.
    TaskPool m_pool;
};

} // namespace Spreadsheet
