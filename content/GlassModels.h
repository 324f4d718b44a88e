// The glass part models and stands made in code, and the templates that show them: one
// template per part model and per stand named in the content document, plus the finished
// object's model holder "ConstructableObject".
//
// A part template is an object with a MeshRenderer (material "Glass") and a MeshMorphing whose
// base mesh is the part blown to its ideal size with a slightly uneven surface, target 0 the
// unblown gather and target 1 the rolled, smooth shape (weights 0 and 1 on the template, so a
// bare copy shows the ideal, smooth part). Meshes are built once and shared by every copy.
//
// Pivots (exact vertex colours, white elsewhere): a body carries red at its top pole, green at
// its bottom pole (the local origin), blue and yellow on its right side (+x), magenta on its
// left (-x); a further part carries its joint's colour on the centre of the small cap at its
// local origin, and a handle also yellow on its lower end.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Mesh;

namespace GlassModels {

// The three shared meshes of one part model (same vertex count and order).
struct PartMeshes {
    std::shared_ptr<Mesh> Base;    // blown to the ideal size, slightly uneven
    std::shared_ptr<Mesh> Gather;  // morph target 0: the unblown gather
    std::shared_ptr<Mesh> Rolled;  // morph target 1: the ideal shape rolled smooth
};

// Every part template made here ("Model_RoundBody_01", ...), and every stand template.
std::vector<std::string> PartNames();
std::vector<std::string> StandNames();

// The meshes of a part model, built on first use and shared; null for a name not made here.
std::shared_ptr<const PartMeshes> Part(std::string_view name);
// The mesh of a stand (origin at its bottom centre); null for a name not made here.
std::shared_ptr<Mesh> Stand(std::string_view name);

// Registers the glass materials, every part and stand template, the template
// "ConstructableObject", and installs the builder behind ConstructableObject::CreateModel.
// Called once by content/ at start-up, before the first glass model is made.
void RegisterAll();

}  // namespace GlassModels
