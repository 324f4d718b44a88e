// SDL's simple rumble: half strength, for the time asked.
#include "platform/sdl/SdlHaptics.h"

#include <SDL2/SDL.h>

#include <string>

#include "platform/Log.h"

// Takes the first device that both supports and initialises rumble; the others are closed again.
// On success the haptic subsystem stays up until the destructor.
std::unique_ptr<SdlHaptics> SdlHaptics::Open() {
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return nullptr;
    for (int i = 0; i < SDL_NumHaptics(); ++i) {
        SDL_Haptic* device = SDL_HapticOpen(i);
        if (!device) continue;
        if (SDL_HapticRumbleSupported(device) == SDL_TRUE && SDL_HapticRumbleInit(device) == 0) {
            PlatformLog::Write(LogLevel::Info, std::string("Haptics: ") + SDL_HapticName(i));
            std::unique_ptr<SdlHaptics> haptics(new SdlHaptics(device));
            // The model gets a raw pointer while the caller owns the object, so the destructor
            // withdraws it before closing the device.
            Haptics::SetDevice(haptics.get());
            return haptics;
        }
        SDL_HapticClose(device);
    }
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    return nullptr;
}

SdlHaptics::~SdlHaptics() {
    Haptics::SetDevice(nullptr);
    SDL_HapticRumbleStop(_device);
    SDL_HapticClose(_device);
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

void SdlHaptics::Vibrate(int milliseconds) {
    // A negative time would turn into a huge unsigned one in the cast below.
    if (milliseconds <= 0) return;
    SDL_HapticRumblePlay(_device, 0.5f, static_cast<Uint32>(milliseconds));
}
