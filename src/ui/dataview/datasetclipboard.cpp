/*
 * Copies a dataset to the clipboard in the format chosen in the settings, with a question first
 * when the copy is large.
 */
#include "ui/dataview/datasetclipboard.h"

#include "core/dataset.h"
#include "core/enums.h"
#include "core/tabletext.h"
#include "services/busycursor.h"
#include "services/promptservice.h"
#include "services/settings.h"
#include "ui/canvas/graphpane.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

bool confirmLargeCopy(QWidget *parent, qint64 rows, qint64 columns)
{
    if (!GraphPane::copyNeedsQuestion(rows, columns))
        return true;
    const QString question
        = QStringLiteral("Are you sure you want to copy %1 rows x %2 cols into the clipboard?")
              .arg(rows)
              .arg(columns);
    // Only Ok lets the copy go ahead; any other answer counts as a refusal.
    return promptService()->showWarningMessage(parent, question, PromptButton::Ok | PromptButton::Cancel,
                                               PromptButton::NoButton)
        == PromptButton::Ok;
}

void putDatasetOnClipboard(const Dataset &dataset)
{
    BusyCursor busy;
    const auto format = ClipboardFormat(appSettings()->copyDataAs());
    // The clipboard takes ownership of the mime data, so it must not be deleted here.
    QApplication::clipboard()->setMimeData(toMimeData(dataset, format));
}

void copyDatasetToClipboard(QWidget *parent, const Dataset &dataset)
{
    // The question comes before putDatasetOnClipboard() sets its busy cursor, so the user does not
    // answer it under a wait cursor.
    if (confirmLargeCopy(parent, dataset.rowCount(), dataset.columnCount()))
        putDatasetOnClipboard(dataset);
}
