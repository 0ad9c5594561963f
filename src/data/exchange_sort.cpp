// The exchange sort, and a fast way to its exact result.
//
// Why the fast way gives the same order. Pass a of the exchange sort carries a point from
// position a to the first point below it, that one to the first below it, and so on: along the
// chain of successive new minima, the last of which lands at a. Take one X value v, and call
// the points below v "lower" and those equal to v "equal". Positions holding a lower point
// never change before all lower points are placed (a pass puts one at a and takes one from the
// first such position at or after a; none else moves), so pass number i, for i up to the
// number of lower points, finds the i-th lower point of the input still at its input position.
// An equal point moves only in a pass whose chain meets an equal point before any lower one:
// the first equal point remaining then goes to the first lower point, past the c equal points
// in between, c being the number of equal points before the i-th lower point in the input. So
// the equal points, listed in input order, see the first c_i of them rotated by one for every
// i, and then leave in that order. Grouped, that is: for j = 1 ... m, the first j rotated by the
// number of lower points between the j-th and the next equal point (after the m-th: to the end),
// modulo j. That order is worked out backwards below, which needs only ranks among the places
// not yet filled.
#include "data/exchange_sort.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>
#include <vector>

namespace kv {

namespace {

// Passes `from` ... k of the exchange sort itself.
void exchange_passes(float* x, float* y, int from, int k) {
    // Deliberately this exchange sort and not a stable one: equal X values end up in
    // the order this exchange leaves them, and sorted files written before rely on that order.
    for (int a = from; a <= k; ++a) {
        float xa = x[a], ya = y[a];
        for (int b = a + 1; b <= k; ++b) {
            if (x[b] < xa) {
                std::swap(xa, x[b]);
                std::swap(ya, y[b]);
            }
        }
        x[a] = xa;
        y[a] = ya;
    }
}

// Counts over places 1 ... n, with the sum up to a place and the place of a given rank.
class Counts {
public:
    void reset(int n, int value) {
        t_.assign(std::size_t(n) + 1, 0);
        for (int i = 1; i <= n; ++i) {
            t_[std::size_t(i)] += value;
            const int up = i + (i & -i);
            if (up <= n) t_[std::size_t(up)] += t_[std::size_t(i)];
        }
        top_ = 1;
        while (top_ * 2 <= n) top_ *= 2;
    }
    void add(int i, int d) {
        for (; i < int(t_.size()); i += i & -i) t_[std::size_t(i)] += d;
    }
    int sum(int i) const {  // places 1 ... i
        int s = 0;
        for (; i > 0; i -= i & -i) s += t_[std::size_t(i)];
        return s;
    }
    int place_of_rank(int r) const {  // the place whose count brings the sum above r (from 0)
        int i = 0;
        for (int step = top_; step > 0; step /= 2) {
            if (i + step < int(t_.size()) && t_[std::size_t(i + step)] <= r) {
                i += step;
                r -= t_[std::size_t(i)];
            }
        }
        return i + 1;
    }

private:
    std::vector<int> t_;
    int top_ = 1;
};

struct Key {
    float x;
    int pos;
};

// Rearranges each run of equal X in `order` (input positions, 1 ... k, sorted by X and among
// equal X by position) as the exchange sort's chains leave it.
void arrange_equal_runs(const std::vector<Key>& keys, std::vector<int>& order,
                        std::vector<int>& shift, Counts& lower, Counts& free_places) {
    const int k = int(keys.size());
    lower.reset(k, 0);
    int below = 0;  // points of X below the current run
    for (int first = 0; first < k;) {
        int end = first + 1;
        while (end < k && !(keys[std::size_t(first)].x < keys[std::size_t(end)].x)) ++end;
        const int m = end - first;
        const Key* eq = keys.data() + first;
        if (m > 1) {
            for (int j = 1; j <= m; ++j) {
                const int to = j < m ? lower.sum(eq[j].pos) : below;
                shift[std::size_t(j - 1)] = (to - lower.sum(eq[j - 1].pos)) % j;
            }
            // Backwards from the last rotation: the j-th equal point takes the place that the
            // j-th rotation moves to the end of the first j, among the places still free kept
            // in their circular order, which starts at `start`.
            int* placed = order.data() + first;
            free_places.reset(m, 1);
            int start = 0;
            for (int j = m; j >= 1; --j) {
                const int r = (start + j - 1 - shift[std::size_t(j - 1)]) % j;
                const int place = free_places.place_of_rank(r);
                placed[place - 1] = eq[j - 1].pos;
                free_places.add(place, -1);
                if (j > 1) start = r % (j - 1);
            }
        }
        for (int i = 0; i < m; ++i) lower.add(eq[i].pos, 1);
        below += m;
        first = end;
    }
}

// X holds no NaN.
void sort_by_chains(float* x, float* y, int k) {
    std::vector<Key> keys;
    std::vector<float> x0, y0;
    std::vector<int> order, shift;
    Counts lower, free_places;
    try {
        keys.reserve(std::size_t(k));
        x0.assign(x + 1, x + k + 1);
        y0.assign(y + 1, y + k + 1);
        order.resize(std::size_t(k));
        shift.resize(std::size_t(k));
        lower.reset(k, 0);
        free_places.reset(k, 0);
    } catch (const std::bad_alloc&) {
        return exchange_passes(x, y, 1, k);
    }
    for (int i = 1; i <= k; ++i) keys.push_back({x[i], i});
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        return a.x < b.x || (!(b.x < a.x) && a.pos < b.pos);
    });
    bool ties = false;
    for (int i = 0; i < k; ++i) {
        order[std::size_t(i)] = keys[std::size_t(i)].pos;
        if (i > 0 && !(keys[std::size_t(i - 1)].x < keys[std::size_t(i)].x)) ties = true;
    }
    if (ties) arrange_equal_runs(keys, order, shift, lower, free_places);
    for (int i = 0; i < k; ++i) {
        x[i + 1] = x0[std::size_t(order[std::size_t(i)] - 1)];
        y[i + 1] = y0[std::size_t(order[std::size_t(i)] - 1)];
    }
}

}  // namespace

void literal_exchange_sort(float* x, float* y, int k) {
    exchange_passes(x, y, 1, k);
}

void exchange_sort(float* x, float* y, int k) {
    if (k < 2) return;
    // A NaN compares with nothing, which the chains above do not allow for; X in order means
    // no exchange at all.
    bool ordered = true;
    for (int i = 1; i <= k; ++i) {
        if (std::isnan(x[i])) return literal_exchange_sort(x, y, k);
        if (i > 1 && x[i] < x[i - 1]) ordered = false;
    }
    if (!ordered) sort_by_chains(x, y, k);
}

}  // namespace kv
