#pragma once

#include "transforms/transform.h"

// Removes the later rows of each group of rows whose chosen columns match exactly or closely,
// keeps only those later rows, or keeps every row and describes the groups in five added columns.
class TransformDedupe : public Transform
{
    Q_OBJECT

public:
    TransformDedupe();

    QSet<QString> keywords() const override;
    void defineParameters(const QList<UpstreamNode *> &upstream, bool remember) override;
    Transform *clone() const override;
    Dataset execute(const QList<UpstreamNode *> &upstream, bool *error) override;
    QString description() const override;
    int minInputs() const override { return 1; }
    int maxInputs() const override { return 1; }
    bool usesDates() const override { return false; }
    bool canExploreDuplicates() const override { return true; }
    QString caseSensitiveParameterName() const override;
    QString columnsParameterName() const override;
    QString matchTypeParameterName() const override;
    QString ignoreSpacesParameterName() const override;
    QString ignorePunctuationParameterName() const override;
    QString fuzzinessParameterName() const override;
    QString dedupeModeParameterName() const override;
    QList<QPair<QString, bool>> parameterEnabledStates() const override;
};
