#include "app/registry.h"

#include "transforms/column/transformcalculate.h"
#include "transforms/column/transformcompare.h"
#include "transforms/column/transformconcat.h"
#include "transforms/column/transformif.h"
#include "transforms/column/transformsplit.h"
#include "transforms/column/transformsplitname.h"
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

TransformFactories transformFactories()
{
    // Each transform class is added here at its place in the order of construction, one a line.
    // clang-format off
    return {
        [] { return new TransformCalculate; },
        [] { return new TransformCase; },
        [] { return new TransformChop; },
        [] { return new TransformCompare; },
        [] { return new TransformConcat; },
        [] { return new TransformConcatRows; },
        [] { return new TransformCross; },
        [] { return new TransformDateFormat; },
        [] { return new TransformDecode; },
        [] { return new TransformDedupe; },
        [] { return new TransformExtract; },
        [] { return new TransformFillDown; },
        [] { return new TransformFilter; },
        [] { return new TransformHeader; },
        [] { return new TransformIf; },
        [] { return new TransformInsert; },
        [] { return new TransformInterpolate; },
        [] { return new TransformIntersect; },
        [] { return new TransformJoin; },
        [] { return new TransformLookup; },
        [] { return new TransformNewRows; },
        [] { return new TransformNumBase; },
        [] { return new TransformNumberFormat; },
        [] { return new TransformPad; },
        [] { return new TransformReplaceMulti; },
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
        [] { return new TransformStack; },
        [] { return new TransformSubtract; },
        [] { return new TransformUnfill; },
        [] { return new TransformUnique; },
        [] { return new TransformVerify; },
        [] { return new TransformWhitespace; },
    };
    // clang-format on
}
