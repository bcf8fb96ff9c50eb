#pragma once

#include <QStringList>

class Dataset;

// The columns an input expects, in order, and what to do when the columns read differ.
// The actions are kept as numbers: a value outside an action's range acts as "Treat as an error".
struct Schema
{
    enum MissingColumnsAction { AddMissingAsInSchema = 0, MissingTreatAsError = 1 };
    enum ReorderColumnsAction { ReorderAsInSchema = 0, ReorderTreatAsError = 1 };
    enum ExtraColumnsAction { AddExtraToEnd = 0, IgnoreExtra = 1, ExtraTreatAsError = 2 };

    bool inUse = false;
    QStringList columnNames;
    // Entry i fills column i when that column is added because it is missing.
    QStringList missingValues;
    int missingColumnsAction = AddMissingAsInSchema;
    int reorderColumnsAction = ReorderAsInSchema;
    int extraColumnsAction = AddExtraToEnd;

    bool operator==(const Schema &other) const
    {
        return inUse == other.inUse && columnNames == other.columnNames
            && missingValues == other.missingValues && missingColumnsAction == other.missingColumnsAction
            && reorderColumnsAction == other.reorderColumnsAction
            && extraColumnsAction == other.extraColumnsAction;
    }
    bool operator!=(const Schema &other) const { return !(*this == other); }
};

// What applying a schema did: the columns as read, whether it refused the data, and the lines
// for the item's two lists.
struct SchemaResult
{
    QStringList fileColumnNames;
    bool failed = false;
    QStringList warnings;
    QStringList info;
};

// Compares the columns of dataset with the schema. Allowed differences reshape the dataset; a
// refused difference leaves it as it was and sets failed.
SchemaResult applySchema(const Schema &schema, Dataset &dataset);
