// RoundToInt: the rounding of every header total and of a line amount under whole-number amounts.
#pragma once

namespace lines {

// Rounds to the nearest whole number, halves away from zero (2.5 gives 3, -2.5 gives -3), into a
// signed 32-bit integer; 0 when the rounded value lies outside that range or the value is not a
// number. Never a negative zero.
int RoundToInt(double value);

// Whether RoundToInt gives the rounded value itself: false for a value that rounds outside the
// 32-bit range or is not a number, where RoundToInt's 0 would stand for an amount it cannot hold.
bool RoundsIntoInt(double value);

} // namespace lines
