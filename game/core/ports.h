// SPDX-FileCopyrightText: 2026 Tervane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace tervane {

// Style values of a message box: one OK button, with or without the exclamation icon.
enum BoxStyle : int
{
    kBoxPlain = 0,
    kBoxExclamation = 48,
};

// The title a box bears when its caller names none.
inline constexpr std::string_view kAppTitle = "Tervane";

// What the rules need of the window. Texts are UTF-8.
class Screen
{
public:
    virtual ~Screen() = default;

    // Shows a modal box with one OK button and returns once it is closed.
    // An empty title gives the application title.
    virtual void msgBox(std::string_view text, int style, std::string_view title = {}) = 0;
    virtual void setLblreg(std::string_view caption) = 0;
    virtual void setLblpunti(std::string_view caption) = 0;
    virtual void setLblerrori(std::string_view caption) = 0;
    virtual void setCommand2Visible(bool visible) = 0;
    // Erases whatever was drawn on the window at run time; controls stay as they are.
    virtual void clearSurface() = 0;
    virtual void stopTimer() = 0;
    // Ends the program at once: no handler resumes its remaining steps afterwards.
    virtual void endProgram() = 0;
    // True once the program has been ended; every step after a box checks it.
    virtual bool ended() const = 0;
    // The directory of the executable, in the system's native encoding.
    virtual std::string appDir() const = 0;
};

// Plays one WAV file in the background, stopping the sound still playing.
class Sound
{
public:
    virtual ~Sound() = default;

    // Returns at once; a missing or unplayable file gives silence.
    virtual void suona(const std::string &path) = 0;
    // Cuts off the sound still playing, at once (the program is ending).
    virtual void stop() = 0;
};

// A pseudo-random source of values in [0, 1).
class Random
{
public:
    virtual ~Random() = default;

    // Seeds the generator from the system clock.
    virtual void seed() = 0;
    // The next value r, 0 <= r < 1.
    virtual double next() = 0;
};

} // namespace tervane
