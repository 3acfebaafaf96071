// SPDX-FileCopyrightText: 2026 Tervane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ports.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace tervane {

// `suona` on SDL2 audio: plays one WAV file at a time in the background, each call
// stopping the sound still playing, in silence where a file cannot be played.
//
// Every call only hands its path to a worker thread and returns. The worker owns SDL's
// audio: it initialises it and opens the device (at construction, so that the start
// sound begins as soon as the device is open, without the caller waiting for the audio
// server), cuts the current sound, loads the file with SDL's WAV loader, converts it to
// the device's format and queues it. A newer call wins over an older one still loading:
// only the newest call is ever queued. Without an audio device every call is silent,
// and each later call tries to open the device again.
class SdlSound : public Sound
{
public:
    // The format asked of the device; SDL may grant another, which the worker then
    // converts to (the disk and dummy drivers grant exactly this one).
    static constexpr int kDeviceRate = 44100;
    static constexpr int kDeviceChannels = 2; // 16-bit signed samples, native order

    SdlSound();
    // Stops the sound, ends the worker and closes the device.
    ~SdlSound() override;
    SdlSound(const SdlSound &) = delete;
    SdlSound &operator=(const SdlSound &) = delete;

    // The path is bytes in the system's native encoding. Returns at once, never throws.
    void suona(const std::string &path) override;

    // Cuts off any sound at once and drops a call still loading. A later call plays as
    // usual.
    void stop() override;

private:
    struct LoadedWav;

    void run();
    // Waits, with m_mutex held by the lock, for a call or the end (true), or, while the
    // device is open, until its queue has stayed empty long enough to close it (false).
    bool waitForCall(std::unique_lock<std::mutex> &lock);
    // Stops the sound still playing and plays the call's file, if any.
    void takeCall(const std::string &path, std::uint64_t generation);
    bool ensureDevice();
    void play(const std::string &path, std::uint64_t generation);
    // Loads a regular file with SDL's WAV loader; false where it cannot.
    static bool loadWav(const std::string &path, LoadedWav &wav);
    // Converts the sound to the device's format piece by piece, queueing each piece, for
    // as long as the call is the newest.
    void convertAndQueue(const LoadedWav &wav, std::uint64_t generation);
    // Queues converted bytes once the queue is short enough; false if the call is no
    // longer the newest or the queue refuses them.
    bool queue(const std::uint8_t *data, std::uint32_t bytes, std::uint64_t generation);
    bool stale(std::uint64_t generation);
    void closeDevice();
    void quitAudio();

    // Guards everything below. Held only for short steps: never while the worker opens
    // the device or loads or converts a file.
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::string m_path;             // the path of the newest call
    std::uint64_t m_generation = 0; // raised by every call, by stop() and at the end
    std::uint64_t m_taken = 0;      // the generation the worker took last
    bool m_quit = false;
    std::uint32_t m_device = 0; // SDL_AudioDeviceID; 0 while no device is open

    // Worker-only state.
    bool m_audioUp = false; // SDL's audio subsystem initialised by this object
    int m_deviceFormat = 0; // the format the device granted (SDL_AudioFormat)
    int m_deviceChannels = 0;
    int m_deviceRate = 0;

    std::thread m_worker; // last: starts once everything above exists
};

} // namespace tervane
