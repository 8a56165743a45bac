#pragma once

#include <SDL.h>

#include <memory>

namespace molveran {

// The window system layer's objects, each freed by its owner.
struct SdlDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};

using SdlWindow = std::unique_ptr<SDL_Window, SdlDeleter>;
using SdlRenderer = std::unique_ptr<SDL_Renderer, SdlDeleter>;
using SdlTexture = std::unique_ptr<SDL_Texture, SdlDeleter>;

// One of the layer's subsystems (video, audio), started for the lifetime of the object.
class SdlSubsystem {
public:
    explicit SdlSubsystem(Uint32 flags) : flags_(SDL_InitSubSystem(flags) == 0 ? flags : 0) {}
    ~SdlSubsystem() {
        if (flags_ != 0) {
            SDL_QuitSubSystem(flags_);
        }
    }
    SdlSubsystem(const SdlSubsystem&) = delete;
    SdlSubsystem& operator=(const SdlSubsystem&) = delete;

    bool started() const { return flags_ != 0; }

private:
    Uint32 flags_;
};

// An open sound device, closed by its owner.
class SdlAudioDevice {
public:
    SdlAudioDevice() = default;
    explicit SdlAudioDevice(SDL_AudioDeviceID id) : id_(id) {}
    ~SdlAudioDevice() { reset(); }
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    SDL_AudioDeviceID get() const { return id_; }
    explicit operator bool() const { return id_ != 0; }
    void reset(SDL_AudioDeviceID id = 0) {
        if (id_ != 0) {
            SDL_CloseAudioDevice(id_);
        }
        id_ = id;
    }

private:
    SDL_AudioDeviceID id_ = 0;
};

} // namespace molveran
