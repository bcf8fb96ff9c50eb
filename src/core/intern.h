#pragma once

#include <QSet>
#include <QString>

// The one process-wide empty (not null) text that empty values are replaced by.
const QString &sharedEmptyText();

// Makes value share its storage with an equal text of pool, or trims its spare
// capacity and adds it to pool. An empty value becomes sharedEmptyText() and leaves
// the pool alone. The characters of value never change.
void internString(QSet<QString> &pool, QString &value);
