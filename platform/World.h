// The scene: owns every GameObject, runs the frame loop (lifecycle, routines, deferred
// destruction) and keeps game time. One World is current at a time; the game has one for the
// life of the process, tests make one per test.
//
// One frame, Tick(dt):
//   1. time advances by dt (FrameCount + 1)
//   2. pending Starts (in creation order; components created by a Start start in the same pass)
//   3. Update of every started, enabled, active component (in creation order; components
//      created during this pass are first updated next frame)
//   4. routines whose wait is over (see Routine.h)
//   5. LateUpdate
//   6. frame-end callbacks (renderers and backends hook here), then deferred destruction
//
// Callbacks may add and remove frame-end callbacks (their own included) while the list is
// walked: one added during the walk first runs next frame, one removed does not run again.
// An exception that escapes a component's Start, Update or LateUpdate (or an event handler
// called from there) is caught by the frame loop, logged with the object's name, and the frame
// goes on with the next component, as an exception that ends a routine is (Routine.h). Game
// code does not throw (platform/ErrorPolicy.h); this keeps one fault from stopping the game.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Routine.h"

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world game code talks to. Set by the most recently constructed live World.
    static World& Current();
    static bool HasCurrent();

    // Creates an active object named `name` under `parent` (null: a root).
    GameObject& CreateGameObject(std::string name, Transform* parent = nullptr);
    // Requests destruction; carried out at the end of the frame (or of Tick, when called
    // outside one). Safe to call twice and from inside any callback.
    void Destroy(GameObject& object);
    void Destroy(Component& component);

    // Runs one frame of `dt` seconds.
    void Tick(float dt);

    // Application notifications from the backend, delivered to active components.
    void NotifyPause(bool paused);
    void NotifyFocus(bool focused);
    void NotifyQuit();
    bool QuitRequested() const { return _quitRequested; }
    // Asks the frame loop to stop after this frame (the game's own quit).
    void RequestQuit() { _quitRequested = true; }

    // --- lookup (active objects, hierarchy order) ---
    GameObject* Find(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    GameObject* FindByInstanceId(int id) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (GameObject* root : _roots) {
            if (T* found = root->GetComponentInChildren<T>(includeInactive)) return found;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> found;
        for (GameObject* root : _roots) {
            for (T* c : root->GetComponentsInChildren<T>(includeInactive)) found.push_back(c);
        }
        return found;
    }
    const std::vector<GameObject*>& Roots() const { return _roots; }
    size_t ObjectCount() const { return _objects.size(); }

    // --- time ---
    float DeltaTime() const { return _deltaTime; }
    double TimeSinceStart() const { return _time; }
    int64_t FrameCount() const { return _frame; }
    // Frames per second the backend aims for (the game sets 30).
    int TargetFrameRate = 30;

    RoutineScheduler& Routines() { return _routines; }

    // Called at the end of every frame, before destruction (the renderer, the screenshot
    // writer). Returns an id for RemoveFrameEndCallback.
    int AddFrameEndCallback(std::function<void()> callback);
    void RemoveFrameEndCallback(int id);

    // While a construction scope is open, new components are not awoken; when the outermost
    // scope closes, every object created in it is awoken in creation order. Templates and
    // scene builders use it so that Awake sees the whole copy.
    void BeginConstruction() { ++_constructionDepth; }
    void EndConstruction();

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;

    void RegisterComponent(Component& component);
    void AwakenIfReady(Component& component);
    void DeliverEnable(GameObject& object, bool wasActive);
    void OnReparented(GameObject& object, bool isRoot);
    int RootIndex(const GameObject& object) const;
    void SetRootIndex(GameObject& object, int index);
    void RunStarts();
    void ProcessDestruction();
    void DestroyComponentNow(Component& component);
    void DeliverDestroy(GameObject& object);
    void FreeObject(GameObject& object);
    void CompactComponents();
    void RunFrameEndCallbacks();
    template <class Fn>
    void ForEachActiveComponent(Fn&& fn);
    // Runs one lifecycle callback of `component`, logging an exception that escapes it.
    template <class Fn>
    static void Guarded(Component& component, const char* callback, Fn&& fn);

    std::unordered_map<int, std::unique_ptr<GameObject>> _objects;
    std::vector<GameObject*> _roots;
    std::vector<Component*> _components;  // creation order; null where destroyed
    std::vector<GameObject*> _pendingDestroyObjects;
    std::vector<Component*> _pendingDestroyComponents;
    std::vector<GameObject*> _constructed;  // objects created inside a construction scope
    std::vector<std::pair<int, std::function<void()>>> _frameEndCallbacks;
    RoutineScheduler _routines;
    World* _previous = nullptr;
    int _constructionDepth = 0;
    int _nextCallbackId = 1;
    bool _walkingFrameEnd = false;
    std::vector<std::pair<int, std::function<void()>>> _frameEndAdded;  // during the walk
    bool _inTick = false;
    bool _quitRequested = false;
    float _deltaTime = 0.f;
    double _time = 0.0;
    int64_t _frame = 0;
};

// Game time of the current World, as game code reads it.
namespace Time {
inline float DeltaTime() {
    return World::Current().DeltaTime();
}
inline float TimeSinceStart() {
    return static_cast<float>(World::Current().TimeSinceStart());
}
inline int64_t FrameCount() {
    return World::Current().FrameCount();
}
}  // namespace Time

// Destroys at the end of the frame (the engine's familiar free function).
inline void Destroy(GameObject& object) {
    object.GetWorld().Destroy(object);
}
inline void Destroy(Component& component) {
    component.GetWorld().Destroy(component);
}
