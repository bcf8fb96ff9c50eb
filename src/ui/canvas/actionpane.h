/*
 * Declares the left pane in two layers: an inner widget that holds the section headers, buttons
 * and transform filter controls, and an outer scroll area that keeps a pointer to that widget.
 * User actions leave the inner widget as signals, and the outer pane declares signals with the
 * same names and arguments, apart from the scroll request, which it takes in a slot. The category,
 * advanced box and keyword are read from three separate controls, while the recent and use-count
 * records are kept as members.
 */
#pragma once

#include <QList>
#include <QMap>
#include <QScrollArea>
#include <QSet>
#include <QStringList>
#include <QWidget>

// Forward declarations are enough here because these types appear only as pointers. A source file
// that calls into one of them must include its full header.
class ActionButton;
class CollapsibleHeaderLabel;
class Connection;
class DelayedFilterEdit;
class HighlightUncheckedCheckBox;
class Node;
class QComboBox;
class QVBoxLayout;
class Transform;
class TransformButton;

// The palette of the left pane: the input buttons, the transforms with their category chooser,
// "show advanced" box and keyword filter, and the output button.
class ActionPaneWidgets : public QWidget
{
    Q_OBJECT

public:
    explicit ActionPaneWidgets(QWidget *parent);
    // Stores the advanced box and the used lists.
    ~ActionPaneWidgets() override;

    // The three sections, the transforms in the order given, then the spacer that keeps them up.
    void buildSections(const QList<Transform *> &prototypes);

    void applyFilter();
    bool rebuildUsedSets();
    void updateUsedEntries();
    void recordTransformAdded(const QString &identifier);
    void resetFilters();
    void showInputTip();
    void updateColors();
    void updateUITheme();
    void updateNodeCounts(const QList<Node *> &nodes);
    void updateSelection(const QList<Node *> &nodes, const QList<Connection *> &connections);

    // The code of the current combo entry: 0 all, 1 to 6 a category, -1 to -5 last used, -6 to -10
    // most used.
    int currentCode() const;
    // How many transforms a used-list code shows.
    static int usedListSize(int code);

    // The accessors hand out the member pointers themselves. Those start as null, so a caller gets
    // null until the widget behind the pointer has been created.
    CollapsibleHeaderLabel *inputHeader() const { return m_inputHeader; }
    CollapsibleHeaderLabel *transformHeader() const { return m_transformHeader; }
    CollapsibleHeaderLabel *outputHeader() const { return m_outputHeader; }
    ActionButton *fromFileButton() const { return m_fromFileButton; }
    ActionButton *fromClipboardButton() const { return m_fromClipboardButton; }
    ActionButton *toFileButton() const { return m_toFileButton; }
    QComboBox *categoryCombo() const { return m_categoryCombo; }
    HighlightUncheckedCheckBox *advancedBox() const { return m_advancedBox; }
    DelayedFilterEdit *keywordFilter() const { return m_keywordFilter; }
    // Returns the list by value: adding to or removing from the result does not change the
    // palette, but the buttons in it are the same objects.
    QList<TransformButton *> transformButtons() const { return m_transformButtons; }
    QStringList recentIds() const { return m_recentIds; }
    QMap<QString, int> useCounts() const { return m_useCounts; }

signals:
    void inputFileClicked();
    void inputClipboardClicked();
    void addedTransform(Transform *transform);
    void outputFileClicked();
    // The palette cannot scroll itself, so it asks with this signal. ActionPane has the slot of
    // matching signature, onScrollSoVisible.
    void scrollSoVisible(QWidget *w);
    void highlightTransformNodes(bool on, int transformType);

public slots:
    void onTransformButtonClicked();
    void onCategoryChanged();
    void onAdvancedChanged();
    void onMatchTextChanged();
    void onHoverStatusChange(bool on);

private:
    CollapsibleHeaderLabel *addHeader(int itemType, int boxRole, int textRole, int borderRole);
    QScrollArea *scrollArea() const;

    QVBoxLayout *m_mainLayout = nullptr;
    CollapsibleHeaderLabel *m_inputHeader = nullptr;
    ActionButton *m_fromFileButton = nullptr;
    ActionButton *m_fromClipboardButton = nullptr;
    CollapsibleHeaderLabel *m_transformHeader = nullptr;
    QVBoxLayout *m_transformControls = nullptr;
    QComboBox *m_categoryCombo = nullptr;
    HighlightUncheckedCheckBox *m_advancedBox = nullptr;
    DelayedFilterEdit *m_keywordFilter = nullptr;
    QList<TransformButton *> m_transformButtons;
    CollapsibleHeaderLabel *m_outputHeader = nullptr;
    ActionButton *m_toFileButton = nullptr;
    int m_inputCount = 0;
    int m_transformCount = 0;
    // The list keeps its entries in order, while the set below has no order and serves quick
    // membership tests.
    QStringList m_recentIds;
    QSet<QString> m_lastUsedSet;
    // The map is sorted by its string key, not by the count, so ranking by use means comparing the
    // values.
    QMap<QString, int> m_useCounts;
    QSet<QString> m_mostUsedSet;
};

// The left pane: a scroll area around the palette.
class ActionPane : public QScrollArea
{
    Q_OBJECT

public:
    explicit ActionPane(QWidget *parent = nullptr);

    // This hides QWidget::palette(), which returns the colour palette. Code that wants the colours
    // of this pane must write QWidget::palette() in full.
    ActionPaneWidgets *palette() const { return m_widgets; }

    void resetFilters();
    void focusKeywordFilter();
    void showInputTip();
    void updateColors();
    void updateUITheme();
    void updateNodeCounts(const QList<Node *> &nodes);
    void updateSelection(const QList<Node *> &nodes, const QList<Connection *> &connections);
    ActionButton *toFileButton() const;

signals:
    void inputFileClicked();
    void inputClipboardClicked();
    void addedTransform(Transform *transform);
    void outputFileClicked();
    void highlightTransformNodes(bool on, int transformType);

public slots:
    void onTransformNodeAddedByUser(const QString &internalTransformName);
    void onScrollSoVisible(QWidget *w);

private:
    ActionPaneWidgets *m_widgets = nullptr;
};
