/*
 * Holds a workbook in memory and moves it to and from disk, handing the format work to separate
 * .xls and .xlsx readers and writers chosen by the book's kind. Every load starts from a reset
 * book and ends by clearing the changed marks, so what is marked afterwards is a later edit. The
 * book owns its sheets, fonts and formats and hands out plain pointers to them, which a reset or a
 * new load makes invalid. Calls that fail while loading, saving or adding a sheet leave a text in
 * m_errorMessage. A book read in part can be looked at but not saved.
 */
#include "book.h"

#include "font.h"
#include "format.h"
#include "numberformats.h"
#include "xls/xlsreader.h"
#include "xls/xlswriter.h"
#include "xlsx/xlsxreader.h"
#include "xlsx/xlsxwriter.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace Spreadsheet {

namespace {

// Why no file could be made in the folder: the folder's own state where that tells it, else what
// the system said.
QString folderProblem(const QString &folder, const QFile &attempt)
{
    const QFileInfo info(folder);
    if (!info.exists())
        return QStringLiteral("the folder does not exist");
    if (!info.isDir())
        return QStringLiteral("'%1' is not a folder").arg(folder);
    return attempt.errorString();
}

} // namespace

Book::Book(Kind kind)
    : m_kind(kind)
{
    // m_kind is already set here, which reset needs: the default font it adds depends on the kind.
    reset();
}

Book::~Book() = default;

int Book::maxRows() const
{
    return m_kind == Xls ? 65536 : 1048576;
}

int Book::maxColumns() const
{
    return m_kind == Xls ? 256 : 16384;
}

// Leaves a book with no sheets, one default font and one format using it, so font(0) and format(0)
// exist from the start. The kind and m_errorMessage are kept. markLoaded comes last because
// addFont and addFormat mark the styles as changed.
void Book::reset()
{
    m_sheets.clear();
    m_customNumFormats.clear();
    m_source.reset();
    m_readInPart = false;
    m_date1904 = false;
    clearFontsAndFormats();
    Font *font = addFont();
    addFormat()->setFont(font);
    markLoaded();
}

void Book::clearFontsAndFormats()
{
    m_formats.clear();
    m_fonts.clear();
}

void Book::markLoaded()
{
    m_stylesChanged = false;
    m_formulasChanged = false;
    m_sheetsAdded = false;
    for (const auto &sheet : m_sheets)
        sheet->setModified(false);
}

bool Book::load(const QString &path)
{
    return load(path, SheetChoice());
}

// With a choice the book may lack the other sheets, so it is marked as read in part and save
// refuses it. The mark is set after readFile, whose reset clears it.
bool Book::load(const QString &path, const SheetChoice &choice)
{
    if (!readFile(path, choice, ChosenCells::Read))
        return false;
    m_readInPart = bool(choice);
    return true;
}

// Unlike load with a choice, this does not set m_readInPart itself, since the book is meant to be
// saved again. Appending rows to an .xls reads the whole workbook and ignores the choice;
// otherwise the chosen sheet's cells are carried or skipped.
bool Book::loadForUpdate(const QString &path, const SheetChoice &choice, bool appendRows)
{
    if (m_kind == Xls && appendRows)
        return load(path);
    return readFile(path, choice, appendRows ? ChosenCells::Carry : ChosenCells::Skip);
}

bool Book::loadToFirstValue(const QString &path, const SheetChoice &choice)
{
    // An .xls is read with its cells in full, as Probe is asked for only with an .xlsx.
    if (!readFile(path, choice, m_kind == Xls ? ChosenCells::Read : ChosenCells::Probe))
        return false;
    // Set even without a choice, so a book loaded this way cannot be saved.
    m_readInPart = true;
    return true;
}

// The old content is gone before the file is opened, so a path that can't be read leaves the
// default empty book, not the previous one.
bool Book::readFile(const QString &path, const SheetChoice &choice, ChosenCells cells)
{
    reset();
    m_errorMessage.clear();
    QString error;
    bool ok;
    if (m_kind == Xlsx && choice && cells != ChosenCells::Read) {
        // An update, or a look at one sheet, reads a few entries of an .xlsx: its archive is read
        // from the file, which is held open for the update to copy, rather than held in memory.
        ok = readXlsxFile(this, path, &error, choice, cells);
    } else {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            m_errorMessage = QStringLiteral("can't open the file");
            return false;
        }
        const QByteArray data = file.readAll();
        file.close();
        ok = m_kind == Xls ? readXls(this, data, &error, choice, cells)
                           : readXlsx(this, data, &error, choice, cells);
    }
    if (!ok) {
        // A reader may have added sheets or styles before it failed; the second reset drops them.
        reset();
        m_errorMessage = error;
        return false;
    }
    // The readers fill the book through calls that may set the changed marks, and reading is not
    // an edit.
    markLoaded();
    return true;
}

// Writes a temporary file beside the target, then renames it over the target. Being in the same
// folder keeps the rename within one file system, and a failure at any step before it leaves the
// existing file as it was, while the temporary one is removed on return.
bool Book::save(const QString &linkOrPath)
{
    m_errorMessage.clear();
    if (m_readInPart) {
        m_errorMessage = QStringLiteral("the workbook was read in part");
        return false;
    }
    // Saving over a symbolic link writes the file it points to and keeps the link.
    QFileInfo target(linkOrPath);
    // The limit of 64 steps ends the walk when links point at each other in a circle.
    for (int depth = 0; depth < 64 && target.isSymLink(); ++depth)
        target.setFile(target.symLinkTarget());
    const QString path = target.filePath();
    QTemporaryFile temporary(target.absolutePath() + QStringLiteral("/.") + target.fileName()
                             + QStringLiteral(".XXXXXX"));
    if (!temporary.open()) {
        m_errorMessage = QStringLiteral("can't create a file in '%1': %2")
                             .arg(target.absolutePath(), folderProblem(target.absolutePath(), temporary));
        return false;
    }
    const QString temporaryPath = temporary.fileName();
    // Closing keeps the file and its name; it is removed only when the object goes out of scope.
    // The writer opens the path for itself.
    temporary.close();
    if (!writeTo(temporaryPath))
        return false;
    // A temporary file is created for its owner alone, so without this the saved file would lose
    // the access others had. A new file gets read and write for the owner and read for everyone
    // else.
    const QFile::Permissions permissions = target.exists()
        ? QFile::permissions(path)
        : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    QFile::setPermissions(temporaryPath, permissions);
    // std::rename is used because QFile::rename refuses to overwrite an existing file.
    if (std::rename(QFile::encodeName(temporaryPath).constData(), QFile::encodeName(path).constData()) != 0) {
        m_errorMessage = QStringLiteral("can't replace '%1': %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // The file now bears the target's name, so the temporary object no longer has anything to
    // clean up.
    temporary.setAutoRemove(false);
    return true;
}

bool Book::writeTo(const QString &path)
{
    QString error;
    bool ok;
    if (m_kind == Xls) {
        ok = writeXls(*this, path, &error);
    } else {
        ok = writeXlsx(*this, path, &error);
    }
    if (!ok)
        m_errorMessage = error;
    return ok;
}

Sheet *Book::getSheet(int index) const
{
    return index >= 0 && index < sheetCount() ? m_sheets[size_t(index)].get() : nullptr;
}

QString Book::getSheetName(int index) const
{
    const Sheet *sheet = getSheet(index);
    return sheet ? sheet->name() : QString();
}

int Book::sheetType(int index) const
{
    const Sheet *sheet = getSheet(index);
    return sheet ? int(sheet->type()) : -1;
}

// Goes by the order of the list, not of the name: "a?b*c" gives '*'. A null character means that
// none was found.
QChar Book::forbiddenSheetNameCharacter(const QString &name)
{
    for (const QChar c : QStringLiteral("\\/*?:[]")) {
        if (name.contains(c))
            return c;
    }
    return QChar();
}

// Collects every problem rather than stopping at the first: "'a/b" gives ForbiddenCharacter and
// Apostrophe. Sheet names are compared without regard to case, so "data" is a duplicate beside
// "Data".
QVector<SheetNameProblem> Book::sheetNameProblems(const QString &name) const
{
    QVector<SheetNameProblem> problems;
    if (name.isEmpty())
        problems.append(SheetNameProblem::Empty);
    if (name.size() > maxSheetNameLength)
        problems.append(SheetNameProblem::TooLong);
    if (!forbiddenSheetNameCharacter(name).isNull())
        problems.append(SheetNameProblem::ForbiddenCharacter);
    if (name.startsWith(QLatin1Char('\'')) || name.endsWith(QLatin1Char('\'')))
        problems.append(SheetNameProblem::Apostrophe);
    if (name.compare(QLatin1String("History"), Qt::CaseInsensitive) == 0)
        problems.append(SheetNameProblem::Reserved);
    for (const auto &sheet : m_sheets) {
        if (sheet->name().compare(name, Qt::CaseInsensitive) == 0) {
            problems.append(SheetNameProblem::Duplicate);
            break;
        }
    }
    return problems;
}

Sheet *Book::addSheet(const QString &name)
{
    if (!sheetNameProblems(name).isEmpty()) {
        m_errorMessage = QStringLiteral("invalid sheet name");
        return nullptr;
    }
    m_errorMessage.clear();
    Sheet *sheet = appendSheet(name, SheetType::Worksheet);
    sheet->setModified(true);
    m_sheetsAdded = true;
    return sheet;
}

// Adds the sheet without checking its name or setting any changed mark; addSheet does both around
// this call.
Sheet *Book::appendSheet(const QString &name, SheetType type)
{
    m_sheets.push_back(std::make_unique<Sheet>(this, name, type));
    return m_sheets.back().get();
}

Format *Book::format(int index) const
{
    return index >= 0 && index < formatCount() ? m_formats[size_t(index)].get() : nullptr;
}

Font *Book::font(int index) const
{
    return index >= 0 && index < fontCount() ? m_fonts[size_t(index)].get() : nullptr;
}

// Copies the given font, else the book's first font, else starts from the kind's default, which
// happens only while the book has no fonts. The index is the font's place in m_fonts, so it is
// taken before the font is added.
Font *Book::addFont(const Font *copyFrom)
{
    auto font = std::make_unique<Font>(this);
    font->m_index = fontCount();
    if (copyFrom) {
        font->copyFrom(*copyFrom);
    } else if (!m_fonts.empty()) {
        font->copyFrom(*m_fonts.front());
    } else {
        font->m_name = m_kind == Xls ? QStringLiteral("Arial") : QStringLiteral("Calibri");
        font->m_size = m_kind == Xls ? 10 : 11;
    }
    m_fonts.push_back(std::move(font));
    markStylesChanged();
    return m_fonts.back().get();
}

// Always adds a format, even when an equal one exists; sharedFormat is the one that looks first.
Format *Book::addFormat(const Format *copyFrom)
{
    auto format = std::make_unique<Format>(this);
    format->m_index = formatCount();
    format->m_font = m_fonts.empty() ? nullptr : m_fonts.front().get();
    if (copyFrom) {
        format->copyPropertiesFrom(*copyFrom);
        if (copyFrom->book() == this) {
            format->m_font = copyFrom->font();
        } else {
            // Another book's font pointer must not be kept, as that book owns it, so the font is
            // copied here. A custom number format id may stand for a different code in this book,
            // so its code is registered again and the id found here is used.
            if (copyFrom->font())
                format->m_font = addFont(copyFrom->font());
            const int numFormat = copyFrom->numFormat();
            if (copyFrom->book()->customNumFormats().contains(numFormat))
                format->m_numFormat = addCustomNumFormat(copyFrom->book()->numFormatCode(numFormat));
        }
    }
    m_formats.push_back(std::move(format));
    markStylesChanged();
    return m_formats.back().get();
}

Font *Book::sharedFont(const Font &look)
{
    for (const auto &font : m_fonts) {
        if (font->sameLook(look))
            return font.get();
    }
    return addFont(&look);
}

// Finds a format that looks the same or adds one, so repeated calls don't pile up copies. The
// number format is translated to this book's id before the search, because ids of two books can't
// be compared directly.
Format *Book::sharedFormat(const Format &look)
{
    Font *font = look.font() ? sharedFont(*look.font()) : this->font(0);
    int numFormat = look.numFormat();
    if (look.book() && look.book() != this && look.book()->customNumFormats().contains(numFormat))
        numFormat = addCustomNumFormat(look.book()->numFormatCode(numFormat));
    for (const auto &format : m_formats) {
        // A format without a font counts as using the book's first font, on both sides of the
        // comparison.
        const Font *formatFont = format->font() ? format->font() : this->font(0);
        if (!format->isStyleFormat() && format->numFormat() == numFormat && format->sameProperties(look)
            && (formatFont == font || (formatFont && font && formatFont->sameLook(*font))))
            return format.get();
    }
    // Built from a plain addFormat, since passing a look from another book would add a second copy
    // of the font already found. The id and the font are set after the copied properties so that
    // this book's own values stand.
    Format *format = addFormat();
    format->copyPropertiesFrom(look);
    format->m_numFormat = numFormat;
    format->m_font = font;
    return format;
}

// A code already known returns its id and marks nothing. A new one gets the id after the highest,
// but at least 164: an empty table gives 164, a highest id of 170 gives 171, and a highest of 50
// gives 164.
int Book::addCustomNumFormat(const QString &code)
{
    for (auto it = m_customNumFormats.cbegin(); it != m_customNumFormats.cend(); ++it) {
        if (it.value() == code)
            return it.key();
    }
    const int numFormat = m_customNumFormats.isEmpty() ? 164 : qMax(164, m_customNumFormats.lastKey() + 1);
    m_customNumFormats.insert(numFormat, code);
    markStylesChanged();
    return numFormat;
}

// The caller picks the id, and a code already stored under it is replaced. numFormatCode then
// prefers this code to a built-in one with the same id.
void Book::setCustomNumFormat(int numFormat, const QString &code)
{
    m_customNumFormats.insert(numFormat, code);
    markStylesChanged();
}

QString Book::numFormatCode(int numFormat) const
{
    const auto it = m_customNumFormats.constFind(numFormat);
    return it != m_customNumFormats.cend() ? it.value() : builtInFormatCode(numFormat);
}

bool Book::isDateFormat(int numFormat) const
{
    if (isBuiltInDateFormat(numFormat))
        return true;
    const auto it = m_customNumFormats.constFind(numFormat);
    return it != m_customNumFormats.cend() && isDateFormatCode(it.value());
}

// Changes the date system that datePack and dateUnpack use from now on; serial numbers already
// stored are not converted here.
void Book::setDate1904(bool date1904)
{
    m_date1904 = date1904;
}

bool Book::datePack(int year, int month, int day, int hour, int minute, int second, int millisecond,
                    double *value) const
{
    return packDateSerial(m_date1904, year, month, day, hour, minute, second, millisecond, value);
}

bool Book::dateUnpack(double value, int *year, int *month, int *day, int *hour, int *minute, int *second,
                      int *millisecond) const
{
    return unpackDateSerial(m_date1904, value, year, month, day, hour, minute, second, millisecond);
}

// Takes ownership and destroys the source held before; reset drops it too.
void Book::setSource(std::unique_ptr<SourceData> source)
{
    m_source = std::move(source);
}

} // namespace Spreadsheet
