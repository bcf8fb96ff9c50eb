#pragma once

#include "core/columnid.h"
#include "core/enums.h"
#include "transforms/filterterms.h"
#include "transforms/ifconditions.h"
#include "transforms/parameter_records.h"
#include "transforms/verifyrules.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <type_traits>

class Dataset;
class UpstreamNode;

// The kind of value a parameter holds and the editor that edits it; stored as int in
// documents, so the numbers never change.
enum class ParameterType : int {
    SingleColumn = 0,
    Columns = 1,
    SortColumns = 2,
    FilterColumns = 3,
    ReorderColumns = 4,
    Bool = 5,
    Selection = 6,
    Text = 7,
    Int = 8,
    Char = 9,
    IfConditions = 10,
    ColumnsAll = 11,
    Script = 12,
    RenameColumns = 13,
    SplitRows = 14,
    UniqueColumns = 15,
    ReplaceTerms = 16,
    Real = 17,
    LongText = 18,
    VerifyRules = 19,
    Label = 20,
    Date = 21,
    PivotColumns = 22,
    Locale = 23
};

// One column a parameter's value names, with where in the value it sits, in words for messages
// ("'Column' of term 2").
struct ParameterColumnReference
{
    QString place;
    ColumnId column;
};

// How the item pane lays out a parameter's row.
enum class ParameterLabelLayout : int { LabelLeft = 0, CheckBoxText = 1, FullWidth = 4 };

// What a parameter type is, for the code that treats the types alike.
struct ParameterTypeTraits
{
    bool refersToColumns;
    bool writesItemList; // the document text is a list of items rather than one value
    bool summaryWaitsForNode; // the summary reads "Needs updating" while pending
    ParameterLabelLayout labelLayout;
};

// One option of a transform: a name that keys it in documents and settings, a label
// for the user, a type and the value in the variant form of its type.
//
// Column parameters are bound to one upstream node and keep ColumnIds, so a choice
// follows its column when other columns move. Towards editors and documents they speak
// in column numbers: the 1-based position in the bound node's dataset, 0 for none.
// The node is guarded: a parameter whose node was destroyed (a clone kept by an undo
// step) reads as unbound.
class Parameter
{
public:
    // A value parameter; no node is bound.
    Parameter(ParameterType type, const QString &name, const QString &label,
              const QVariant &value = QVariant(), const QVariant &choices = QVariant());
    // Numbers, booleans and characters, so that a literal 0 does not pick the node constructor.
    template<typename T, std::enable_if_t<std::is_arithmetic<T>::value, int> = 0>
    Parameter(ParameterType type, const QString &name, const QString &label, T value,
              const QVariant &choices = QVariant())
        : Parameter(type, name, label, plainVariant(value), choices)
    { }
    // A column parameter bound to node (which may be null), with the empty value of its type.
    Parameter(ParameterType type, const QString &name, const QString &label, UpstreamNode *node);

    // Every field copied: the bound node, the pending state and all flags.
    Parameter *clone() const;

    ParameterType type() const { return m_type; }
    QString name() const { return m_name; }
    QString label() const { return m_label; }
    QVariant value() const { return m_value; }
    // An edit wins over document text still waiting for its columns: that text becomes the
    // edited value's.
    void setValue(const QVariant &value);
    QVariant choices() const { return m_choices; }

    int minimumInt() const { return m_minimumInt; }
    void setMinimumInt(int minimum) { m_minimumInt = minimum; }
    int maximumInt() const { return m_maximumInt; }
    void setMaximumInt(int maximum) { m_maximumInt = maximum; }
    double minimumReal() const { return m_minimumReal; }
    void setMinimumReal(double minimum) { m_minimumReal = minimum; }
    double maximumReal() const { return m_maximumReal; }
    void setMaximumReal(double maximum) { m_maximumReal = maximum; }
    QString spinBoxText() const { return m_spinBoxText; }
    void setSpinBoxText(const QString &text) { m_spinBoxText = text; }
    // The Int editor's text at its minimum; empty shows the number.
    QString specialValueText() const { return m_specialValueText; }
    void setSpecialValueText(const QString &text) { m_specialValueText = text; }
    QString toolTip() const { return m_toolTip; }
    void setToolTip(const QString &toolTip) { m_toolTip = toolTip; }
    QString noneText() const { return m_noneText; }
    void setNoneText(const QString &text) { m_noneText = text; }
    bool highlightWhenChecked() const { return m_highlightWhenChecked; }
    void setHighlightWhenChecked(bool on) { m_highlightWhenChecked = on; }
    bool highlightIfEmpty() const { return m_highlightIfEmpty; }
    void setHighlightIfEmpty(bool on) { m_highlightIfEmpty = on; }
    bool highlightIfZero() const { return m_highlightIfZero; }
    void setHighlightIfZero(bool on) { m_highlightIfZero = on; }
    bool highlightIfNoLevels() const { return m_highlightIfNoLevels; }
    void setHighlightIfNoLevels(bool on) { m_highlightIfNoLevels = on; }
    // SingleColumn: the editor offers the no-column entry, and no column counts as unset.
    bool allowsNone() const { return m_allowsNone; }
    void setAllowsNone(bool on) { m_allowsNone = on; }
    // The same flag under the names the editors use.
    bool isColumnRequired() const { return m_allowsNone; }
    void setColumnRequired(bool required) { m_allowsNone = required; }
    void setRequired(bool required) { m_allowsNone = required; }
    bool hasSortOrder() const { return m_hasSortOrder; }
    void setHasSortOrder(bool on) { m_hasSortOrder = on; }
    bool highlightFirstChoice() const { return m_highlightFirstChoice; }
    void setHighlightFirstChoice(bool on) { m_highlightFirstChoice = on; }
    bool isRemembered() const { return m_remembered; }
    void setRemembered(bool on) { m_remembered = on; }

    // A type above the known ones has the traits of no type.
    static const ParameterTypeTraits &traits(ParameterType type);

    // Node binding. Only the types that refer to columns are bound.
    bool refersToColumns() const;
    UpstreamNode *node() const;
    void setNode(UpstreamNode *node, bool reset = false);
    void clearNode();

    // A column known only by its number in the document, while no dataset with columns is
    // bound; no dataset holds it. numberOfNumberedColumn gives 0 for every other id.
    static ColumnId numberedColumn(int columnNumber);
    static int numberOfNumberedColumn(ColumnId column);

    // Column numbers of the bound node; "none" (null id, 0, empty) when unbound. While the
    // bound node has no columns, a number gives its numbered column, which counts as that
    // number again.
    ColumnId columnIdForIndex(int columnNumber) const;
    int columnIndexForId(ColumnId column) const;
    int columnNumberForId(ColumnId column) const { return columnIndexForId(column); }
    QVariant columnVariant(int columnNumber) const;
    // Numbers that give no column are left out.
    QVariant columnsVariant(const QList<int> &columnNumbers) const;
    // The column a stored number names: the bound node's, or its numbered column where the node,
    // with columns, has fewer, so that a choice the input no longer reaches is kept.
    ColumnId storedColumnForNumber(int columnNumber) const;
    // The number a column is stored as: its position in the bound dataset, else the position it had
    // when this node last held it, as long as that names no column the dataset now holds; 0 when
    // neither is known.
    int storedNumberForId(ColumnId column) const;
    QHash<ColumnId, int> nodeColumnMap() const;

    // Typed getters; each reads the variant anew.
    bool boolValue() const;
    // Clamped to minimumInt..maximumInt, as the editor shows it.
    int intValue() const;
    double realValue() const;
    QString stringValue() const;
    QChar charValue() const;
    // The whole character of a Char parameter, a surrogate pair included; empty when none is set.
    QString characterValue() const;
    // The value a Char parameter stores for the first whole character of the text.
    static QVariant characterVariant(const QString &text);
    // An invalid date gives 1 January 2000.
    QDate dateValue() const;
    QLocale localeValue() const;
    int selectionIndex() const;
    QString selectionText() const;
    ColumnId columnIdValue() const;
    int columnIndexValue() const;
    QList<ColumnId> columnOrderValue() const;
    // The numbers of the stored columns the bound dataset holds, in stored order or ascending.
    QList<int> columnsValue(bool sorted) const;
    QList<SortColumnsItem> sortColumnsValue() const;
    FilterTerms filterTermsValue() const;
    IfConditions ifConditionsValue() const;
    QList<RenameColumnsItem> renameItemsValue() const;
    // One name per column of the bound dataset: its last new name, else its display name.
    QStringList renameColumnsValue() const;
    QList<ReplaceTerm> replaceTermsValue() const;
    SplitRowsSettings splitRowsValue() const;
    QList<ColumnOption> uniqueOptionsValue() const;
    VerifyRules verifyRulesValue() const;

    // The empty value of the type; nothing while unbound.
    void resetValue();
    // On a one-column node: that column for SingleColumn and Columns.
    void setDefaultColumns();
    // Every column of the node for Columns and ColumnsAll.
    void setColumnsByType();
    bool isUnset() const;
    bool showsInSummary() const { return m_type != ParameterType::Label; }

    // The "value" text of the document (parameter_document.cpp).
    QString toDocumentText() const;
    // Replaces the value from a stored value text: list types split it first and then
    // decode each item, single values decode the whole text.
    void fromDocumentText(const QString &text, int version);
    // Keeps the stored text until it can be resolved; the value shows it meanwhile, columns
    // as far as the bound node knows them, the rest as numbered columns.
    void setPendingText(const QString &text, int version);
    void setPendingDocumentText(const QString &text, int version) { setPendingText(text, version); }
    // Resolves pending text once the bound node is up to date. Column parameters of an
    // unbound transform stay pending; value parameters resolve at once. Columns known by number
    // alone that the node has again are resolved to its columns as well.
    void applyPendingText();
    bool isPending() const { return m_pending; }
    QString pendingText() const { return m_pendingText; }
    int pendingVersion() const { return m_pendingVersion; }

    // Moves column references of mapped nodes to the mapped ids (parameter_remap.cpp).
    void remapColumns(const QHash<int, int> &nodeIdMap);
    // Every column the value names, in value order; "any column" and unset entries are left out.
    QList<ParameterColumnReference> columnReferences() const;
    // Warning lines for the columns the value names that the bound dataset, which has columns,
    // does not hold. Each names the column by the number it last had, as far as that is known.
    QStringList missingColumnWarnings();
    // Whether the editors must show chosen columns by their stored numbers: the option names
    // columns, nothing is pending, and a chosen column the bound node lacks (an arrow removed, the
    // input deleted, failed or read otherwise, an undo step not yet run) has a known number.
    bool showsColumnsByNumber() const;
    // Makes copy, a clone of this option, hold the value as its document text has it: columns the
    // bound dataset holds as its own, every other column known by its number, as in a document
    // read while the input lacked them.
    void copyNumberedValue(Parameter *copy) const;

    // The short text of the node summary (parameter_summary.cpp).
    QString summaryText() const;

private:
    template<typename T>
    static QVariant plainVariant(T value)
    {
        if constexpr (std::is_same<T, char>::value)
            return QChar(QLatin1Char(value));
        else
            return QVariant::fromValue(value);
    }

    Parameter(const Parameter &other) = default;
    Parameter &operator=(const Parameter &other) = delete;

    // The bound node as the value code reads it; node.h is included by parameter.cpp alone.
    const Dataset *boundDataset() const;
    bool hasBoundColumns() const;
    bool canResolvePending() const;
    // For the options that store one item per column: the column each stored number stands for
    // among columns, and in count the numbers to write (the columns of the bound dataset, or more).
    QHash<int, ColumnId> writtenColumns(const QList<ColumnId> &columns, int *count) const;
    // Remembers the number of each chosen column the bound dataset holds.
    void noteColumnNumbers() const;
    void resolveNumberedColumns();
    bool boundHeader() const;
    std::optional<NodeStatus> boundStatus() const;
    int boundNodeId() const;
    QString writeDocumentText() const;
    QString columnListSummary() const;

    ParameterType m_type;
    QString m_name;
    QString m_label;
    int m_pendingVersion = -1;
    bool m_pending = false;
    QString m_pendingText;
    QVariant m_value;
    QVariant m_choices;
    int m_minimumInt = 0;
    int m_maximumInt = 999999999;
    double m_minimumReal = 0.0;
    double m_maximumReal = 100.0;
    QString m_spinBoxText;
    QString m_specialValueText;
    UpstreamNode *m_node = nullptr;
    QPointer<QObject> m_nodeGuard;
    QString m_toolTip;
    bool m_highlightWhenChecked = false;
    bool m_highlightIfEmpty = true;
    bool m_highlightIfZero = false;
    bool m_highlightIfNoLevels = true;
    QString m_noneText = QStringLiteral("<None selected>");
    bool m_allowsNone = true;
    bool m_hasSortOrder = true;
    bool m_highlightFirstChoice = false;
    bool m_remembered = false;

    // The document text the value was last resolved from or written as while its
    // node had columns, with the value it stood for and the id of that node. Written
    // again while the option is unbound, or bound to that node while it has no columns
    // (a missing input), as long as the value is unchanged. Writing is a const
    // operation, hence mutable.
    void keepText(const QString &text) const;
    mutable bool m_hasKeptText = false;
    mutable QString m_keptText;
    mutable QVariant m_keptValue;
    mutable int m_keptNodeId = -1;
    // The number each named column had when the node with id m_lastNumbersNodeId last held it,
    // for the warning and the document once it is gone.
    mutable QHash<ColumnId, int> m_lastColumnNumbers;
    mutable int m_lastNumbersNodeId = -1;
};

ParameterLabelLayout parameterLabelLayout(const Parameter &parameter);
