// Reading the audio settings.
#include "data/GameSettingsDataObject.h"

bool GameSettingsDataObject::Parse(std::string_view json, GameSettingsDataObject& out,
                                   std::string* error) {
    // Filling a local object first means `out` keeps its old settings when the text cannot be
    // read.
    GameSettingsDataObject settings;
    if (!JsonUtility::FromJson(json, settings, error)) return false;
    out = settings;
    return true;
}
