/*
 * Holds the fixed facts about the listed transform types and answers lookups by type number. The
 * facts stand in a constant table; the first call to transformIdentities turns it into a vector of
 * TransformIdentity records. transformIdentity searches that vector by halving, so the table must
 * stay in rising order of type number, each type once. The records do not change after that, which
 * lets a Transform keep a pointer to its own. transformCategoryName stands apart and only turns a
 * category number into a label.
 */
#include "transforms/transform_identity.h"

#include <algorithm>
#include <iterator>

namespace {

// Each flag is a bit of its own, so flags combine with | and are tested with &. Bin carries 1 + 4
// + 8 = 13: 13 & 2 is 0, so it does not compare changes, while 13 & 4 is 4, so it has drilldown.
// The enum is unscoped, which lets Advanced | Drilldown give an unsigned number without a cast.
enum Flag : unsigned {
    Advanced = 1,
    CompareChanges = 2,
    Drilldown = 4,
    HidesDisabled = 8,
};

// One row of the table. Its members are plain values and pointers to literals, so the whole table
// can be a compile-time constant that is ready before any code runs.
struct Entry
{
    TransformType type;
    // Read as Latin-1, one character per byte, so text outside ASCII would need that encoding.
    // Spaces matter too: Transform::keywords splits the name at them into search words.
    const char *displayName;
    // Remembered parameter values are stored under this name, so changing it cuts a transform off
    // from its stored defaults. It may differ from the name shown: Split Col has the identifier
    // Split.
    const char *identifier;
    TransformCategory category;
    // A combination of Flag bits; 0, as for Filter, leaves all four properties false.
    unsigned flags;
};

// Short names for the table's rows. The unnamed namespace keeps words as common as Row and Column
// from clashing with other source files.
constexpr TransformCategory Merge = TransformCategory::Merge;
constexpr TransformCategory Column = TransformCategory::Column;
constexpr TransformCategory Row = TransformCategory::Row;
constexpr TransformCategory Format = TransformCategory::Format;
constexpr TransformCategory Analysis = TransformCategory::Analysis;
constexpr TransformCategory Other = TransformCategory::Other;

// clang-format off
constexpr Entry entries[] = {
    {TransformType::Bin, "Bin", "Bin", Analysis, Advanced | Drilldown | HidesDisabled},
    {TransformType::Calculate, "Calculate", "Calculate", Column, HidesDisabled},
    {TransformType::Case, "Case", "Case", Format, CompareChanges | HidesDisabled},
    {TransformType::Chop, "Chop", "Chop", Format, CompareChanges},
    {TransformType::Clone, "Clone", "Clone", Other, Advanced},
    {TransformType::Cluster, "Cluster", "Cluster", Analysis, Advanced | HidesDisabled},
    {TransformType::Compare, "Compare Cols", "Compare_Cols", Column, Advanced | HidesDisabled},
    {TransformType::Concat, "Concat Cols", "Concat", Column, HidesDisabled},
    {TransformType::ConcatRows, "Concat Rows", "Concat_Rows", Row, Advanced | HidesDisabled},
    {TransformType::Copy, "Copy Cols", "Copy", Column, 0},
    {TransformType::Correlate, "Correlate", "Correlate", Analysis, Advanced},
    {TransformType::Count, "Count", "Count", Analysis, Drilldown | HidesDisabled},
    {TransformType::Cross, "Cross", "Cross", Merge, Advanced},
    {TransformType::DateFormat, "DateTime Format", "Date_Format", Format, CompareChanges | HidesDisabled},
    {TransformType::Decode, "Decode", "Decode", Format, Advanced | CompareChanges},
    {TransformType::Dedupe, "Dedupe", "Dedupe", Row, Drilldown | HidesDisabled},
    {TransformType::Diff, "Difference", "Difference", Analysis, Advanced | HidesDisabled},
    {TransformType::Extract, "Extract", "Extract", Format, CompareChanges | HidesDisabled},
    {TransformType::FillDown, "Fill", "Fill", Format, CompareChanges | HidesDisabled},
    {TransformType::Filter, "Filter", "Filter", Row, 0},
    {TransformType::Gather, "Gather", "Gather", Column, Advanced},
    {TransformType::Hash, "Hash", "Hash", Other, Advanced | CompareChanges | HidesDisabled},
    {TransformType::Header, "Header", "Header", Row, Advanced},
    {TransformType::If, "If", "If", Column, Advanced},
    {TransformType::Impute, "Impute", "Impute", Other, Advanced | CompareChanges | HidesDisabled},
    {TransformType::Insert, "Insert", "Insert", Format, CompareChanges},
    {TransformType::Intersect, "Intersect", "Intersect", Merge, Advanced},
    {TransformType::Interpolate, "Interpolate", "Interpolate", Merge, Advanced | HidesDisabled},
    {TransformType::Javascript, "Javascript", "Javascript", Other, Advanced},
    {TransformType::Join, "Join", "Join", Merge, HidesDisabled},
    {TransformType::Lookup, "Lookup", "Lookup", Merge, HidesDisabled},
    {TransformType::Moving, "Moving", "Moving", Column, Advanced | HidesDisabled},
    {TransformType::NewCol, "New Col", "New_Col", Column, 0},
    {TransformType::NewRows, "New Rows", "New_Rows", Row, Advanced | HidesDisabled},
    {TransformType::Ngram, "Ngram", "Ngram", Analysis, Advanced | Drilldown},
    {TransformType::NumBase, "Num Base", "Num_Base", Format, Advanced | CompareChanges},
    {TransformType::NumberFormat, "Num Format", "Num_Format", Format, CompareChanges | HidesDisabled},
    {TransformType::Offset, "Offset", "Offset", Column, Advanced | CompareChanges | HidesDisabled},
    {TransformType::Outliers, "Outliers", "Outliers", Other, Advanced | CompareChanges | HidesDisabled},
    {TransformType::Pad, "Pad", "Pad", Format, CompareChanges},
    {TransformType::Pivot, "Pivot", "Pivot", Analysis, Advanced | Drilldown | HidesDisabled},
    {TransformType::Pseudonym, "Pseudonym", "Pseudonym", Column, Advanced | HidesDisabled},
    {TransformType::Random, "Random", "Random", Other, Advanced | HidesDisabled},
    {TransformType::RemoveCols, "Remove Cols", "Remove", Column, 0},
    {TransformType::RenameCols, "Rename Cols", "Rename_Cols", Column, 0},
    {TransformType::Reorder, "Reorder Cols", "Reorder", Column, 0},
    {TransformType::ReplaceMulti, "Replace", "Replace_Multi", Format, CompareChanges},
    {TransformType::Reshape, "Reshape", "Reshape", Column, Advanced},
    {TransformType::RowNum, "Row Num", "Row_Num", Row, 0},
    {TransformType::Sample, "Sample", "Sample", Row, 0},
    {TransformType::Scale, "Scale", "Scale", Format, Advanced | CompareChanges | HidesDisabled},
    {TransformType::Sequence, "Sequence", "Sequence", Row, Advanced | HidesDisabled},
    {TransformType::Slice, "Slice", "Slice", Row, Advanced | HidesDisabled},
    {TransformType::Slide, "Slide", "Slide", Format, Advanced | CompareChanges | HidesDisabled},
    {TransformType::Sort, "Sort", "Sort", Row, HidesDisabled},
    {TransformType::Split, "Split Col", "Split", Column, HidesDisabled},
    {TransformType::SplitName, "Split Name", "Split_Name", Column, Advanced | HidesDisabled},
    {TransformType::SplitRows, "Split Rows", "Split_Rows", Row, Advanced},
    {TransformType::Spread, "Spread", "Spread", Column, Advanced},
    {TransformType::Stack, "Stack", "Stack", Merge, HidesDisabled},
    {TransformType::Stamp, "Stamp", "Stamp", Other, Advanced | HidesDisabled},
    {TransformType::Stats, "Stats", "Stats", Analysis, Advanced | HidesDisabled},
    {TransformType::Substitute, "Substitute", "Substitute", Other, Advanced},
    {TransformType::Subtract, "Subtract", "Subtract", Merge, Advanced},
    {TransformType::Summary, "Summary", "Summary", Analysis, 0},
    {TransformType::Total, "Total", "Total", Analysis, Advanced | HidesDisabled},
    {TransformType::Transpose, "Transpose", "Transpose", Other, 0},
    {TransformType::Unfill, "Unfill", "Unfill", Format, Advanced | CompareChanges | HidesDisabled},
    {TransformType::Unique, "Unique", "Unique", Row, Advanced | Drilldown},
    {TransformType::Units, "Units", "Units", Other, Advanced | CompareChanges | HidesDisabled},
    {TransformType::UUID, "UUID", "UUID", Other, Advanced | HidesDisabled},
    {TransformType::Verify, "Verify", "Verify", Other, Advanced | HidesDisabled},
    {TransformType::Whitespace, "Whitespace", "Whitespace", Format, CompareChanges},
};
// clang-format on

} // namespace

const QVector<TransformIdentity> &transformIdentities()
{
    // Built once, on the first call; C++ makes simultaneous first calls wait, and all callers then
    // share this one vector.
    static const QVector<TransformIdentity> identities = [] {
        QVector<TransformIdentity> list;
        list.reserve(int(std::size(entries)));
        for (const Entry &row : entries) {
            // The values go in by position, so the order of the four flag tests has to match the
            // order of the members in TransformIdentity. All four tests give a bool, so a swap
            // would still compile.
            list.append({row.type, QString::fromLatin1(row.displayName), QString::fromLatin1(row.identifier),
                         row.category, (row.flags & Advanced) != 0, (row.flags & CompareChanges) != 0,
                         (row.flags & Drilldown) != 0, (row.flags & HidesDisabled) != 0});
        }
        return list;
    }();
    return identities;
}

const TransformIdentity *transformIdentity(int typeId)
{
    const QVector<TransformIdentity> &identities = transformIdentities();
    // Finds the first record whose type is not below typeId. The comparison takes the record first
    // and the number second, as lower_bound calls it.
    const auto found = std::lower_bound(
        identities.cbegin(), identities.cend(), typeId,
        [](const TransformIdentity &identity, int number) { return int(identity.type) < number; });
    // The search also stops at a neighbour: with types 3 and 5 in a list, 4 lands on 5 and is
    // turned down here. A number above the last type gives cend, which is tested first because it
    // must not be dereferenced.
    if (found == identities.cend() || int(found->type) != typeId)
        return nullptr;
    // Points into the static vector, so the caller must not delete it.
    return &*found;
}

QString transformCategoryName(int category, bool withAccelerator)
{
    // In Qt, & marks the accelerator key of a menu or button text. The seven labels use different
    // keys, A, M, C, R, F, Y and O; Analysis takes its y because All has the A.
    switch (TransformCategory(category)) {
    case TransformCategory::All:
        return withAccelerator ? QStringLiteral("&All") : QStringLiteral("All");
    case TransformCategory::Merge:
        return withAccelerator ? QStringLiteral("&Merge") : QStringLiteral("Merge");
    case TransformCategory::Column:
        return withAccelerator ? QStringLiteral("&Column") : QStringLiteral("Column");
    case TransformCategory::Row:
        return withAccelerator ? QStringLiteral("&Row") : QStringLiteral("Row");
    case TransformCategory::Format:
        return withAccelerator ? QStringLiteral("&Format") : QStringLiteral("Format");
    case TransformCategory::Analysis:
        return withAccelerator ? QStringLiteral("Anal&ysis") : QStringLiteral("Analysis");
    // A number outside the enum ends here too and is shown as Other.
    default:
        return withAccelerator ? QStringLiteral("&Other") : QStringLiteral("Other");
    }
}
