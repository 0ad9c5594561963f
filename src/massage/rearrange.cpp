// "Rearrange": sort, flip, point numbers for a column, interpolation and the 3-d offsets.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "data/data_file.h"
#include "data/exchange_sort.h"
#include "massage/operations.h"
#include "ui/numtext.h"

namespace kv {

namespace {

// Interpolation takes at most this many points, from the start of the range to the end of the set.
constexpr int interpolation_points = 500;

void exchange(Store& st, int i, int j) {
    std::swap(st.xstore[std::size_t(i)], st.xstore[std::size_t(j)]);
    std::swap(st.ystore[std::size_t(i)], st.ystore[std::size_t(j)]);
}

}  // namespace

void sort_set(Program& p) {
    Store& st = p.store;
    const Span s = operation_span(p);
    // The reader's sort: the order it gives points of equal X is the one the program has
    // always given them.
    if (s.last > s.first)
        exchange_sort(st.xstore.data() + s.first - 1, st.ystore.data() + s.first - 1,
                      s.last - s.first + 1);
    trace(p, "Arranged into order of increasing X");
}

void flip(Program& p) {
    Store& st = p.store;
    const std::size_t c = std::size_t(st.curset);
    const int start = st.setstart[c];
    const int n = std::min<int>(st.setcount[c], maxpoints - start + 1);
    // The whole set, whatever the operation range.
    for (int i = 1; i <= n / 2; ++i) exchange(st, start + i - 1, start + n - i);
    trace(p, "Order of data points inverted");
}

void point_number_convert(Program& p) {
    const Span s = operation_span(p);
    const int start = p.store.setstart[std::size_t(p.store.curset)];
    for (int pos = s.first; pos <= s.last; ++pos) column_value(p, pos) = float(pos - start + 1);
    trace(p, p.massage.xory + " column erased and replaced by the point number");
}

void interpolate(Program& p) {
    Store& st = p.store;
    Console& ui = p.ui;
    const std::size_t c = std::size_t(st.curset);
    const int start = st.setstart[c];
    const int count = st.setcount[c];
    const int a = st.outfirst - start + 1, b = st.outlast - start + 1;
    if (count - a + 1 > interpolation_points) {
        ui.clear_status_row();
        ui.print("Too many points already exist in this file to interpolate");
        return;
    }
    const double n = round_half_even(
        ask_plain_number(p, "Add how many points between each pair of existing points"));
    if (n < 0) {
        ui.show_message("A negative number of points cannot be added");
        return;
    }
    // The grown set must stay within the store and must not reach a set stored after it.
    long long grown = count;
    if (b > a)
        grown = a - 1 + (long long)(b - a) * ((long long)std::min<double>(n, maxpoints) + 1) +
                (count - b + 1);
    int limit = maxpoints;
    if (st.allresident && st.curset < st.nsets) limit = st.setstart[c + 1] - 1;
    if (n > maxpoints || start + grown - 1 > limit) {
        ui.show_message("Not enough room in memory for the interpolated points");
        return;
    }
    const int k = int(n);
    trace(p, "More data added by interpolation;" + std_text(k) + "points");
    trace(p, "added between each pair of original points");

    if (b > a) {
        // The points from a to the end of the set, apart, then written back from a on.
        std::vector<float> tx, ty;
        for (int i = a; i <= count; ++i) {
            tx.push_back(st.xstore[std::size_t(start + i - 1)]);
            ty.push_back(st.ystore[std::size_t(start + i - 1)]);
        }
        auto at = [&](const std::vector<float>& t, int i) { return double(t[std::size_t(i - a)]); };
        std::size_t pos = std::size_t(start + a - 1);
        for (int i = a; i < b; ++i) {
            st.xstore[pos] = float(at(tx, i));
            st.ystore[pos] = float(at(ty, i));
            ++pos;
            for (int j = 1; j <= k; ++j) {
                double t = double(j) / (k + 1);
                st.xstore[pos] = float(at(tx, i) + t * (at(tx, i + 1) - at(tx, i)));
                st.ystore[pos] = float(at(ty, i) + t * (at(ty, i + 1) - at(ty, i)));
                ++pos;
            }
        }
        for (int i = b; i <= count; ++i, ++pos) {
            st.xstore[pos] = float(at(tx, i));
            st.ystore[pos] = float(at(ty, i));
        }
    }
    st.setcount[c] = std::int16_t(grown);
    const std::string total = "New total point count:" + std_text(st.setcount[c]);
    trace(p, total);
    ui.clear_status_row();
    ui.print(total);
    // A set read later is placed after the grown one (a set stored after this one keeps its place).
    if (st.curset == st.nsets) st.setstart[c + 1] = std::int16_t(start + st.setcount[c]);
}

void three_d(Program& p) {
    Store& st = p.store;
    Console& ui = p.ui;
    const double L = round_half_even(
        ask_plain_number(p, "Length of data segments (# of points in each subplot)"));
    if (L < 1) {
        ui.show_message("Segments must hold at least one point");
        return;
    }
    const float dx = ui.ask_number("What is the X-offset between subplots", p.axes.xspan / 20);
    const float dy = ui.ask_number("What is the Y-offset between subplots", p.axes.yspan / 20);
    const Span s = operation_span(p);
    // Segment numbers stay below the count of points, so a long segment is simply one segment.
    const long long len = (long long)std::min<double>(L, maxpoints + 1);
    std::vector<float> nx, ny;
    for (int pos = s.first; pos <= s.last; ++pos) {
        const double m = double((pos - s.first) / len);
        const double x = st.xstore[std::size_t(pos)] + m * dx;
        const double y = st.ystore[std::size_t(pos)] + m * dy;
        if (!fits_single(x) || !fits_single(y)) {
            ui.show_message("3-d offsets not possible-- results too large");
            return;
        }
        nx.push_back(float(x));
        ny.push_back(float(y));
    }
    if (!column_within_axes(p, true, s, nx) || !column_within_axes(p, false, s, ny)) {
        ui.show_message("3-d offsets not possible-- results too large");
        return;
    }
    for (int pos = s.first; pos <= s.last; ++pos) {
        st.xstore[std::size_t(pos)] = nx[std::size_t(pos - s.first)];
        st.ystore[std::size_t(pos)] = ny[std::size_t(pos - s.first)];
    }
    trace(p, "Spread out in segments of " + num_text(L) + " points");
    trace(p, "With X-offset " + num_text(dx) + " and Y-offset " + num_text(dy));
}

}  // namespace kv
