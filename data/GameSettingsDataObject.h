// The audio and vibration switches, saved in plain text to gs.dat. Files written before the
// vibration switch existed lack its key and read as vibration on.
#pragma once

#include <string>
#include <string_view>

#include "platform/Json.h"

class GameSettingsDataObject {
public:
    bool EnableMusic = true;
    bool EnableSounds = true;
    bool EnableVibration = true;

    // Reads the settings from JSON text; false and a message when it is not a readable record.
    static bool Parse(std::string_view json, GameSettingsDataObject& out,
                      std::string* error = nullptr);

    GW_JSON_FIELDS(GameSettingsDataObject, EnableMusic, EnableSounds, EnableVibration)
};
