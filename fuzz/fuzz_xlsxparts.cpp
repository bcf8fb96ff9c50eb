// The part parsers of the .xlsx reader, reached without the zip in the way: the bytes are the
// worksheet, shared strings, styles and workbook parts in that order, separated by NUL (which
// XML never holds); parts left out keep those of a small valid one-sheet workbook. The package
// is put together around them and read as an input item reads it, with default options and
// with the options that change the reading path turned the other way.

#include "formats/input/inputreader.h"
#include "fuzzsupport.h"
#include "handmadepackage.h"
#include "sanitizeroptions.h"

#include <QByteArrayList>

#include <iterator>

namespace {

const char *const fuzzedParts[]
    = {"xl/worksheets/sheet1.xml", "xl/sharedStrings.xml", "xl/styles.xml", "xl/workbook.xml"};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    startFuzzApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayList pieces = QByteArray(reinterpret_cast<const char *>(data), int(size)).split('\0');
    QMap<QString, QByteArray> parts = HandmadePackage::xlsxParts(QByteArray());
    for (int i = 0; i < pieces.size() && i < int(std::size(fuzzedParts)); ++i)
        parts.insert(QString::fromLatin1(fuzzedParts[i]), pieces.at(i));
    InputSource source;
    source.medium = SourceKind::File;
    source.fileType = FileType::ExcelXlsx;
    source.path = fuzzFilePath(fileTypeExtension(FileType::ExcelXlsx));
    if (!HandmadePackage::writeXlsx(source.path, parts))
        qFatal("cannot write the fuzz package to %s", qPrintable(source.path));
    for (const InputOptions &options : {InputOptions(), otherWayInputOptions()})
        readAsInputItem(options, source);
    return 0;
}
