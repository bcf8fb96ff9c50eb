#pragma once

#include <QColor>
#include <QFileDialog>
#include <QFont>
#include <QString>

class MainWindow;
class QKeyEvent;
class QMimeData;
class QPalette;
class QTableWidget;
class QWidget;

// The main window: the first top-level widget of that class, or null.
MainWindow *mainWindow();
// The main window's highlight colour; the palette's while there is no main window.
QColor highlightColor();

// Window geometry under a key of the caller's, read and written on the store directly.
void saveWindowGeometry(QWidget *widget, const QString &key);
// Restores the geometry; a window that no longer fits the available screen area is limited to
// 95% of it and centred. With adjustWhenMissing and nothing stored, the window takes its natural
// size instead.
void restoreWindowGeometry(QWidget *widget, const QString &key, bool adjustWhenMissing);

// Strong focus, and the mouse wheel only while the widget has the focus.
void installMouseWheelFilter(QWidget *widget);

// From a table's key handler: Ctrl+Tab and Ctrl+Shift+Tab move the focus on as Tab and Shift+Tab
// do, out of the table. Returns whether the key was one of them.
bool passControlTab(QWidget *table, QKeyEvent *event);

// Each column as wide as its header and first rows need: from 30 up to 300 pixels.
void fitColumnWidths(QTableWidget *table, int maximumRows);

// A hint centred over an empty widget, from its paint handler. An empty text paints nothing.
void paintWidgetMessage(QWidget *widget, const QString &text);
// The widget's font, at 12 points when it is smaller.
QFont messageFont(const QWidget *widget);

int availableScreenHeight(const QWidget *widget);
int sizeHintHeight(const QWidget *widget);
QColor paletteBrightText(const QPalette &palette);
QColor paletteMid(const QPalette &palette);
QColor paletteText(const QPalette &palette);

// The text to paste: the comma-separated form when there is one, else the plain text.
QString clipboardText(const QMimeData *mimeData);

// The options every file dialog takes: non-native when native dialogs are switched off.
QFileDialog::Options fileDialogOptions(QFileDialog::Options options = {});
// The save dialog; a name chosen without a suffix gets the one of the selected filter. Empty when
// cancelled.
QString getSaveFileName(QWidget *parent, const QString &caption, const QString &start, const QString &filter,
                        QString *selectedFilter);

// A tool tip built from data: escaped when the toolkit would otherwise take it for rich text, so
// that a cell's markup is shown as written and never rendered or loaded.
QString dataToolTip(const QString &text);
