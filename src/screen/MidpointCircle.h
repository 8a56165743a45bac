#pragma once

namespace molveran {

// The midpoint circle of radius r around the origin, one octant at a time: calls
// visit(x, y) for each point (x, y) of the octant from (0, r) to the diagonal, and the caller
// mirrors it to the eight points (±x, ±y) and (±y, ±x). The canvas draws its circles so.
template <class Visit> void midpointCircle(int r, Visit&& visit) {
    int x = 0;
    int y = r;
    int d = 1 - r;
    for (;;) {
        visit(x, y);
        if (x >= y) {
            return;
        }
        if (d >= 0) {
            d += 2 * (x - y) + 5;
            --y;
        } else {
            d += 2 * x + 3;
        }
        ++x;
    }
}

} // namespace molveran
