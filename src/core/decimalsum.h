#pragma once

#include <QStringView>
#include <QtGlobal>

// The exact part of the one sum of the program (RunningSum). While every value added is a plain decimal
// (its shortest text has at most MaximumPlaces places and the sum stays within range), the sum is kept
// exactly and value() is that exact sum rounded once to a double: it is written with no more places than
// the values have. Otherwise isExact() is false and RunningSum takes its compensated sum in row order.
// A value read from a cell comes with the cell's text: where that is a plain decimal ([sign] digits
// [point digits]) that reads as the value, its own digits are added, not those of the double's
// shortest text, which has fewer where more than 15 significant digits were typed.
class DecimalSum
{
public:
    static constexpr int MaximumPlaces = 20;

    // times: how often the value is added, 1 to 100 (a weighted point of two values).
    void add(double value, QStringView text = {}, int times = 1);
    // Takes back a value added before, as a sliding window does.
    void remove(double value, QStringView text = {});
    // Takes the values that another sum took, as though they were added after this one's. Where
    // a sum of them one by one might have left the range on the way, this one counts as out of
    // range, so it is never exact where that sum would not be.
    void addLater(const DecimalSum &later);
    // Whether the exact sum takes the text's digits for the value, not those of the double's shortest text.
    static bool takesTypedDigits(double value, QStringView text);
    bool isExact() const { return m_inexact == 0 && !m_outOfRange; }
    // The exact sum left the range it is kept in; a sum started afresh over fewer values may not.
    bool isOutOfRange() const { return m_outOfRange; }
    double value() const;
    // The double nearest the exact sum divided by divisor (above 0), where the sum is exact.
    double dividedBy(qint64 divisor) const;

private:
    void addSigned(double value, QStringView text, int times);
    __int128 units() const;
    void setUnits(__int128 units);

    // The sum in units of 10^-m_places, in two halves: a 128-bit member would ask for 16-byte alignment,
    // which the nodes of Qt's containers do not give their values.
    quint64 m_unitsLow = 0;
    quint64 m_unitsHigh = 0;
    int m_places = 0;
    int m_inexact = 0;
    bool m_outOfRange = false;
    // The sum of the magnitudes of the values added and taken back: no sum on the way is larger.
    double m_magnitude = 0.0;
};
