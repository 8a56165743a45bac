#pragma once
// What the sections of molveran-measure share: the rows of its table and how figures are written.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace measure {

// One row of the table: a figure of ours beside a neighbour's (or a target).
struct Row {
    std::string figure;
    std::string ours;
    std::string neighbour;
    std::string theirs;
};

inline double median(std::vector<double> v) {
    if (v.empty()) {
        return -1;
    }
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

inline double ms(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

inline std::string format(const char* f, double v) {
    char text[64];
    std::snprintf(text, sizeof text, f, v);
    return text;
}

// The median of the times, or "failed" when there is none.
inline std::string msText(const std::vector<double>& t) {
    if (t.empty()) {
        return "failed";
    }
    return format("%.1f ms", median(t));
}

} // namespace measure
