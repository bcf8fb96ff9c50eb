#include "batchvalues.h"

void BatchValues::clear()
{
    *this = BatchValues();
}

void BatchValues::setValue(const BatchValueKey &key, const QString &text)
{
    m_values.insert(key, text);
    if (key.row + 1 > m_rowCount)
        m_rowCount = key.row + 1;
}

void BatchValues::setLogging(bool verbose, bool enabled, const QString &path, bool append)
{
    m_verboseLogging = verbose;
    m_loggingEnabled = enabled;
    m_logPath = path;
    m_logMode = append;
}
