/*
 * Shows the player's chosen car as a display piece with its name underneath.
 * RegisterPreviewBuilder ties the "preview" builder name to BuildPreview, which picks a template
 * from the car catalogue by the stored index, has MakeDisplayCar build the car, then applies the
 * stored colour and number. Stored indices are checked against the present lists before use,
 * because they come from the profile and may not fit them.
 */
#include "content/PreviewBuilder.h"

#include <cctype>
#include <string>

#include "app/RkResources.h"
#include "content/GarageBuilder.h"
#include "garage/AvailableColors.h"
#include "garage/CarNumberController.h"
#include "garage/CarPainter.h"
#include "platform/core/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "profile/PlayerInfo.h"

namespace game {

using engine::GameObject;
using engine::Json;
using engine::Vector3;
namespace ui = engine::ui;

namespace {

// An absent key quietly gives def; a value that is present but not exactly three numbers is logged
// first.
Vector3 Vec3(const Json& data, const char* key, Vector3 def) {
    if (!data.is_object() || !data.contains(key)) return def;
    const Json& v = data[key];
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) {
        engine::Log::Error(std::string("preview: \"") + key + "\" must be three numbers; using the default");
        return def;
    }
    return Vector3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
}

// "PoliceSaloon" reads "POLICE SALOON".
std::string Title(const std::string& name) {
    // A space goes in only where a capital follows a small letter, so a run of capitals stays
    // together: "GTCoupe" reads "GTCOUPE". The casts to unsigned char are needed because the
    // cctype functions are undefined for negative values.
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (i > 0 && std::isupper(c) && std::islower(static_cast<unsigned char>(name[i - 1]))) out += ' ';
        out += static_cast<char>(std::toupper(c));
    }
    return out;
}

}  // namespace

GameObject* BuildPreview(engine::Engine& e, const Json& data) {
    const Vector3 spot = Vec3(data, "spot", Vector3(0.f, 0.32f, 0.f));
    const float yaw = data.is_object() && data.contains("carYaw") && data["carYaw"].is_number() ? data["carYaw"].get<float>() : 210.f;
    const std::vector<GameObject*> catalogue = Rk::RkResources::Cars::GetAll();
    // The first entry must exist because it is the fallback below. Returning here leaves nothing
    // half built, not even the name.
    if (catalogue.empty() || !catalogue.front()) {
        engine::Log::Error("preview: the car catalogue is empty");
        return nullptr;
    }
    int index = PlayerInfo::CurrentCarIndex();
    // Null entries count as missing too, so tpl below refers to a real object.
    if (index < 0 || index >= static_cast<int>(catalogue.size()) || !catalogue[static_cast<size_t>(index)]) {
        engine::Log::Warning("preview: no car " + std::to_string(index) + " in the catalogue; showing the first");
        index = 0;
    }
    const GameObject& tpl = *catalogue[static_cast<size_t>(index)];
    GameObject* car = MakeDisplayCar(e, tpl, nullptr, spot, yaw);
    car->SetName("PreviewCar");
    car->SetActive(true);
    // The stored paint when the car offers it and it is usable, else its first colour; the plate.
    if (auto* colors = car->GetComponent<AvailableColors>(); colors && !colors->colors.empty()) {
        int c = PlayerInfo::CurrentCarColorIndex();
        // With four colours, a stored 4 or -1 falls back to 0. The range tests must come before
        // the IsAvailable test, which indexes the list.
        if (c < 0 || c >= static_cast<int>(colors->colors.size()) || !colors->colors[static_cast<size_t>(c)].IsAvailable()) c = 0;
        if (auto* painter = car->GetComponent<CarPainter>()) painter->SetColor(colors->colors[static_cast<size_t>(c)]);
    }
    if (auto* plates = car->GetComponent<CarNumberController>()) plates->SetNumber(PlayerInfo::CurrentCarNumber());

    GameObject* root = e.CreateGameObject("PreviewName");
    root->AddComponent<ui::RectTransform>()->Stretch();
    root->AddComponent<ui::Canvas>()->referenceResolution = engine::Vector2(1280, 720);
    GameObject* name = e.CreateGameObject("CarName", &root->transform());
    auto* rt = name->AddComponent<ui::RectTransform>();
    rt->SetAnchors({0.5f, 0.f}, {0.5f, 0.f});
    rt->SetAnchoredPosition({0, 70});
    rt->SetSizeDelta({900, 60});
    auto* text = name->AddComponent<ui::Text>();
    // Taken from the template, since the car itself has been renamed "PreviewCar".
    text->text = Title(tpl.name());
    text->fontSize = 44;
    text->alignment = ui::TextAnchor::MiddleCenter;
    text->color = engine::Color(1.f);
    text->raycastTarget = false;
    return car;
}

void RegisterPreviewBuilder(engine::Engine& engine) {
    engine.scenes().RegisterBuilder("preview", [](engine::Engine& e, const Json& data) { BuildPreview(e, data); });
}

}  // namespace game
