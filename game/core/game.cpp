// SPDX-FileCopyrightText: 2026 Tervane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "game.h"

#include <chrono>
#include <cmath>
#include <limits>

namespace tervane {

namespace {

// Adds one to a 16-bit counter, holding it at its maximum instead of overflowing.
std::int16_t raised(std::int16_t value)
{
    return value < std::numeric_limits<std::int16_t>::max() ? std::int16_t(value + 1) : value;
}

} // namespace

std::string counterText(int value)
{
    return std::to_string(value);
}

std::string soundPath(const std::string &appDir, std::string_view file)
{
    std::string path = appDir;
    path += '/';
    path += kSoundFolder;
    path += '/';
    path += file;
    return path;
}

std::int16_t drawValue(double r)
{
    // For r = 0.5, 14.5 is floored to 14 and the result is 15.
    const double n = std::floor(r * 29.0);
    // Written as a negation so that NaN, which fails every comparison, also ends here instead of
    // reaching the integer conversion.
    if (!(n >= 0.0)) {
        return 1;
    }
    if (n > 28.0) {
        return 29;
    }
    return std::int16_t(n + 1.0);
}

Game::Game(Screen &screen, Sound &sound, Random &random)
    : m_screen(screen)
    , m_sound(sound)
    , m_random(random)
{}

void Game::initialize()
{
    play(kStartSound);
}

void Game::play(std::string_view file)
{
    m_sound.suona(soundPath(m_screen.appDir(), file));
}

// The button hidden here comes back only through a right answer, which is why a later press counts
// as one point. casof writes the panel before that point is added, so the new value shows at the
// next tick.
void Game::press()
{
    ++m_giri;
    m_screen.setLblreg({});
    casof();
    if (m_screen.ended()) {
        return;
    }
    m_screen.setCommand2Visible(false);
    // The first press has no answered state behind it: points are 0 after press one, 1 after press
    // two.
    if (m_giri == 1) {
        m_punti = 0;
    } else {
        m_punti = raised(m_punti);
    }
}

void Game::casof()
{
    m_screen.clearSurface();
    m_screen.setLblpunti(counterText(m_punti));
    m_screen.setLblerrori(counterText(m_errori));
    // Seeded once per draw, outside the loop: a rejected number is followed by the next value of
    // the same sequence.
    m_random.seed();
    do {
        // Numbers 12 and 27 are drawn again. Any other number from 1 to 29 must have a row, since
        // the pointer from stateRow is used unchecked.
        m_reg = drawValue(m_random.next());
    } while (m_reg == 27 || m_reg == 12);
    const StateRow *row = stateRow(m_reg);
    play(row->soundFile);
    m_screen.msgBox(row->prompt, kBoxPlain);
    if (m_screen.ended()) {
        return;
    }
    // The caption is written only after the prompt box closes; press has blanked the old one
    // before.
    m_screen.setLblreg(row->caption);
}

void Game::answer(std::int16_t state, std::string_view wrongText)
{
    // m_reg keeps its value after a right answer, so clicking the same area again is right again
    // but adds no point. Before the first press it is 0.
    if (m_reg == state) {
        m_screen.msgBox(kRightText, kBoxPlain);
        if (m_screen.ended()) {
            return;
        }
        play(kRightSound);
        m_screen.setCommand2Visible(true);
        m_screen.setLblreg({});
    } else {
        m_screen.msgBox(wrongText, kBoxPlain);
        if (m_screen.ended()) {
            return;
        }
        m_errori = raised(m_errori);
    }
}

void Game::tick()
{
    if (m_gameOver || m_screen.ended()) {
        return;
    }
    // Refreshed before the limit check, so the panel already shows the final error count when the
    // game-over box opens.
    m_screen.setLblpunti(counterText(m_punti));
    m_screen.setLblerrori(counterText(m_errori));
    // At or past the limit: an error counted between two ticks must not carry the
    // game beyond its end.
    if (m_errori < kErrorLimit) {
        return;
    }
    m_gameOver = true;
    m_screen.stopTimer();
    m_screen.msgBox(kGameOverText, kBoxExclamation, kGameOverTitle);
    if (m_screen.ended()) {
        return;
    }
    m_screen.endProgram();
}

void Game::exitGame()
{
    m_screen.msgBox(kExitText, kBoxPlain);
    if (m_screen.ended()) {
        return;
    }
    m_screen.endProgram();
}

void Game::istruzioni()
{
    m_screen.msgBox(kInstructionsText, kBoxExclamation, kInstructionsTitle);
}

void ClockRandom::seed()
{
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    // Seeding replaces the whole engine state, so the values that follow depend only on this clock
    // reading.
    m_engine.seed(static_cast<std::uint64_t>(now));
}

double ClockRandom::next()
{
    // 53 random bits scaled into [0, 1): never 1, whatever the rounding.
    return double(m_engine() >> 11) * 0x1.0p-53;
}

} // namespace tervane
