/*
 * Writes one sheet named "Sample" with known contents, and checks or dumps it after it has been
 * saved. fill() puts the cells, sizes, link and merge into a book, and compare() looks for the
 * same values at the same positions in a book that was read back. The two Python scripts print the
 * view of openpyxl and xlrd as JSON, so that readers outside this program can be asked about the
 * same file. A change in fill() therefore has to be repeated in compare().
 */
#include "sampleworkbook.h"

#include "formats/spreadsheet/book.h"
#include "formats/spreadsheet/format.h"

using namespace Spreadsheet;

namespace SampleWorkbook {

// Takes the file and the sheet name as arguments. Cells are keyed by coordinates such as "B2" and
// hold the value and its number format. Dates and times become ISO text first because json can't
// serialise them, and cells without a value are left out, though their links are kept. The defined
// names are read in two ways since the container differs between openpyxl versions.
const char *const openpyxlDump = R"(
import sys, json, datetime, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb[sys.argv[2]]
cells = {}
links = {}
for row in ws.iter_rows():
    for c in row:
        if c.hyperlink is not None:
            links[c.coordinate] = c.hyperlink.target
        if c.value is None:
            continue
        v = c.value
        if isinstance(v, (datetime.datetime, datetime.date, datetime.time)):
            v = v.isoformat()
        cells[c.coordinate] = [v, c.number_format]
print(json.dumps({
    'sheets': wb.sheetnames,
    'epoch1904': wb.epoch.year == 1904,
    'cells': cells,
    'links': links,
    'merges': sorted(str(r) for r in ws.merged_cells.ranges),
    'hiddenRows': sorted(i for i, d in ws.row_dimensions.items() if d.hidden),
    'hiddenCols': sorted(k for k, d in ws.column_dimensions.items() if d.hidden),
    'widths': {k: d.width for k, d in ws.column_dimensions.items() if d.customWidth},
    'heights': {str(i): d.height for i, d in ws.row_dimensions.items() if d.customHeight},
    'freeze': ws.freeze_panes,
    'names': sorted(wb.defined_names.keys()) if hasattr(wb.defined_names, 'keys') else sorted(n.name for n in wb.defined_names.definedName),
    'validations': len(ws.data_validations.dataValidation),
}))
)";

// Keys are zero-based "row,column" pairs, so B1 is "0,1", unlike the coordinates of the other
// script. Only files not ending in ".xlsx" are opened with formatting information, and number
// formats, merges, hidden rows and columns, sizes and links are printed for those alone.
const char *const xlrdDump = R"(
import sys, json, xlrd
xls = not sys.argv[1].endswith('.xlsx')
book = xlrd.open_workbook(sys.argv[1], formatting_info=xls)
sheet = book.sheet_by_name(sys.argv[2])
cells = {}
for r in range(sheet.nrows):
    for c in range(sheet.ncols):
        cell = sheet.cell(r, c)
        if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
            continue
        key = '%d,%d' % (r, c)
        cells[key] = [cell.ctype, cell.value]
        if xls:
            cells[key].append(book.format_map[book.xf_list[cell.xf_index].format_key].format_str)
out = {'sheets': book.sheet_names(), 'datemode': book.datemode, 'cells': cells}
if xls:
    out['merges'] = sorted(list(m) for m in sheet.merged_cells)
    out['hiddenRows'] = sorted(r for r, info in sheet.rowinfo_map.items() if info.hidden)
    out['hiddenCols'] = sorted(c for c, info in sheet.colinfo_map.items() if info.hidden)
    out['widths'] = {str(c): info.width for c, info in sheet.colinfo_map.items() if not info.hidden}
    out['heights'] = {str(r): info.height for r, info in sheet.rowinfo_map.items() if info.height != 255}
    out['links'] = {'%d,%d' % (l.frowx, l.fcolx): l.url_or_path for l in sheet.hyperlink_list}
print(json.dumps(out))
)";

void fill(Book *book)
{
    // Rows and columns count from zero throughout, so (0, 3) is D1. The same serial variable is
    // packed again before each date or time cell.
    Sheet *sheet = book->addSheet(QStringLiteral("Sample"));
    Format *date = book->addFormat();
    date->setNumFormat(14);
    Format *time = book->addFormat();
    time->setNumFormat(21);
    Format *text = book->addFormat();
    text->setNumFormat(49);
    double serial = 0;

    sheet->writeStr(0, 0, QStringLiteral("text"));
    sheet->writeNum(0, 1, 1234.5);
    sheet->writeBool(0, 2, true);
    book->datePack(2024, 3, 5, 0, 0, 0, 0, &serial);
    sheet->writeNum(0, 3, serial, date);
    // With year, month and day zero only the time of day is packed. In a day-based serial 14:07:09
    // is 50829 of 86400 seconds, about 0.5883.
    book->datePack(0, 0, 0, 14, 7, 9, 0, &serial);
    sheet->writeNum(0, 4, serial, time);
    // Written as a string with its own format; as a number it would lose the leading zeros.
    sheet->writeStr(0, 5, QStringLiteral("00123"), text);
    sheet->writeStr(0, 6, QStringLiteral("hidden column"));

    sheet->writeStr(1, 0, QString::fromUtf8("Ünïcode ✓ & <tags>"));
    sheet->writeNum(1, 1, -0.1);
    sheet->writeBool(1, 2, false);
    // 1 March 1900 is the first day after the 29 February 1900 that the 1900 date system counts
    // although it never existed. compare() expects serial 61 here.
    book->datePack(1900, 3, 1, 0, 0, 0, 0, &serial);
    sheet->writeNum(1, 3, serial, date);
    book->datePack(0, 0, 0, 0, 0, 1, 0, &serial);
    sheet->writeNum(1, 4, serial, time);

    sheet->writeStr(2, 0, QStringLiteral("link"));
    // Ranges are given as first row, last row, first column, last column, so this covers A3 alone.
    // The merge below covers rows 3 to 4 and columns 0 to 1, which is A4:B5.
    sheet->addHyperlink(QStringLiteral("http://example.com/page"), 2, 2, 0, 0);
    sheet->writeStr(3, 0, QStringLiteral("merged"));
    sheet->setMerge(3, 4, 0, 1);
    sheet->writeStr(5, 0, QStringLiteral("hidden row"));
    // Only the hidden flag matters in this call: the height is passed as -1 and the format as
    // null. The hidden column below does the same with its width.
    sheet->setRow(5, -1, nullptr, true);
    sheet->setRow(1, 30);
    sheet->setCol(0, 0, 25);
    sheet->setCol(6, 6, -1, nullptr, true);
}

QString compare(const Book &book)
{
    const Sheet *sheet = nullptr;
    // Searches by name, so further sheets in the book or another sheet order don't matter.
    for (int i = 0; i < book.sheetCount(); ++i) {
        if (book.getSheetName(i) == QLatin1String("Sample"))
            sheet = book.getSheet(i);
    }
    if (!sheet)
        return QStringLiteral("no sheet");
    auto check = [](bool ok, const char *what) { return ok ? QString() : QString::fromLatin1(what); };
    double serial = 0;
    QString problem;
    // Every check is evaluated before the first result is looked at, so a failed one doesn't
    // shield those after it. Inside a check the order of && counts: datePack() fills serial before
    // it is compared, and the size tests come before first(). Heights and widths may be off by
    // less than 0.1, while numbers must match exactly. The used range ends one past the last cell:
    // row 5 and column 6 are the last written, hence 6 and 7.
    const auto steps = {
        check(sheet->readStr(0, 0) == QLatin1String("text"), "string"),
        check(sheet->cellType(0, 1) == CellType::Number && sheet->readNum(0, 1) == 1234.5, "number"),
        check(sheet->cellType(0, 2) == CellType::Boolean && sheet->readBool(0, 2), "true"),
        check(sheet->cellType(1, 2) == CellType::Boolean && !sheet->readBool(1, 2), "false"),
        check(book.datePack(2024, 3, 5, 0, 0, 0, 0, &serial) && sheet->readNum(0, 3) == serial
                  && sheet->isDate(0, 3),
              "date"),
        check(sheet->isDate(0, 4) && sheet->cellFormat(0, 4)->numFormat() == 21, "time"),
        check(sheet->readStr(0, 5) == QLatin1String("00123") && sheet->cellFormat(0, 5)->numFormat() == 49,
              "text format"),
        check(sheet->readStr(1, 0) == QString::fromUtf8("Ünïcode ✓ & <tags>"), "unicode"),
        check(sheet->readNum(1, 1) == -0.1, "negative"),
        check(sheet->readNum(1, 3) == 61, "serial 61"),
        check(sheet->hyperlinkSize() == 1
                  && sheet->hyperlinks().first().target == QLatin1String("http://example.com/page")
                  && sheet->hyperlinks().first().range == CellRange {2, 2, 0, 0},
              "hyperlink"),
        check(sheet->mergeSize() == 1 && sheet->merges().first() == CellRange {3, 4, 0, 1}, "merge"),
        check(sheet->rowHidden(5) && !sheet->rowHidden(4), "hidden row"),
        check(sheet->colHidden(6) && !sheet->colHidden(5), "hidden column"),
        check(qAbs(sheet->rowHeight(1) - 30) < 0.1, "height"),
        check(qAbs(sheet->colWidth(0) - 25) < 0.1, "width"),
        check(sheet->firstRow() == 0 && sheet->lastRow() == 6 && sheet->firstCol() == 0
                  && sheet->lastCol() == 7,
              "used range"),
    };
    // The list keeps the order of the checks, so the earliest difference is the one reported.
    for (const QString &step : steps) {
        if (!step.isEmpty())
            return step;
    }
    return QString();
}

} // namespace SampleWorkbook
