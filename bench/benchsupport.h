// What every benchmark here needs: its `name: value` lines, timers, waiting on the event loop,
// and the peak resident memory of a phase.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFuture>

#include <malloc.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

namespace vireo::bench {

inline void print(const char* name, double value) { std::printf("%s: %.3f\n", name, value); }

inline double ms(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

// Runs the event loop until done() holds.
inline void spin(const std::function<bool()>& done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

template <typename T>
T await(QFuture<T> f) {
    spin([&] { return f.isFinished(); });
    return f.result();
}

// Peak resident memory since the last resetPeak(), in MB.
inline double peakMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// Resident memory now, in MB.
inline double residentMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

inline void resetPeak() {
    malloc_trim(0); // memory freed by earlier phases goes back first
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

} // namespace vireo::bench
