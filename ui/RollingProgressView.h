// The rolling ring: while the glass is rolled on the marver, a ring fills as it becomes round
// and cools; full when the stage is done.
#pragma once

#include "platform/Component.h"

class ContentManager;
class GameObject;
class Image;
class Text;

class RollingProgressView : public Component {
public:
    GameObject* Panel = nullptr;  // shown during the rolling stage
    Image* Ring = nullptr;        // a radially filled image; its amount is the progress
    Text* Label = nullptr;

protected:
    void LateUpdate() override;

private:
    ContentManager* _line = nullptr;
};
