/*
 * Shows values in a table sized to its rows and copies the selection to the clipboard. Ctrl+C,
 * Ctrl+Shift+C and the context menu of the cells or the header all end in copySelection(), which
 * builds the plain text and the HTML side by side from the same cells. The height offered to the
 * layout comes from sizeHint(), and the message for an empty table is drawn in paintEvent() over
 * the finished table.
 */
#include "ui/widgets/valuestablewidget.h"

#include "core/enums.h"
#include "core/quoting.h"
#include "core/textutil.h"
#include "services/settings.h"
#include "ui/appaccess.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>

#include <algorithm>

namespace {

// A cell without an item gives an empty string, so its record keeps its number of fields. An empty
// user role falls back to the displayed text.
QString cellValue(const QTableWidgetItem *item)
{
    if (!item)
        return QString();
    const QString full = item->data(Qt::UserRole).toString();
    return full.isEmpty() ? item->text() : full;
}

// One record of the copied text: fields with a comma, quote or line break are quoted, so that
// pasting keeps the columns.
QString commaRecord(const QStringList &values)
{
    return quoteDelimitedValue(values, QLatin1Char(','), OutputQuoting::AsNeeded);
}

// Values are escaped before they are wrapped, so a cell holding "a<b" stays text and does not open
// a tag.
QString htmlRow(const QString &cellTag, const QStringList &values)
{
    QString cells;
    for (const QString &value : values)
        cells += xmlElement(cellTag, value.toHtmlEscaped());
    return xmlElement(QStringLiteral("tr"), cells);
}

} // namespace

ValuesTableWidget::ValuesTableWidget(QWidget *parent)
    : TableWidgetWithBorders(parent)
{
    // The vertical Maximum policy makes the height from sizeHint() an upper limit: the table may
    // shrink but does not grow past its rows.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    policy.setHorizontalStretch(1);
    policy.setVerticalStretch(1);
    setSizePolicy(policy);

    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    Settings *settings = appSettings();
    setFont(settings->dataFont());
    // Needs the font set just above. A font height of 16 with a padding of 3 gives rows of 22, and
    // sizeHint() counts with this same height.
    verticalHeader()->setDefaultSectionSize(QFontMetrics(font()).height()
                                            + 2 * settings->dataFontVerticalPadding());

    setAlternatingRowColors(true);
    // A contiguous selection is one rectangle, which copySelection() relies on when it reads only
    // the first range.
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);

    if (settings->sessions() <= 2)
        setToolTip(QStringLiteral("Data values.\nSelect cell(s) and %1+C to copy to clipboard.")
                       .arg(QStringLiteral("Ctrl")));

    horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(horizontalHeader(), &QHeaderView::customContextMenuRequested, this,
            &ValuesTableWidget::onHorizontalHeaderRightClicked);
}

void ValuesTableWidget::setNoDataText(const QString &text)
{
    m_noDataText = text;
    viewport()->update();
}

// Headers a and b over the rows 1, 2 and 3, 4 give the lines "a,b", "1,2" and "3,4", with no line
// break after the last. Without a selection both texts stay empty and are still put on the
// clipboard.
void ValuesTableWidget::copySelection(bool withHeader)
{
    const QString lineBreak = lineEndingText(LineEnding::Automatic);
    QString text;
    QString html;
    const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
    if (!ranges.isEmpty()) {
        const QTableWidgetSelectionRange &range = ranges.first();
        // Collected once, so that the header and all rows have the same columns in the same order.
        QList<int> columns;
        for (int column = range.leftColumn(); column <= range.rightColumn(); ++column) {
            if (!isColumnHidden(column))
                columns.append(column);
        }
        if (withHeader) {
            QStringList names;
            for (int column : columns) {
                const QTableWidgetItem *header = horizontalHeaderItem(column);
                names.append(header ? header->text() : QString());
            }
            text += commaRecord(names) + lineBreak;
            html += htmlRow(QStringLiteral("th"), names);
        }
        bool firstRow = true;
        for (int row = range.topRow(); row <= range.bottomRow(); ++row) {
            if (isRowHidden(row))
                continue;
            QStringList values;
            for (int column : columns)
                values.append(cellValue(item(row, column)));
            // The break goes before each copied row but the first, so hidden rows leave no blank
            // lines.
            if (!firstRow)
                text += lineBreak;
            firstRow = false;
            text += commaRecord(values);
            html += htmlRow(QStringLiteral("td"), values);
        }
        html = xmlElement(QStringLiteral("table"), html);
    }
    auto *mimeData = new QMimeData;
    mimeData->setText(text);
    mimeData->setHtml(html);
    // The clipboard takes ownership of the data, so it must not be deleted here.
    QApplication::clipboard()->setMimeData(mimeData);
}

void ValuesTableWidget::onCopySelectedWithHeader()
{
    copySelection(true);
}

void ValuesTableWidget::onCopySelectedWithoutHeader()
{
    copySelection(false);
}

void ValuesTableWidget::onHorizontalHeaderRightClicked(const QPoint &pos)
{
    popUpCopyMenu(horizontalHeader()->mapToGlobal(pos));
}

void ValuesTableWidget::popUpCopyMenu(const QPoint &globalPos)
{
    // The menu can live on the stack because exec() returns only after it has closed. Its
    // shortcuts go with it; at other times keyPressEvent() handles the same keys.
    QMenu menu(this);
    const bool hasSelection = selectionModel() && selectionModel()->hasSelection();
    QAction *withHeader = menu.addAction(QStringLiteral("&Copy Selected With Header"), this,
                                         &ValuesTableWidget::onCopySelectedWithHeader);
    withHeader->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    withHeader->setEnabled(hasSelection);
    QAction *withoutHeader = menu.addAction(QStringLiteral("Copy Selected &Without Header"), this,
                                            &ValuesTableWidget::onCopySelectedWithoutHeader);
    withoutHeader->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+C")));
    withoutHeader->setEnabled(hasSelection);
    menu.exec(globalPos);
}

QSize ValuesTableWidget::sizeHint() const
{
    // Calls the scroll area's hint directly, passing over the table's own; only its width
    // survives.
    QSize hint = QAbstractScrollArea::sizeHint();
    const int rowHeight = verticalHeader()->defaultSectionSize();
    const int headerHeight = horizontalHeader()->isHidden() ? 0 : horizontalHeader()->sizeHint().height();
    int rowsHeight = rowCount() * rowHeight + headerHeight;
    if (horizontalScrollBar()->isVisible() && horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        rowsHeight += horizontalScrollBar()->height();
    rowsHeight += 2;
    // Room for two rows is kept even in an empty table. With rows of 22 and a header of 24, ten
    // rows ask for 246 and none for 68; the next line caps this at nine tenths of the screen.
    const int wanted = std::max(2 * rowHeight + headerHeight, rowsHeight);
    hint.setHeight(std::min(wanted, int(availableScreenHeight(this) * 0.9)));
    return hint;
}

void ValuesTableWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // The base class finishes with the release first, since the menu blocks until it is closed.
    TableWidgetWithBorders::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton)
        popUpCopyMenu(event->globalPos());
}

void ValuesTableWidget::keyPressEvent(QKeyEvent *event)
{
    // Tests for Ctrl among the modifiers, so Ctrl+Shift+C arrives here too and Shift drops the
    // header. Returning early keeps the base class from copying just the current cell over the
    // result.
    if (event->key() == Qt::Key_C && (event->modifiers() & Qt::ControlModifier)) {
        copySelection(!(event->modifiers() & Qt::ShiftModifier));
        return;
    }
    TableWidgetWithBorders::keyPressEvent(event);
}

void ValuesTableWidget::paintEvent(QPaintEvent *event)
{
    // The base class paints first, otherwise it would cover the message.
    TableWidgetWithBorders::paintEvent(event);
    if (rowCount() == 0 && !m_noDataText.isEmpty())
        paintWidgetMessage(viewport(), m_noDataText);
}
