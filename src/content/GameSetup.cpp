/*
 * Puts the game together on top of the engine. InstallGame registers the component types, creates
 * the renderer, input, UI and audio subsystems from one set of options, and ends with
 * ConfigureScenes, which lists the scenes and registers the content builders. InstallServices is a
 * separate step that sets up the advert service and fills hooks which the fuel dialog and the
 * garage call later. The hooks are static and therefore shared by the whole process, not tied to
 * one scene.
 */
#include "content/GameSetup.h"

#include <algorithm>

#include "ads/AdsDelayHost.h"
#include "ads/AdsManager.h"
#include "modes/Gasoline.h"
#include "ads/Register.h"
#include "app/Register.h"
#include "multiplayer/Register.h"
#include "multiplayer/RoomServiceProbe.h"
#include "garage/GarageController2.h"
#include "platform/ads/HouseAdvertService.h"
#include "platform/core/Log.h"
#include "vehicle/RegisterSound.h"
#include "input/RegisterMobile.h"
#include "vehicle/RegisterBehaviour.h"
#include "garage/Register.h"
#include "app/RegisterUi.h"
#include "environment/RegisterRender.h"
#include "environment/RegisterUi.h"
#include "input/RegisterPhysics.h"
#include "input/RegisterUi.h"
#include "missions/Register.h"
#include "modes/Register.h"
#include "modes/TestTrackController.h"
#include "platform/paths/Register.h"
#include "vehicle/RegisterPhysics.h"
#include "vehicle/RegisterRender.h"
#include "profile/PlayerMoney.h"
#include "profile/Register.h"
#include "content/CarFactory.h"
#include "content/CityBuilder.h"
#include "content/HudFactory.h"
#include "content/GarageBuilder.h"
#include "content/MenuBuilder.h"
#include "content/PreviewBuilder.h"
#include "content/ScreenBuilder.h"
#include "content/Showcase.h"
#include "content/RaceBuilder.h"
#include "content/TestTrackBuilder.h"
#include "platform/ai/Register.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Register.h"
#include "platform/physics/Register.h"
#include "platform/render/Register.h"
#include "platform/ui/FrameRateCounter.h"
#include "platform/ui/Register.h"
#include "platform/vehicle/Register.h"

namespace game {

void RegisterGameTypes() {
    engine::render::RegisterRenderTypes();
    engine::RegisterPhysicsTypes();
    engine::RegisterVehiclePackageTypes();
    engine::RegisterAiTypes();
    engine::ui::RegisterUiTypes();
    engine::audio::RegisterAudioTypes();
    engine::RegisterPathTypes();
    RegisterProfileTypes();
    RegisterAppTypes();
    RegisterVehicleSoundTypes();
    RegisterInputMobileTypes();
    RegisterVehicleBehaviourTypes();
    RegisterGarageTypes();
    RegisterAppUiTypes();
    RegisterEnvironmentRenderTypes();
    RegisterEnvironmentUiTypes();
    RegisterInputPhysicsTypes();
    RegisterInputUiTypes();
    RegisterVehicleLightTypes();
    RegisterVehiclePhysicsTypes();
    RegisterModesTypes();
    RegisterMissionsTypes();
    RegisterAdsTypes();
    RegisterMultiplayerTypes();
    // Registered here directly under its document name, while the other types come in through
    // their group's function.
    engine::RegisterType<TestTrackController>("TestTrackController");
}

// The caller gets a plain pointer to the renderer and shared ownership of input and UI. The audio
// subsystem is registered with the engine but not handed back.
GameSubsystems InstallGame(engine::Engine& engine, const GameOptions& options) {
    RegisterGameTypes();
    GameSubsystems out;
    out.renderer = engine::render::RenderSystem::Install(engine, options.renderer);
    engine::input::InputOptions io;
    io.pollSdl = options.pollSdl;
    out.input = std::make_shared<engine::input::InputSystem>(engine, io);
    // Input and UI are given the same size; if they differed, pointer positions would not match
    // the layout on screen.
    out.input->SetScreenSize(options.screenSize.x, options.screenSize.y);
    engine.RegisterSubsystem(out.input);
    engine::ui::UiOptions uo;
    uo.screenSize = options.screenSize;
    out.ui = std::make_shared<engine::ui::UiSystem>(engine, uo);
    engine.RegisterSubsystem(out.ui);
    engine.RegisterSubsystem(std::make_shared<engine::audio::AudioSystem>(engine, options.audio));
    ConfigureScenes(engine);
    return out;
}

void ConfigureScenes(engine::Engine& engine) {
    // A scene's position in this list is its build index, so inserting one in the middle shifts
    // the index of every scene after it.
    engine.scenes().SetBuildList({
        {"Init", "scenes/Init.json"},
        {"Menu", "scenes/Menu.json"},
        {"Garage", "scenes/Garage.json"},
        {"Level_1", "scenes/Level_1.json"},
        {"Level_2", "scenes/Level_2.json"},
        {"Level_3", "scenes/Level_3.json"},
        {"Preview", "scenes/Preview.json"},
        {"SelectLevel", "scenes/SelectLevel.json"},
        {"Preloader", "scenes/Preloader.json"},
    });
    // Reachable by name only: development and showcase scenes.
    engine.scenes().AddExtraScene({"CarGallery", "scenes/CarGallery.json"});
    engine.scenes().AddExtraScene({"TestTrack", "scenes/TestTrack.json"});
    RegisterCarFactory(engine);
    RegisterHudFactory(engine);
    RegisterTestTrackBuilder(engine);
    RegisterScreenBuilder(engine);
    RegisterGarageBuilder(engine);
    RegisterMenuBuilder(engine);
    RegisterPreviewBuilder(engine);
    RegisterRaceBuilder(engine);
    RegisterCityBuilder(engine);
    RegisterShowcase(engine);
    // The click sound set up below asks these same resources for an AudioClip.
    engine::audio::RegisterAudioClipLoader(engine.resources());

    // The money counter's click: an audio source on its object with the clip of its resource path
    // (a bare name such as "coin_bay" is one of the generated sounds).
    PlayerMoney::SetClickSoundSetup([](engine::GameObject& owner, const std::string& clipPath) -> std::function<void()> {
        auto* source = owner.AddComponent<engine::audio::AudioSource>();
        // A name without a slash gets the "sounds/" prefix, so "coin_bay" becomes
        // "sounds/coin_bay"; a path with a slash is used as it stands.
        const std::string path = clipPath.find('/') == std::string::npos ? "sounds/" + clipPath : clipPath;
        source->clip = owner.engine().resources().LoadAsset<engine::audio::AudioClip>(path);
        source->playOnAwake = false;
        engine::Ref<engine::audio::AudioSource> ref(source);
        // PlayerMoney keeps this function, so it holds a Ref and tests it at each click; once the
        // reference is empty the click is silent.
        return [ref] {
            if (ref) ref->Play();
        };
    });
}

void InstallServices(engine::Engine& engine, const ServiceOptions& options) {
    const std::string path = options.advertSettingsPath.empty()
                                 ? engine.resources().FullPath("ads/house_adverts.json")
                                 : options.advertSettingsPath;
    engine::ads::HouseAdvertSettings settings = engine::ads::HouseAdvertSettings::FromFile(path);
    // A negative option keeps the file's value, and 0 is a real override. The rate is capped, so
    // 1.5 becomes 1.0; the delay has no upper limit.
    if (options.fillRate >= 0) settings.fillRate = std::min(1.0, options.fillRate);
    if (options.loadDelay >= 0) settings.loadDelay = options.loadDelay;
    // An unknown name is logged and setup goes on; an empty one is never parsed, which leaves the
    // file's choice in force.
    if (!options.failure.empty() && !engine::ads::HouseAdvertSettings::ParseFailure(options.failure, settings.failure))
        engine::Log::Error("Adverts: unknown failure \"" + options.failure + "\" (none, init, load or show)");
    // The overrides have to be applied by now, because the service is built from these settings.
    engine::ads::AdvertService::SetCurrent(std::make_shared<engine::ads::HouseAdvertService>(settings, options.engineClock));

    AdsDelayHost::EnsureCreated(engine);
    // The fuel dialog's rewarded refuel goes to the ads manager (20 units when the advert was watched).
    Gasoline::ShowAdsReward() = [](std::function<void()> onRewarded) {
        // Looked up at each call, so the hook can be installed before the manager below exists.
        // Without a manager it returns false and onRewarded is not called.
        AdsManager* ads = AdsManager::Instance();
        if (!ads) return false;
        ads->ShowAdsReward(std::move(onRewarded));
        return true;
    };
    // PLAY ONLINE in the garage asks the room service before it goes on.
    GarageController2::ReachRoomService() = [](engine::Engine& e, std::function<void(bool)> answer) {
        RoomServiceProbe::Start(e, std::move(answer));
    };
    // A missing template costs only the adverts: the warning is logged and the game carries on.
    if (engine::GameObject* manager = engine.resources().Load("Services/AdsManager"))
        engine.Instantiate(*manager);
    else
        engine::Log::Warning("Adverts: no Services/AdsManager template; adverts are off");
}

engine::GameObject* AddFrameRateCounter(engine::Engine& engine, bool visible) {
    engine::GameObject* go = engine.CreateGameObject("FrameRateCounter");
    // Kept inactive until `visible` is set and the object is marked to survive scene loads, so the
    // counter never becomes active with the wrong setting.
    go->SetActive(false);
    go->AddComponent<engine::ui::FrameRateCounter>()->visible = visible;
    engine.DontDestroyOnLoad(go);
    go->SetActive(true);
    return go;
}

}  // namespace game
