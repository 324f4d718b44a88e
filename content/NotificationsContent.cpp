// The reminders and the sale-end notification, with their texts and delays.
#include "content/NotificationsContent.h"

#include "platform/GameObject.h"
#include "platform/World.h"
#include "services/NotificationManager.h"

namespace NotificationsContent {

namespace {

// Builds a one-time notification in the "reminders" category. Hours and minutes go into separate
// fields with no conversion between them.
NotificationSO Note(const char* title, const char* message, int hours, int minutes = 0) {
    NotificationSO note;
    note.Title = title;
    note.SubTitle = "";
    note.Message = message;
    note.CategoryId = "reminders";
    note.DelayHours = hours;
    note.DelayMinutes = minutes;
    note.DelaySeconds = 0;
    note.RepeatType = NotificationSO::NotificationRepeat::None;
    return note;
}

}  // namespace

void Author(NotificationManager& manager) {
    // Replaces the whole list. The delays are 4, 24 and 72 hours, and the last text names its own
    // delay (72 / 24 = three days), so text and number have to change together.
    manager.GameExitNotifications = {
        Note("The furnace is still warm",
             "A customer is waiting at the counter. Come and blow "
             "a new piece!",
             4),
        Note("Your workshop misses you", "New orders have come in. Your glass is in demand!", 24),
        Note("Sand, fire and a little breath",
             "Three days without glass? Your customers are asking for you.", 72),
    };
    NotificationSO sale = Note("Sold at the auction!",
                               "A piece on your shelf has found a buyer. Tap the shelf to "
                               "collect your money.",
                               0);
    // Overrides the category Note has just set; without this line the sale notification would be
    // filed with the reminders.
    sale.CategoryId = "free_auction";
    manager.FreeAuctionNotificationReference = sale;
}

GameObject& Build(World& world, Transform* parent) {
    world.BeginConstruction();
    GameObject& object = world.CreateGameObject("NotificationManager", parent);
    // The texts are filled in before EndConstruction, so the manager already has them when the
    // construction block closes.
    Author(object.AddComponent<NotificationManager>());
    world.EndConstruction();
    return object;
}

}  // namespace NotificationsContent
