// The sand heap in the mixing bowl: touches push its vertices toward a target height, so
// rubbing the heap flattens it; once enough of its upper vertices have reached the target the
// sand counts as mixed (BunchDeformed) and the rings around it change colour. The heap moves
// only while it is touched: there is no motion of its own between touches.
#pragma once

#include <memory>
#include <unordered_set>
#include <vector>

#include "core/events/HandlerInterfaces.h"
#include "platform/Component.h"
#include "platform/Math.h"

class Mesh;
class SpriteRenderer;

class MeshDeformer : public Component, public IGlobalDestroy {
public:
    // --- settings (on the scene object) ---
    SpriteRenderer* FirstCircle = nullptr;  // the two rings drawn around the heap
    SpriteRenderer* SecondCircle = nullptr;
    Color BaseCircleColor{1.f, 1.f, 1.f, 0.5f};       // ring colour before the goal
    Color SuccessCircleColor{0.3f, 0.9f, 0.4f, 1.f};  // ring colour once the sand is mixed
    float damping = 5.f;                              // velocity damping per second
    // Half-extents of the box around the touch point that receives force (heap space).
    float touchSizeX = 0.1f;
    float touchSizeY = 0.01f;
    float touchSizeZ = 0.01f;
    float heightOfResult = 0.3f;  // target height, as a fraction from lowest to highest vertex
    float heightOfNonModifiedVertx =
        0.05f;                    // height fraction at or below which vertices are the base
    float scaleFactor = 0.0001f;  // spreading step of the base vertices
    int scaleLimit = 100;         // most spreading steps in total
    float percentOfVertexToNextStage =
        0.8f;  // fraction of the upper vertices that must reach the target

    // The mixing goal is met. Cleared by the reset between levels.
    static inline bool BunchDeformed = false;

    // Pushes the heap at `point` (world space) with `force`. Called by the mixing stage for each
    // touch that hits the heap.
    void AddDeformingForce(Vector3 point, float force);

    // Back to the heap as it was authored (the reset between levels).
    void I_GlobalDestroy(const EventPayload& data) override;

    // --- read-outs (the stage's tests, a bot) ---
    float ResultY() const { return resultY; }
    float MinUnchangebleY() const { return minUnchangebleY; }
    // Vertices that have reached the target height, and how many are needed.
    int MovedVertexCount() const { return static_cast<int>(movedVertex.size()); }
    int VerticesNeeded() const { return vertexAboveUnchangebleY; }
    int ScaleCount() const { return scaleCount; }
    const std::vector<Vector3>& DisplacedVertices() const { return displacedVertices; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void AddForceToVertex(int i, Vector3 point, float force, float dt);
    void UpdateVertex(int i, float dt);
    void SetRingColors(Color first, Color second);

    std::shared_ptr<Mesh> deformingMesh;
    std::vector<Vector3> originalVertices;
    std::vector<Vector3> displacedVertices;
    std::vector<Vector3> vertexVelocities;
    float uniformScale = 1.f;
    float minY = 9999.f;
    float maxY = -9999.f;
    float resultY = 0.f;
    float minUnchangebleY = 0.f;
    int scaleCount = 0;
    // First the number of vertices above the base, then the number needed for the goal.
    int vertexAboveUnchangebleY = 0;
    Vector3 basePosition{0.f};  // in the parent's space
    std::unordered_set<int> movedVertex;
    bool _registered = false;
};
