/*
 * Declares the search window, whose shared state is the controls themselves: searchTerms,
 * searchDescription and findMatches read the widgets each time they are called. Changing a control
 * is therefore enough to change the next search, and the window holds no copy of the terms or the
 * matches.
 */
#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class FilterEdit;
class GraphScene;
class Node;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QPushButton;

// The non-modal Find Items tool window: selects the canvas items that hold the search terms.
// It deletes itself when closed.
class FindItemsDialog : public QWidget
{
    Q_OBJECT

public:
    // The scene is kept as a plain pointer and used by each search, so it must stay valid while
    // searches can run.
    FindItemsDialog(QWidget *parent, GraphScene *scene);
    ~FindItemsDialog() override;

    // After a theme change.
    void updateIcons();

    QStringList searchTerms() const;
    // The terms quoted and joined by AND or OR, then the places searched: the status line's text.
    QString searchDescription() const;
    // Takes its criteria from the controls and asks the scene anew on each call; with data values
    // included this can be slow.
    QList<Node *> findMatches() const;
    // True steps to the next match and false to the previous one, wrapping at both ends; the
    // scene's earlier selection is lost.
    void selectAdjacent(bool forward);

    // The getters hand out the live widgets, which belong to the window and vanish with it when it
    // closes.
    FilterEdit *findLineEdit() const { return m_findLineEdit; }
    QComboBox *matchingComboBox() const { return m_matchingComboBox; }
    QCheckBox *inNamesCheckBox() const { return m_inNamesCheckBox; }
    QCheckBox *inIdsCheckBox() const { return m_inIdsCheckBox; }
    QCheckBox *inCommentsCheckBox() const { return m_inCommentsCheckBox; }
    QCheckBox *inOptionsCheckBox() const { return m_inOptionsCheckBox; }
    QCheckBox *inColNamesCheckBox() const { return m_inColNamesCheckBox; }
    QCheckBox *inDataCheckBox() const { return m_inDataCheckBox; }
    QCheckBox *inputsCheckBox() const { return m_inputsCheckBox; }
    QCheckBox *transformsCheckBox() const { return m_transformsCheckBox; }
    QCheckBox *outputsCheckBox() const { return m_outputsCheckBox; }
    QCheckBox *notesCheckBox() const { return m_notesCheckBox; }
    QCheckBox *zoomSelectedCheckBox() const { return m_zoomSelectedCheckBox; }
    QCheckBox *caseSensitiveCheckBox() const { return m_caseSensitiveCheckBox; }
    QLabel *resultsLabel() const { return m_resultsLabel; }
    QDialogButtonBox *buttonBox() const { return m_buttonBox; }
    QPushButton *selectAllButton() const { return m_selectAllButton; }
    QPushButton *selectNextButton() const { return m_selectNextButton; }
    QPushButton *selectPrevButton() const { return m_selectPrevButton; }

protected slots:
    void onSelectAll();
    void onSelectNext();
    void onSelectPrev();
    // Also run once by the constructor, to set the first state.
    void onUpdateButtons();

private:
    // Both lists are built from the members on each call, so the boxes must exist before the first
    // use.
    QList<QCheckBox *> inCheckBoxes() const;
    QList<QCheckBox *> ofCheckBoxes() const;
    void showSelection(const QString &result);

    FilterEdit *m_findLineEdit = nullptr;
    QComboBox *m_matchingComboBox = nullptr;
    QCheckBox *m_inNamesCheckBox = nullptr;
    QCheckBox *m_inIdsCheckBox = nullptr;
    QCheckBox *m_inCommentsCheckBox = nullptr;
    QCheckBox *m_inOptionsCheckBox = nullptr;
    QCheckBox *m_inColNamesCheckBox = nullptr;
    QCheckBox *m_inDataCheckBox = nullptr;
    QCheckBox *m_inputsCheckBox = nullptr;
    QCheckBox *m_transformsCheckBox = nullptr;
    QCheckBox *m_outputsCheckBox = nullptr;
    QCheckBox *m_notesCheckBox = nullptr;
    QCheckBox *m_zoomSelectedCheckBox = nullptr;
    QCheckBox *m_caseSensitiveCheckBox = nullptr;
    QDialogButtonBox *m_buttonBox = nullptr;
    QLabel *m_resultsLabel = nullptr;
    QPushButton *m_selectAllButton = nullptr;
    QPushButton *m_selectNextButton = nullptr;
    QPushButton *m_selectPrevButton = nullptr;
    // Not owned; the destructor leaves it alone.
    GraphScene *m_scene = nullptr;
};
