#pragma once

#include <QWidget>

class HighlightEmptyLineEdit;
class QToolButton;

// Read picks an input file; Write an output file, asking before a typed path replaces a file;
// BatchWrite an output pattern of the batch dialog, which never asks.
enum class BrowseFileMode { Read = 0, Write = 1, BatchWrite = 2 };

// The path field of the input and output panes and of the batch dialog: a line edit with the path
// (for workbooks optionally followed by sheet names in "[…]") and a button that opens the file
// dialog. Every accepted path is announced with pathChanged(); a path that fails a check is put
// back to the last accepted one without a signal.
class BrowseFileWidget : public QWidget
{
    Q_OBJECT

public:
    BrowseFileWidget(QWidget *parent, const QString &path, BrowseFileMode mode, bool multipleSheets = false);

    BrowseFileMode mode() const { return m_mode; }
    // The text; without the sheet part unless withSheet.
    QString path(bool withSheet = true) const;
    QString sheetName() const;
    QStringList sheetNames() const;
    // Shows the text as it is and takes it as accepted; emits nothing.
    void setPath(const QString &path);

    HighlightEmptyLineEdit *lineEdit() const { return m_edit; }

signals:
    void pathChanged();

public slots:
    void onBrowseClicked();

protected slots:
    void onPathEdited();

private:
    bool isWriteMode() const { return m_mode != BrowseFileMode::Read; }
    QString browseForInput(const QString &current);
    QString browseForOutput(const QString &current);
    void warnBlocked(const QString &file);
    void accept();
    void revert();

    HighlightEmptyLineEdit *m_edit = nullptr;
    QToolButton *m_button = nullptr;
    BrowseFileMode m_mode = BrowseFileMode::Read;
    bool m_multipleSheets = false;
    QString m_lastAcceptedPath;
};
