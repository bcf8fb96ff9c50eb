#pragma once

#include "transforms/merge/mergekeyindex.h"
#include "transforms/transform.h"

#include <QMap>
#include <QVector>

#include <vector>

class RegexGiveUpWatch;

// Adds one column to the top dataset whose cells are looked up in the bottom dataset: by exact
// key, by fuzzy similarity, or by a comparison between the two keys.
class TransformLookup : public Transform
{
    Q_OBJECT

public:
    TransformLookup();

    QSet<QString> keywords() const override;
    void defineParameters(const QList<UpstreamNode *> &upstream, bool remember) override;
    Transform *clone() const override;
    Dataset execute(const QList<UpstreamNode *> &upstream, bool *error) override;
    bool reorderInputs(const QList<UpstreamNode *> &upstream) override;
    QString description() const override;
    int minInputs() const override { return 2; }
    int maxInputs() const override { return 2; }
    void bindParameters(const QList<UpstreamNode *> &upstream, bool newConnection) override;
    bool usesDates() const override { return false; }
    bool canExploreKeys() const override { return true; }
    QString keyColumn1ParameterName() const override;
    QString keyColumn2ParameterName() const override;
    QString caseSensitiveParameterName() const override;
    QList<QPair<QString, bool>> parameterEnabledStates() const override;

private:
    struct Columns;
    // The values found for the top rows: lists of values in bottom order, and for each top row
    // the place of its list, or -1 for a miss. Rows of one key share one list.
    struct Found
    {
        QVector<QStringList> values;
        // Where values is empty, list k is the one value valueCells[k], the cell of the key's first
        // bottom row read in place: no list or text per key.
        std::vector<QStringView> valueCells;
        std::vector<int> ofRow;
        // Exact matching: how often each bottom key that repeats occurs, as compared.
        QMap<QString, int> repeatedKeys;
        // Exact matching: the keys with white space at an edge, noted on the way through either
        // table.
        bool paddedRead = false;
        PaddedKeys topPadded;
        PaddedKeys bottomPadded;
    };
    Found matchExactly(const Columns &columns, bool allValues);
    // How many lists found holds.
    static int listCount(const Found &found);
    // One list a top row; an empty one is a miss.
    QVector<QStringList> matchFuzzily(const Columns &columns, int threshold, int valuesUsed);
    QVector<QStringList> matchByComparison(const Columns &columns, int matchType, bool allValues,
                                           RegexGiveUpWatch &giveUps);
    // Writes each top row's found values, or what stands for a miss, into the last column of
    // result and reports the misses; returns their number.
    int writeLookedUpCells(Dataset &result, const Columns &columns, Found found,
                           const QString &bottomKeyLabel);
};
