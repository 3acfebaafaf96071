// SPDX-FileCopyrightText: 2026 Tervane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Stand-ins for the window, the sound routine and the generator. All three write into
// one shared log, one line per call, so that a test can check the order of everything
// the rules do across the three ports.

#include "game.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace fakes {

inline QString quoted(std::string_view text)
{
    return QLatin1Char('"') + QString::fromUtf8(text.data(), qsizetype(text.size()))
        + QLatin1Char('"');
}

// The line a message box leaves in the log.
inline QString boxLine(std::string_view text, int style, std::string_view title = {})
{
    return QStringLiteral("box(%1, %2, %3)").arg(quoted(text)).arg(style).arg(quoted(title));
}

// The directory the fake window reports as the application's own.
inline constexpr std::string_view kAppDir = "/opt/tervane";

inline QString suonaLine(std::string_view file)
{
    return QStringLiteral("suona(%1)")
        .arg(quoted(std::string(kAppDir) + "/Tervana/" + std::string(file)));
}

class FakeScreen : public tervane::Screen
{
public:
    explicit FakeScreen(QStringList &log)
        : m_log(log)
    {}

    // Queues what happens while a box is open, before the pupil closes it: the next box
    // to open runs the first queued action, a box opened inside it the second, and so on.
    void whileNextBoxOpen(std::function<void()> action) { m_boxActions.push_back(action); }

    int boxesLeftToOpen() const { return int(m_boxActions.size()); }

    void msgBox(std::string_view text, int style, std::string_view title = {}) override
    {
        m_log << boxLine(text, style, title);
        if (!m_boxActions.empty()) {
            std::function<void()> action = m_boxActions.front();
            m_boxActions.pop_front();
            action();
        }
    }
    void setLblreg(std::string_view caption) override
    {
        m_log << QStringLiteral("lblreg(%1)").arg(quoted(caption));
    }
    void setLblpunti(std::string_view caption) override
    {
        m_log << QStringLiteral("lblpunti(%1)").arg(quoted(caption));
    }
    void setLblerrori(std::string_view caption) override
    {
        m_log << QStringLiteral("lblerrori(%1)").arg(quoted(caption));
    }
    void setCommand2Visible(bool visible) override
    {
        m_log << QStringLiteral("command2(%1)")
                     .arg(visible ? QStringLiteral("shown") : QStringLiteral("hidden"));
    }
    void clearSurface() override { m_log << QStringLiteral("clearSurface"); }
    void stopTimer() override { m_log << QStringLiteral("stopTimer"); }
    void endProgram() override
    {
        m_log << QStringLiteral("endProgram");
        m_ended = true;
    }
    bool ended() const override { return m_ended; }
    std::string appDir() const override { return std::string(kAppDir); }

private:
    QStringList &m_log;
    std::deque<std::function<void()>> m_boxActions;
    bool m_ended = false;
};

class FakeSound : public tervane::Sound
{
public:
    explicit FakeSound(QStringList &log)
        : m_log(log)
    {}

    void suona(const std::string &path) override
    {
        m_log << QStringLiteral("suona(%1)").arg(quoted(path));
    }
    void stop() override { m_log << QStringLiteral("stopSound"); }

private:
    QStringList &m_log;
};

// Returns the values it is given, in order; running out is logged so the test fails.
class FakeRandom : public tervane::Random
{
public:
    explicit FakeRandom(QStringList &log)
        : m_log(log)
    {}

    void push(double r) { m_values.push_back(r); }
    // A value that the draw turns into the given state number: the middle of its share.
    void pushState(int state) { push((state - 0.5) / 29.0); }

    void seed() override { m_log << QStringLiteral("seed"); }
    double next() override
    {
        if (m_values.empty()) {
            m_log << QStringLiteral("next(no value left)");
            return 0.0;
        }
        m_log << QStringLiteral("next");
        const double r = m_values.front();
        m_values.pop_front();
        return r;
    }

private:
    QStringList &m_log;
    std::deque<double> m_values;
};

// A game wired to the three fakes and their shared log.
struct Rig
{
    QStringList log;
    FakeScreen screen{log};
    FakeSound sound{log};
    FakeRandom random{log};
    tervane::Game game{screen, sound, random};

    // A press of Command2 that draws the given state; the log is emptied afterwards.
    void pressFor(int state)
    {
        random.pushState(state);
        game.press();
        log.clear();
    }
    // Wrong clicks on an area of a state other than the one drawn, with no tick in
    // between; the log is emptied afterwards.
    void wrongClicks(int count)
    {
        for (int i = 0; i < count; ++i) {
            if (game.reg() == 1) {
                game.answer(2, "Celle-ci est la Bulgarie");
            } else {
                game.answer(1, "Celle-ci est la Roumanie");
            }
        }
        log.clear();
    }
};

} // namespace fakes
