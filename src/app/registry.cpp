/*
 * Gathers the program's transform classes into one list of factories, which ties the rest of the
 * program to the concrete classes at a single point. Code that takes the list can create
 * transforms without including their headers. The headers are grouped by folder, whereas the list
 * runs through all the folders in one alphabetical sequence, so a class usually sits at different
 * places in the two. Including a header registers nothing by itself: a class becomes part of the
 * list only through its own line in the function.
 */
#include "app/registry.h"

#include "transforms/analysis/transformbin.h"
#include "transforms/analysis/transformcluster.h"
#include "transforms/analysis/transformcorrelate.h"
#include "transforms/analysis/transformcount.h"
#include "transforms/analysis/transformdiff.h"
#include "transforms/analysis/transformngram.h"
#include "transforms/analysis/transformpivot.h"
#include "transforms/analysis/transformstats.h"
#include "transforms/analysis/transformsummary.h"
#include "transforms/analysis/transformtotal.h"
#include "transforms/column/transformcalculate.h"
#include "transforms/column/transformcompare.h"
#include "transforms/column/transformconcat.h"
#include "transforms/column/transformcopy.h"
#include "transforms/column/transformgather.h"
#include "transforms/column/transformif.h"
#include "transforms/column/transformmoving.h"
#include "transforms/column/transformnewcol.h"
#include "transforms/column/transformoffset.h"
#include "transforms/column/transformpseudonym.h"
#include "transforms/column/transformremovecols.h"
#include "transforms/column/transformrenamecols.h"
#include "transforms/column/transformreorder.h"
#include "transforms/column/transformreshape.h"
#include "transforms/column/transformsplit.h"
#include "transforms/column/transformsplitname.h"
#include "transforms/column/transformspread.h"
#include "transforms/format/transformcase.h"
#include "transforms/format/transformchop.h"
#include "transforms/format/transformdateformat.h"
#include "transforms/format/transformdecode.h"
#include "transforms/format/transformextract.h"
#include "transforms/format/transformfilldown.h"
#include "transforms/format/transforminsert.h"
#include "transforms/format/transformnumbase.h"
#include "transforms/format/transformnumberformat.h"
#include "transforms/format/transformpad.h"
#include "transforms/format/transformreplacemulti.h"
#include "transforms/format/transformscale.h"
#include "transforms/format/transformslide.h"
#include "transforms/format/transformunfill.h"
#include "transforms/format/transformwhitespace.h"
#include "transforms/merge/transformcross.h"
#include "transforms/merge/transforminterpolate.h"
#include "transforms/merge/transformintersect.h"
#include "transforms/merge/transformjoin.h"
#include "transforms/merge/transformlookup.h"
#include "transforms/merge/transformstack.h"
#include "transforms/merge/transformsubtract.h"
#include "transforms/other/transformclone.h"
#include "transforms/other/transformhash.h"
#include "transforms/other/transformimpute.h"
#include "transforms/other/transformjavascript.h"
#include "transforms/other/transformoutliers.h"
#include "transforms/other/transformrandom.h"
#include "transforms/other/transformstamp.h"
#include "transforms/other/transformsubstitute.h"
#include "transforms/other/transformtranspose.h"
#include "transforms/other/transformunits.h"
#include "transforms/other/transformuuid.h"
#include "transforms/other/transformverify.h"
#include "transforms/row/transformconcatrows.h"
#include "transforms/row/transformdedupe.h"
#include "transforms/row/transformfilter.h"
#include "transforms/row/transformheader.h"
#include "transforms/row/transformnewrows.h"
#include "transforms/row/transformrownum.h"
#include "transforms/row/transformsample.h"
#include "transforms/row/transformsequence.h"
#include "transforms/row/transformslice.h"
#include "transforms/row/transformsort.h"
#include "transforms/row/transformsplitrows.h"
#include "transforms/row/transformunique.h"
#include "transforms/transform.h"

// Calling this constructs no transform: it returns a new list of captureless lambdas, and an
// object comes into being only when one of them is called. Each such call makes a separate object
// and hands out a plain pointer that the list does not keep, so the receiver has to see to its
// lifetime. The entries follow the class names with capitals ahead of small letters, which is why
// TransformNumBase precedes TransformNumberFormat and TransformUUID precedes TransformUnfill. A
// new class needs both its header above and a line here.
TransformFactories transformFactories()
{
    // Each transform class is added here at its place in the order of construction, one a line.
    // clang-format off
    return {
        [] { return new TransformBin; },
        [] { return new TransformCalculate; },
        [] { return new TransformCase; },
        [] { return new TransformChop; },
        [] { return new TransformClone; },
        [] { return new TransformCluster; },
        [] { return new TransformCompare; },
        [] { return new TransformConcat; },
        [] { return new TransformConcatRows; },
        [] { return new TransformCopy; },
        [] { return new TransformCorrelate; },
        [] { return new TransformCount; },
        [] { return new TransformCross; },
        [] { return new TransformDateFormat; },
        [] { return new TransformDecode; },
        [] { return new TransformDedupe; },
        [] { return new TransformDiff; },
        [] { return new TransformExtract; },
        [] { return new TransformFillDown; },
        [] { return new TransformFilter; },
        [] { return new TransformGather; },
        [] { return new TransformHash; },
        [] { return new TransformHeader; },
        [] { return new TransformIf; },
        [] { return new TransformImpute; },
        [] { return new TransformInsert; },
        [] { return new TransformInterpolate; },
        [] { return new TransformIntersect; },
        [] { return new TransformJavascript; },
        [] { return new TransformJoin; },
        [] { return new TransformLookup; },
        [] { return new TransformMoving; },
        [] { return new TransformNewCol; },
        [] { return new TransformNewRows; },
        [] { return new TransformNgram; },
        [] { return new TransformNumBase; },
        [] { return new TransformNumberFormat; },
        [] { return new TransformOffset; },
        [] { return new TransformOutliers; },
        [] { return new TransformPad; },
        [] { return new TransformPivot; },
        [] { return new TransformPseudonym; },
        [] { return new TransformRandom; },
        [] { return new TransformRemoveCols; },
        [] { return new TransformRenameCols; },
        [] { return new TransformReorder; },
        [] { return new TransformReplaceMulti; },
        [] { return new TransformReshape; },
        [] { return new TransformRowNum; },
        [] { return new TransformSample; },
        [] { return new TransformScale; },
        [] { return new TransformSequence; },
        [] { return new TransformSlice; },
        [] { return new TransformSlide; },
        [] { return new TransformSort; },
        [] { return new TransformSplit; },
        [] { return new TransformSplitName; },
        [] { return new TransformSplitRows; },
        [] { return new TransformSpread; },
        [] { return new TransformStack; },
        [] { return new TransformStamp; },
        [] { return new TransformStats; },
        [] { return new TransformSubstitute; },
        [] { return new TransformSubtract; },
        [] { return new TransformSummary; },
        [] { return new TransformTotal; },
        [] { return new TransformTranspose; },
        [] { return new TransformUUID; },
        [] { return new TransformUnfill; },
        [] { return new TransformUnique; },
        [] { return new TransformUnits; },
        [] { return new TransformVerify; },
        [] { return new TransformWhitespace; },
    };
    // clang-format on
}
