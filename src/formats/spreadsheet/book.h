#pragma once

#include "sheet.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace Spreadsheet {

class Font;
class Format;

// Chooses, from the names of a workbook's sheets in their order, the index of the one sheet
// whose cells are read; -1 for none.
using SheetChoice = std::function<int(const QStringList &names)>;

// What a read of one chosen sheet does with its cells: reads them; leaves them out, reading its
// other records; or leaves them where the file holds them, for an update that adds rows below.
// Probe reads no further than its first value.
enum class ChosenCells { Read, Skip, Carry, Probe };

enum class SheetNameProblem { Empty, TooLong, ForbiddenCharacter, Apostrophe, Reserved, Duplicate };

// What a back end keeps from the file it loaded so that an update can carry through what
// the model does not hold.
class SourceData
{
public:
    virtual ~SourceData() = default;
    // Whether the file holds content (charts, drawings, macros...) that saving would lose.
    virtual bool hasUnkeptContent() const { return false; }
};

// A workbook in memory: sheets, fonts, formats, number-format codes and the date system,
// loaded from and saved to .xlsx or .xls.
class Book
{
public:
    enum Kind { Xlsx, Xls };

    explicit Book(Kind kind);
    ~Book();
    Book(const Book &) = delete;
    Book &operator=(const Book &) = delete;

    Kind kind() const { return m_kind; }
    // 1048576 x 16384 for .xlsx, 65536 x 256 for .xls.
    int maxRows() const;
    int maxColumns() const;

    // Replaces the book's content with the file's. On failure the book is empty and
    // errorMessage() tells why.
    bool load(const QString &path);
    // Reads the cells of the chosen sheet only; the other sheets are listed without content,
    // and the book refuses to be saved.
    bool load(const QString &path, const SheetChoice &choice);
    // Reads what an update of the chosen sheet needs, and the book can be saved: for .xlsx the
    // chosen sheet alone, since the sheets left unread keep their bytes, without its cells, or
    // with appendRows with its rows kept as the file holds them (Sheet::hasCarriedRows); for
    // .xls, whose sheets are all written again, the whole book, without the chosen sheet's cells
    // unless appendRows.
    bool loadForUpdate(const QString &path, const SheetChoice &choice, bool appendRows);
    // Reads whether the chosen sheet holds a value (Sheet::lastRow above 0), reading no more of an
    // .xlsx sheet than its first value; the book refuses to be saved.
    bool loadToFirstValue(const QString &path, const SheetChoice &choice);
    // Writes a temporary file beside the target and renames it over the target on success,
    // so a failed save leaves an existing file whole.
    bool save(const QString &path);
    // Whether the loaded file holds content that the model cannot keep; saving such a book
    // is refused.
    bool hasUnkeptContent() const { return m_source && m_source->hasUnkeptContent(); }
    // A short reason for the last failure; empty after a success.
    QString errorMessage() const { return m_errorMessage; }

    int sheetCount() const { return int(m_sheets.size()); }
    Sheet *getSheet(int index) const;
    QString getSheetName(int index) const;
    // 0 for a worksheet; charts, dialogs and macro sheets answer other values; -1 for no sheet.
    int sheetType(int index) const;
    // A new worksheet at the end; null, with errorMessage() set, for a name that workbooks
    // refuse (see sheetNameProblems).
    Sheet *addSheet(const QString &name);
    // Why a name cannot be given to a new sheet, in a fixed order; empty when it can.
    QVector<SheetNameProblem> sheetNameProblems(const QString &name) const;
    static const int maxSheetNameLength = 31;
    // The first of \ / * ? : [ ] (in that order) that the name holds; null when none.
    static QChar forbiddenSheetNameCharacter(const QString &name);

    // A new format with the default font, or a copy of a format of this book or of another
    // one (properties, font and number-format code are copied into this book).
    Format *addFormat(const Format *copyFrom = nullptr);
    Font *addFont(const Font *copyFrom = nullptr);
    // A font of this book that looks as look does, added only when the book has none: writes
    // that need the same fonts each time leave the book's fonts as they were.
    Font *sharedFont(const Font &look);
    // A cell format of this book equal to look (of this book, another one or none), its font
    // and number-format code included, added only when the book has none.
    Format *sharedFormat(const Format &look);
    int formatCount() const { return int(m_formats.size()); }
    Format *format(int index) const;
    int fontCount() const { return int(m_fonts.size()); }
    Font *font(int index) const;
    // Cells without a format of their own show in this one.
    Format *defaultFormat() const { return format(0); }

    // The number of a custom number-format code, reused when the code is known.
    int addCustomNumFormat(const QString &code);
    void setCustomNumFormat(int numFormat, const QString &code);
    QString numFormatCode(int numFormat) const;
    const QMap<int, QString> &customNumFormats() const { return m_customNumFormats; }
    bool isDateFormat(int numFormat) const;

    bool isDate1904() const { return m_date1904; }
    void setDate1904(bool date1904);
    bool datePack(int year, int month, int day, int hour, int minute, int second, int millisecond,
                  double *value) const;
    bool dateUnpack(double value, int *year, int *month, int *day, int *hour, int *minute, int *second,
                    int *millisecond) const;

    // Change tracking, for updates that rewrite only what changed.
    void markStylesChanged() { m_stylesChanged = true; }
    bool stylesChanged() const { return m_stylesChanged; }
    void markFormulasChanged() { m_formulasChanged = true; }
    bool formulasChanged() const { return m_formulasChanged; }
    bool sheetsAdded() const { return m_sheetsAdded; }
    void markLoaded();

    // For the back ends while loading.
    Sheet *appendSheet(const QString &name, SheetType type);
    void clearFontsAndFormats();
    SourceData *source() const { return m_source.get(); }
    void setSource(std::unique_ptr<SourceData> source);
    void setErrorMessage(const QString &message) { m_errorMessage = message; }

private:
    void reset();
    bool readFile(const QString &path, const SheetChoice &choice, ChosenCells cells);
    bool writeTo(const QString &path);

    Kind m_kind;
    std::vector<std::unique_ptr<Sheet>> m_sheets;
    std::vector<std::unique_ptr<Font>> m_fonts;
    std::vector<std::unique_ptr<Format>> m_formats;
    QMap<int, QString> m_customNumFormats;
    bool m_date1904 = false;
    bool m_stylesChanged = false;
    bool m_formulasChanged = false;
    bool m_sheetsAdded = false;
    bool m_readInPart = false;
    QString m_errorMessage;
    std::unique_ptr<SourceData> m_source;
};

} // namespace Spreadsheet
