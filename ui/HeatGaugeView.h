// The furnace's heat gauge: while the sand heats, a bar fills from cold to melted as the
// player holds, and stays where it is when the player lets go.
#pragma once

#include "platform/Component.h"

class ContentManager;
class GameObject;
class Image;
class Text;

class HeatGaugeView : public Component {
public:
    GameObject* Panel = nullptr;  // shown during the heating stage
    Image* Fill = nullptr;        // a filled image; its amount is the heat
    Text* Label = nullptr;

    // The gauge's fill for a heating level of `level` (0 to 3 seconds of holding).
    static float FillFor(float level);

protected:
    void LateUpdate() override;

private:
    ContentManager* _line = nullptr;
};
