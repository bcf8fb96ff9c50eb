#pragma once

#include "core/dataset.h"
#include "core/progressstep.h"
#include "core/typedindex.h"
#include "transforms/transform_identity.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class UpstreamNode;
class Parameter;

// A transform reshapes the datasets of its upstream items into one result. The program keeps one
// prototype of each transform class and makes every working transform by cloning it.
//
// A transform keeps its whole configuration in its parameter list; clone copies exactly that list.
// A run reports problems as warning lines and through the error flag of execute, notes as
// information lines, and a one-line summary as the result text.
class Transform : public QObject
{
    Q_OBJECT

public:
    ~Transform() override;

    // Identity. Classes built with their type number answer these from the identity table.
    virtual int typeId() const;
    // The search words of the palette: the base set of displayName and category, which each
    // class extends with its own synonyms.
    virtual QSet<QString> keywords() const;
    // 1 to 6 (TransformCategory).
    virtual int category() const;
    virtual bool isAdvanced() const;
    virtual bool canCompareChanges() const;
    virtual bool hasDrilldown() const;
    virtual bool hasVerifyResults() const { return false; }

    // Deletes every parameter; overrides call this first, then create their parameters in
    // form order. remember is true for a transform newly placed from the palette.
    virtual void defineParameters(const QList<UpstreamNode *> &upstream, bool remember);
    // A new transform of the same class holding a clone of each parameter, owned by the caller.
    virtual Transform *clone() const = 0;

    QList<Parameter *> parameters() const { return m_parameters; }
    // The first parameter with exactly this name, or null.
    Parameter *parameter(const QString &name) const;
    Parameter *parameterForNode(const UpstreamNode *node) const;
    QList<Parameter *> parametersForNode(const UpstreamNode *node) const;

    // The name shown to the user ("Split Col").
    virtual QString displayName() const;
    // The name documents store ("Split"), the settings key of remembered values and the help topic.
    virtual QString identifier() const;

    // Runs the transform on the datasets of the upstream items (in canvas order). Sets *error when
    // the result is not usable. Everything it allocates must live in owned values: the memory
    // ceiling may unwind through it (see emitProgress).
    virtual Dataset execute(const QList<UpstreamNode *> &upstream, bool *error) = 0;
    // Whether the transform changed its bindings for the upstream items in their new order.
    virtual bool reorderInputs(const QList<UpstreamNode *> &upstream);
    virtual QString description() const = 0;
    QString iconHtml() const;
    virtual QString iconFile() const { return QString(); }
    // "Select <input count> in the Center pane ..." for the palette's tool tip; empty when the
    // input counts form no sentence.
    QString inputsText() const;
    virtual int minInputs() const = 0;
    virtual int maxInputs() const = 0;
    // Replaces the list; the parameters of the old list are not deleted.
    void setParameters(const QList<Parameter *> &parameters) { m_parameters = parameters; }
    virtual void bindParameters(const QList<UpstreamNode *> &upstream, bool newConnection);
    // Whether the result depends on recognising dates through the preferences' format list.
    virtual bool usesDates() const = 0;

    // The options the Explore Keys and Explore Duplicates dialogs look up by name.
    virtual bool canExploreKeys() const { return false; }
    virtual bool canExploreDuplicates() const { return false; }
    virtual QString keyColumn1ParameterName() const { return QString(); }
    virtual QString keyColumn2ParameterName() const { return QString(); }
    virtual QString caseSensitiveParameterName() const { return QString(); }
    virtual QString columnsParameterName() const { return QString(); }
    virtual QString matchTypeParameterName() const { return QString(); }
    virtual QString ignoreSpacesParameterName() const { return QString(); }
    virtual QString ignorePunctuationParameterName() const { return QString(); }
    virtual QString fuzzinessParameterName() const { return QString(); }
    virtual QString dedupeModeParameterName() const { return QString(); }

    // Whether the form and the summary leave out the parameters reported disabled.
    virtual bool hidesDisabledParameters() const;
    virtual bool isHidden() const { return false; }
    // (parameter name, enabled) pairs from the current values; an unlisted name is enabled.
    virtual QList<QPair<QString, bool>> parameterEnabledStates() const { return {}; }
    // Appends one warning naming the enabled options that are still unset.
    void checkRequiredParameters();
    // Appends a warning for each column an enabled option names that its input no longer has;
    // what the run did with it is the transform's own affair.
    void checkMissingColumns();

    // Takes ownership.
    void addParameter(Parameter *parameter);
    // With remember, marks the parameter remembered and gives it the value stored for it.
    void rememberParameter(bool remember, Parameter *parameter);
    void storeRememberedValue(const Parameter *parameter);

    void clearMessages();
    QStringList warningMessages() const { return m_warningMessages; }
    QStringList infoMessages() const { return m_infoMessages; }
    bool hasWarningMessages() const { return !m_warningMessages.isEmpty(); }
    bool hasInfoMessages() const { return !m_infoMessages.isEmpty(); }
    QString resultText() const { return m_resultText; }

    // The date format of each listed column whose first 50 non-empty values all read as dates
    // with one format of the preferences' list (the first such format).
    static QHash<ColumnIndex, QString> detectDateFormats(const Dataset &dataset,
                                                         const QSet<ColumnIndex> &columns);
    // How many of the words begin one of the keywords (case-sensitive).
    int keywordMatchCount(const QStringList &words) const;

    // Key columns of the merge transforms (keycolumns.cpp). Sets both key parameters to the best
    // scoring column pair of their bound nodes and returns true when it scores above the threshold
    // (scaled by the row counts when scaleThreshold); otherwise changes nothing.
    bool guessKeyColumns(Parameter *key1, Parameter *key2, bool scaleThreshold);
    // Warning lines about keys that occur in more than one row.
    void reportDuplicateKeys(const QString &label, const Dataset &dataset, ColumnIndex column,
                             bool caseSensitive);
    // Information lines about keys with leading or trailing whitespace.
    void reportKeysWithWhitespace(const QString &label, const Dataset &dataset, ColumnIndex column);
    // Information lines about rows whose key is not among matchedKeys; returns their number.
    int reportUnmatchedKeys(const QString &label, const Dataset &dataset, ColumnIndex column,
                            const QSet<QString> &matchedKeys, bool caseSensitive);

    // The running item installs its memory check here. It may throw MaxMemoryException, which
    // then unwinds through execute to the item.
    void setProgressCallback(std::function<void(double)> callback)
    {
        m_progressCallback = std::move(callback);
    }
    // The one way a running transform reports progress (0 to 1): the callback first, then the
    // processed signal for display.
    void emitProgress(double fraction);
    // Progress from a loop that calls this at every item: reports at step's items only.
    void emitProgress(const ProgressStep &step, qint64 done)
    {
        if (step.isDue(done))
            emitProgress(step.fraction(done));
    }
    // Progress from a row loop, with the memory guard's flag read at every row: every 1000th row
    // reports row / rowCount.
    void emitRowProgress(int row, int rowCount);
    // The running item's memory and stop checks alone, for loops that grow a result between two
    // progress reports (cells of a wide row, columns added one by one). It may throw as the
    // progress callback may.
    void setRunLimitCheck(std::function<void()> check) { m_runLimitCheck = std::move(check); }
    // Counts cells added to a result, and runs that check once RunLimitStep more were added.
    static constexpr qint64 RunLimitStep = 4096;
    void countGrowth(qint64 cells)
    {
        m_growthSinceCheck += cells;
        if (m_growthSinceCheck < RunLimitStep)
            return;
        m_growthSinceCheck = 0;
        if (m_runLimitCheck)
            m_runLimitCheck();
    }

signals:
    void processed(double fraction);

protected:
    // A transform with no identity of its own; it answers the identity virtuals itself.
    Transform() = default;
    // A transform class of the identity table.
    explicit Transform(TransformType type);

    // Fills copy, a new transform of this class, with clones of this transform's parameters.
    Transform *cloneParametersInto(Transform *copy) const;

    QStringList m_warningMessages;
    QStringList m_infoMessages;
    QString m_resultText;

private:
    void deleteParameters();
    bool isParameterDisabled(const QString &name) const;

    const TransformIdentity *m_identity = nullptr;
    QList<Parameter *> m_parameters;
    std::function<void(double)> m_progressCallback;
    std::function<void()> m_runLimitCheck;
    qint64 m_growthSinceCheck = 0;
};
