#include "platform/window/BellSound.h"

#include "platform/window/BellTone.h"

namespace molveran {

namespace {

constexpr int audioRate = 44100;
// How long the sound layer stays started after the last bell was handed to it: long enough for
// the device's own buffer to play out.
constexpr auto afterglow = std::chrono::milliseconds(200);

} // namespace

BellSound::BellSound() : tone_(bellTone(audioRate)) {}

BellSound::~BellSound() {
    // The bell rung last sounds to its end, also when the program ends right after it (a
    // refusal typed ahead of Q): a tone and one waiting behind it at most.
    const auto until = Clock::now() + 2 * bellLength;
    while (device_ && SDL_GetQueuedAudioSize(device_.get()) != 0 && Clock::now() < until) {
        SDL_Delay(10);
    }
    stop();
}

bool BellSound::open() {
    messages_.emplace();
    audio_.emplace(SDL_INIT_AUDIO);
    if (audio_->started()) {
        SDL_AudioSpec want{};
        want.freq = audioRate;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 1024;
        // No changes allowed: the layer converts to whatever the device takes.
        device_.reset(SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0));
    }
    if (!device_) {
        stop();
        unavailable_ = true;
        return false;
    }
    SDL_PauseAudioDevice(device_.get(), 0);
    return true;
}

void BellSound::stop() {
    device_.reset();
    audio_.reset();
    messages_.reset();
}

void BellSound::ring(Clock::time_point now) {
    if (unavailable_ || (!device_ && !open())) {
        return;
    }
    // One bell may wait behind the one sounding; more would only make a long noise.
    const auto bytes = static_cast<Uint32>(tone_.size() * sizeof(std::int16_t));
    if (SDL_GetQueuedAudioSize(device_.get()) < bytes) {
        SDL_QueueAudio(device_.get(), tone_.data(), bytes);
    }
    check_ = now + bellToneLength + bellGapLength + afterglow;
}

std::optional<BellSound::Clock::time_point> BellSound::settle(Clock::time_point now) {
    if (!device_) {
        return std::nullopt;
    }
    if (now < check_) {
        return check_;
    }
    if (SDL_GetQueuedAudioSize(device_.get()) != 0) {
        check_ = now + afterglow;
        return check_;
    }
    stop();
    return std::nullopt;
}

} // namespace molveran
