// Desktop notifications against a mock notification service on a private session bus
// (tests/notifications.cmake starts it under dbus-run-session and sets GW_NOTIFY_MOCK): a
// notification due now is shown, one due later waits, and withdrawing closes what was shown.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/DesktopNotifications.h"

namespace {

// The calls the mock service received, by method: the summaries of Notify, or the count.
std::vector<std::string> MockCalls(const char* method) {
    std::vector<std::string> calls;
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        // The caller gets an empty list here, which some checks expect, so the failure is recorded
        // to keep a missing bus from passing as "no calls".
        ADD_FAILURE() << "no session bus: " << (error ? error->message : "");
        if (error) g_error_free(error);
        return calls;
    }
    // Blocks for up to five seconds. The reply must be an array of pairs, each a timestamp and the
    // call's arguments as variants; another type counts as an error.
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
        "org.freedesktop.DBus.Mock", "GetMethodCalls", g_variant_new("(s)", method),
        G_VARIANT_TYPE("(a(tav))"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
    if (!reply) {
        ADD_FAILURE() << "the mock did not answer: " << (error ? error->message : "");
        if (error) g_error_free(error);
        g_object_unref(bus);
        return calls;
    }
    GVariantIter* iter = nullptr;
    g_variant_get(reply, "(a(tav))", &iter);
    guint64 stamp = 0;
    GVariantIter* args = nullptr;
    // The loop call frees the previous round's args itself, so leaving this loop early would leak
    // them.
    while (g_variant_iter_loop(iter, "(tav)", &stamp, &args)) {
        std::string summary = "call";
        GVariant* arg = nullptr;
        for (int index = 0; g_variant_iter_loop(args, "v", &arg); ++index) {
            // Notify's arguments begin with application name, replaced id, icon and summary, so
            // the summary is index 3. CloseNotification has only an id and keeps the placeholder
            // "call", which still makes the list's size the call count.
            if (index == 3 && g_variant_is_of_type(arg, G_VARIANT_TYPE_STRING))
                summary = g_variant_get_string(arg, nullptr);
        }
        calls.push_back(summary);
    }
    g_variant_iter_free(iter);
    g_variant_unref(reply);
    g_object_unref(bus);
    return calls;
}

// Polls about every 20 ms and tests the condition before the deadline, so something already true
// succeeds even with no time left. A slow condition can overrun the limit, as it is never
// interrupted.
bool WaitFor(const std::function<bool()>& done, double seconds = 10.0) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Hours and minutes are set to zero so that the delay is exactly the given seconds, e.g. 3600 for
// an hour.
NotificationSO Due(const char* title, int seconds) {
    NotificationSO n;
    n.Title = title;
    n.Message = std::string(title) + " message";
    n.DelayHours = 0;
    n.DelayMinutes = 0;
    n.DelaySeconds = seconds;
    return n;
}

class DesktopNotificationsTest : public ::testing::Test {
protected:
    // A skip raised during set-up also keeps the test body from running, so no notification
    // reaches a real desktop.
    void SetUp() override {
        const char* mock = std::getenv("GW_NOTIFY_MOCK");
        if (!mock || std::string(mock) != "1")
            GTEST_SKIP() << "runs on a mock notification service (tests/notifications.cmake)";
    }
};

TEST_F(DesktopNotificationsTest, ShowsEachAtItsTimeAndWithdrawsWhatWasShown) {
    DesktopNotifications desktop("Glasswright test");
    desktop.SheduleLocalNotification(Due("Sold at once", 0));
    desktop.SheduleLocalNotification(Due("Sold in a second", 1));
    desktop.SheduleLocalNotification(Due("Sold in an hour", 3600));
    EXPECT_TRUE(MockCalls("Notify").empty()) << "nothing goes out before the exit is complete";
    desktop.CompleteSheduling();

    ASSERT_TRUE(WaitFor([&] { return desktop.ShownCount() == 1; }));
    EXPECT_EQ(MockCalls("Notify"), std::vector<std::string>{"Sold at once"});
    ASSERT_TRUE(WaitFor([&] { return desktop.ShownCount() == 2; }));
    // The mock returns its whole history, so the first summary is expected again along with the
    // second.
    EXPECT_EQ(MockCalls("Notify"), (std::vector<std::string>{"Sold at once", "Sold in a second"}));
    EXPECT_EQ(desktop.PendingCount(), 1);

    desktop.CloseAllLocalNotifications();
    // Two notifications were shown, so two close calls must arrive; the hour-long one was never
    // sent and needs none.
    ASSERT_TRUE(WaitFor([] { return MockCalls("CloseNotification").size() == 2; }));
    EXPECT_EQ(desktop.PendingCount(), 0) << "the one still to come is dropped";
}

}  // namespace
