// SPDX-FileCopyrightText: 2026 Tervane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "sdlsound.h"

#include <SDL.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace tervane {

namespace {

// SDL's initialisation and shutdown are not thread-safe; every SdlSound's worker takes
// this lock around them.
std::mutex s_sdlInitMutex;

// How much of a file is converted at a time, in sample frames of the file: 0.74 s at
// 22.05 kHz. Between two pieces the worker checks for a newer call.
constexpr Uint32 kPieceFrames = 16384;
// How far the queue may run ahead of what is heard, in seconds: a long file is queued
// piece by piece instead of at once.
constexpr int kQueueAheadSeconds = 1;
// Device buffer, in sample frames: about 23 ms at 44.1 kHz.
constexpr Uint16 kDeviceSamples = 1024;
// While the device is open the worker looks this often whether anything is still queued,
// and closes the device after this many looks in a row found the queue empty (the last
// buffers have long been heard by then).
constexpr auto kIdleLook = std::chrono::milliseconds(250);
constexpr int kQuietLooksBeforeClose = 4;

struct StreamDeleter
{
    void operator()(SDL_AudioStream *stream) const { SDL_FreeAudioStream(stream); }
};

// Opens a file for SDL to read, if it is a regular one; null otherwise. The path's bytes
// reach the file system unchanged. Only a regular file is read: opening a pipe or a
// device named like a sound could block the worker for good.
SDL_RWops *openRegularFile(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    struct stat info = {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE *file = ::fdopen(fd, "rb");
    if (file == nullptr) {
        ::close(fd);
        return nullptr;
    }
    SDL_RWops *source = SDL_RWFromFP(file, SDL_TRUE);
    if (source == nullptr) {
        std::fclose(file);
    }
    return source;
}

} // namespace

// A WAV file as SDL's loader returns it.
struct SdlSound::LoadedWav
{
    SDL_AudioSpec spec{};
    Uint8 *data = nullptr;
    Uint32 length = 0;

    LoadedWav() = default;
    LoadedWav(const LoadedWav &) = delete;
    LoadedWav &operator=(const LoadedWav &) = delete;
    ~LoadedWav()
    {
        if (data) {
            SDL_FreeWAV(data);
        }
    }
};

SdlSound::SdlSound()
{
    try {
        m_worker = std::thread([this] { run(); });
    } catch (...) {
        // No thread, no sound: every call stays silent.
    }
}

SdlSound::~SdlSound()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
        ++m_generation;
        if (m_device != 0) {
            SDL_ClearQueuedAudio(m_device);
        }
    }
    m_wake.notify_all();
    if (m_worker.joinable()) {
        m_worker.join();
    }
}

void SdlSound::suona(const std::string &path)
{
    try {
        std::string copy = path; // allocate outside the lock
        {
            std::lock_guard lock(m_mutex);
            m_path.swap(copy);
            ++m_generation;
        }
        m_wake.notify_all();
    } catch (...) {
        // Out of memory: silence, as for any sound that cannot be played.
    }
}

void SdlSound::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_path.clear();
        ++m_generation;
        // Cut what is queued now, without waiting for the worker, which may be busy
        // loading a file. Queueing also happens under this lock, so nothing older
        // can be queued after this.
        if (m_device != 0) {
            SDL_ClearQueuedAudio(m_device);
        }
    }
    m_wake.notify_all();
}

void SdlSound::run()
{
    // Open the device at once: the start sound, asked for while this runs, then plays
    // as soon as the device is open.
    ensureDevice();

    for (;;) {
        std::string path;
        std::uint64_t generation = 0;
        bool idle = false;
        {
            std::unique_lock lock(m_mutex);
            idle = !waitForCall(lock);
            if (m_quit) {
                break;
            }
            if (!idle) {
                path.swap(m_path);
                generation = m_taken = m_generation;
            }
        }
        if (idle) {
            closeDevice();
            continue;
        }
        takeCall(path, generation);
    }

    closeDevice();
    quitAudio();
    SDL_TLSCleanup(); // SDL's error text of this thread, which SDL did not start
}

bool SdlSound::waitForCall(std::unique_lock<std::mutex> &lock)
{
    int quietLooks = 0;
    while (!m_quit && m_generation == m_taken) {
        if (m_device == 0) {
            m_wake.wait(lock);
            continue;
        }
        // An open device keeps SDL's audio thread feeding silence to the audio server
        // even when nothing plays: once the queue has stayed empty for a while, close
        // it; the next call opens it again.
        if (m_wake.wait_for(lock, kIdleLook) == std::cv_status::no_timeout) {
            continue;
        }
        quietLooks = SDL_GetQueuedAudioSize(m_device) == 0 ? quietLooks + 1 : 0;
        if (quietLooks >= kQuietLooksBeforeClose) {
            return false;
        }
    }
    return true;
}

void SdlSound::takeCall(const std::string &path, std::uint64_t generation)
{
    try {
        // Every call stops the sound still playing, whether or not its own file plays.
        // Without a device nothing is playing, and the call is silent.
        if (!ensureDevice()) {
            return;
        }
        {
            std::lock_guard lock(m_mutex);
            SDL_ClearQueuedAudio(m_device);
        }
        if (!path.empty()) {
            play(path, generation);
        }
    } catch (...) {
        // Out of memory while converting: this sound stays silent.
    }
}

void SdlSound::quitAudio()
{
    if (!m_audioUp) {
        return;
    }
    std::lock_guard lock(s_sdlInitMutex);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_audioUp = false;
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) {
        SDL_Quit(); // nothing of SDL is left in use: free its hints too
    }
}

bool SdlSound::ensureDevice()
{
    if (!m_audioUp) {
        std::lock_guard lock(s_sdlInitMutex);
        // SDL would otherwise catch SIGINT and SIGTERM to turn them into quit events,
        // which nobody reads here: the program would no longer end on SIGTERM.
        SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
        // A WAV file whose data are cut short is not played in part: it is silent.
        SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "strict");
        SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Tervane");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            return false; // tried again at the next call
        }
        m_audioUp = true;
    }

    SDL_AudioDeviceID device = 0;
    {
        std::lock_guard lock(m_mutex);
        device = m_device;
    }
    if (device != 0 && SDL_GetAudioDeviceStatus(device) == SDL_AUDIO_STOPPED) {
        // The device was lost (the audio server went away): open it anew.
        closeDevice();
        device = 0;
    }
    if (device != 0) {
        return true;
    }

    SDL_AudioSpec wanted{};
    wanted.freq = kDeviceRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = kDeviceChannels;
    wanted.samples = kDeviceSamples;
    wanted.callback = nullptr; // the queue feeds the device
    SDL_AudioSpec granted{};
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &granted, SDL_AUDIO_ALLOW_ANY_CHANGE);
    if (device == 0) {
        // No audio server: silence. The next call starts SDL's audio anew, so that it
        // finds a server that has come up meanwhile.
        quitAudio();
        return false;
    }
    m_deviceFormat = granted.format;
    m_deviceChannels = granted.channels;
    m_deviceRate = granted.freq;
    SDL_PauseAudioDevice(device, 0);
    std::lock_guard lock(m_mutex);
    m_device = device;
    return true;
}

void SdlSound::closeDevice()
{
    SDL_AudioDeviceID device = 0;
    {
        std::lock_guard lock(m_mutex);
        device = m_device;
        m_device = 0;
    }
    if (device != 0) {
        SDL_CloseAudioDevice(device);
    }
}

bool SdlSound::stale(std::uint64_t generation)
{
    std::lock_guard lock(m_mutex);
    return m_quit || m_generation != generation;
}

void SdlSound::play(const std::string &path, std::uint64_t generation)
{
    LoadedWav wav;
    if (!loadWav(path, wav)) {
        return; // missing, not a regular file, empty, truncated or not a WAV file: silence
    }
    if (stale(generation)) {
        return; // a newer call came while this file was loading: it wins
    }
    convertAndQueue(wav, generation);
}

bool SdlSound::loadWav(const std::string &path, LoadedWav &wav)
{
    SDL_RWops *source = openRegularFile(path);
    return source != nullptr
        && SDL_LoadWAV_RW(source, 1, &wav.spec, &wav.data, &wav.length) != nullptr;
}

void SdlSound::convertAndQueue(const LoadedWav &wav, std::uint64_t generation)
{
    const Uint32 frameBytes = SDL_AUDIO_BITSIZE(wav.spec.format) / 8 * wav.spec.channels;
    std::unique_ptr<SDL_AudioStream, StreamDeleter> stream(
        SDL_NewAudioStream(wav.spec.format, wav.spec.channels, wav.spec.freq,
                           SDL_AudioFormat(m_deviceFormat), Uint8(m_deviceChannels), m_deviceRate));
    if (!stream || frameBytes == 0) {
        return; // a format SDL cannot convert: silence
    }
    const Uint32 total = wav.length - wav.length % frameBytes;
    const Uint32 pieceBytes = kPieceFrames * frameBytes;
    std::vector<Uint8> converted;

    for (Uint32 offset = 0;;) {
        const bool last = offset >= total;
        if (last) {
            if (SDL_AudioStreamFlush(stream.get()) != 0) {
                return;
            }
        } else {
            const Uint32 piece = std::min(pieceBytes, total - offset);
            if (SDL_AudioStreamPut(stream.get(), wav.data + offset, int(piece)) != 0) {
                return;
            }
            offset += piece;
        }
        const int available = SDL_AudioStreamAvailable(stream.get());
        if (available > 0) {
            converted.resize(std::size_t(available));
            const int got = SDL_AudioStreamGet(stream.get(), converted.data(), available);
            if (got < 0 || !queue(converted.data(), Uint32(got), generation)) {
                return;
            }
        }
        if (last) {
            return;
        }
    }
}

bool SdlSound::queue(const std::uint8_t *data, std::uint32_t bytes, std::uint64_t generation)
{
    const Uint32 queueAhead = Uint32(kQueueAheadSeconds * m_deviceRate * m_deviceChannels
                                     * (SDL_AUDIO_BITSIZE(m_deviceFormat) / 8));
    std::unique_lock lock(m_mutex);
    // Do not run far ahead of the device: wait (for a newer call at most) while more
    // than the allowance is queued.
    while (!m_quit && m_generation == generation && m_device != 0
           && SDL_GetQueuedAudioSize(m_device) > queueAhead
           && SDL_GetAudioDeviceStatus(m_device) == SDL_AUDIO_PLAYING) {
        m_wake.wait_for(lock, std::chrono::milliseconds(50));
    }
    // Queue only for the newest call. stop() clears the queue under this same lock, and
    // the worker clears it as it takes a newer call.
    if (m_quit || m_generation != generation || m_device == 0) {
        return false;
    }
    return SDL_QueueAudio(m_device, data, bytes) == 0;
}

} // namespace tervane
