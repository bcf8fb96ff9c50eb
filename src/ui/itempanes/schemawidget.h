#pragma once

#include "formats/input/inputschema.h"
#include "graph/inputnode.h"

#include <QPointer>
#include <QWidget>

class QComboBox;
class QToolButton;

// The schema option of the input pane: "No" or "Yes", and a button that edits the schema. It
// keeps its own copy, which the pane stores in the input on changed().
class SchemaWidget : public QWidget
{
    Q_OBJECT

public:
    SchemaWidget(QWidget *parent, InputNode *node);

    Schema schema() const { return m_schema; }

    QComboBox *useComboBox() const { return m_useComboBox; }
    QToolButton *editButton() const { return m_editButton; }

signals:
    void changed();

public slots:
    void onShowChanged();
    void onExpandClicked();

private:
    bool isYesCurrent() const;

    QPointer<InputNode> m_node;
    Schema m_schema;
    QComboBox *m_useComboBox = nullptr;
    QToolButton *m_editButton = nullptr;
};
