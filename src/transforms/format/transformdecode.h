#pragma once

#include "transforms/transform.h"

// Converts the selected values to or from Base64, URL encoding, escaped HTML or escaped XML.
class TransformDecode : public Transform
{
    Q_OBJECT

public:
    TransformDecode();

    QSet<QString> keywords() const override;
    void defineParameters(const QList<UpstreamNode *> &upstream, bool remember) override;
    Transform *clone() const override;
    Dataset execute(const QList<UpstreamNode *> &upstream, bool *error) override;
    QString description() const override;
    int minInputs() const override { return 1; }
    int maxInputs() const override { return 1; }
    bool usesDates() const override { return false; }
};
