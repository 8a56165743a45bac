#pragma once
// What the sections of molveran-measure share: the rows of its table and how figures are written.

#include "platform/Frame.h"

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

// The tool's options, as every section is given them.
struct Settings {
    int runs = 11;        // runs of each subject that stands beside another, for medians
    int idleSeconds = 10; // how long a program is left waiting while its processor time counts
    int designs = 500;    // designs typed ahead at once
    int windowRuns = 5;   // runs of each window subject (each is idle twice: 2 x idleSeconds)
};

// The schematic of a 9 V NPN design at 1 kHz, 5 %, as molveran-snapshot makes it, waiting at
// the repeat prompt (Pictures.cpp).
molveran::Frame schematicFrame();

// The sections of the table, each in a file of its own.
std::vector<Row> windowRows(const Settings& settings); // Window.cpp
// The canvas in each way the terminal host shows it, beside img2sixel, zopflipng and chafa run
// on a PNG of the same canvas; zopflipng, at seconds a run, in at most 3 of the runs.
std::vector<Row> pictureRows(const Settings& settings); // Pictures.cpp
// From the Enter that accepts the last answer to the whole picture, sixel, kitty and cells,
// beside the refresh hold plus the picture made alone.
std::vector<Row> enterRows(const Settings& settings); // Enter.cpp
// The web page's bytes to its first frame and the time to it, beside a minimal canvas page.
std::vector<Row> pageRows(const Settings& settings); // Page.cpp

} // namespace measure
