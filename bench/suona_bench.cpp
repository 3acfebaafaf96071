// SPDX-FileCopyrightText: 2026 Tervane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Times `suona` on the calling thread, as the window calls it on its event thread: one
// SdlSound, and calls for each given file, spaced by pauses from none to 80 ms so that
// they find the worker in every state (idle, opening the device, loading a file,
// converting, queueing, waiting on the device). Each game file is called right after the
// big file, whose loading is then still under way.
//
// Usage: suona_bench [--rounds N] --big BIG.wav FILE.wav...
// Prints one line per file and one per group ("game", "big") with the number of calls
// and the median and largest call duration in microseconds, tab-separated.
#include "sdlsound.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Figures
{
    std::vector<double> micros;

    void add(double us) { micros.push_back(us); }
    double median() const
    {
        std::vector<double> sorted = micros;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t n = sorted.size();
        return n == 0 ? 0.0 : n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }
    double max() const
    {
        return micros.empty() ? 0.0 : *std::max_element(micros.begin(), micros.end());
    }
};

void print(const char *kind, const std::string &name, const Figures &figures)
{
    std::printf("%s\t%s\t%zu\t%.1f\t%.1f\n", kind, name.c_str(), figures.micros.size(),
                figures.median(), figures.max());
}

int usage()
{
    std::fprintf(stderr, "usage: suona_bench [--rounds N] --big BIG.wav FILE.wav...\n");
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    int rounds = 10;
    std::string big;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--rounds" && i + 1 < argc) {
            rounds = std::atoi(argv[++i]);
        } else if (arg == "--big" && i + 1 < argc) {
            big = argv[++i];
        } else {
            files.push_back(arg);
        }
    }
    if (big.empty() || files.empty() || rounds < 1) {
        return usage();
    }

    const std::vector<std::chrono::microseconds> pauses{
        std::chrono::microseconds(0),     std::chrono::microseconds(200),
        std::chrono::microseconds(2000),  std::chrono::microseconds(10000),
        std::chrono::microseconds(30000), std::chrono::microseconds(80000)};
    std::size_t pauseIndex = 0;

    std::map<std::string, Figures> perFile;
    Figures game;
    Figures bigFigures;
    {
        tervane::SdlSound sound;
        auto call = [&](const std::string &path, Figures &group) {
            const auto start = Clock::now();
            sound.suona(path);
            const auto end = Clock::now();
            const double us = std::chrono::duration<double, std::micro>(end - start).count();
            group.add(us);
            perFile[path].add(us);
            std::this_thread::sleep_for(pauses[pauseIndex++ % pauses.size()]);
        };
        // The first call comes while the worker is still opening the device, as the
        // start sound does.
        call(files.front(), game);
        for (int round = 0; round < rounds; ++round) {
            for (const std::string &file : files) {
                call(big, bigFigures);
                call(file, game);
            }
        }
        sound.stop();
    }

    for (const auto &[path, figures] : perFile) {
        print("file", path, figures);
    }
    print("group", "game", game);
    print("group", "big", bigFigures);
    return 0;
}
