// The game's local notifications as content: the reminders scheduled whenever the player leaves
// and the template of the "your sale has ended" notification, on the scene's
// NotificationManager.
#pragma once

class GameObject;
class NotificationManager;
class Transform;
class World;

namespace NotificationsContent {

// Fills `manager`'s templates.
void Author(NotificationManager& manager);

// The scene's "NotificationManager" object under `parent`, authored. Called by the game scene.
GameObject& Build(World& world, Transform* parent);

}  // namespace NotificationsContent
