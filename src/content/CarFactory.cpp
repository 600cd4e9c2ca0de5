#include "content/CarFactory.h"

#include <algorithm>
#include <filesystem>

#include "app/Constants.h"
#include "content/CarBodyBuilder.h"
#include "content/TuningBuilder.h"
#include "garage/AvailableColors.h"
#include "garage/CarPainter.h"
#include "platform/core/ContentReader.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/TextMesh.h"
#include "platform/vehicle/VehicleController.h"

namespace game {

using engine::Color;
using engine::GameObject;
using engine::Json;
using engine::Vector3;
using namespace engine::render;

namespace {

// Each call makes a separate material, so parts share one only when the same pointer is handed to
// them. The painted parts rely on this: recolouring the single paint material changes them all.
std::shared_ptr<Material> MakeMaterial(const std::string& name, const Color& color, float gloss, float metal,
                                       const std::string& shader = "Standard") {
    auto m = std::make_shared<Material>(shader, name);
    m->SetColor(color);
    m->SetFloat("_Glossiness", gloss);
    m->SetFloat("_Metallic", metal);
    return m;
}

// The base colour stays as given and just the emission is scaled, so its channels may go above 1.
// A strength of 2.5 turns (1, 0.97, 0.85) into an emission of about (2.5, 2.43, 2.13).
std::shared_ptr<Material> Emissive(const std::string& name, const Color& color, float strength) {
    auto m = MakeMaterial(name, color, 0.6f, 0.f);
    m->SetColor("_EmissionColor", Color(color.r * strength, color.g * strength, color.b * strength, 1.f));
    return m;
}

// With a null mesh the object is still created, but without a filter or renderer. Callers can
// therefore position it, switch it or look it up by name even when the body has no such part.
GameObject* Part(engine::Engine& e, GameObject* parent, const std::string& name, std::shared_ptr<Mesh> mesh,
                 std::shared_ptr<Material> material, bool shadows = true) {
    GameObject* go = e.CreateGameObject(name, &parent->transform());
    if (mesh) {
        go->AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(std::move(material));
        r->castShadows = shadows;
    }
    return go;
}

// The kit files (assets/Resources/CarKit/*.json, in name order), each {"components": {part: [...]}}.
std::vector<std::pair<std::string, Json>> ReadKit(engine::Engine& e) {
    std::vector<std::pair<std::string, Json>> kit;
    const std::filesystem::path dir = e.resources().FullPath("Resources/CarKit");
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        const std::string name = "Resources/CarKit/" + f.filename().string();
        Json doc;
        if (!engine::ReadContentFile(f.string(), name, doc)) continue;
        if (!engine::ContentReader(doc, name).ExpectObject()) continue;
        kit.emplace_back(name, std::move(doc));
    }
    return kit;
}

// Anything but an array, including a missing key passed as null, gives the fallback. A failed read
// also returns the fallback rather than `c`, which may have been partly written.
Color ReadColor(const Json& j, const Color& fallback) {
    Color c = fallback;
    engine::ObjectMap none;
    if (j.is_array() && !engine::FieldTraits<Color>::FromJson(j, c, none)) return fallback;
    return c;
}

// Adds the empty objects a kit or car file asks for, by part path with an optional local position
// ({"Sounds/EngineIdle": {"position": [0, 0.6, 1.3]}}): places for sound sources and the like that
// its components then fill. Missing parents along the path are made too; existing parts are kept.
void AddObjects(engine::Engine& e, GameObject* root, const Json& objects, const std::string& where) {
    if (!objects.is_object()) return;
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        engine::Transform* at = &root->transform();
        const std::string& path = it.key();
        size_t begin = 0;
        // Walks the path one segment at a time. "Sounds/EngineIdle" has 17 characters: the first
        // pass takes 0 to 6, the second 7 to 17, and begin = 18 ends the loop. Using <= rather
        // than < lets an empty path or a trailing slash produce an empty segment, which is
        // rejected. Objects made for segments before a bad one stay in place.
        while (begin <= path.size()) {
            const size_t end = std::min(path.find('/', begin), path.size());
            const std::string name = path.substr(begin, end - begin);
            if (name.empty() || name == "." || name == "..") {
                engine::Log::Error(where + ": bad object path '" + path + "'");
                at = nullptr;
                break;
            }
            engine::Transform* child = nullptr;
            // There is no early exit, so among children of the same name the last one is used.
            for (engine::Transform* c : at->children())
                if (c->gameObject().name() == name) child = c;
            at = child ? child : &e.CreateGameObject(name, at)->transform();
            begin = end + 1;
        }
        // An entry without a position is still useful: its object now exists, and one that was
        // there before keeps its place.
        if (!at || !it.value().is_object() || !it.value().contains("position")) continue;
        Vector3 p(0.f);
        engine::ObjectMap none;
        if (engine::FieldTraits<Vector3>::FromJson(it.value()["position"], p, none))
            at->SetLocalPosition(p);
        else
            engine::Log::Error(where + ": bad position for object '" + path + "'");
    }
}

// The "components" section of a kit or car file, by reference: the settings are applied after every
// component is in, so they must outlive the listing.
const Json& ComponentsOf(const Json& doc) {
    // Static because a reference to it is returned; a local empty object would be gone by the time
    // the caller iterates over it.
    static const Json none = Json::object();
    if (!doc.is_object()) return none;
    auto it = doc.find("components");
    return it != doc.end() ? *it : none;
}

// Adds the components listed per part path; settings may refer to other parts ("./FrontLights").
void AddComponents(GameObject* root, const Json& byPart, const std::string& where,
                   std::vector<std::pair<engine::Component*, const Json*>>& pending) {
    if (!byPart.is_object()) return;
    for (auto it = byPart.begin(); it != byPart.end(); ++it) {
        GameObject* target = root;
        if (it.key() != ".") {
            engine::Transform* t = root->transform().Find(it.key());
            if (!t) {
                engine::Log::Error(where + ": no car part '" + it.key() + "'");
                continue;
            }
            target = &t->gameObject();
        }
        if (!it.value().is_array()) {
            engine::Log::Error(where + ": components of '" + it.key() + "': expected an array, found " +
                               engine::DescribeJson(it.value()));
            continue;
        }
        for (const Json& c : it.value()) {
            const bool typed = c.is_object() && c.contains("type") && c["type"].is_string();
            const std::string type = typed ? c["type"].get<std::string>() : std::string();
            const engine::TypeInfo* info = engine::TypeRegistry::Instance().Find(type);
            if (!info || !info->create) {
                engine::Log::Error(where + ": unknown component type '" + type + "' on " + it.key());
                continue;
            }
            engine::Component* comp = nullptr;
            for (auto& existing : target->components())
                if (existing->type() == info) comp = existing.get();
            if (!comp) comp = target->AddComponent(*info);
            if (c.contains("enabled") && c["enabled"].is_boolean())
                comp->SetEnabled(c["enabled"].get<bool>());
            pending.emplace_back(comp, &c);
        }
    }
}

}  // namespace

GameObject* BuildCarTemplate(engine::Engine& e, const std::string& name, const engine::ContentReader& reader) {
    const std::string where = reader.file();
    // The car's own numbers are checked before anything is built: a car with a bad one is left out.
    if (!reader.ExpectObject()) return nullptr;
    const Json& data = reader.json();
    int layer = 8;
    float mass = 1400.f;
    bool rwd = true;
    bool ok = reader.Read("layer", layer, 0, 31);
    ok &= reader.Read("mass", mass, 50.f, 50000.f);
    ok &= reader.Read("rearWheelDrive", rwd);
    for (const char* section : {"body", "vehicle", "objects", "components"})
        if (reader.Has(section)) ok &= reader[section].ExpectObject();
    if (reader.Has("paint") && !reader["paint"].json().is_array()) ok &= reader["paint"].Expected("a colour [r, g, b]");
    std::string problem;
    const CarDimensions d = CarDimensions::FromJson(data.value("body", Json::object()), problem);
    if (!problem.empty()) ok &= reader["body"].Error(problem);
    if (!ok) {
        engine::Log::Error(where + ": car skipped");
        return nullptr;
    }
    const CarBody body = BuildCarBody(d);

    GameObject* root = e.CreateTemplateObject(name);
    root->SetTag(Constants::PLAYER_CAR_TAG);
    root->SetLayer(layer);

    // The paint: a white base tinted by "_MaskColor", the colour CarPainter sets per car. The car's
    // colour 0 (AvailableColors) repaints it once the components are in; "paint" is the fallback.
    const Color paint = ReadColor(data.value("paint", Json()), Color(0.75f, 0.1f, 0.1f, 1));
    auto paintMat = MakeMaterial("Paint", Color(1.f), 0.85f, 0.35f, "Standard");
    paintMat->SetColor(CarPainter::MASK_COLOR, paint);
    auto glassMat =
        MakeMaterial("Glass", Color(0.08f, 0.1f, 0.13f, 0.75f), 0.95f, 0.1f, "Standard/Transparent");
    auto trimMat = MakeMaterial("Trim", Color(0.05f, 0.05f, 0.055f, 1), 0.3f, 0.f);
    auto interiorMat = MakeMaterial("Interior", Color(1.f), 0.15f, 0.f);  // colours per vertex
    auto plateMat = MakeMaterial("Plate", Color(0.95f, 0.95f, 0.92f, 1), 0.4f, 0.f);
    auto headOff = MakeMaterial("Lens", Color(0.75f, 0.76f, 0.72f, 1), 0.95f, 0.2f);
    auto brakeOff = MakeMaterial("BrakeLens", Color(0.35f, 0.03f, 0.03f, 1), 0.9f, 0.f);
    auto turnOff = MakeMaterial("TurnLens", Color(0.55f, 0.3f, 0.03f, 1), 0.9f, 0.f);

    // Body parts.
    for (const BodyPart& p : body.parts) {
        std::shared_ptr<Material> m;
        switch (p.role) {
            case BodyPartRole::Paint:
                m = paintMat;
                break;
            case BodyPartRole::Glass:
                m = glassMat;
                break;
            case BodyPartRole::Trim:
                m = trimMat;
                break;
            case BodyPartRole::Interior:
                m = interiorMat;
                break;
            case BodyPartRole::Headlamp:
                m = headOff;
                break;
            case BodyPartRole::BrakeLamp:
                m = brakeOff;
                break;
            case BodyPartRole::TurnLeft:
            case BodyPartRole::TurnRight:
                m = turnOff;
                break;
            case BodyPartRole::Plate:
                continue;  // the plates are made below, one object each
        }
        Part(e, root, p.name, p.mesh, m, p.role != BodyPartRole::Glass);
    }
    auto meshOf = [&](BodyPartRole role) -> std::shared_ptr<Mesh> {
        for (const BodyPart& p : body.parts)
            if (p.role == role) return p.mesh;
        return nullptr;
    };

    // Lamps that light up: emissive copies of the lenses, switched as objects.
    GameObject* front = Part(e, root, "FrontLights", meshOf(BodyPartRole::Headlamp),
                             Emissive("HeadlampOn", Color(1.f, 0.97f, 0.85f, 1), 2.5f), false);
    front->transform().SetLocalScale(Vector3(1.01f));
    for (auto [side, pos] :
         {std::pair{"SpotLeft", body.headlampLeft}, std::pair{"SpotRight", body.headlampRight}}) {
        GameObject* spot = e.CreateGameObject(side, &front->transform());
        spot->transform().SetLocalPosition(pos + Vector3(0, 0, 0.1f));
        spot->transform().SetLocalEulerAngles(Vector3(6, 0, 0));
        auto* l = spot->AddComponent<Light>();
        l->type = LightType::Spot;
        l->color = Color(1.f, 0.95f, 0.82f, 1);
        l->intensity = 2.2f;
        l->range = 35.f;
        l->spotAngle = 60.f;
    }
    front->SetActive(false);
    GameObject* stop = Part(e, root, "StopLight", meshOf(BodyPartRole::BrakeLamp),
                            Emissive("BrakeOn", Color(1.f, 0.05f, 0.03f, 1), 2.f), false);
    stop->transform().SetLocalScale(Vector3(1.01f));
    stop->SetActive(false);
    for (auto [objName, role] :
         {std::pair{"LeftLight", BodyPartRole::TurnLeft}, std::pair{"RightLight", BodyPartRole::TurnRight}}) {
        // The signal object is switched by CarBehaviour; its lamp child blinks (Povorot, from the kit).
        GameObject* turn = e.CreateGameObject(objName, &root->transform());
        GameObject* lamp = Part(e, turn, "Lamp", meshOf(role), Emissive("TurnOn", Color(1.f, 0.55f, 0.05f, 1), 2.5f), false);
        lamp->transform().SetLocalScale(Vector3(1.01f));
        turn->SetActive(false);
    }

    // Police light bar on the roof: red and blue halves, hidden until a siren is picked up.
    {
        GameObject* bar = e.CreateGameObject("PoliceBar", &root->transform());
        bar->transform().SetLocalPosition(body.roofCentre + Vector3(0, 0.06f, 0));
        Part(e, bar, "Base", Primitives::Box(Vector3(1.0f, 0.06f, 0.22f)), trimMat);
        for (auto [partName, x, c] : {std::tuple{"Red", -0.25f, Color(1, 0.05f, 0.05f, 1)},
                                      std::tuple{"Blue", 0.25f, Color(0.1f, 0.25f, 1, 1)}}) {
            GameObject* lamp =
                Part(e, bar, partName, Primitives::Box(Vector3(0.46f, 0.09f, 0.2f), Vector3(x, 0.07f, 0)),
                     Emissive(std::string(partName) + "Lamp", c, 3.f), false);
            GameObject* glow = e.CreateGameObject("Glow", &lamp->transform());
            glow->transform().SetLocalPosition(Vector3(x, 0.3f, 0));
            auto* l = glow->AddComponent<Light>();
            l->type = LightType::Point;
            l->color = c;
            l->intensity = 2.5f;
            l->range = 9.f;
        }
        bar->SetActive(false);
    }

    // Wheels.
    GameObject* wheels = e.CreateGameObject("Wheels", &root->transform());
    auto wheelMesh = BuildWheelMesh(d.wheelRadius, d.wheelWidth, true);
    auto rubber = MakeMaterial("Wheel", Color(1.f), 0.35f, 0.2f);
    const char* wheelNames[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};

    // Physics: rigid body, colliders and the vehicle controller.
    auto* rb = root->AddComponent<engine::Rigidbody>();
    rb->mass = mass;
    // Drawn between physics states, so the car moves smoothly at any frame rate.
    rb->interpolation = engine::RigidbodyInterpolation::Interpolate;
    GameObject* colliders = e.CreateGameObject("Colliders", &root->transform());
    {
        GameObject* c = e.CreateGameObject("Body", &colliders->transform());
        c->SetTag(Constants::PLAYER_TAG);
        c->SetLayer(root->layer());
        auto* box = c->AddComponent<engine::BoxCollider>();
        box->size = Vector3(d.width, d.beltline - d.groundClearance, d.length);
        box->center = Vector3(0, (d.beltline + d.groundClearance) * 0.5f,
                              (d.frontAxleZ() + d.frontOverhang + d.rearAxleZ() - d.rearOverhang()) * 0.5f);
        box->material.friction = 0.3f;
        GameObject* cab = e.CreateGameObject("Cabin", &colliders->transform());
        cab->SetTag(Constants::PLAYER_TAG);
        cab->SetLayer(root->layer());
        auto* cabin = cab->AddComponent<engine::BoxCollider>();
        cabin->size = Vector3(d.width - 0.25f, d.height - d.beltline, d.length * 0.42f);
        cabin->center = Vector3(0, (d.height + d.beltline) * 0.5f, body.roofCentre.z);
        cabin->material.friction = 0.3f;
    }
    auto* vc = root->AddComponent<engine::VehicleController>();
    const engine::TypeInfo* vcType =
        engine::TypeRegistry::Instance().Find(std::type_index(typeid(engine::VehicleController)));
    auto applyVehicle = [&] {
        if (!data.contains("vehicle") || !vcType) return;
        engine::ObjectMap map;
        map.context = root;
        engine::ApplyFields(*vc, *vcType, data["vehicle"], map, where);
    };
    applyVehicle();  // travel and the like first: the wheel layout depends on them
    const float attachY = d.wheelRadius + vc->suspensionDistance * 0.5f;
    vc->SetupFourWheels(d.frontAxleZ(), d.rearAxleZ(), d.track * 0.5f, attachY, d.wheelRadius, rwd);
    const float perWheel = rb->mass * 9.81f * 0.25f;
    vc->suspensionSpring = perWheel / (vc->suspensionDistance * 0.5f);
    vc->suspensionDamper = 2.f * 0.4f * std::sqrt(vc->suspensionSpring * rb->mass * 0.25f);
    vc->antiRoll = vc->suspensionSpring * 0.35f;
    vc->maxBrakeForce = rb->mass * 9.81f * 1.3f;
    vc->handbrakeForce = rb->mass * 9.81f * 0.6f;
    vc->centerOfMass = Vector3(0, d.groundClearance + 0.25f, 0.05f);
    for (size_t i = 0; i < vc->wheels.size() && i < 4; ++i) {
        // The wheel is posed by the vehicle; its stock look is a child, so that a tuning wheel set
        // can take its place on the same turning transform.
        GameObject* w = e.CreateGameObject(wheelNames[i], &wheels->transform());
        Part(e, w, "Stock", wheelMesh, rubber);
        w->transform().SetLocalPosition(
            Vector3(vc->wheels[i].position.x, d.wheelRadius, vc->wheels[i].position.z));
        vc->wheels[i].visual = &w->transform();
    }
    applyVehicle();  // and explicit springs or brakes win over the computed ones

    // The steering wheel, the driver's hands on it (the hands option shows or hides them), and where
    // the driver's eye is (the driver camera's place).
    {
        GameObject* wheel = Part(e, root, "SteeringWheel", body.steeringWheelMesh, interiorMat);
        wheel->transform().SetLocalPosition(body.steeringWheel);
        wheel->transform().SetLocalRotation(body.steeringWheelRotation);
        GameObject* hands = e.CreateGameObject("Hands", &wheel->transform());
        auto skin = MakeMaterial("Skin", Color(0.86f, 0.66f, 0.52f, 1), 0.3f, 0.f);
        const float r = body.steeringWheelRadius;
        for (float x : {-1.f, 1.f})  // at ten to two
            Part(e, hands, x < 0 ? "Left" : "Right", Primitives::Sphere(0.035f, 8, 6), skin)
                ->transform()
                .SetLocalPosition(Vector3(x * r * 0.87f, r * 0.5f, -0.02f));
        GameObject* eye = e.CreateGameObject("DriverEye", &root->transform());
        eye->transform().SetLocalPosition(body.driverEye);
        // Looking ahead and a little down, over the wheel at the road.
        eye->transform().SetLocalEulerAngles(Vector3(9, 0, 0));
    }

    // Number plates: a backing with the text just in front of it, readable from outside the car
    // (text reads from the plate's -z side).
    {
        GameObject* plates = e.CreateGameObject("Plates", &root->transform());
        auto backing = Primitives::Box(Vector3(0.52f, 0.12f, 0.02f));
        for (auto [plateName, pos, yaw] :
             {std::tuple{"Front", body.frontPlate, 180.f}, std::tuple{"Rear", body.rearPlate, 0.f}}) {
            GameObject* plate = Part(e, plates, plateName, backing, plateMat, false);
            plate->transform().SetLocalPosition(pos);
            plate->transform().SetLocalEulerAngles(Vector3(0, yaw, 0));
            GameObject* text = e.CreateGameObject("Text", &plate->transform());
            text->transform().SetLocalPosition(Vector3(0, 0, -0.012f));
            auto* tm = text->AddComponent<TextMesh>();
            tm->text = "PLAYER";
            // Capitals three quarters of the plate's height, so it reads from the far chase view.
            tm->fontSize = 40;
            tm->characterSize = 0.029f;
            tm->maxWidth = 0.48f;
            tm->color = Color(0.05f, 0.05f, 0.1f, 1);
        }
    }

    // Name tag above the roof (shown on other players' cars online).
    {
        GameObject* tag = e.CreateGameObject("NameTag", &root->transform());
        tag->transform().SetLocalPosition(Vector3(0, d.height + 0.7f, 0));
        GameObject* text = e.CreateGameObject("Text", &tag->transform());
        // The tag's billboard turns its forward axis to the camera; the text reads from its back.
        text->transform().SetLocalEulerAngles(Vector3(0, 180, 0));
        auto* tm = text->AddComponent<TextMesh>();
        tm->text = "";
        tm->fontSize = 48;
        tm->characterSize = 0.03f;
        tm->color = Color(1.f);
        tag->SetActive(false);
    }

    GameObject* tuning = e.CreateGameObject("Tuning", &root->transform());
    tuning->SetTag("Tuning");
    BuildTuning(e, *root, *tuning, d, body, TuningMaterials{paintMat, trimMat, glassMat, rubber}, data, where);

    // Behaviour from data: the shared kit first, then the car's own list.
    std::vector<std::pair<engine::Component*, const Json*>> pending;
    const auto kit = ReadKit(e);
    for (const auto& [file, doc] : kit) AddObjects(e, root, doc.value("objects", Json::object()), file);
    AddObjects(e, root, data.value("objects", Json::object()), where);
    for (const auto& [file, doc] : kit) AddComponents(root, ComponentsOf(doc), file, pending);
    AddComponents(root, ComponentsOf(data), where, pending);
    engine::ObjectMap map;
    for (auto& [comp, doc] : pending) {
        map.context = root;
        engine::ApplyFields(*comp, *comp->type(), *doc, map, where);
    }

    // The template shows its first colour, as the garage and the game fall back to it.
    auto* painter = root->GetComponent<CarPainter>();
    auto* colors = root->GetComponent<AvailableColors>();
    if (painter && colors && !colors->colors.empty()) painter->SetColor(colors->colors[0]);
    return root;
}

void RegisterCarFactory(engine::Engine& engine) {
    engine.resources().RegisterFactory(
        "car", engine::Resources::CheckedTemplateFactory(
                   [](engine::Engine& e, const std::string& name, const engine::ContentReader& data) {
                       return BuildCarTemplate(e, name, data);
                   }));
}

}  // namespace game
