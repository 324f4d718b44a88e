// The moment of the game: the screen state, the stage of the line, and the panels shown.
#include "content/ScreenMoments.h"

#include <string_view>

#include "platform/GameObject.h"
#include "platform/World.h"
#include "production/ContentManager.h"
#include "ui/UserInterface.h"

namespace ScreenMoments {

namespace {

// FNV-1a over the pieces of the moment.
class Hash {
public:
    void Add(uint64_t value) {
        for (int i = 0; i < 8; ++i) Byte(static_cast<uint8_t>(value >> (8 * i)));
    }
    void Add(std::string_view text) {
        for (char c : text) Byte(static_cast<uint8_t>(c));
        Byte(0);
    }
    uint64_t Value() const { return _value; }

private:
    void Byte(uint8_t b) {
        _value ^= b;
        _value *= 1099511628211ull;
    }
    uint64_t _value = 14695981039346656037ull;
};

// The shown screens under the controller and, one level down, the shown panels and dialogs
// in them (pickers, the blow panel, tutorial hints, the completion screen's windows).
void AddShown(Hash& hash, const GameObject& object, int depth) {
    for (const Transform* child : object.transform().Children()) {
        const GameObject& shown = child->gameObject();
        if (!shown.ActiveSelf()) continue;
        hash.Add(shown.Name());
        if (depth > 0) AddShown(hash, shown, depth - 1);
    }
}

}  // namespace

uint64_t Current(const World& world) {
    const UserInterface* ui = world.FindObjectOfType<UserInterface>(true);
    if (!ui) return 0;
    Hash hash;
    hash.Add(static_cast<uint64_t>(static_cast<int64_t>(ui->CurrentInterface())));
    if (const ContentManager* line = world.FindObjectOfType<ContentManager>(true))
        hash.Add(static_cast<uint64_t>(line->CurrentStage()));
    AddShown(hash, ui->gameObject(), 1);
    return hash.Value();
}

}  // namespace ScreenMoments
