// The World's frame loop, lifecycle delivery and deferred destruction.
#include "platform/World.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "platform/Log.h"

namespace {
// Owns the scene's objects and takes their components through awake, enable, start, update and
// destroy. An id map owns the objects, while a flat component list in registration order decides
// who is updated first. Tick runs starts, updates, routines, late updates and frame-end callbacks,
// and only then frees what Destroy has flagged and queued, so a destroyed object stays in memory
// until the frame's callbacks are done. While construction is open, Awake waits for the outermost
// EndConstruction. Freed components leave null slots in the flat list, which loops must skip until
// CompactComponents closes the gaps.
World* g_current = nullptr;
int g_nextInstanceId = 1;  // shared by objects and components; never reused
}  // namespace

World::World() : _previous(g_current) {
    g_current = this;
}

World::~World() {
    // Everything still alive is destroyed the regular way, so OnDestroy can unregister.
    for (GameObject* root : std::vector<GameObject*>(_roots)) Destroy(*root);
    ProcessDestruction();
    _frameEndCallbacks.clear();
    // Done last, so OnDestroy code run above can still reach this world through Current(). With
    // nested worlds, the one that was current before becomes current again.
    if (g_current == this) g_current = _previous;
}

World& World::Current() {
    if (!g_current) {
        std::fputs("World::Current: no World exists (create one before using the scene)\n", stderr);
        std::abort();
    }
    return *g_current;
}

bool World::HasCurrent() {
    return g_current != nullptr;
}

GameObject& World::CreateGameObject(std::string name, Transform* parent) {
    auto owned =
        std::unique_ptr<GameObject>(new GameObject(*this, std::move(name), g_nextInstanceId++));
    GameObject& object = *owned;
    _objects.emplace(object.InstanceId(), std::move(owned));
    if (parent) {
        object._transform._parent = parent;
        parent->_children.push_back(&object._transform);
        object.RefreshActiveInHierarchy();
        // A child created under a parent already marked for destruction is marked as well, so that
        // it goes with the parent.
        if (parent->gameObject()._destroyRequested) Destroy(object);
    } else {
        _roots.push_back(&object);
    }
    if (_constructionDepth > 0) _constructed.push_back(&object);
    return object;
}

void World::RegisterComponent(Component& component) {
    component._instanceId = g_nextInstanceId++;
    component._worldIndex = _components.size();
    _components.push_back(&component);
    // An object that existed before construction began is listed too, or its new component would
    // miss the Awake pass in EndConstruction. The search keeps each object listed once.
    if (_constructionDepth > 0) {
        GameObject* object = &component.gameObject();
        if (std::find(_constructed.begin(), _constructed.end(), object) == _constructed.end()) {
            _constructed.push_back(object);
        }
    }
}

void World::AwakenIfReady(Component& component) {
    if (_constructionDepth > 0 || component._awoken || component._destroyRequested) return;
    GameObject& object = component.gameObject();
    if (!object.ActiveInHierarchy()) return;
    // Set before the call, so that an Awake which activates objects or adds components cannot
    // cause a second Awake here.
    component._awoken = true;
    component.Awake();
    // Everything is tested again because Awake may have disabled, deactivated or destroyed the
    // component, or a nested activation may already have delivered OnEnable.
    if (component._enabled && !component._destroyRequested && !component._enableDelivered &&
        object.ActiveInHierarchy()) {
        component._enableDelivered = true;
        component.OnEnable();
    }
}

void World::EndConstruction() {
    if (_constructionDepth == 0) return;
    // Constructions nest: at depth 2 the first end only lowers the count to 1, and the second
    // reaches 0 and wakes the objects.
    if (--_constructionDepth > 0) return;
    std::vector<GameObject*> created;
    // The list is taken over first, because an Awake may open a construction of its own and append
    // to _constructed.
    created.swap(_constructed);
    for (GameObject* object : created) {
        if (object->_destroyRequested || !object->ActiveInHierarchy()) continue;
        // Index loop: an Awake may add components to its own object.
        for (size_t i = 0; i < object->_components.size(); ++i) {
            AwakenIfReady(*object->_components[i]);
        }
    }
}

// Expects the active flags to be updated already; wasActive is the state before the change. Walks
// down the subtree, parents before children, and sends OnEnable or OnDisable where the state
// flipped. The _enableDelivered flag keeps the two calls strictly paired for each component.
void World::DeliverEnable(GameObject& object, bool wasActive) {
    const bool nowActive = object.ActiveInHierarchy();
    if (nowActive == wasActive) return;
    for (size_t i = 0; i < object._components.size(); ++i) {
        Component& c = *object._components[i];
        if (nowActive) {
            if (!c._awoken) {
                AwakenIfReady(c);
            } else if (c._enabled && !c._enableDelivered && !c._destroyRequested) {
                c._enableDelivered = true;
                c.OnEnable();
            }
        } else {
            if (c._enableDelivered) {
                c._enableDelivered = false;
                c.OnDisable();
            }
            // Routines stop for every component of the object, even one that was disabled and so
            // gets no OnDisable.
            _routines.StopAll(&c);
        }
    }
    // Children whose own flag is off do not change state. Copy: callbacks may re-parent.
    const std::vector<Transform*> children = object._transform.Children();
    for (Transform* child : children) {
        GameObject& childObject = child->gameObject();
        if (childObject._activeSelf) DeliverEnable(childObject, wasActive);
    }
}

void World::OnReparented(GameObject& object, bool isRoot) {
    auto it = std::find(_roots.begin(), _roots.end(), &object);
    if (isRoot && it == _roots.end()) _roots.push_back(&object);
    if (!isRoot && it != _roots.end()) _roots.erase(it);
}

int World::RootIndex(const GameObject& object) const {
    auto it = std::find(_roots.begin(), _roots.end(), &object);
    // Gives the number of roots when the object is not a root.
    return static_cast<int>(it - _roots.begin());
}

void World::SetRootIndex(GameObject& object, int index) {
    // Taken out before the index is clamped, so the index means the final position: with roots A,
    // B, C, moving A to 2 gives B, C, A, and moving it to 9 gives the same.
    _roots.erase(std::remove(_roots.begin(), _roots.end(), &object), _roots.end());
    const int clamped = std::clamp(index, 0, static_cast<int>(_roots.size()));
    _roots.insert(_roots.begin() + clamped, &object);
}

// Only flags the whole subtree and queues it, children ahead of their parent; callbacks and
// freeing wait for ProcessDestruction. Flagging the components stops a later Awake and makes a
// separate Destroy on one of them do nothing.
void World::Destroy(GameObject& object) {
    if (object._destroyRequested) return;
    object._destroyRequested = true;
    for (auto& c : object._components) c->_destroyRequested = true;
    for (Transform* child : object._transform.Children()) Destroy(child->gameObject());
    _pendingDestroyObjects.push_back(&object);
}

void World::Destroy(Component& component) {
    if (component._destroyRequested) return;
    component._destroyRequested = true;
    _pendingDestroyComponents.push_back(&component);
}

template <class Fn>
void World::ForEachActiveComponent(Fn&& fn) {
    // The count is fixed up front, so components registered by a callback are not notified in this
    // pass. Exceptions are not caught here, unlike in Tick.
    const size_t count = _components.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = _components[i];
        if (c && c->_awoken && c->IsActiveAndEnabled()) fn(*c);
    }
}

template <class Fn>
void World::Guarded(Component& component, const char* callback, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        PlatformLog::Write(LogLevel::Error, component.gameObject().Name() + ": " + callback +
                                                " stopped on an exception (" + e.what() +
                                                "); the frame goes on");
    } catch (...) {
        PlatformLog::Write(LogLevel::Error, component.gameObject().Name() + ": " + callback +
                                                " stopped on an unknown exception; the frame "
                                                "goes on");
    }
}

void World::RunStarts() {
    // The size is read on every pass, so a component added by another's Start can start in the
    // same frame.
    for (size_t i = 0; i < _components.size(); ++i) {
        Component* c = _components[i];
        if (c && !c->_started && c->_awoken && c->IsActiveAndEnabled()) {
            // Set before the call, so a Start that throws is not tried again and the component
            // still gets its updates.
            c->_started = true;
            Guarded(*c, "Start", [c] { c->Start(); });
        }
    }
}

void World::Tick(float dt) {
    _inTick = true;
    _deltaTime = dt;
    _time += static_cast<double>(dt);
    ++_frame;
    _routines.CurrentFrame = _frame;
    _routines.CurrentTime = _time;

    RunStarts();
    // Taken after the starts and used for both passes. Components registered from here on wait for
    // the next Tick, and the indices hold because the list is not compacted until the end.
    const size_t count = _components.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = _components[i];
        if (c && c->_started && c->IsActiveAndEnabled())
            Guarded(*c, "Update", [c] { c->Update(); });
    }
    _routines.Tick(_frame, _time);
    for (size_t i = 0; i < count; ++i) {
        Component* c = _components[i];
        if (c && c->_started && c->IsActiveAndEnabled())
            Guarded(*c, "LateUpdate", [c] { c->LateUpdate(); });
    }
    RunFrameEndCallbacks();
    // Runs after all frame callbacks, and before compaction, which removes the null slots it
    // leaves.
    ProcessDestruction();
    CompactComponents();
    _inTick = false;
}

void World::DestroyComponentNow(Component& c) {
    if (c._destroyed) return;
    // Makes the call idempotent: DeliverDestroy and FreeObject both reach the same components, and
    // OnDestroy must run once.
    c._destroyed = true;
    if (c._enableDelivered) {
        c._enableDelivered = false;
        c.OnDisable();
    }
    _routines.StopAll(&c);
    // A component that was never awoken gets no OnDestroy, having had no Awake to undo.
    if (c._awoken) c.OnDestroy();
    _routines.StopAll(&c);  // an OnDestroy may have started one
}

void World::DeliverDestroy(GameObject& object) {
    const std::vector<Transform*> children = object._transform.Children();
    for (Transform* child : children) DeliverDestroy(child->gameObject());
    for (size_t i = 0; i < object._components.size(); ++i) {
        DestroyComponentNow(*object._components[i]);
    }
}

void World::ProcessDestruction() {
    // Callbacks may destroy more, so rounds repeat until both queues are empty. Lone components go
    // before objects, while the objects holding them still exist.
    while (!_pendingDestroyObjects.empty() || !_pendingDestroyComponents.empty()) {
        std::vector<Component*> components;
        components.swap(_pendingDestroyComponents);
        for (Component* c : components) {
            if (c->_destroyed) continue;  // went with its object
            DestroyComponentNow(*c);
            _components[c->_worldIndex] = nullptr;
            auto& owned = c->_gameObject->_components;
            owned.erase(
                std::find_if(owned.begin(), owned.end(),
                             [c](const std::unique_ptr<Component>& p) { return p.get() == c; }));
        }
        std::vector<GameObject*> objects;
        objects.swap(_pendingDestroyObjects);
        // Callbacks first for every object of this round, so no OnDestroy meets a freed object.
        std::vector<GameObject*> tops;
        for (GameObject* object : objects) {
            const Transform* parent = object->_transform.Parent();
            const bool parentGoing =
                parent && parent->gameObject()._destroyRequested &&
                std::find(objects.begin(), objects.end(), &parent->gameObject()) != objects.end();
            // A parent's walk covers its children: destroying a parent with one child queues both,
            // but only the parent becomes a top, so the child is not freed twice.
            if (!parentGoing) tops.push_back(object);
        }
        for (GameObject* object : tops) DeliverDestroy(*object);
        for (GameObject* object : tops) FreeObject(*object);
    }
}

void World::FreeObject(GameObject& object) {
    // Children added by an OnDestroy are going too.
    while (!object._transform._children.empty()) {
        GameObject& child = object._transform._children.back()->gameObject();
        if (!child._destroyRequested) {
            child._destroyRequested = true;
            for (auto& c : child._components) c->_destroyRequested = true;
        }
        // Does nothing for components already finished, but gives late children their callbacks
        // before they are freed. Freeing the child detaches it from this object, which is what
        // ends the loop.
        DeliverDestroy(child);
        FreeObject(child);
    }
    for (size_t i = 0; i < object._components.size(); ++i) {
        Component& c = *object._components[i];
        DestroyComponentNow(c);
        _components[c._worldIndex] = nullptr;
    }
    if (object._transform._parent) {
        object._transform.DetachFromParent();
    } else {
        _roots.erase(std::remove(_roots.begin(), _roots.end(), &object), _roots.end());
    }
    _constructed.erase(std::remove(_constructed.begin(), _constructed.end(), &object),
                       _constructed.end());
    // The map owns the object, so this deletes it along with its components; the reference must
    // not be used afterwards.
    _objects.erase(object.InstanceId());
}

void World::CompactComponents() {
    size_t out = 0;
    for (size_t i = 0; i < _components.size(); ++i) {
        if (Component* c = _components[i]) {
            // The stored index must follow the move, since destruction uses it to clear the right
            // slot. From [a, null, b], b moves from 2 to 1 and the order is kept.
            c->_worldIndex = out;
            _components[out++] = c;
        }
    }
    _components.resize(out);
}

void World::NotifyPause(bool paused) {
    ForEachActiveComponent([paused](Component& c) { c.OnApplicationPause(paused); });
}

void World::NotifyFocus(bool focused) {
    ForEachActiveComponent([focused](Component& c) { c.OnApplicationFocus(focused); });
}

void World::NotifyQuit() {
    _quitRequested = true;
    ForEachActiveComponent([](Component& c) { c.OnApplicationQuit(); });
}

namespace {
GameObject* FindInSubtree(GameObject& object, std::string_view name, bool byTag) {
    // An inactive or destroyed object hides its whole subtree. The search is depth first, so a
    // match deep under an early sibling wins over a later sibling.
    if (!object.ActiveSelf() || object.IsDestroyed()) return nullptr;
    if ((byTag ? object.Tag() : object.Name()) == name) return &object;
    for (Transform* child : object.transform().Children()) {
        if (GameObject* found = FindInSubtree(child->gameObject(), name, byTag)) return found;
    }
    return nullptr;
}

void CollectTagged(GameObject& object, std::string_view tag, std::vector<GameObject*>& out) {
    if (!object.ActiveSelf() || object.IsDestroyed()) return;
    if (object.Tag() == tag) out.push_back(&object);
    for (Transform* child : object.transform().Children())
        CollectTagged(child->gameObject(), tag, out);
}
}  // namespace

GameObject* World::Find(std::string_view name) const {
    for (GameObject* root : _roots) {
        if (GameObject* found = FindInSubtree(*root, name, false)) return found;
    }
    return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    for (GameObject* root : _roots) {
        if (GameObject* found = FindInSubtree(*root, tag, true)) return found;
    }
    return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> found;
    for (GameObject* root : _roots) CollectTagged(*root, tag, found);
    return found;
}

GameObject* World::FindByInstanceId(int id) const {
    auto it = _objects.find(id);
    return it == _objects.end() ? nullptr : it->second.get();
}

int World::AddFrameEndCallback(std::function<void()> callback) {
    // A callback added while the frame-end walk is running is parked and first runs in the next
    // walk.
    const int id = _nextCallbackId++;
    // During the walk the list itself must not grow (a callback is running from it).
    (_walkingFrameEnd ? _frameEndAdded : _frameEndCallbacks).emplace_back(id, std::move(callback));
    return id;
}

void World::RemoveFrameEndCallback(int id) {
    const auto matches = [id](const auto& entry) { return entry.first == id; };
    std::erase_if(_frameEndAdded, matches);
    if (_walkingFrameEnd) {
        // Marked here, dropped after the walk: the running callback may be this one.
        for (auto& entry : _frameEndCallbacks) {
            // Id 0 marks a dead entry: the walk skips it if not yet reached, and
            // RunFrameEndCallbacks erases it afterwards.
            if (entry.first == id) entry.first = 0;
        }
        return;
    }
    std::erase_if(_frameEndCallbacks, matches);
}

void World::RunFrameEndCallbacks() {
    _walkingFrameEnd = true;
    for (size_t i = 0; i < _frameEndCallbacks.size(); ++i) {
        if (_frameEndCallbacks[i].first != 0) _frameEndCallbacks[i].second();
    }
    _walkingFrameEnd = false;
    // Erasing and appending wait until the walk is over, when no callback is executing from the
    // list. Parked callbacks join at the end, in the order they were added.
    std::erase_if(_frameEndCallbacks, [](const auto& entry) { return entry.first == 0; });
    for (auto& added : _frameEndAdded) _frameEndCallbacks.push_back(std::move(added));
    _frameEndAdded.clear();
}
