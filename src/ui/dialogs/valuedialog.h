/*
 * Holds a position in a model and the text found there, and lets callers read both back. The
 * protected slots react to the buttons; the moves all pass through moveTo, which changes m_index
 * before the text is loaded into m_value. The button and editor accessors hand out the dialog's
 * own child widgets, which are deleted with it.
 */
#pragma once

#include <QDialog>
#include <QModelIndex>
#include <QString>

class DataTableModel;
class QDialogButtonBox;
class QPlainTextEdit;
class QToolButton;

// The whole text of one cell of a data table, read-only, with its invisible characters shown on
// request, a copy button and moves to the neighbouring and outermost cells. Modal.
class ValueDialog : public QDialog
{
    Q_OBJECT

public:
    // The model must not be null and must outlive the dialog, and cell must be a valid index of
    // it: the constructor reads the text at once.
    ValueDialog(QWidget *parent, DataTableModel *model, const QModelIndex &cell);
    ~ValueDialog() override;

    // The cell now on show, which differs from the constructor's after a move.
    QModelIndex cell() const { return m_index; }
    // The raw text, without the marks for invisible characters.
    QString value() const { return m_value; }

    QToolButton *copyButton() const { return m_copyButton; }
    QToolButton *showWhitespaceButton() const { return m_showWhitespaceButton; }
    QToolButton *scrollXLeftButton() const { return m_scrollXLeftButton; }
    QToolButton *scrollLeftButton() const { return m_scrollLeftButton; }
    QToolButton *scrollRightButton() const { return m_scrollRightButton; }
    QToolButton *scrollXRightButton() const { return m_scrollXRightButton; }
    QToolButton *scrollTopButton() const { return m_scrollTopButton; }
    QToolButton *scrollUpButton() const { return m_scrollUpButton; }
    QToolButton *scrollDownButton() const { return m_scrollDownButton; }
    QToolButton *scrollBottomButton() const { return m_scrollBottomButton; }
    QPlainTextEdit *textEdit() const { return m_textEdit; }

protected slots:
    void onCopy();
    void onPopulateText();
    void onScrollXLeft();
    void onScrollLeft();
    void onScrollRight();
    void onScrollXRight();
    void onScrollTop();
    void onScrollUp();
    void onScrollDown();
    void onScrollBottom();
    void onUpdateDataScrollButtons();

private:
    void moveTo(int row, int column);

    QToolButton *m_copyButton = nullptr;
    QToolButton *m_showWhitespaceButton = nullptr;
    QToolButton *m_scrollXLeftButton = nullptr;
    QToolButton *m_scrollLeftButton = nullptr;
    QToolButton *m_scrollRightButton = nullptr;
    QToolButton *m_scrollXRightButton = nullptr;
    QToolButton *m_scrollTopButton = nullptr;
    QToolButton *m_scrollUpButton = nullptr;
    QToolButton *m_scrollDownButton = nullptr;
    QToolButton *m_scrollBottomButton = nullptr;
    QPlainTextEdit *m_textEdit = nullptr;
    QDialogButtonBox *m_buttonBox = nullptr;
    DataTableModel *m_model = nullptr;
    // A plain index, not a persistent one, so it doesn't follow rows or columns that the model
    // inserts or removes.
    QModelIndex m_index;
    QString m_value;
};
