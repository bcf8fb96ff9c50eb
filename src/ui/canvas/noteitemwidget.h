#pragma once

#include "ui/itempanes/itemwidget.h"

#include <QPointer>

class ColorComboBox;
class DelayedEditPlainTextEdit;
class NoteNode;
class QComboBox;

// The item pane's editor of a note: its text, arrow and colour. Every edit is one undo step; a
// note never runs, so the processing timer and the data views are left alone.
class NoteItemWidget : public ItemWidget
{
    Q_OBJECT

public:
    NoteItemWidget(QWidget *parent, NoteNode *note);
    // Writes a text edit still waiting for its pause, so that selecting another item loses no text.
    ~NoteItemWidget() override;

    DelayedEditPlainTextEdit *commentEdit() const { return m_commentEdit; }
    QComboBox *arrowCombo() const { return m_arrowCombo; }
    ColorComboBox *colorCombo() const { return m_colorCombo; }

    void onProcessChanges() override;
    void transformNodeDataChanged(TransformNode *node) override;
    void updateRunButton() override;
    // Appends the character to the text and moves the focus into the editor.
    void appendToNote(QChar c) override;
    void onProcessSelected() override;
    // Tells the main window to repaint the note and that the document changed; never starts the
    // processing timer.
    void optionsChanged(bool startTimer) override;
    void updateDataButtons() override;

public slots:
    void onCommentChanged();
    void onArrowChanged();
    void onColorChanged();

private:
    QPointer<NoteNode> m_note;
    DelayedEditPlainTextEdit *m_commentEdit = nullptr;
    QComboBox *m_arrowCombo = nullptr;
    ColorComboBox *m_colorCombo = nullptr;
};
