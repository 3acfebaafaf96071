// SPDX-FileCopyrightText: 2026 Tervane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ports.h"
#include "tables.h"

#include <cstdint>
#include <random>
#include <string>

namespace tervane {

// The texts of the game's own boxes.
inline constexpr std::string_view kGameOverText =
    "Mi dispiace hai superato la soglia dei 20 errori... La tua gara \u00e8 finita";
inline constexpr std::string_view kGameOverTitle = "Fine del gioco";
inline constexpr std::string_view kExitText = "To the next challenge!";
inline constexpr std::string_view kInstructionsText =
    "Votre \u00e9preuve finit si vous d\u00e9passez les 20 erreurs...";
inline constexpr std::string_view kInstructionsTitle = "Attention";

// The error count at which the game ends.
inline constexpr std::int16_t kErrorLimit = 20;

// The sound folder beside the executable, and the two sounds outside the state table.
inline constexpr std::string_view kSoundFolder = "Tervana";
inline constexpr std::string_view kStartSound = "inno.wav";
inline constexpr std::string_view kRightSound = "Esatto.wav";

// The decimal text of a counter: digits only, no blank, no leading zero.
std::string counterText(int value);

// The full path of a sound file: application directory, "/", folder, "/", file.
std::string soundPath(const std::string &appDir, std::string_view file);

// The state number for a generator value r in [0, 1): floor(r * 29) + 1.
std::int16_t drawValue(double r);

// The game's rules: counters, the press and draw, the answer check and the tick.
// Each handler runs its steps in order and returns at once once the program has ended.
class Game
{
public:
    Game(Screen &screen, Sound &sound, Random &random);

    // The start: plays the start sound.
    void initialize();
    // Click of Command2.
    void press();
    // Refreshes the panel, draws a state and announces it.
    void casof();
    // Click of a hit area with its state number and wrong-answer text.
    void answer(std::int16_t state, std::string_view wrongText);
    // Timer event of Timer1.
    void tick();
    // Click of Command3.
    void exitGame();
    // Click of the menu entry istruzioni.
    void istruzioni();

    std::int16_t reg() const { return m_reg; }
    std::int16_t punti() const { return m_punti; }
    std::int16_t errori() const { return m_errori; }
    std::int64_t giri() const { return m_giri; }

private:
    void play(std::string_view file);

    Screen &m_screen;
    Sound &m_sound;
    Random &m_random;
    // The state drawn last; 0 until the first press. Written only by casof.
    std::int16_t m_reg = 0;
    // Right answers counted at each press after the first; stays at its maximum.
    std::int16_t m_punti = 0;
    // Wrong clicks on hit areas; written only by the answer check.
    std::int16_t m_errori = 0;
    // Presses of Command2 since the start.
    std::int64_t m_giri = 0;
    // Set before the game-over box opens, so only one ever opens.
    bool m_gameOver = false;
};

// The generator of the game: a Mersenne twister seeded from the clock at each draw.
class ClockRandom : public Random
{
public:
    void seed() override;
    double next() override;

private:
    std::mt19937_64 m_engine;
};

} // namespace tervane
