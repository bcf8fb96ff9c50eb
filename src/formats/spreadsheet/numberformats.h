#pragma once

#include <QString>

namespace Spreadsheet {

// Number formats that workbooks share: the built-in numbers below 164, the date test, and
// the serial numbers that stand for dates and times.

// The code of a built-in number format; empty for numbers without one.
QString builtInFormatCode(int numFormat);
// The built-in formats 14 to 22 and 45 to 47.
bool isBuiltInDateFormat(int numFormat);
// A code with d, m, y, h or s outside quoted text, brackets and escaped characters.
bool isDateFormatCode(const QString &code);

// The serial of a moment in the 1900 system (serial 60 is the fictitious 1900-02-29) or the
// 1904 system (serial 0 is 1904-01-01). Year, month and day 0 give a time of day alone
// (below 1). False for a date before the system's first day or after 9999-12-31, and for
// fields out of range.
bool packDateSerial(bool date1904, int year, int month, int day, int hour, int minute, int second,
                    int millisecond, double *serial);
// The fields of a serial, milliseconds rounded. In the 1900 system a serial below 1 gives
// year, month and day 0. False for negative serials, serials past 9999-12-31 and non-numbers.
bool unpackDateSerial(bool date1904, double serial, int *year, int *month, int *day, int *hour, int *minute,
                      int *second, int *millisecond);

} // namespace Spreadsheet
