/*
 * Edits a note's text, arrow and colour, with each control writing straight into the node. The
 * three change handlers follow one path: leave if the note is gone, open an UndoScope, set the
 * value, then call optionsChanged(), whose two signals announce the change. Text arrives through
 * the edit's delayed signal, so the destructor writes whatever still differs from the node.
 */
#include "noteitemwidget.h"

#include "graph/notenode.h"
#include "services/applicationservices.h"
#include "services/undoscope.h"
#include "ui/appaccess.h"
#include "ui/widgets/colorcombobox.h"
#include "ui/widgets/delayededitplaintextedit.h"
#include "ui/widgets/headerlabel.h"

#include <QComboBox>
#include <QIcon>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QToolButton>

namespace {

QSizePolicy expandingPolicy()
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    policy.setHorizontalStretch(1);
    policy.setVerticalStretch(1);
    return policy;
}

} // namespace

// Both combo boxes get their starting value before their change signal is connected, so building
// the editor neither opens an undo step nor marks the document as changed.
NoteItemWidget::NoteItemWidget(QWidget *parent, NoteNode *note)
    : ItemWidget(parent, note)
    , m_note(note)
{
    for (QToolButton *button : viewButtons())
        button->setEnabled(false);

    m_commentEdit = new DelayedEditPlainTextEdit(this, note->comment());
    m_commentEdit->setMinimumHeight(200);
    m_commentEdit->setSizePolicy(expandingPolicy());
    m_commentEdit->setTabChangesFocus(true);
    m_commentEdit->setToolTip(QStringLiteral("Add a useful comment for a colleague or your future self."));
    addOptionRow(QString(), m_commentEdit);
    connect(m_commentEdit, &DelayedEditPlainTextEdit::delayedEditTextChanged, this,
            &NoteItemWidget::onCommentChanged);

    m_arrowCombo = new QComboBox(this);
    m_arrowCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    for (NoteArrowType arrow : arrowDirectionOrder())
        m_arrowCombo->addItem(QIcon(), arrowDirectionName(arrow), int(arrow));
    {
        const QSignalBlocker blocker(m_arrowCombo);
        const int index = m_arrowCombo->findData(note->arrow());
        // findData() gives -1 for an arrow value that is not in the list; the combo box then stays
        // on its first entry.
        if (index >= 0)
            m_arrowCombo->setCurrentIndex(index);
    }
    m_arrowCombo->setToolTip(QStringLiteral("Set arrow status and direction."));
    addOptionRow(QStringLiteral("Arrow:"), m_arrowCombo);
    installMouseWheelFilter(m_arrowCombo);
    connect(m_arrowCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &NoteItemWidget::onArrowChanged);

    m_colorCombo = new ColorComboBox(this, noteColors());
    m_colorCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_colorCombo->setCurrentColor(note->color());
    m_colorCombo->setToolTip(
        QStringLiteral("Set background color. Set the text and border color in 'Preferences>Colors'."));
    addOptionRow(QStringLiteral("Color:"), m_colorCombo);
    connect(m_colorCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &NoteItemWidget::onColorChanged);

    optionsArea()->setSizePolicy(expandingPolicy());
    layoutOptions(true);
    updateUITheme();
}

NoteItemWidget::~NoteItemWidget()
{
    // The edit is a child widget and still exists here, as Qt deletes children later, in the base
    // class destructor. The QPointer is null once the note is deleted, and then there is nothing
    // to write to.
    if (m_note && m_commentEdit->toPlainText() != m_note->comment())
        onCommentChanged();
}

void NoteItemWidget::onProcessChanges() { }

void NoteItemWidget::transformNodeDataChanged(TransformNode *) { }

void NoteItemWidget::updateRunButton() { }

void NoteItemWidget::appendToNote(QChar c)
{
    // textCursor() returns a copy, so the move to the end takes effect in the editor only once the
    // cursor is set back; the caret then stands after the new character.
    QTextCursor cursor = m_commentEdit->textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QString(c));
    m_commentEdit->setTextCursor(cursor);
    m_commentEdit->setFocus();
}

void NoteItemWidget::onProcessSelected() { }

void NoteItemWidget::optionsChanged(bool)
{
    emit nodeCommentChanged(m_note);
    emit changeNeedsSave();
}

void NoteItemWidget::updateDataButtons() { }

// Reads the text from the editor rather than from a signal argument, which lets the destructor
// call it directly.
void NoteItemWidget::onCommentChanged()
{
    if (!m_note)
        return;
    UndoScope undo(QStringLiteral("comment changed"));
    m_note->setComment(m_commentEdit->toPlainText());
    optionsChanged(true);
}

void NoteItemWidget::onArrowChanged()
{
    if (!m_note)
        return;
    UndoScope undo(optionChangeHint(m_arrowCombo));
    // The entry's data holds the arrow value as an int, so the order of the list can change
    // without changing what is stored.
    m_note->setArrow(m_arrowCombo->currentData().toInt());
    optionsChanged(true);
}

void NoteItemWidget::onColorChanged()
{
    if (!m_note)
        return;
    UndoScope undo(optionChangeHint(m_colorCombo));
    // Only the background comes from the note; text and border use the application's colours.
    headerLabel()->setColors(m_colorCombo->currentColor(), ApplicationServices::color(ColourRole::NoteText),
                             ApplicationServices::color(ColourRole::NoteBorder));
    m_note->setColor(m_colorCombo->currentColor());
    optionsChanged(true);
}
