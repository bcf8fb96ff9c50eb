#pragma once

#include <QObject>

// Carries the progress of a duplicate search to whoever shows it. The three-argument form adds the
// running counts of group leaders and of the rows matched to them.
class DedupeProgress : public QObject
{
    Q_OBJECT

public:
    explicit DedupeProgress(QObject *parent = nullptr);

signals:
    void processed(double progress);
    void processed(double progress, int nonDupesFound, int dupesFound);
};
