// SPDX-FileCopyrightText: 2026 Tervane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
//
// SdlSound through SDL itself: SDL's disk driver writes what the device plays to a raw
// file (16-bit, stereo, 44.1 kHz, in real time, silence while nothing is queued), which
// each test reads back once the player is gone and cuts into 20 ms windows, each named
// by its tone. The fixtures are pure tones that are easy to tell apart, written by the
// test: 'h' 1320 Hz, 'a' 440 Hz, 'b' 880 Hz, at an amplitude of 12000.
// With TERVANE_TRACE set, every test prints the runs it heard.
#include "sdlsound.h"

#include <SDL.h>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtTest/QtTest>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

using tervane::SdlSound;

namespace {

constexpr int kOutRate = SdlSound::kDeviceRate;
constexpr int kOutChannels = SdlSound::kDeviceChannels;
constexpr int kWindow = kOutRate / 50; // 20 ms
constexpr double kWindowSeconds = 0.02;
constexpr int kAmplitude = 12000;  // every fixture tone
constexpr double kSilentRms = 300; // below: a silent window
constexpr int kSilentSample = 200; // at or below: a silent sample

struct Tone
{
    double seconds;
    double hertz;
};

// Samples of tones one after another, at the given rate, mono.
std::vector<std::int16_t> tones(int rate, const std::vector<Tone> &parts)
{
    std::vector<std::int16_t> samples;
    for (const Tone &tone : parts) {
        const int n = int(std::lround(tone.seconds * rate));
        for (int i = 0; i < n; ++i) {
            const double phase = 2.0 * std::numbers::pi * tone.hertz * i / rate;
            samples.push_back(std::int16_t(std::lround(kAmplitude * std::sin(phase))));
        }
    }
    return samples;
}

void put16(QByteArray &out, std::uint16_t v)
{
    out.append(char(v & 0xff));
    out.append(char(v >> 8));
}

void put32(QByteArray &out, std::uint32_t v)
{
    put16(out, std::uint16_t(v & 0xffff));
    put16(out, std::uint16_t(v >> 16));
}

// A canonical 44-byte header of 16-bit PCM; dataBytes is what the data chunk claims.
QByteArray wavHeader(int rate, int channels, std::uint32_t dataBytes, std::uint16_t tag = 1)
{
    QByteArray out;
    out.append("RIFF");
    put32(out, 36 + dataBytes);
    out.append("WAVEfmt ");
    put32(out, 16);
    put16(out, tag);
    put16(out, std::uint16_t(channels));
    put32(out, std::uint32_t(rate));
    put32(out, std::uint32_t(rate * channels * 2));
    put16(out, std::uint16_t(channels * 2));
    put16(out, 16);
    out.append("data");
    put32(out, dataBytes);
    return out;
}

// The WAV file of mono samples, each repeated on every channel.
QByteArray wavFile(int rate, int channels, const std::vector<std::int16_t> &mono)
{
    QByteArray out = wavHeader(rate, channels, std::uint32_t(mono.size() * channels * 2));
    out.reserve(out.size() + qsizetype(mono.size()) * channels * 2);
    for (std::int16_t s : mono) {
        for (int c = 0; c < channels; ++c) {
            put16(out, std::uint16_t(s));
        }
    }
    return out;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A stretch of the output with one name: 'h', 'a', 'b', '.' (silence) or '?'.
struct Run
{
    char label;
    int windows;
    double rms;
    double seconds() const { return windows * kWindowSeconds; }
};

char nameOf(double rms, double hertz)
{
    if (rms < kSilentRms) {
        return '.';
    }
    auto near = [hertz](double f) { return std::abs(hertz - f) < 0.12 * f; };
    if (near(440)) {
        return 'a';
    }
    if (near(880)) {
        return 'b';
    }
    if (near(1320)) {
        return 'h';
    }
    return '?';
}

// The runs as text, for messages: "h 200ms a 600ms . 400ms".
std::string describe(const std::vector<Run> &runs)
{
    std::string text;
    for (const Run &run : runs) {
        text += run.label;
        text += ' ' + std::to_string(int(std::lround(run.seconds() * 1000))) + "ms ";
    }
    return text;
}

// What was heard, run by run. Runs of fewer than 3 windows (60 ms) are the windows
// astride two tones or astride a cut; they are dropped, and the runs around them
// joined.
std::vector<Run> runsOf(const std::vector<std::int16_t> &out)
{
    std::vector<Run> raw;
    for (std::size_t start = 0; start + kWindow <= out.size(); start += kWindow) {
        double energy = 0;
        int crossings = 0;
        for (int i = 0; i < kWindow; ++i) {
            const double s = out[start + i];
            energy += s * s;
            if (i > 0 && ((out[start + i - 1] < 0) != (s < 0))) {
                ++crossings;
            }
        }
        const double rms = std::sqrt(energy / kWindow);
        const char label = nameOf(rms, crossings / (2 * kWindowSeconds));
        if (!raw.empty() && raw.back().label == label) {
            Run &run = raw.back();
            run.rms = std::sqrt((run.rms * run.rms * run.windows + rms * rms) / (run.windows + 1));
            ++run.windows;
        } else {
            raw.push_back({label, 1, rms});
        }
    }
    std::vector<Run> runs;
    for (const Run &run : raw) {
        if (run.windows < 3 && run.label != '.') {
            continue;
        }
        if (!runs.empty() && runs.back().label == run.label) {
            Run &last = runs.back();
            last.rms =
                std::sqrt((last.rms * last.rms * last.windows + run.rms * run.rms * run.windows)
                          / (last.windows + run.windows));
            last.windows += run.windows;
        } else {
            runs.push_back(run);
        }
    }
    if (qEnvironmentVariableIsSet("TERVANE_TRACE")) {
        qInfo("runs: %s", describe(runs).c_str());
    }
    return runs;
}

// The tones heard, in order, silence left out: "hab".
std::string patternOf(const std::vector<Run> &runs)
{
    std::string pattern;
    for (const Run &run : runs) {
        if (run.label != '.') {
            pattern += run.label;
        }
    }
    return pattern;
}

// The runs with a tone, in order.
std::vector<Run> tonesOf(const std::vector<Run> &runs)
{
    std::vector<Run> result;
    std::copy_if(runs.begin(), runs.end(), std::back_inserter(result),
                 [](const Run &run) { return run.label != '.'; });
    return result;
}

struct Span
{
    double begin;
    double end;
    double seconds() const { return end - begin; }
};

// The stretches with any sample above silence, sample-exact; gaps under 20 ms (a
// zero crossing, a cut from one tone to the next) do not split a stretch.
std::vector<Span> audibleSpans(const std::vector<std::int16_t> &out)
{
    std::vector<Span> spans;
    long lastLoud = -1;
    long begin = -1;
    for (long i = 0; i < long(out.size()); ++i) {
        if (std::abs(int(out[i])) <= kSilentSample) {
            continue;
        }
        if (begin < 0 || i - lastLoud > kWindow) {
            if (begin >= 0) {
                spans.push_back({double(begin) / kOutRate, double(lastLoud + 1) / kOutRate});
            }
            begin = i;
        }
        lastLoud = i;
    }
    if (begin >= 0) {
        spans.push_back({double(begin) / kOutRate, double(lastLoud + 1) / kOutRate});
    }
    return spans;
}

void sleepMs(int ms)
{
    QThread::msleep(ms);
}

double msSince(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

// The output runs at about the speed of the clock (SDL's disk driver waits one buffer's
// time after writing each buffer). So a sound cut after t seconds has been heard for at most
// t seconds, less the time the device took to open; a sound that was not cut goes on
// for about another second (what the player queues ahead) or to its end.
constexpr double kCutSlack = 0.15;

} // namespace

class TestSdlSound : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_output;
    std::string m_head;     // 'h' 0.15 s then 'a' 0.45 s: 22.05 kHz mono
    std::string m_headLong; // 'h' 0.15 s then 'a' 0.6 s
    std::string m_long;     // 'h' 0.15 s then 'a' 2.85 s
    std::string m_other;    // 'b' 0.3 s: 48 kHz stereo
    std::string m_big;      // 'a', about 100 MB
    double m_bigLoadMs = 0; // how long SDL_LoadWAV takes for it, file cached
    int m_runs = 0;

    std::string path(const QString &name) const
    {
        return QFile::encodeName(m_dir.filePath(name)).toStdString();
    }

    // A player whose device writes to a new output file.
    std::unique_ptr<SdlSound> startPlayer()
    {
        m_output = m_dir.filePath(QStringLiteral("out%1.raw").arg(++m_runs));
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(m_output));
        qunsetenv("SDL_DISKAUDIODELAY");
        return std::make_unique<SdlSound>();
    }

    // Ends the player and returns what its device played: the left channel.
    std::vector<std::int16_t> finish(std::unique_ptr<SdlSound> &player)
    {
        player.reset();
        QFile file(m_output);
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        const QByteArray bytes = file.readAll();
        const auto *samples = reinterpret_cast<const std::int16_t *>(bytes.constData());
        const std::size_t frames = std::size_t(bytes.size()) / (2 * kOutChannels);
        std::vector<std::int16_t> left(frames);
        for (std::size_t i = 0; i < frames; ++i) {
            left[i] = samples[i * kOutChannels];
        }
        return left;
    }

    // Plays `first`, and after `ms` calls `then` (which may cut it), timing the gap.
    // Returns the seconds that really passed between the two calls.
    static double playThen(SdlSound &player, const std::string &first, int ms,
                           const std::function<void()> &then)
    {
        QElapsedTimer timer;
        timer.start();
        player.suona(first);
        sleepMs(ms);
        const double seconds = msSince(timer) / 1000;
        then();
        return seconds;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(writeFile(m_dir.filePath("head.wav"),
                          wavFile(22050, 1, tones(22050, {{0.15, 1320}, {0.45, 440}}))));
        QVERIFY(writeFile(m_dir.filePath("headlong.wav"),
                          wavFile(22050, 1, tones(22050, {{0.15, 1320}, {0.6, 440}}))));
        QVERIFY(writeFile(m_dir.filePath("long.wav"),
                          wavFile(22050, 1, tones(22050, {{0.15, 1320}, {2.85, 440}}))));
        QVERIFY(
            writeFile(m_dir.filePath("other.wav"), wavFile(48000, 2, tones(48000, {{0.3, 880}}))));
        m_head = path("head.wav");
        m_headLong = path("headlong.wav");
        m_long = path("long.wav");
        m_other = path("other.wav");

        // About 100 MB: one second of 'a', written 2378 times.
        const int seconds = 2378;
        const QByteArray second = wavFile(22050, 1, tones(22050, {{1.0, 440}})).mid(44);
        QFile big(m_dir.filePath("big.wav"));
        QVERIFY(big.open(QIODevice::WriteOnly));
        QVERIFY(big.write(wavHeader(22050, 1, std::uint32_t(second.size()) * seconds)) == 44);
        for (int i = 0; i < seconds; ++i) {
            QVERIFY(big.write(second) == second.size());
        }
        big.close();
        QVERIFY(big.size() > 100'000'000);
        m_big = path("big.wav");

        // The time a load of it takes here, with the file in the page cache.
        SDL_AudioSpec spec{};
        Uint8 *data = nullptr;
        Uint32 length = 0;
        QElapsedTimer timer;
        timer.start();
        QVERIFY(SDL_LoadWAV(m_big.c_str(), &spec, &data, &length) != nullptr);
        m_bigLoadMs = msSince(timer);
        SDL_FreeWAV(data);
        qInfo("SDL_LoadWAV of the 100 MB file: %.1f ms", m_bigLoadMs);
    }

    void aPlayedFileReachesTheOutput()
    {
        // SDL installs its own SIGTERM handler only where the program has none; QtTest
        // has one, so the default comes back for this test.
        struct sigaction saved
        {};
        struct sigaction plain
        {};
        plain.sa_handler = SIG_DFL;
        QCOMPARE(sigaction(SIGTERM, &plain, &saved), 0);

        // Right after construction: the worker is opening the device meanwhile.
        auto player = startPlayer();
        QElapsedTimer timer;
        timer.start();
        player->suona(m_head);
        QVERIFY(msSince(timer) < 50);
        sleepMs(800);
        // SDL's audio is up (the sound is heard below) and has left SIGTERM alone.
        struct sigaction now
        {};
        QCOMPARE(sigaction(SIGTERM, &saved, &now), 0);
        QVERIFY(now.sa_handler == SIG_DFL);

        const auto out = finish(player);
        QVERIFY(out.size() > std::size_t(kOutRate * 0.7));
        const auto runs = runsOf(out);
        QCOMPARE(patternOf(runs), std::string("ha"));
        const auto heard = tonesOf(runs);
        QVERIFY2(std::abs(heard[0].seconds() - 0.15) <= 0.05, describe(runs).c_str());
        QVERIFY2(std::abs(heard[1].seconds() - 0.45) <= 0.05, describe(runs).c_str());
        // A sine of amplitude A has an RMS of A / sqrt 2.
        const double expectedRms = kAmplitude / std::sqrt(2.0);
        QVERIFY2(std::abs(heard[1].rms - expectedRms) < 0.15 * expectedRms,
                 qPrintable(QString::number(heard[1].rms)));
        // Sample-exact: the whole file and nothing else.
        const auto spans = audibleSpans(out);
        QCOMPARE(spans.size(), std::size_t(1));
        QVERIFY2(std::abs(spans[0].seconds() - 0.6) < 0.03,
                 qPrintable(QString::number(spans[0].seconds())));
    }

    void anIdleDeviceClosesAndTheNextCallOpensItAgain()
    {
        // An open device costs CPU even in silence, so the player closes it once its
        // queue has stayed empty for about a second, and opens it again at the next
        // call. The disk driver starts a new output file at each opening: after the
        // pause only the second sound is in it.
        auto player = startPlayer();
        player->suona(m_head);
        sleepMs(2600);
        player->suona(m_other);
        sleepMs(700);
        const auto runs = runsOf(finish(player));
        QCOMPARE(patternOf(runs), std::string("b"));
    }

    void aSecondCallCutsTheFirst()
    {
        auto player = startPlayer();
        const double played = playThen(*player, m_long, 300, [&] { player->suona(m_other); });
        sleepMs(450);
        const auto runs = runsOf(finish(player));
        QCOMPARE(patternOf(runs), std::string("hab"));
        const auto heard = tonesOf(runs);
        QVERIFY2(heard[0].seconds() + heard[1].seconds() <= played + kCutSlack,
                 describe(runs).c_str());
        QVERIFY2(std::abs(heard[2].seconds() - 0.3) <= 0.05, describe(runs).c_str());
    }

    void theSameFileTwiceStartsAgain()
    {
        auto player = startPlayer();
        const double played =
            playThen(*player, m_headLong, 350, [&] { player->suona(m_headLong); });
        sleepMs(900);
        const auto runs = runsOf(finish(player));
        // The head tone is heard twice: the second call started from the beginning, and
        // then played to the end.
        QCOMPARE(patternOf(runs), std::string("haha"));
        const auto heard = tonesOf(runs);
        QVERIFY2(heard[0].seconds() + heard[1].seconds() <= played + kCutSlack,
                 describe(runs).c_str());
        QVERIFY2(std::abs(heard[2].seconds() - 0.15) <= 0.05, describe(runs).c_str());
        QVERIFY2(std::abs(heard[3].seconds() - 0.6) <= 0.05, describe(runs).c_str());
    }

    void stopCutsTheSoundAndLaterCallsPlay()
    {
        auto player = startPlayer();
        const double played = playThen(*player, m_long, 300, [&] { player->stop(); });
        sleepMs(300);
        player->suona(m_other);
        sleepMs(450);
        const auto runs = runsOf(finish(player));
        QCOMPARE(patternOf(runs), std::string("hab"));
        const auto heard = tonesOf(runs);
        QVERIFY2(heard[0].seconds() + heard[1].seconds() <= played + kCutSlack,
                 describe(runs).c_str());
        // Silence from the cut to the next call.
        const auto b =
            std::find_if(runs.begin(), runs.end(), [](const Run &run) { return run.label == 'b'; });
        QVERIFY(b != runs.begin());
        QVERIFY2((b - 1)->label == '.' && (b - 1)->seconds() >= 0.15, describe(runs).c_str());
    }

    void unplayableFilesAreSilentAndHarmless()
    {
        QDir(m_dir.path()).mkpath("bad/Tervana/folder.wav");
        const QString bad = m_dir.filePath("bad/Tervana/");
        const QByteArray good = wavFile(22050, 1, tones(22050, {{1.0, 440}}));
        QVERIFY(writeFile(bad + "empty.wav", {}));
        QVERIFY(writeFile(bad + "header.wav", good.left(30)));
        QVERIFY(writeFile(bad + "data.wav", good.left(good.size() / 2)));
        QVERIFY(writeFile(bad + "text.wav", "Ceci n'est pas un son.\n"));
        QVERIFY(
            writeFile(bad + "riff.wav", QByteArray("RIFF\x10\x00\x00\x00WAVEjunkjunkjunk", 24)));
        QVERIFY(writeFile(bad + "encoding.wav", wavHeader(22050, 1, 44100, 0x1234) + good.mid(44)));
        // A pipe that nobody writes to: opening it for reading would wait for ever.
        QCOMPARE(::mkfifo(QFile::encodeName(bad + "pipe.wav").constData(), 0600), 0);
        const std::vector<std::string> paths = {
            path("nosuchfolder/Tervana/inno.wav"), // missing folder
            path("bad/Tervana/inno.wav"),          // missing file
            path("bad/Tervana/empty.wav"),         // zero bytes
            path("bad/Tervana/header.wav"),        // cut in the header
            path("bad/Tervana/data.wav"),          // cut in the data
            path("bad/Tervana/text.wav"),          // text named .wav
            path("bad/Tervana/riff.wav"),          // a RIFF file without chunks
            path("bad/Tervana/encoding.wav"),      // an encoding SDL does not know
            path("bad/Tervana/folder.wav"),        // a folder
            path("bad/Tervana/pipe.wav"),          // a pipe
            path("bad/Tervana"),                   // the sound folder itself
            std::string(),                         // nothing
        };

        auto player = startPlayer();
        for (const std::string &p : paths) {
            QElapsedTimer timer;
            timer.start();
            player->suona(p);
            QVERIFY2(msSince(timer) < 50, p.c_str());
            sleepMs(30); // each one is taken, tried and dropped
        }
        sleepMs(100);
        // The player is unharmed: the next good file plays.
        player->suona(m_other);
        sleepMs(450);
        const auto out = finish(player);
        const auto spans = audibleSpans(out);
        QCOMPARE(spans.size(), std::size_t(1));
        QVERIFY2(spans[0].begin >= 0.3, qPrintable(QString::number(spans[0].begin)));
        QCOMPARE(patternOf(runsOf(out)), std::string("b"));
    }

    void anUnplayableFileStillCutsTheSound()
    {
        auto player = startPlayer();
        const std::string absent = path("bad/Tervana/absent.wav");
        const double played = playThen(*player, m_long, 300, [&] { player->suona(absent); });
        sleepMs(300);
        const auto out = finish(player);
        const auto runs = runsOf(out);
        QCOMPARE(patternOf(runs), std::string("ha"));
        const auto heard = tonesOf(runs);
        QVERIFY2(heard[0].seconds() + heard[1].seconds() <= played + kCutSlack,
                 describe(runs).c_str());
        QCOMPARE(audibleSpans(out).size(), std::size_t(1));
    }

    void aPathWithAccentsAndBlanksPlays()
    {
        const QString folder = m_dir.filePath(QStringLiteral("Jeu Géographie é/Tervana"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writeFile(folder + "/inno.wav", wavFile(48000, 2, tones(48000, {{0.3, 880}}))));
        const std::string native = QFile::encodeName(folder + "/inno.wav").toStdString();
        QVERIFY(native.find("Jeu G\xc3\xa9ographie \xc3\xa9/") != std::string::npos); // UTF-8

        auto player = startPlayer();
        player->suona(native);
        sleepMs(450);
        const auto runs = runsOf(finish(player));
        QCOMPARE(patternOf(runs), std::string("b"));
        QVERIFY2(std::abs(tonesOf(runs)[0].seconds() - 0.3) <= 0.05, describe(runs).c_str());
    }

    void aHugeFileDoesNotHoldTheCallerAndANewerCallWins()
    {
        auto player = startPlayer();
        // Once the device is open (the disk driver has made its file) the worker is
        // idle, and takes the big file at once.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_output), 5000);
        QElapsedTimer timer;
        timer.start();
        player->suona(m_big);
        const double callMs = msSince(timer);
        sleepMs(5); // the big file is loading now
        timer.restart();
        player->suona(m_other);
        const double secondMs = msSince(timer);
        // The newer sound starts once the worker is done with the big file's load.
        sleepMs(450 + 2 * int(m_bigLoadMs));
        const auto out = finish(player);

        // A call that waited for the load would take about as long as the load.
        const double bound = std::max(m_bigLoadMs / 4, 5.0);
        QVERIFY2(callMs < bound,
                 qPrintable(
                     QStringLiteral("suona took %1 ms, load %2 ms").arg(callMs).arg(m_bigLoadMs)));
        QVERIFY2(secondMs < bound, qPrintable(QString::number(secondMs)));
        // The newer call plays; the big file is never heard.
        const auto runs = runsOf(out);
        QCOMPARE(patternOf(runs), std::string("b"));
        QCOMPARE(audibleSpans(out).size(), std::size_t(1));
    }

    void theEndDoesNotWaitForAHugeFileToPlay()
    {
        auto player = startPlayer();
        player->suona(m_big);
        sleepMs(300); // loading or already playing
        QElapsedTimer timer;
        timer.start();
        player.reset();
        QVERIFY2(msSince(timer) < 5000, qPrintable(QString::number(msSince(timer))));
    }

    void manyCallsInARowStayQuickAndTheLastOneIsHeard()
    {
        auto player = startPlayer();
        double slowest = 0;
        for (int i = 0; i < 400; ++i) {
            QElapsedTimer timer;
            timer.start();
            player->suona(i % 2 ? m_head : m_long);
            slowest = std::max(slowest, msSince(timer));
        }
        player->suona(m_other);
        sleepMs(450);
        const auto runs = runsOf(finish(player));
        QVERIFY2(slowest < 20, qPrintable(QString::number(slowest)));
        const auto heard = tonesOf(runs);
        QVERIFY(!heard.empty());
        QCOMPARE(heard.back().label, 'b');
        QVERIFY2(std::abs(heard.back().seconds() - 0.3) <= 0.05, describe(runs).c_str());
    }

    void withoutAnAudioDeviceCallsAreSilentAndALaterCallTriesAgain()
    {
        qputenv("SDL_AUDIODRIVER", "nosuchdriver");
        m_output = m_dir.filePath(QStringLiteral("out%1.raw").arg(++m_runs));
        qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(m_output));
        auto player = std::make_unique<SdlSound>();
        QElapsedTimer timer;
        timer.start();
        player->suona(m_other);
        QVERIFY(msSince(timer) < 50);
        sleepMs(200); // the worker has failed to start SDL's audio and is idle again
        QVERIFY(!QFile::exists(m_output));

        // SDL's audio starts, but the device cannot be opened (the disk driver cannot
        // make its file).
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(m_dir.filePath("no/such/folder.raw")));
        timer.restart();
        player->suona(m_other);
        QVERIFY(msSince(timer) < 50);
        sleepMs(200);

        // The audio comes back: the next call opens the device and plays.
        qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(m_output));
        player->suona(m_other);
        sleepMs(450);
        const auto runs = runsOf(finish(player));
        QCOMPARE(patternOf(runs), std::string("b"));
    }
};

QTEST_GUILESS_MAIN(TestSdlSound)
#include "tst_sdlsound.moc"
