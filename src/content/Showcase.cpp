/*
 * Builds a fixed showcase street in code: road, buildings, trees, lamps, two cars and a wall
 * television. A palette of shared materials is made first and passed to each piece's builder,
 * which creates objects under one "Street" root through a common placing helper. The street runs
 * along z from -40 to 220 with the road centred on x = 0, and the pieces rely on each other's
 * measures, such as the sidewalk top at 0.15 and the building fronts at 10 from the centre.
 * Animated parts are wired while inactive and then switched on. Registration makes the scene and
 * its builder known to the engine.
 */
#include "content/Showcase.h"

#include <filesystem>
#include <random>

#include "content/CarBodyBuilder.h"
#include "content/ScreenBuilder.h"
#include "content/ShowcaseScreen.h"
#include "content/ShowcaseTextures.h"
#include "environment/TVImageChanger.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "vehicle/Blinker.h"
#include "vehicle/BrokenLamp.h"

namespace game {

namespace {

using engine::Color;
using engine::Engine;
using engine::GameObject;
using engine::Vector3;
using engine::render::Material;
using engine::render::Mesh;
using engine::render::Primitives;
using MaterialPtr = std::shared_ptr<Material>;

// Makes a new material on every call; sharing comes from keeping the pointer in the palette. Gloss
// and metal default to a dull, non-metallic surface.
MaterialPtr Lit(const char* name, const Color& c, float gloss = 0.25f, float metal = 0.f) {
    auto m = std::make_shared<Material>("Standard", name);
    m->SetColor(c);
    m->SetFloat("_Glossiness", gloss);
    m->SetFloat("_Metallic", metal);
    return m;
}

// The shader is a parameter because the lamp glow needs the additive variant while bulbs and lit
// lenses use the plain one.
MaterialPtr Unlit(const char* shader, const char* name, const Color& c) {
    auto m = std::make_shared<Material>(shader, name);
    m->SetColor(c);
    return m;
}

// A null parent puts the object at the top of the scene. Position and angles (in degrees) are
// local to the parent. The material is set as shared, so changing it later changes every object
// that uses it.
GameObject* Place(Engine& e, GameObject* parent, const std::string& name, std::shared_ptr<Mesh> mesh,
                  const MaterialPtr& mat, const Vector3& pos, const Vector3& euler = Vector3(0.f)) {
    GameObject* go = e.CreateGameObject(name, parent ? &parent->transform() : nullptr);
    go->transform().SetLocalPosition(pos);
    go->transform().SetLocalEulerAngles(euler);
    go->AddComponent<engine::render::MeshFilter>()->sharedMesh = std::move(mesh);
    go->AddComponent<engine::render::MeshRenderer>()->SetSharedMaterial(mat);
    return go;
}

// Shared by the street's pieces; the ones the day-time cycle drives are also assets, so the scene
// file can name them.
struct Palette {
    // Needs four entries, since BuildBuildings picks from it with an index modulo 4.
    std::vector<MaterialPtr> facades;
    MaterialPtr asphalt, paving, kerb, marking, roof, metal, darkMetal, bulb, lampCone, trunk, leaves, grass;
    MaterialPtr paintRed, paintWhite, glass, trim, interior, headlamp, brakeLamp, turnLamp, plate, tyre, rim;
    MaterialPtr barRedOn, barRedOff, barBlueOn, barBlueOff, screenFrame;
};

Palette MakePalette(Engine& e) {
    Palette p;
    auto& res = e.resources();
    const Color walls[] = {{0.72f, 0.62f, 0.52f, 1},
                           {0.55f, 0.58f, 0.62f, 1},
                           {0.78f, 0.74f, 0.66f, 1},
                           {0.6f, 0.42f, 0.34f, 1}};
    const Color frames[] = {
        {0.3f, 0.26f, 0.22f, 1}, {0.85f, 0.85f, 0.82f, 1}, {0.36f, 0.36f, 0.4f, 1}, {0.9f, 0.88f, 0.8f, 1}};
    // Each façade gets its own seed, 101 to 104, and its own colours. The last argument runs 0, 1,
    // 2, 0, so the first and fourth differ only in seed and colours.
    for (int i = 0; i < 4; ++i) {
        FacadeTextures t = MakeFacade(101u + static_cast<uint32_t>(i), walls[i], frames[i], i % 3);
        // White leaves the wall colour to the texture, which already has it; a tint here would
        // darken it a second time.
        auto m = Lit("Facade", Color(1.f), 0.15f);
        m->SetMainTexture(t.albedo);
        m->SetTexture("_EmissionMap", t.emission);
        // Starts black, so the emission map adds no light until something raises this colour. That
        // is done through the asset name registered next, so the name must stay in step with
        // whatever looks it up.
        m->SetColor("_EmissionColor", Color(0, 0, 0, 1));
        res.AddAsset<Material>("materials/showcase/facade" + std::to_string(i), m);
        p.facades.push_back(m);
    }
    p.asphalt = Lit("Asphalt", Color(1.f), 0.35f);
    p.asphalt->SetMainTexture(MakeAsphalt(7));
    p.paving = Lit("Paving", Color(1.f), 0.2f);
    p.paving->SetMainTexture(MakePaving(11));
    p.kerb = Lit("Kerb", Color(0.68f, 0.67f, 0.64f, 1), 0.2f);
    p.marking = Lit("Marking", Color(0.92f, 0.92f, 0.88f, 1), 0.3f);
    p.roof = Lit("Roof", Color(0.3f, 0.3f, 0.32f, 1), 0.1f);
    p.metal = Lit("Pole", Color(0.32f, 0.34f, 0.36f, 1), 0.6f, 0.6f);
    p.darkMetal = Lit("LampHead", Color(0.12f, 0.12f, 0.13f, 1), 0.5f, 0.5f);
    p.bulb = Unlit("Unlit", "Bulb", Color(1.f, 0.92f, 0.75f, 1));
    p.bulb->SetColor("_EmissionColor", Color(1.5f, 1.3f, 0.9f, 1));
    // Additive black adds nothing to the picture, so the cones are invisible until the colour of
    // this one shared material is raised. All lamps then glow together.
    p.lampCone = Unlit("Unlit/Additive", "LampCone", Color(0, 0, 0, 1));
    p.lampCone->SetFloat("_Cull", 0);
    res.AddAsset<Material>("materials/showcase/lampcone", p.lampCone);
    p.trunk = Lit("Trunk", Color(0.3f, 0.22f, 0.15f, 1), 0.1f);
    p.leaves = Lit("Leaves", Color(0.2f, 0.42f, 0.16f, 1), 0.15f);
    p.grass = Lit("Ground", Color(0.26f, 0.3f, 0.2f, 1), 0.05f);
    p.paintRed = Lit("Paint", Color(0.62f, 0.05f, 0.06f, 1), 0.85f, 0.35f);
    p.paintWhite = Lit("PolicePaint", Color(0.9f, 0.91f, 0.93f, 1), 0.8f, 0.2f);
    p.glass = Lit("Glass", Color(0.06f, 0.08f, 0.1f, 1), 0.95f, 0.1f);
    p.trim = Lit("Trim", Color(0.07f, 0.07f, 0.08f, 1), 0.3f);
    p.interior = Lit("Interior", Color(1.f), 0.15f);  // the cabin's colours are per vertex
    p.headlamp = Lit("Headlamp", Color(0.9f, 0.9f, 0.85f, 1), 0.9f);
    // The lamps of both cars share these materials: headlamps glow faintly, brake lamps redder and
    // stronger, and turn lamps not at all.
    p.headlamp->SetColor("_EmissionColor", Color(0.25f, 0.25f, 0.22f, 1));
    p.brakeLamp = Lit("BrakeLamp", Color(0.55f, 0.02f, 0.02f, 1), 0.9f);
    p.brakeLamp->SetColor("_EmissionColor", Color(0.5f, 0.02f, 0.02f, 1));
    p.turnLamp = Lit("TurnLamp", Color(0.9f, 0.45f, 0.05f, 1), 0.9f);
    p.plate = Lit("Plate", Color(0.95f, 0.95f, 0.92f, 1), 0.4f);
    p.tyre = Lit("Tyre", Color(0.05f, 0.05f, 0.05f, 1), 0.15f);
    p.rim = Lit("Rim", Color(0.7f, 0.72f, 0.75f, 1), 0.8f, 0.9f);
    // Each light bar lens has a pair of materials: an unlit one with emission well above 1 for the
    // flash, and a dark lit one for the rest. BuildLightBar hands both to the Blinker.
    p.barRedOn = Unlit("Unlit", "BarRedOn", Color(1.f, 0.1f, 0.08f, 1));
    p.barRedOn->SetColor("_EmissionColor", Color(2.5f, 0.2f, 0.15f, 1));
    p.barRedOff = Lit("BarRedOff", Color(0.35f, 0.04f, 0.04f, 1), 0.9f);
    p.barBlueOn = Unlit("Unlit", "BarBlueOn", Color(0.1f, 0.25f, 1.f, 1));
    p.barBlueOn->SetColor("_EmissionColor", Color(0.2f, 0.5f, 2.5f, 1));
    p.barBlueOff = Lit("BarBlueOff", Color(0.04f, 0.07f, 0.35f, 1), 0.9f);
    p.screenFrame = Lit("ScreenFrame", Color(0.08f, 0.08f, 0.09f, 1), 0.6f, 0.3f);
    return p;
}

// Lays the ground, road, sidewalks, kerbs and markings. The road covers x from -6 to 6 and each
// sidewalk from 6 to 10; with z0 = -40 and a length of 260 the middle zc is 90, where every
// full-length piece is centred.
void BuildStreet(Engine& e, GameObject* root, const Palette& p) {
    const float length = 260.f, z0 = -40.f, zc = z0 + length * 0.5f;
    // Two centimetres below the road, so the two flat surfaces do not lie in one plane and
    // flicker.
    Place(e, root, "Ground", Primitives::Plane({600.f, 600.f}), p.grass, {0, -0.02f, zc});
    Place(e, root, "Road", Primitives::Plane({12.f, length}, 1, 0.25f), p.asphalt, {0, 0, zc});
    for (float side : {-1.f, 1.f}) {
        Place(e, root, "Sidewalk", Primitives::Box({4.f, 0.15f, length}, Vector3(0.f), 0.25f), p.paving,
              {side * 8.f, 0.075f, zc});
        // The kerb is 0.17 high against the sidewalk's 0.15 and spans 5.925 to 6.175, so it covers
        // the joint between road and sidewalk and stands slightly proud of both.
        Place(e, root, "Kerb", Primitives::Box({0.25f, 0.17f, length}), p.kerb, {side * 6.05f, 0.085f, zc});
    }
    // Dashed centre line and solid edge lines in one mesh.
    auto lines = std::make_shared<Mesh>();
    lines->name = "Markings";
    // Dashes are 3 long and repeat every 7, leaving gaps of 4. The first is centred at z = -38,
    // the last at 214. Boxes 0.01 thick at a height of 0.005 rest exactly on the road.
    auto dash = Primitives::Box({0.15f, 0.01f, 3.f});
    for (float z = z0 + 2.f; z < z0 + length; z += 7.f)
        Primitives::Append(*lines, *dash, glm::translate(engine::Matrix4(1.f), Vector3(0, 0.005f, z)));
    auto edge = Primitives::Box({0.12f, 0.01f, length});
    for (float side : {-1.f, 1.f})
        Primitives::Append(*lines, *edge,
                           glm::translate(engine::Matrix4(1.f), Vector3(side * 5.6f, 0.005f, zc)));
    Place(e, root, "Markings", lines, p.marking, Vector3(0.f));
    // A zebra crossing.
    auto zebra = std::make_shared<Mesh>();
    // Eleven stripes, half a metre wide with half a metre between, from -5.25 to 5.25, inside the
    // edge lines at 5.6. They sit 0.001 higher than the other markings because the centre dash at
    // z = 39 reaches into the crossing, which spans 38.5 to 41.5.
    auto stripe = Primitives::Box({0.5f, 0.01f, 3.f});
    for (float x = -5.f; x <= 5.f; x += 1.f)
        Primitives::Append(*zebra, *stripe, glm::translate(engine::Matrix4(1.f), Vector3(x, 0.006f, 0)));
    Place(e, root, "Crossing", zebra, p.marking, {0, 0, 40.f});
}

// Fills both sides with a row of buildings of random size. The seed is fixed, so the row comes out
// the same on each run. One generator serves both sides in order, so an extra draw or a change in
// the order of draws alters every building after it.
void BuildBuildings(Engine& e, GameObject* root, const Palette& p) {
    std::mt19937 rng(2026);
    std::uniform_real_distribution<float> d(0.f, 1.f);
    for (float side : {-1.f, 1.f}) {
        float z = -40.f;
        // The right side starts one façade further on, so the two rows do not begin with the same
        // one.
        int i = side < 0 ? 0 : 1;
        while (z < 210.f) {
            const float width = 10.f + 8.f * d(rng);
            // Heights go from 9 to 27 in steps of 3, one floor of the façade texture, so no floor
            // is cut at the top. A draw of 0.5 gives 9 + floor(3.5) * 3 = 18.
            const float height = 9.f + std::floor(d(rng) * 7.f) * 3.f;
            const float depth = 14.f + 6.f * d(rng);
            // Moves the centre out by half the depth so that the front stays at 10, the sidewalk's
            // outer edge, however deep the building is. A depth of 16 puts the centre at 18.
            const float x = side * (10.f + depth * 0.5f);
            const auto& facade = p.facades[static_cast<size_t>(i++ % 4)];
            // Façades tile 4 bays of 3 m by 4 floors of 3 m.
            GameObject* b =
                Place(e, root, "Building", Primitives::Box({depth, height, width}, Vector3(0.f), 1.f / 12.f),
                      facade, {x, height * 0.5f, z + width * 0.5f});
            // A child of the building, whose origin is the middle of its box, so half the height
            // plus half the slab's 0.5 sets it on top. It overhangs by 0.2 on each side; with 0.6
            // between buildings, neighbouring roofs still stay 0.2 apart.
            Place(e, b, "Roof", Primitives::Box({depth + 0.4f, 0.5f, width + 0.4f}), p.roof,
                  {0, height * 0.5f + 0.25f, 0});
            z += width + 0.6f;
        }
    }
}

// The tree's origin is at its foot, so scaling it keeps the trunk on the ground. The large crown
// reaches down to 2.2 and hides the top of the 3.2 trunk.
void BuildTree(Engine& e, GameObject* root, const Palette& p, const Vector3& at, float scale) {
    GameObject* t = e.CreateGameObject("Tree", &root->transform());
    t->transform().SetLocalPosition(at);
    t->transform().SetLocalScale(Vector3(scale));
    Place(e, t, "Trunk", Primitives::Cylinder(0.18f, 3.2f, 10), p.trunk, {0, 1.6f, 0});
    Place(e, t, "Crown", Primitives::Sphere(1.7f, 14, 10), p.leaves, {0, 3.9f, 0});
    Place(e, t, "Crown", Primitives::Sphere(1.2f, 12, 8), p.leaves, {0.6f, 4.8f, 0.3f});
}

// A street lamp on the sidewalk reaching over the road; `broken` ones flicker.
void BuildStreetLamp(Engine& e, GameObject* root, const Palette& p, const Vector3& at, float towardsRoad,
                     bool broken) {
    // towardsRoad is a sign along x and must be opposite to the side the lamp stands on: a lamp at
    // x = 7 with -1 has its head at 5.5, just inside the road's edge.
    GameObject* lamp = e.CreateGameObject(broken ? "BrokenStreetLamp" : "StreetLamp", &root->transform());
    lamp->transform().SetLocalPosition(at);
    Place(e, lamp, "Pole", Primitives::Cylinder(0.09f, 6.5f, 12), p.metal, {0, 3.25f, 0});
    Place(e, lamp, "Arm", Primitives::Box({1.6f, 0.08f, 0.08f}), p.metal, {towardsRoad * 0.8f, 6.45f, 0});
    Place(e, lamp, "Head", Primitives::Box({0.7f, 0.14f, 0.32f}), p.darkMetal, {towardsRoad * 1.5f, 6.4f, 0});
    // What the flicker switches: the bulb, its light and the glow under it.
    GameObject* lights = e.CreateGameObject("Lights", &lamp->transform());
    // Just under the head, whose lower face is at 6.33. Everything that must go dark together
    // hangs from this object.
    lights->transform().SetLocalPosition({towardsRoad * 1.5f, 6.3f, 0});
    Place(e, lights, "Bulb", Primitives::Box({0.5f, 0.05f, 0.22f}), p.bulb, Vector3(0.f));
    GameObject* light = e.CreateGameObject("Light", &lights->transform());
    light->transform().SetLocalPosition({0, -0.2f, 0});
    auto* l = light->AddComponent<engine::render::Light>();
    l->type = engine::render::LightType::Point;
    l->color = Color(1.f, 0.78f, 0.5f, 1);
    l->intensity = 4.5f;
    l->range = 17.f;
    // A faint cone of light under the lamp, fading towards the ground.
    auto coneMesh = Primitives::Cone(2.6f, 0.25f, 6.2f, 20, false);
    // The colours need one entry per vertex before they can be written by index. The cone's
    // vertices run from y = -3.1 to 3.1, so up goes from 0 at the bottom to 1 at the top, and
    // alpha from 0.15 through about 0.36 halfway to 1.
    coneMesh->colors.resize(coneMesh->positions.size());
    for (size_t i = 0; i < coneMesh->positions.size(); ++i) {
        const float up = (coneMesh->positions[i].y + 3.1f) / 6.2f;
        coneMesh->colors[i] = Color(1, 1, 1, 0.15f + 0.85f * up * up);
    }
    coneMesh->Touch();
    // Lowered by half its height, so the narrow end meets the bulb and the wide end stops 0.1
    // above the level of the lamp's foot.
    GameObject* cone = Place(e, lights, "Glow", coneMesh, p.lampCone, {0, -3.1f, 0});
    // The light sits inside the cone, so a shadow from it would darken the very ground the lamp
    // should light.
    cone->GetComponent<engine::render::MeshRenderer>()->castShadows = false;
    // Placed on the lights object and not on the lamp, so the pole, arm and head are left out of
    // the flicker.
    if (broken) lights->AddComponent<BrokenLamp>();
}

// Builds a car from the generated body parts, choosing a material by each part's role, then adds
// wheels and plate texts. The paint is the caller's, so cars can differ while sharing the other
// materials. roofOut may be null; otherwise it receives an empty object at the roof's centre to
// mount things on.
void BuildCar(Engine& e, GameObject* root, const Palette& p, const std::string& name, const Vector3& at,
              float yaw, const MaterialPtr& paint, const std::string& plateText, BodyStyle style,
              GameObject** roofOut) {
    CarDimensions d;
    d.style = style;
    const CarBody body = BuildCarBody(d);
    GameObject* car = e.CreateGameObject(name, &root->transform());
    car->transform().SetLocalPosition(at);
    car->transform().SetLocalEulerAngles({0, yaw, 0});
    for (const BodyPart& part : body.parts) {
        // Paint is the starting value, so a part whose role has no case below still gets a
        // material.
        MaterialPtr m = paint;
        switch (part.role) {
            case BodyPartRole::Paint:
                m = paint;
                break;
            case BodyPartRole::Glass:
                m = p.glass;
                break;
            case BodyPartRole::Trim:
                m = p.trim;
                break;
            case BodyPartRole::Interior:
                m = p.interior;
                break;
            case BodyPartRole::Headlamp:
                m = p.headlamp;
                break;
            case BodyPartRole::BrakeLamp:
                m = p.brakeLamp;
                break;
            case BodyPartRole::TurnLeft:
            case BodyPartRole::TurnRight:
                m = p.turnLamp;
                break;
            case BodyPartRole::Plate:
                m = p.plate;
                break;
        }
        // Parts go at the car's origin because their meshes already hold their place in the body.
        Place(e, car, part.name, part.mesh, m, Vector3(0.f));
    }
    // One mesh serves all four wheels. Their centres are one radius up, so the tyres touch y = 0
    // of the car.
    auto tyre = BuildWheelMesh(d.wheelRadius, d.wheelWidth, true);
    for (float side : {-1.f, 1.f})
        for (float axle : {d.frontAxleZ(), d.rearAxleZ()})
            Place(e, car, "Wheel", tyre, p.tyre, {side * d.track * 0.5f, d.wheelRadius, axle});
    // Number plates, readable from outside.
    for (int front = 0; front < 2; ++front) {
        GameObject* t = e.CreateGameObject("PlateText", &car->transform());
        // The text stands 0.03 outside the plate so the plate does not hide it: further along +z
        // at the front, along -z at the rear. The front one is also turned by 180 degrees, or it
        // would read mirrored from outside.
        const Vector3 at2 =
            front ? body.frontPlate + Vector3(0, 0, 0.03f) : body.rearPlate - Vector3(0, 0, 0.03f);
        t->transform().SetLocalPosition(at2);
        t->transform().SetLocalEulerAngles({0, front ? 180.f : 0.f, 0});
        auto* tm = t->AddComponent<engine::render::TextMesh>();
        tm->text = plateText;
        tm->fontSize = 20;
        tm->characterSize = 0.006f;
        tm->color = Color(0.05f, 0.05f, 0.08f, 1);
    }
    if (roofOut) *roofOut = e.CreateGameObject("Roof", &car->transform());
    if (roofOut) (*roofOut)->transform().SetLocalPosition(body.roofCentre);
}

// Mounts two flashing lenses on the roof object that BuildCar returned, so the bar moves with the
// car.
void BuildLightBar(Engine& e, GameObject* roof, const Palette& p) {
    Place(e, roof, "LightBarBase", Primitives::Box({1.2f, 0.08f, 0.28f}), p.trim, {0, 0.04f, 0});
    // The lenses share an interval but start in opposite states, red dark and blue lit. startLit
    // also picks the one that carries the siren, so exactly one entry should have it set.
    const struct {
        const char* name;
        float x;
        MaterialPtr on, off;
        Color light;
        bool startLit;
    } lenses[] = {{"RedLens", -0.32f, p.barRedOn, p.barRedOff, Color(1, 0.15f, 0.1f, 1), false},
                  {"BlueLens", 0.32f, p.barBlueOn, p.barBlueOff, Color(0.2f, 0.35f, 1, 1), true}};
    for (const auto& lens : lenses) {
        GameObject* go =
            Place(e, roof, lens.name, Primitives::Box({0.5f, 0.12f, 0.24f}), lens.off, {lens.x, 0.14f, 0});
        // Switched off before the Blinker is added and on again at the end, so the component does
        // not start with its materials, light and interval still unset. New settings belong
        // between the two calls.
        go->SetActive(false);
        GameObject* lightGo = e.CreateGameObject("Flash", &go->transform());
        lightGo->transform().SetLocalPosition({0, 0.3f, 0});
        auto* light = lightGo->AddComponent<engine::render::Light>();
        light->type = engine::render::LightType::Point;
        light->color = lens.light;
        light->range = 9.f;
        // Dark at first; the Blinker holds the light and the strength of 3 to use for it.
        light->intensity = 0.f;
        auto* b = go->AddComponent<Blinker>();
        b->blinkOn = lens.on;
        b->blinkOff = lens.off;
        b->light = light;
        b->interval = 0.25f;
        b->lightIntensity = 3.f;
        b->blink = lens.startLit;
        // The siren plays from one lens (when the generated sounds are installed).
        if (lens.startLit && std::filesystem::exists(e.resources().FullPath("sounds/siren_loop.wav")))
            b->sirenClip = e.resources().LoadAsset<engine::audio::AudioClip>("sounds/siren_loop");
        go->SetActive(true);
    }
}

// The picture faces local -z. The frame spans z from 0.01 to 0.31 and the screen lies at -0.01, so
// it is 0.02 in front of the frame and not hidden by it.
void BuildTelevision(Engine& e, GameObject* root, const Palette& p, const Vector3& at, float yaw) {
    GameObject* tv = e.CreateGameObject("Television", &root->transform());
    tv->transform().SetLocalPosition(at);
    tv->transform().SetLocalEulerAngles({0, yaw, 0});
    Place(e, tv, "Frame", Primitives::Box({5.2f, 3.1f, 0.3f}), p.screenFrame, {0, 0, 0.16f});
    // This material is made here and not taken from the palette, so changing it for the slides
    // touches no other object.
    GameObject* screen = Place(e, tv, "Screen", Primitives::Quad({4.8f, 2.7f}),
                               Lit("Screen", Color(0.05f), 0.9f), {0, 0, -0.01f});
    screen->GetComponent<engine::render::MeshRenderer>()->castShadows = false;

    // The slide show drives a picture and its fade; the screen shows them.
    GameObject* picture = e.CreateGameObject("Picture", &tv->transform());
    // Kept inactive until the slides, the target pair and the bridge are all set, for the same
    // reason as the light bar's lenses.
    picture->SetActive(false);
    auto* image = picture->AddComponent<engine::ui::Image>();
    auto* group = picture->AddComponent<engine::ui::CanvasGroup>();
    group->alpha = 1;  // the first picture is held before the first fade
    auto* changer = picture->AddComponent<TVImageChanger>();
    for (int i = 0; i < 4; ++i)
        changer->sprites.push_back(
            engine::ui::Sprite::FromTexture(MakeSlide(i), "generated/slide" + std::to_string(i)));
    // The changer and the bridge must get the same image and group: the first writes the slide and
    // its fade there, and the second carries them to the screen's renderer.
    changer->televisors.push_back({image, group});
    changer->fadeSeconds = 0.6f;
    changer->holdSeconds = 2.5f;
    auto* bridge = picture->AddComponent<ShowcaseScreen>();
    bridge->image = image;
    bridge->group = group;
    bridge->screen = screen->GetComponent<engine::render::MeshRenderer>();
    picture->SetActive(true);
}

}  // namespace

void BuildShowcase(Engine& e, const engine::Json& data) {
    (void)data;
    // The palette lives only for this call. The materials outlast it because the renderers hold
    // shared pointers to them.
    const Palette p = MakePalette(e);
    GameObject* root = e.CreateGameObject("Street");
    BuildStreet(e, root, p);
    BuildBuildings(e, root, p);
    // The height of 0.15 in these calls is the top of the sidewalk; on its outer part, at 8.6, the
    // trees stay clear of the lamps at 7.
    for (float z : {4.f, 26.f, 52.f, 78.f}) BuildTree(e, root, p, {-8.6f, 0.15f, z}, 1.f);
    for (float z : {-2.f, 60.f, 92.f}) BuildTree(e, root, p, {8.6f, 0.15f, z}, 0.9f);
    BuildStreetLamp(e, root, p, {7.f, 0.15f, 14.f}, -1.f, false);
    BuildStreetLamp(e, root, p, {-7.f, 0.15f, 30.f}, 1.f, true);
    BuildStreetLamp(e, root, p, {7.f, 0.15f, 46.f}, -1.f, false);
    BuildStreetLamp(e, root, p, {-7.f, 0.15f, 66.f}, 1.f, false);
    BuildCar(e, root, p, "ParkedCar", {4.2f, 0.f, 7.f}, 0.f, p.paintRed, "BLV 2026", BodyStyle::Saloon,
             nullptr);
    // BuildCar fills this in, so the police car must be built before its light bar.
    GameObject* roof = nullptr;
    BuildCar(e, root, p, "PoliceCar", {-2.6f, 0.f, 17.f}, 164.f, p.paintWhite, "P 0112", BodyStyle::Saloon,
             &roof);
    BuildLightBar(e, roof, p);
    // The turn of -90 degrees points the screen at the road. At x = -9.85 the back of the frame
    // reaches -10.16, slightly inside the building fronts at -10, so no gap shows behind it.
    BuildTelevision(e, root, p, {-9.85f, 5.2f, 19.f}, -90.f);
}

// Must run before the scene is loaded, since loading finds the builder by the name given here. The
// "screen" builder is registered too, so the scene can add an overlay with a back button.
void RegisterShowcase(Engine& engine) {
    engine::RegisterType<ShowcaseScreen>("ShowcaseScreen");
    engine.scenes().AddExtraScene({"Showcase", "scenes/Showcase.json"});
    engine.scenes().RegisterBuilder("showcase",
                                    [](Engine& e, const engine::Json& data) { BuildShowcase(e, data); });
    RegisterScreenBuilder(engine);  // the way back out of it
}

}  // namespace game
