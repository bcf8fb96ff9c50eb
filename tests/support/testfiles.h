#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <charconv>

// The bytes of a file; empty when it cannot be read.
inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes the bytes as the whole file: whether all of them were written.
inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Appends a number's digits in place. Large generated inputs built from temporaries (a number's
// text, each `+`) spend most of their time allocating under the sanitizers.
inline QByteArray &appendNumber(QByteArray &text, long long number)
{
    char digits[24];
    return text.append(digits, int(std::to_chars(digits, digits + sizeof digits, number).ptr - digits));
}
