#pragma once

#include "transforms/transform.h"

class CellRewriteFrame;

// Puts a text, which may refer to other columns of the row, before or after each selected value.
class TransformInsert : public Transform
{
    Q_OBJECT

public:
    TransformInsert();

    QSet<QString> keywords() const override;
    void defineParameters(const QList<UpstreamNode *> &upstream, bool remember) override;
    Transform *clone() const override;
    Dataset execute(const QList<UpstreamNode *> &upstream, bool *error) override;
    QString description() const override;
    int minInputs() const override { return 1; }
    int maxInputs() const override { return 1; }
    bool usesDates() const override { return false; }

private:
    // Puts text at the start or end of every cell of the frame's columns; the cells changed.
    qint64 insertInColumns(CellRewriteFrame &frame, const QString &text, bool atEnd);
};
