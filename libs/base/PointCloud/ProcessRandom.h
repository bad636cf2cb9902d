#pragma once
// The process-wide pseudo-random generator of the processing code (random grid-filter picks,
// debug colours): one shared sequence of 15-bit values, safe to call from several threads.
// The sequence is not reproducible between runs once several threads draw from it.

namespace Xol {

// The next value of the shared sequence, 0 to 32767 inclusive.
int process_random15();

}  // namespace Xol
