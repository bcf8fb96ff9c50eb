#pragma once

#include <QWidget>

class QCheckBox;

// Whether an output writes the header row and, when appending, only while the file (or the
// sheet of a workbook) is still empty.
class WriteHeaderWidget : public QWidget
{
    Q_OBJECT

public:
    WriteHeaderWidget(QWidget *parent, int writeMode, bool writeHeader, bool firstAppendOnly);

    bool writeHeader() const;
    // Also while the box is hidden.
    bool firstAppendOnly() const;
    void setWriteMode(int writeMode);

    QCheckBox *writeHeaderCheckBox() const { return m_writeHeaderCheckBox; }
    QCheckBox *firstAppendOnlyCheckBox() const { return m_firstAppendOnlyCheckBox; }

signals:
    void changed();

public slots:
    void onWriteHeaderChecked();
    void onFirstAppendOnlyChecked();

private:
    void updateFirstAppendOnlyVisibility();

    int m_writeMode = 0;
    QCheckBox *m_writeHeaderCheckBox = nullptr;
    QCheckBox *m_firstAppendOnlyCheckBox = nullptr;
};
