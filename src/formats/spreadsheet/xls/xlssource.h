#pragma once

#include "../book.h"
#include "compoundfile.h"

#include <QByteArray>
#include <QHash>
#include <QVector>

namespace Spreadsheet {

class Sheet;

// Records of a sheet that the model does not interpret but an update carries through
// unchanged, by where they go in the sheet's stream.
struct XlsSheetSource
{
    quint8 visibility = 0;
    QVector<QByteArray> head; // before the cells: calculation and page settings
    QByteArray drawing; // a drawing that holds no shape but its group, written before the window
    QVector<QByteArray> window; // window, zoom, panes and selection
    QVector<QByteArray> tail; // after the merges: conditional formats and the like
    QVector<QByteArray> validation; // data validation, which comes last
};

// What a binary workbook holds beyond the model.
class XlsSource : public SourceData
{
public:
    bool hasUnkeptContent() const override { return unkept; }

    bool unkept = false;
    QVector<QByteArray> globalsHead; // before the fonts
    QVector<QByteArray> globalsStyles; // after the cell formats: styles, palette
    QVector<QByteArray> globalsTail; // after the sheet list: links and names
    QByteArray drawingGroup; // one that holds no picture; written while a sheet keeps its drawing
    bool hasCodePage = false;
    bool hasWindow = false;
    bool hasStyles = false;
    QVector<QString> sharedStrings;
    QVector<CompoundFile::Stream> otherStreams;
    QHash<const Sheet *, XlsSheetSource> sheets;
};

} // namespace Spreadsheet
