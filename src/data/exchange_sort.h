// The sort into ascending X of reading with sort and of Massage's Sort: the program's exchange
// sort, whose order among equal X values written files rely on.
#pragma once

namespace kv {

// Sorts points 1 ... k by ascending X to exactly what the program's exchange sort gives (equal X
// values in the order its exchanges leave them), in O(n log n) whatever the ties; X holding a
// NaN takes the exchanges themselves.
void exchange_sort(float* x, float* y, int k);

// The exchange sort itself, n^2/2 comparisons whatever the data.
void literal_exchange_sort(float* x, float* y, int k);

}  // namespace kv
