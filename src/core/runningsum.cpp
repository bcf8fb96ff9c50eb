/*
 * Joins only the exact sums; the row-order sum stays unmerged.
 */
#include "runningsum.h"

void RunningSum::addLater(const RunningSum &later)
{
    m_exact.addLater(later.m_exact);
    m_parted = true;
}
