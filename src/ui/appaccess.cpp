/*
 * Gathers the helpers that widgets and dialogs share: finding the main window, saving and
 * restoring window geometry, sizing tables, painting hints, reading the clipboard and asking for a
 * save name. Nearly all are free functions without state of their own; what lasts between calls
 * lives in appSettings() or on the widget passed in. The helpers build on one another in a few
 * places: highlightColor() asks mainWindow(), and paintWidgetMessage() takes its font from
 * messageFont().
 */
#include "ui/appaccess.h"

#include "core/paths.h"
#include "services/promptservice.h"
#include "services/settings.h"
#include "ui/mainwindow/mainwindow.h"
#include "ui/widgets/mousewheeleventfilter.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QTableWidget>
#include <QTextDocument>

#include <algorithm>

MainWindow *mainWindow()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (auto *main = qobject_cast<MainWindow *>(window))
            return main;
    }
    return nullptr;
}

QColor highlightColor()
{
    // The palette fallback keeps this usable before the main window exists and after it has gone.
    if (const MainWindow *window = mainWindow())
        return window->highlightColor();
    return QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
}

void saveWindowGeometry(QWidget *widget, const QString &key)
{
    appSettings()->setValue(key, widget->saveGeometry());
}

void restoreWindowGeometry(QWidget *widget, const QString &key, bool adjustWhenMissing)
{
    if (!widget)
        return;
    const QVariant stored = appSettings()->value(key);
    // A missing entry reads as empty both as text and as bytes, and only then does the natural
    // size apply. Without adjustWhenMissing the empty bytes go on to restoreGeometry(), which
    // rejects them and leaves the size alone.
    if (adjustWhenMissing && stored.toString().isEmpty() && stored.toByteArray().isEmpty()) {
        widget->adjustSize();
        return;
    }
    widget->restoreGeometry(stored.toByteArray());

    const QScreen *screen = widget->screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    if (available.contains(widget->geometry()))
        return;
    // The limit comes before the geometry is read again, because it shrinks an oversized widget at
    // once and the centring needs the reduced size. On an area 1920 wide the limit is 1824, which
    // leaves 48 pixels on either side.
    widget->setMaximumSize(int(available.width() * 0.95), int(available.height() * 0.95));
    const QRect geometry = widget->geometry();
    widget->move(available.left() + (available.width() - geometry.width()) / 2,
                 available.top() + (available.height() - geometry.height()) / 2);
}

void installMouseWheelFilter(QWidget *widget)
{
    // Strong focus accepts Tab and clicks but not the wheel, so scrolling over the widget does not
    // give it the focus.
    widget->setFocusPolicy(Qt::StrongFocus);
    widget->installEventFilter(new MouseWheelEventFilter(widget));
}

bool passControlTab(QWidget *table, QKeyEvent *event)
{
    const int key = event->key();
    if (!(event->modifiers() & Qt::ControlModifier) || (key != Qt::Key_Tab && key != Qt::Key_Backtab))
        return false;
    // Shift+Tab usually arrives as Key_Backtab, but Key_Tab with Shift held is taken as backwards
    // too.
    const bool back = key == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
    // The substitute event carries no Ctrl, so if the table's key handler calls this function
    // again it returns false and the key is handled as a plain Tab. sendEvent() delivers before it
    // returns, so an event on the stack is enough.
    QKeyEvent tab(QEvent::KeyPress, back ? Qt::Key_Backtab : Qt::Key_Tab,
                  back ? Qt::ShiftModifier : Qt::NoModifier);
    QCoreApplication::sendEvent(table, &tab);
    event->accept();
    return true;
}

void fitColumnWidths(QTableWidget *table, int maximumRows)
{
    const QFontMetrics metrics(table->font());
    QHeaderView *header = table->horizontalHeader();
    // Limiting the rows measured keeps the cost bounded for long tables; wider text further down
    // does not count.
    const int rows = std::min(maximumRows, table->rowCount());
    for (int column = 0; column < table->columnCount(); ++column) {
        QStringList texts;
        if (const QTableWidgetItem *headerItem = table->horizontalHeaderItem(column))
            texts.append(headerItem->text());
        for (int row = 0; row < rows; ++row) {
            if (const QTableWidgetItem *item = table->item(row, column))
                texts.append(item->text());
        }
        int width = 30;
        // Padding is added before the 10% reserve: a text 84 pixels wide gives (84 + 16) * 1.1 =
        // 110. An empty column stays at 30, and a text of 257 pixels or more reaches the cap of
        // 300.
        for (const QString &text : qAsConst(texts))
            width = std::max(width, int((metrics.horizontalAdvance(text) + 16) * 1.1));
        width = std::min(width, 300);
        // The style's minimum section would widen narrow columns.
        if (header->minimumSectionSize() > width)
            header->setMinimumSectionSize(width);
        header->resizeSection(column, width);
    }
}

void paintWidgetMessage(QWidget *widget, const QString &text)
{
    if (text.isEmpty())
        return;
    QPainter painter(widget);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.resetTransform();
    painter.setFont(messageFont(widget));
    painter.setPen(QColor(Qt::darkGray));
    const QRect area = widget->rect();
    // A tenth is kept free on every side, so a widget 200 pixels wide wraps its text within 160.
    const int marginX = int(area.width() * 0.1);
    const int marginY = int(area.height() * 0.1);
    painter.drawText(area.adjusted(marginX, marginY, -marginX, -marginY), Qt::AlignCenter | Qt::TextWordWrap,
                     text);
}

QFont messageFont(const QWidget *widget)
{
    QFont font = widget->font();
    // A font sized in pixels reports a point size of -1, so it is also set to 12 points.
    if (font.pointSize() <= 11)
        font.setPointSize(12);
    return font;
}

int availableScreenHeight(const QWidget *widget)
{
    if (!widget || !widget->screen())
        return 0;
    return widget->screen()->availableGeometry().height();
}

int sizeHintHeight(const QWidget *widget)
{
    return widget->sizeHint().height();
}

QColor paletteBrightText(const QPalette &palette)
{
    return palette.brush(QPalette::BrightText).color();
}

QColor paletteMid(const QPalette &palette)
{
    return palette.brush(QPalette::Mid).color();
}

QColor paletteText(const QPalette &palette)
{
    return palette.brush(QPalette::Text).color();
}

QString clipboardText(const QMimeData *mimeData)
{
    if (!mimeData)
        return QString();
    const QString csv = QStringLiteral("text/csv");
    // The CSV form is tested first because a source may offer both forms, and its bytes are
    // decoded as UTF-8.
    if (mimeData->hasFormat(csv))
        return QString::fromUtf8(mimeData->data(csv));
    if (mimeData->hasText())
        return mimeData->text();
    return QString();
}

QFileDialog::Options fileDialogOptions(QFileDialog::Options options)
{
    if (!appSettings()->useNativeFileDialogs())
        options |= QFileDialog::DontUseNativeDialog;
    return options;
}

QString getSaveFileName(QWidget *parent, const QString &caption, const QString &start, const QString &filter,
                        QString *selectedFilter)
{
    const QString chosen = promptService()->getSaveFileName(parent, caption, start, filter, selectedFilter);
    // Lets queued events, such as repaints after the dialog closes, run before the caller goes on
    // with the name.
    QCoreApplication::processEvents();
    if (chosen.isEmpty())
        return chosen;
    // The suffix follows the filter the dialog left in selectedFilter; with a null pointer an
    // empty filter is passed instead.
    return fileNameWithFilterSuffix(chosen, selectedFilter ? *selectedFilter : QString());
}

QString dataToolTip(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    // Conversion escapes the markup, and the pre mode keeps the line breaks and runs of spaces
    // that rich text would otherwise collapse.
    return Qt::convertFromPlainText(text, Qt::WhiteSpacePre);
}
