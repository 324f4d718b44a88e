// Reading the remote parameter documents and merging them.
#include "data/NetworkDataObject.h"

#include <utility>

bool NetworkDataObject::Parse(std::string_view json, NetworkDataObject& out, std::string* error) {
    NetworkDataObject data;
    if (!JsonUtility::FromJson(json, data, error)) return false;
    // NP is the only field read from JSON, so the map in use is rebuilt from it before the result
    // reaches `out`.
    data.NetworkParams.Clear();
    data.Apply(data.NP);
    out = std::move(data);
    return true;
}

bool NetworkDataObject::ParseUpdate(std::string_view json, std::string* error) {
    NetworkDataObject update;
    if (!JsonUtility::FromJson(json, update, error)) return false;
    // Only NetworkParams changes here; this object's own NP keeps the entries it had.
    Apply(update.NP);
    return true;
}

void NetworkDataObject::Apply(const std::vector<NetworkParam>& entries) {
    // Numbers outside the enumeration are ignored; a later entry for one P wins.
    for (const NetworkParam& entry : entries) {
        // The range is checked before the cast: {"P": 14, "V": 0} stores 0 and so turns ADBanner
        // off, while P -1 or 15 is skipped.
        if (entry.P < static_cast<int>(NewtorkDataParam::None) ||
            entry.P > static_cast<int>(NewtorkDataParam::ADBanner)) {
            continue;
        }
        NetworkParams.Set(static_cast<NewtorkDataParam>(entry.P), entry.V);
    }
}

int NetworkDataObject::GetParam(NewtorkDataParam param) const {
    const int* value = NetworkParams.Find(param);
    return value ? *value : 0;
}
