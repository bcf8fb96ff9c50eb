#pragma once

#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

// The vocabulary for cutting people's names into parts. The sets hold lower-case words and are
// built once, on first use.

// A run of white space and commas: names and word lists are cut at its matches.
const QRegularExpression &nameWordExpression();
// The words of text between the matches of nameWordExpression, none empty.
QStringList nameWords(const QString &text);

const QSet<QString> &honorificWords();
const QSet<QString> &nameSuffixWords();
const QSet<QString> &surnameParticleWords();

// One trailing "." is dropped before the lookup, and case does not count.
bool isHonorific(const QString &word);
// Every "." is removed before the lookup, and case does not count.
bool isNameSuffix(const QString &word);
bool isSurnameParticle(const QString &word);
