#pragma once

#include <QString>
#include <QVector>

// The palette's categories; a transform's category is 1 to 6, All serves the choice of
// every category.
enum class TransformCategory : int {
    All = 0,
    Merge = 1,
    Column = 2,
    Row = 3,
    Format = 4,
    Analysis = 5,
    Other = 6
};

// The type number of each transform class. It only tells transforms of one kind apart at
// run time and is stored nowhere; 44, 47 and 69 belong to no class.
enum class TransformType : int {
    Bin = 0,
    Calculate = 1,
    Case = 2,
    Chop = 3,
    Clone = 4,
    Cluster = 5,
    Compare = 6,
    Concat = 7,
    ConcatRows = 8,
    Copy = 9,
    Correlate = 10,
    Count = 11,
    Cross = 12,
    DateFormat = 13,
    Decode = 14,
    Dedupe = 15,
    Diff = 16,
    Extract = 17,
    FillDown = 18,
    Filter = 19,
    Gather = 20,
    Hash = 21,
    Header = 22,
    If = 23,
    Impute = 24,
    Insert = 25,
    Intersect = 26,
    Interpolate = 27,
    Javascript = 28,
    Join = 29,
    Lookup = 30,
    Moving = 31,
    NewCol = 32,
    NewRows = 33,
    Ngram = 34,
    NumBase = 35,
    NumberFormat = 36,
    Offset = 37,
    Outliers = 38,
    Pad = 39,
    Pivot = 40,
    Pseudonym = 41,
    Random = 42,
    RemoveCols = 43,
    RenameCols = 45,
    Reorder = 46,
    ReplaceMulti = 48,
    Reshape = 49,
    RowNum = 50,
    Sample = 51,
    Scale = 52,
    Sequence = 53,
    Slice = 54,
    Slide = 55,
    Sort = 56,
    Split = 57,
    SplitName = 58,
    SplitRows = 59,
    Spread = 60,
    Stack = 61,
    Stamp = 62,
    Stats = 63,
    Substitute = 64,
    Subtract = 65,
    Summary = 66,
    Total = 67,
    Transpose = 68,
    Unfill = 70,
    Unique = 71,
    Units = 72,
    UUID = 73,
    Verify = 74,
    Whitespace = 75
};

// What never changes about a transform class: its names, its category and the flags
// the palette, the item pane and the node read.
struct TransformIdentity
{
    TransformType type;
    QString displayName;
    // The name documents store, the settings key of remembered values and the help topic.
    QString identifier;
    TransformCategory category;
    bool isAdvanced;
    bool canCompareChanges;
    bool hasDrilldown;
    bool hidesDisabledParameters;
};

// Every transform class once, ascending by type number. Each class reads its row when
// it is built.
const QVector<TransformIdentity> &transformIdentities();
// The row of a type number; null for a number no class has.
const TransformIdentity *transformIdentity(int typeId);

// "Merge" for 1, "&Merge" with the accelerator; every number outside 0..5 is "Other".
QString transformCategoryName(int category, bool withAccelerator);
