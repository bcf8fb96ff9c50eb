#pragma once

#include "transforms/transform.h"

#include <QLocale>

// Reads the numbers of the selected columns with one convention or locale and writes them again
// in another, in a chosen format and precision.
class TransformNumberFormat : public Transform
{
    Q_OBJECT

public:
    TransformNumberFormat();

    QSet<QString> keywords() const override;
    void defineParameters(const QList<UpstreamNode *> &upstream, bool remember) override;
    Transform *clone() const override;
    Dataset execute(const QList<UpstreamNode *> &upstream, bool *error) override;
    QString description() const override;
    int minInputs() const override { return 1; }
    int maxInputs() const override { return 1; }
    bool usesDates() const override { return false; }
    QList<QPair<QString, bool>> parameterEnabledStates() const override;

    // The decimal separator that the column's first 50 values point to, else defaultSeparator;
    // adds its information lines and at most one warning.
    QChar detectDecimalSeparator(const Dataset &dataset, ColumnIndex column, QChar defaultSeparator);

private:
    // The choices of "Format", which also map its selection to the format character.
    QStringList m_formatLetters;
};

// One number as the locale writes it with the format letter ("e", "E", "f", "g", "G", or "s" for
// the shortest exact form): never a negative zero, and group separators only when kept.
QString formatNumberInLocale(const QLocale &locale, double number, const QString &letter, int precision,
                             bool keepGroupSeparators);
