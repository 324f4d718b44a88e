// gs.dat: any text either reads into the two switches or is refused leaving them as they were;
// what reads is written back in the form it reads again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "data/GameSettingsDataObject.h"
#include "platform/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    FuzzSupport::Prepare();
    GameSettingsDataObject settings;
    settings.EnableMusic = false;
    if (!GameSettingsDataObject::Parse(FuzzSupport::Text(data, size), settings)) {
        GameSettingsDataObject untouched;
        untouched.EnableMusic = false;
        if (settings.EnableMusic != untouched.EnableMusic ||
            settings.EnableSounds != untouched.EnableSounds) {
            FuzzSupport::Fail("refused settings changed a switch");
        }
        return 0;
    }
    GameSettingsDataObject again;
    if (!GameSettingsDataObject::Parse(JsonUtility::ToJson(settings, true), again) ||
        again.EnableMusic != settings.EnableMusic || again.EnableSounds != settings.EnableSounds) {
        FuzzSupport::Fail("written settings do not read back");
    }
    return 0;
}
