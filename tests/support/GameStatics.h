// The game's statics that one test can leave behind for the next, reset in one place, and the
// settings tests most often give the game: which kinds of order come. Header-only: it is used by
// the suites that link the whole game (tests/support's library itself links only the engine).
#pragma once

#include "core/GEMP.h"
#include "core/GameManager.h"
#include "data/DataManager.h"
#include "data/ResourceManager.h"
#include "platform/HouseAdNetwork.h"
#include "platform/Input.h"
#include "production/ContentManager.h"
#include "production/MeshDeformer.h"
#include "services/AudioData.h"

namespace GameStatics {

// Every static back to what a new process has: the bus, the data hub, the ledger, the audio
// channels, the pointer, the advertisement defaults and the flags of the managers. Fixtures call
// it at the start of SetUp and at the end of TearDown. Injected random and clock sources are the
// test's own: it sets them before the game starts and clears them itself.
inline void Reset() {
    GEMP::ClearAllEvents();
    DataManager::Reset();
    ResourceManager::Reset();
    AudioData::Reset();
    Input::Reset();
    HouseAdNetwork::ResetDefaults();
    GameManager::IsTutorial = false;
    GameManager::GamePause = false;
    MeshDeformer::BunchDeformed = false;
    ContentManager::IsAuctionModelNow = nullptr;
}

// The order choice's chances (regular, and the three special kinds' shares).
inline void OrderChances(int regular, int betterOrder, int auction, int specialOffer) {
    auto& params = DataManager::NetworkData().NetworkParams;
    params.Set(NewtorkDataParam::RegularOrderChance, regular);
    params.Set(NewtorkDataParam::SpecialOrder1Chance, betterOrder);
    params.Set(NewtorkDataParam::SpecialOrder2Chance, auction);
    params.Set(NewtorkDataParam::SpecialOrder3Chance, specialOffer);
}

// Only orders of `kind` come (special kinds need a rewarded advertisement ready, as ever).
inline void OnlyOrdersOf(OrderType kind) {
    OrderChances(kind == OrderType::RegularOrder ? 100 : 0,
                 kind == OrderType::SpecialOrder ? 100 : 0, kind == OrderType::Auction ? 100 : 0,
                 kind == OrderType::SpecialOffer ? 100 : 0);
}

}  // namespace GameStatics
