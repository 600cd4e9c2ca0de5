#pragma once
// Surface properties of a collider: friction, bounce, and whether the ground is hard (asphalt,
// concrete) or soft (grass, sand). Car tyres read the surface kind to pick sounds, and its grip and
// rolling resistance: a soft surface grips about half as well as asphalt and drags at the tyres.

#include <string>

namespace engine {

enum class GroundSurface { Hard = 0, Soft = 1 };

struct PhysicMaterial {
    std::string name = "Default";
    float friction = 0.6f;    // combined by multiplying both sides
    float bounciness = 0.0f;  // 0 = no bounce, 1 = elastic
    GroundSurface surface = GroundSurface::Hard;
    float grip = 1.0f;               // tyre grip factor of this surface (asphalt 1)
    float rollingResistance = 0.0f;  // extra rolling resistance of a tyre on it, share of the load

    bool soft() const { return surface == GroundSurface::Soft; }

    static PhysicMaterial Asphalt() { return {"Asphalt", 0.8f, 0.0f, GroundSurface::Hard, 1.0f, 0.0f}; }
    static PhysicMaterial Grass() { return {"Grass", 0.6f, 0.0f, GroundSurface::Soft, 0.5f, 0.07f}; }
    static PhysicMaterial Sand() { return {"Sand", 0.5f, 0.0f, GroundSurface::Soft, 0.55f, 0.16f}; }
};

}  // namespace engine
