// The audio switches, saved in plain text to gs.dat.
#pragma once

#include <string>
#include <string_view>

#include "platform/Json.h"

class GameSettingsDataObject {
public:
    bool EnableMusic = true;
    bool EnableSounds = true;

    // Reads the settings from JSON text; false and a message when it is not a readable record.
    static bool Parse(std::string_view json, GameSettingsDataObject& out,
                      std::string* error = nullptr);

    GW_JSON_FIELDS(GameSettingsDataObject, EnableMusic, EnableSounds)
};
