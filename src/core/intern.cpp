/*
 * Lets equal texts share one storage through a pool owned by the caller.
 */
#include "intern.h"

const QString &sharedEmptyText()
{
    static const QString empty(QLatin1String(""));
    return empty;
}

void internString(QSet<QString> &pool, QString &value)
{
    if (value.isEmpty()) {
        value = sharedEmptyText();
        return;
    }
    const auto it = pool.constFind(value);
    if (it != pool.constEnd()) {
        value = *it;
        return;
    }
    // Done before the insertion, while squeezing afterwards would detach value from the pooled
    // copy.
    value.squeeze();
    pool.insert(value);
}
