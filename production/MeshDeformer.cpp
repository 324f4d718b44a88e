// MeshDeformer: the heap's goal, the force step and the vertex update.
#include "production/MeshDeformer.h"

#include <cmath>

#include "core/GEMP.h"
#include "core/LogSystem.h"
#include "platform/GameObject.h"
#include "platform/Mesh.h"
#include "platform/Renderer.h"
#include "platform/World.h"

void MeshDeformer::Awake() {
    GEMP::AddAllInterfaceListeners(this);
    _registered = true;
    if (auto* renderer = gameObject().GetComponent<MeshRenderer>())
        deformingMesh = renderer->GetMesh();
    if (!deformingMesh) {
        LogSystem::Log("Sand heap " + gameObject().Name() + " has no mesh; it cannot be mixed.",
                       LogSystem::LogImportance::veryImportant, LogSystem::NotificationType::Error);
        return;
    }
    originalVertices = deformingMesh->Vertices();
    displacedVertices = originalVertices;
    for (const Vector3& v : originalVertices) {
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    resultY = Mathf::Lerp(minY, maxY, heightOfResult);
    minUnchangebleY = Mathf::Lerp(minY, maxY, heightOfNonModifiedVertx);
    vertexAboveUnchangebleY = 0;
    for (const Vector3& v : originalVertices) {
        if (v.y > minUnchangebleY) ++vertexAboveUnchangebleY;
    }
    // Halves go to the even neighbour (the default rounding mode).
    vertexAboveUnchangebleY = static_cast<int>(
        std::nearbyint(percentOfVertexToNextStage * static_cast<float>(vertexAboveUnchangebleY)));
    uniformScale = transform().LocalScale().x;
    if (uniformScale == 0.f) uniformScale = 1.f;  // a flattened heap would divide by zero below
    vertexVelocities.assign(originalVertices.size(), Vector3(0.f));
    // Kept in the parent's space: the bowl carries the heap about (to the furnace and back),
    // so a world position taken now would put the reset heap wherever the bowl happened to be.
    basePosition = transform().LocalPosition();
    movedVertex.clear();
    if (FirstCircle) FirstCircle->Tint = BaseCircleColor;
}

void MeshDeformer::OnDestroy() {
    if (_registered) GEMP::RemoveAllInterfaceListeners(this);
}

void MeshDeformer::AddDeformingForce(Vector3 point, float force) {
    if (!deformingMesh || displacedVertices.empty()) return;
    const float dt = GetWorld().DeltaTime();
    const Vector3 local = transform().InverseTransformPoint(point);
    const int count = static_cast<int>(displacedVertices.size());
    for (int i = 0; i < count; ++i) AddForceToVertex(i, local, force, dt);
    deformingMesh->SetVertices(displacedVertices);
    deformingMesh->RecalculateNormals();
    // The collider tests against the bounds first, and the base spreads outwards.
    deformingMesh->RecalculateBounds();
}

void MeshDeformer::AddForceToVertex(int i, Vector3 point, float force, float dt) {
    const Vector3 vertex = displacedVertices[static_cast<size_t>(i)];
    const Vector3 d = (vertex - point) * uniformScale;
    const bool inTouch =
        std::fabs(d.x) < touchSizeX && std::fabs(d.y) < touchSizeY && std::fabs(d.z) < touchSizeZ;
    if (!inTouch && vertex.y > minUnchangebleY) return;
    const float attenuated = force / (1.f + glm::dot(d, d));
    // Down times (height - target): above the target the vertex is pushed down, below it up.
    vertexVelocities[static_cast<size_t>(i)] +=
        Vector3(0.f, -1.f, 0.f) * (dt * attenuated * (vertex.y - resultY));
    UpdateVertex(i, dt);
}

void MeshDeformer::UpdateVertex(int i, float dt) {
    const auto index = static_cast<size_t>(i);
    Vector3& vertex = displacedVertices[index];
    if (vertex.y > minUnchangebleY) {
        Vector3& velocity = vertexVelocities[index];
        velocity *= 1.f - damping * dt;
        Vector3 moved = vertex + velocity * (dt / uniformScale);
        moved.y = Mathf::Clamp(moved.y, minY, maxY);
        vertex = moved;
        if (!movedVertex.contains(i) &&
            std::fabs(vertex.y - resultY) <= Mathf::Lerp(minY, maxY, 0.1f)) {
            movedVertex.insert(i);
        }
        if (static_cast<int>(movedVertex.size()) >= vertexAboveUnchangebleY) {
            BunchDeformed = true;
            SetRingColors(SuccessCircleColor, SuccessCircleColor);
        }
    } else if (scaleCount < scaleLimit) {
        vertex.x *= 1.f + scaleFactor;
        vertex.z *= 1.f + scaleFactor;
        ++scaleCount;
    }
}

void MeshDeformer::SetRingColors(Color first, Color second) {
    if (FirstCircle) FirstCircle->Tint = first;
    if (SecondCircle) SecondCircle->Tint = second;
}

void MeshDeformer::I_GlobalDestroy(const EventPayload& /*data*/) {
    if (deformingMesh) {
        deformingMesh->SetVertices(originalVertices);
        deformingMesh->RecalculateNormals();
        deformingMesh->RecalculateBounds();
    }
    displacedVertices = originalVertices;
    vertexVelocities.assign(originalVertices.size(), Vector3(0.f));
    BunchDeformed = false;
    scaleCount = 0;
    transform().SetLocalPosition(basePosition);
    movedVertex.clear();
    SetRingColors(BaseCircleColor, BaseCircleColor);
}
