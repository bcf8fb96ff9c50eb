#pragma once

#include "core/typedindex.h"

class Dataset;
class Transform;

// Whether a value may pass between two adjacent rows, judged on the upstream key cells.
class FillKeyRule
{
public:
    // In force when "For" asks for a key and "Key_Column" names a column of the input.
    FillKeyRule(const Transform &transform, const Dataset &input);

    bool inForce() const { return m_key.isValid(); }
    bool allows(int row, int otherRow) const;

private:
    const Dataset &m_input;
    ColumnIndex m_key = ColumnIndex::invalid();
};
