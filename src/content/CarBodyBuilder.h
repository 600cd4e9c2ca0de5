#pragma once
// Low-poly car bodies generated from a car's dimensions: the painted body with bonnet, cabin and
// boot (or a pick-up bed) and open wheel arches, glass, bumpers, grille, wheel wells, mirrors,
// and the lamp lenses, and a cabin to sit in: dashboard with instruments, seats with headrests,
// door panels, floor, centre console, interior mirror and a steering wheel with rim, spokes and hub.
// Each part is its own mesh so that the car factory can give it its own material (paint, glass,
// trim, lamps); the cabin's parts carry their colours per vertex on one interior material.
//
// Car space: x to the right, y up, z forward; y = 0 is the ground under the wheels, z = 0 the
// middle of the wheelbase.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Reflection.h"
#include "platform/render/Mesh.h"

namespace game {

enum class BodyStyle { Hatchback, Saloon, Pickup, Coupe };

struct CarDimensions {
    BodyStyle style = BodyStyle::Saloon;
    float length = 4.4f;
    float width = 1.78f;
    float height = 1.44f;  // roof height above the ground
    float wheelbase = 2.65f;
    float track = 1.52f;  // distance between the left and right wheel centres
    float wheelRadius = 0.32f;
    float wheelWidth = 0.22f;
    float groundClearance = 0.16f;
    float beltline = 0.88f;      // height of the bottom of the windows
    float bonnetLength = 1.05f;  // from the front bumper to the windscreen's foot
    float bootLength = 0.85f;    // from the rear window's foot to the rear bumper (saloon, coupe)
    float frontOverhang = 0.85f;
    bool pushBar = false;  // a police-style bar in front of the bumper

    // Reads {"style": "saloon", "length": ..., ...}; unknown or bad values keep their defaults and
    // are reported in `error`.
    static CarDimensions FromJson(const engine::Json& j, std::string& error);
    float rearOverhang() const { return length - wheelbase - frontOverhang; }
    float frontAxleZ() const { return wheelbase * 0.5f; }
    float rearAxleZ() const { return -wheelbase * 0.5f; }
};

enum class BodyPartRole {
    Paint,  // takes the car's colour
    Glass,
    Trim,  // bumpers, arches, sills: dark plastic
    Headlamp,
    BrakeLamp,
    TurnLeft,  // front and rear lenses of one side
    TurnRight,
    Plate,  // number-plate backings (front and rear)
    Interior,  // the cabin: coloured per vertex
};

struct BodyPart {
    std::string name;
    BodyPartRole role;
    std::shared_ptr<engine::render::Mesh> mesh;
};

struct CarBody {
    std::vector<BodyPart> parts;
    // Where the factory puts things (car space).
    engine::Vector3 headlampLeft{0.f}, headlampRight{0.f};
    engine::Vector3 frontPlate{0.f}, rearPlate{0.f};
    engine::Vector3 roofCentre{0.f};
    engine::Vector3 driverEye{0.f};
    engine::Vector3 steeringWheel{0.f};  // centre of the wheel's hub
    // The wheel's own mesh (rim in its x-y plane, facing the driver along -z) and how it sits at
    // `steeringWheel`, so that it can turn about its column.
    std::shared_ptr<engine::render::Mesh> steeringWheelMesh;
    engine::Quaternion steeringWheelRotation{1.f, 0.f, 0.f, 0.f};
    float steeringWheelRadius = 0.19f;
    // The part of the cabin between the bulkheads, car space z (rear, front).
    float cabinRear = 0, cabinFront = 0;
    // Where tuning parts fit: the nose and tail z, the underside and bumper height, the top of the
    // tail (boot lid edge, z and y), the wheel arches' radius, the roof's rear edge and top, and the
    // roof's half width.
    float front = 0, rear = 0, bottom = 0, bumperHeight = 0;
    engine::Vector3 tailTop{0.f};
    float archRadius = 0, roofRear = 0, roofTop = 0, cabinHalfTop = 0;
};

CarBody BuildCarBody(const CarDimensions& d);

// A steering wheel: rim, three spokes, hub and a stub of column (towards +z), centred on the origin.
std::shared_ptr<engine::render::Mesh> BuildSteeringWheelMesh(float radius);

// A wheel: tyre with a rim, axis along x, centred on the origin.
std::shared_ptr<engine::render::Mesh> BuildWheelMesh(float radius, float width, bool rim);

// A convex side profile (points in (z, y), counter-clockwise seen from +x) extruded across the
// car; the half width shrinks from `halfWidthBottom` at yBottom to `halfWidthTop` at yTop.
std::shared_ptr<engine::render::Mesh> ExtrudeProfile(const std::vector<engine::Vector2>& profile,
                                                     float halfWidthBottom, float halfWidthTop);
// The same with the half width given at two heights, so that pieces of one panel cut at different
// heights share its taper.
std::shared_ptr<engine::render::Mesh> ExtrudeProfile(const std::vector<engine::Vector2>& profile,
                                                     float halfWidthBottom, float halfWidthTop, float yBottom,
                                                     float yTop);

}  // namespace game
