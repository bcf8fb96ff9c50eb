/*
 * Ties a script editor to a string parameter and offers column references to insert. Typing goes
 * through onScriptChange(), which stores the text and marks it as not yet evaluated. The mark is
 * cleared by onEval() or by hiding the widget, and both then request a run through processNow().
 * Picking a column inserts its reference as text, so it takes the same path as typing.
 * scriptColumnReferences() builds the entries and replaces repeated names by column numbers.
 */
#include "ui/parameters/scriptparameterwidget.h"

#include "core/columnrefs.h"
#include "graph/node.h"
#include "services/signalblocker.h"
#include "transforms/parameter.h"
#include "ui/parameters/singlecolumnfilteredparameterwidget.h"
#include "ui/parameters/singlecolumnfilteredwidget.h"
#include "ui/widgets/attentionmark.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>

ScriptParameterWidget::ScriptParameterWidget(QWidget *parent, Parameter *parameter)
    : ScriptWidget(parent)
    , ParameterWidget(parameter)
{
    // The combo normally rests on its "<select>" entry, so having no column chosen is not
    // something to highlight.
    m_columnValueComboBox->setHighlightIfNoneSelected(false);
    // Runs before the connections are made, so the initial text does not count as a change.
    updateFromParameter();
    connect(m_scriptEdit, &QPlainTextEdit::textChanged, this, &ScriptParameterWidget::onScriptChange);
    connect(m_evalButton, &QPushButton::clicked, this, &ScriptParameterWidget::onEval);
    connect(m_columnValueComboBox, &SingleColumnFilteredWidget::currentIndexChanged, this,
            &ScriptParameterWidget::onColumnValueChanged);
}

void ScriptParameterWidget::updateFromParameter()
{
    if (!parameter())
        return;
    SignalBlocker blocker(this);
    blocker.add(m_columnValueComboBox);
    m_label->setText(QStringLiteral("%1:").arg(parameter()->label()));
    if (const Node *node = processedNode(parameter())) {
        // The placeholder takes position 0 and moves the references up by one: the first column is
        // at position 1.
        const QStringList references
            = QStringList {tr("<select>")} + scriptColumnReferences(node->columnNames());
        m_columnValueComboBox->setColumns(references, columnSamples(node), 0);
    }
    // setPlainText() emits textChanged, which would mark a freshly loaded script as unevaluated
    // and store it again. Blocking this widget alone would not stop its slots, so the editor is
    // blocked itself.
    SignalBlocker editBlocker(m_scriptEdit);
    m_scriptEdit->setPlainText(parameter()->stringValue());
}

bool ScriptParameterWidget::isUserBusy() const
{
    return m_columnValueComboBox->isUserBusy();
}

QVariant ScriptParameterWidget::value() const
{
    return m_scriptEdit->toPlainText();
}

void ScriptParameterWidget::setEvaluateButtonVisible(bool visible)
{
    m_evalButton->setVisible(visible);
}

void ScriptParameterWidget::setEvaluatePending(bool on)
{
    // The flag and the button style change together; hideEvent() relies on the flag to decide
    // whether a run is due.
    m_evalPending = on;
    m_evalButton->setStyleSheet(on ? attentionTextStyle(QStringLiteral("QPushButton")) : QString());
}

void ScriptParameterWidget::onScriptChange()
{
    setEvaluatePending(true);
    storeValue();
    emit parameterValueChanged(false);
}

void ScriptParameterWidget::onEval()
{
    setEvaluatePending(false);
    storeValue();
    emit processNow();
}

void ScriptParameterWidget::onColumnValueChanged()
{
    const int position = m_columnValueComboBox->currentIndex();
    // Position 0 is the placeholder and a negative one means no entry, so neither inserts
    // anything.
    if (position <= 0)
        return;
    {
        SignalBlocker blocker(m_columnValueComboBox);
        // Goes in at the cursor and replaces any selected text. The editor is not blocked here, so
        // onScriptChange() stores the result.
        m_scriptEdit->insertPlainText(m_columnValueComboBox->itemText(position));
        m_scriptEdit->setFocus(Qt::OtherFocusReason);
        // Going back to the placeholder lets the same column be picked twice in a row, since an
        // unchanged index would give no signal.
        m_columnValueComboBox->setCurrentIndex(0);
    }
}

// Hiding also happens inside other work (full screen, view modes, the pane's deletion), so the
// run is posted and dropped when the editor is gone by then; the item then stays marked.
void ScriptParameterWidget::hideEvent(QHideEvent *event)
{
    ScriptWidget::hideEvent(event);
    if (!m_evalPending)
        return;
    // Cleared before the run is posted, so hiding the widget again without a new edit posts no
    // second run.
    setEvaluatePending(false);
    // Stored at once rather than in the posted call, so the text is kept even if the widget is
    // gone before the run.
    storeValue();
    QPointer<ScriptParameterWidget> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self)
                emit self->processNow();
        },
        Qt::QueuedConnection);
}

QStringList scriptColumnReferences(const QStringList &names)
{
    QStringList references;
    QSet<QString> used;
    // Holds every name up front, because a column number can clash with the name of a later column
    // as well as an earlier one.
    const QSet<QString> nameSet(names.cbegin(), names.cend());
    for (int i = 0; i < names.size(); ++i) {
        QString reference = columnNameReference(names.at(i));
        if (used.contains(reference)) {
            // Column numbers start at 1. Names "a", "a" give "$(a)" and "$(2)". With "a", "a", "2"
            // the second column cannot use "$(2)", as that already refers to the column named "2",
            // so it gets the ambiguous marker.
            const QString number = QString::number(i + 1);
            reference = nameSet.contains(number)
                ? columnNameReference(QStringLiteral("<ambiguous column name>"))
                : QStringLiteral("$(%1)").arg(number);
        }
        used.insert(reference);
        references.append(reference);
    }
    return references;
}
