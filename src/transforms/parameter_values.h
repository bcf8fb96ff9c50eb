#pragma once

#include "transforms/parameter_records.h"
#include "transforms/verifyrules.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QVariant>

// The variant forms that parameter values are stored in: in the parameter itself, in
// undo snapshots, clones and remembered settings. A list form holds one list per record
// with the record's fields in declaration order. Reading is forgiving: a variant that is
// not a list gives an empty list (or the default record), and records with too few
// items are skipped. Unlike the document text, these items are counted from 1 in the
// descriptions below, while filter terms count their variant items from 0.

QVariant sortColumnsToVariant(const QList<SortColumnsItem> &items);
// Records need 2 items: [column, ascending]; further items are ignored.
QList<SortColumnsItem> sortColumnsFromVariant(const QVariant &value);

QVariant renameColumnsToVariant(const QList<RenameColumnsItem> &items);
// Records need 2 items: [column, new name].
QList<RenameColumnsItem> renameColumnsFromVariant(const QVariant &value);

QVariant replaceTermsToVariant(const QList<ReplaceTerm> &terms);
// Records need 3 items: [match type, replace, with]; an unknown match type reads as Text.
QList<ReplaceTerm> replaceTermsFromVariant(const QVariant &value);

QVariant splitRowsToVariant(const SplitRowsSettings &settings);
// One record of 6 items: [mode, times, spacing, column, operator, text]; a shorter one
// gives the default settings.
SplitRowsSettings splitRowsFromVariant(const QVariant &value);

QVariant uniqueOptionsToVariant(const QList<ColumnOption> &options);
inline QVariant columnOptionsToVariant(const QList<ColumnOption> &options)
{
    return uniqueOptionsToVariant(options);
}
// Records need 2 items: [column, option]; the option is not range checked.
QList<ColumnOption> uniqueOptionsFromVariant(const QVariant &value);

// [dataset rules, columns], each column as [column, value type, rule entries].
QVariant verifyRulesToVariant(const VerifyRules &rules);
// Starts from the default rules; a list of fewer than 2 items changes nothing.
VerifyRules verifyRulesFromVariant(const QVariant &value);

// The locale held, or the default locale for a null or invalid variant.
QLocale localeFromVariant(const QVariant &value);

// The effective text of a Selection value: the value's text when the choices hold it
// (case-sensitive), else the first choice, else the empty text.
QString choiceText(const QVariant &value, const QVariant &choices);
