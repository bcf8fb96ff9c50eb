#pragma once

#include "transforms/transform.h"

#include <QString>

// Replaces the values of chosen columns by the lower-case hex digest of their UTF-8 bytes, for
// masking and pseudonymising.
class TransformHash : public Transform
{
    Q_OBJECT

public:
    TransformHash();

    QSet<QString> keywords() const override;
    void defineParameters(const QList<UpstreamNode *> &upstream, bool remember) override;
    Transform *clone() const override;
    Dataset execute(const QList<UpstreamNode *> &upstream, bool *error) override;
    QString description() const override;
    int minInputs() const override { return 1; }
    int maxInputs() const override { return 1; }
    bool usesDates() const override { return false; }
    QList<QPair<QString, bool>> parameterEnabledStates() const override;
};

// The lower-case hex HMAC-MD5 of the message's UTF-8 bytes under the secret.
QString hmacMd5(const QString &message, const QString &secret);
