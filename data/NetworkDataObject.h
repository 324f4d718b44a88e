// The remote parameters: advertisement switches, order chances and interstitial pacing. The
// shipped defaults (resource "NetworkData") are overridden once per start by the downloaded
// document of the same format: {"NP": [{"P": 14, "V": 0}, ...]}.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/OrderedMap.h"
#include "platform/Json.h"

// The parameter numbers (P) of the documents.
enum class NewtorkDataParam : int {
    None = 0,
    InterstitionalBetween = 1,
    RegularOrderChance = 2,
    SpecialOrder1Chance = 3,
    SpecialOrder2Chance = 4,
    SpecialOrder3Chance = 5,
    X5AdRewardShow = 6,
    X2AdOfflineRewardShow = 7,
    RemakeAdShow = 8,
    UpgradeAdShow = 9,
    ContentShopGetFixedReward = 10,
    ADContentShop = 11,
    _Length = 12,
    FreeAuction = 13,
    ADBanner = 14,
};

// One entry of a document.
struct NetworkParam {
    int P = 0;
    int V = 0;

    GW_JSON_FIELDS(NetworkParam, P, V)
};

class NetworkDataObject {
public:
    using NewtorkDataParam = ::NewtorkDataParam;

    std::vector<NetworkParam> NP;                     // the document form
    OrderedMap<NewtorkDataParam, int> NetworkParams;  // the values in use

    // A new object from a document. False and a message when the text is not a readable
    // document; `out` is then unchanged.
    static bool Parse(std::string_view json, NetworkDataObject& out, std::string* error = nullptr);
    // Overrides the values the document names; the others keep theirs. False and a message,
    // changing nothing, when the text is not a readable document.
    bool ParseUpdate(std::string_view json, std::string* error = nullptr);

    // The value of `param`; 0 when no document defined it.
    int GetParam(NewtorkDataParam param) const;
    // A switch is on when its value is greater than 0.
    bool IsParamActive(NewtorkDataParam param) const { return GetParam(param) > 0; }

    GW_JSON_FIELDS(NetworkDataObject, NP)

private:
    void Apply(const std::vector<NetworkParam>& entries);
};
