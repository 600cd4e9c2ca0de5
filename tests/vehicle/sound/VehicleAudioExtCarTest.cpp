// VehicleAudioExt on real cars: its lifecycle with the vehicle controller, its settings in files
// and template copies, and a loopback render of a car pulling away on flat asphalt.

#include <gtest/gtest.h>

#include "support/Devices.h"

#include <cmath>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/Register.h"
#include "platform/core/Reflection.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/vehicle/VehicleBuilder.h"
#include "vehicle/RegisterSound.h"
#include "vehicle/sound/SoundRig.h"

using engine::GameObject;
using engine::LogLevel;
using engine::Vector3;
using engine::VehicleController;
using engine::audio::AudioSource;

namespace {

struct Registered : ::testing::Environment {
    // Runs once before the first test. The settings test looks up VehicleAudioExt in the type
    // registry, which needs these registrations.
    void SetUp() override {
        engine::audio::RegisterAudioTypes();
        RegisterVehicleSoundTypes();
    }
};
// Initialised at namespace scope so that the environment is known before the tests run. GoogleTest
// takes ownership of the object, so it must not be deleted here.
const auto* const kRegistered = ::testing::AddGlobalTestEnvironment(new Registered);

void FlatGround(engine::Engine& e) {
    engine::PhysicsWorld::Get(e);
    GameObject* ground = e.CreateGameObject("Ground");
    // With a height of 1 the top face lies at y 0. The length of 400 centred on z 100 covers -100
    // to 300, which gives a car starting at z 0 plenty of road ahead.
    ground->transform().SetPosition({0, -0.5f, 100});
    auto* box = ground->AddComponent<engine::BoxCollider>();
    box->size = Vector3(400, 1, 400);
    box->material = engine::PhysicMaterial::Asphalt();
    box->Rebuild();
}

AudioSource* AddSource(engine::Engine& e, GameObject* parent, const std::string& name,
                       std::shared_ptr<engine::audio::AudioClip> clip, bool playOnAwake) {
    GameObject* go = e.CreateGameObject(name, &parent->transform());
    auto* s = go->AddComponent<AudioSource>();
    s->clip = std::move(clip);
    s->loop = true;
    s->playOnAwake = playOnAwake;
    // Full volume here gives the silence check its meaning: a volume of 0 after creation can then
    // only come from the sound component.
    s->volume = 1.f;
    return s;
}

// A reference car with engine and wind loops (2D, so the listener's place does not matter).
struct Car {
    GameObject* root = nullptr;
    VehicleController* vc = nullptr;
    VehicleAudioExt* audio = nullptr;

    Car(engine::Engine& e, std::shared_ptr<engine::audio::AudioClip> engineClip) {
        root = engine::BuildVehicle(e, engine::VehicleSpec{}, "Car", Vector3(0, 0.05f, 0));
        vc = root->GetComponent<VehicleController>();
        // The car is switched off while its sources and sound component are attached, so the
        // component finds its references filled in when the car is activated again.
        root->SetActive(false);
        GameObject* sounds = e.CreateGameObject("Sounds", &root->transform());
        // Idle and high play the same clip, so the engine part of the mix has one base tone
        // whichever of the two loops is louder.
        AudioSource* idle = AddSource(e, sounds, "Idle", engineClip, true);
        AudioSource* high = AddSource(e, sounds, "High", engineClip, true);
        AudioSource* windSource = AddSource(e, sounds, "Wind", soundtest::Tone(50, 5), false);
        windSource->SetEnabled(false);  // switched on by the sound at start
        audio = root->AddComponent<VehicleAudioExt>();
        audio->engine.idleSource = idle;
        audio->engine.highSource = high;
        audio->wind.windAudioSource = windSource;
        root->SetActive(true);
    }
};

// Fundamental from upward zero crossings of the left channel, over frames [from, to).
double Fundamental(const std::vector<float>& stereo, size_t from, size_t to, int rate) {
    // Needs to > from and a signal dominated by one tone, because each period is taken to cross
    // zero upwards once.
    int crossings = 0;
    // Samples are interleaved left and right, so frame i has its left sample at i * 2. The loop
    // starts one frame late because it looks back at the previous one.
    for (size_t i = from + 1; i < to; ++i)
        if (stereo[(i - 1) * 2] < 0 && stereo[i * 2] >= 0) ++crossings;
    // At a rate of 48000, a window of 12000 frames (0.25 s) with 50 crossings gives 50 * 48000 /
    // 12000 = 200 Hz. One crossing more or less shifts the result by 4 Hz.
    return crossings * static_cast<double>(rate) / static_cast<double>(to - from);
}

}  // namespace

TEST(VehicleAudioExtCar, FollowsTheControllerThroughEnableAndDisable) {
    engine::ScopedLogCapture log;
    engine::Engine e;
    FlatGround(e);
    Car car(e, soundtest::Tone(220, 22));
    AudioSource* idle = car.audio->engine.idleSource;
    AudioSource* windSource = car.audio->wind.windAudioSource;

    // Read before the first step, so the sources must be silenced on activation and not only at
    // the start.
    EXPECT_FLOAT_EQ(idle->volume, 0.f) << "silent when created";
    EXPECT_FLOAT_EQ(windSource->volume, 0.f);
    EXPECT_TRUE(car.vc->processContacts);
    EXPECT_TRUE(car.vc->computeExtendedTireData);
    EXPECT_EQ(car.audio->m_vehicle.get(), car.vc);
    EXPECT_FALSE(windSource->enabled());
    e.Step(1.0 / 60);
    EXPECT_TRUE(windSource->enabled()) << "sources are switched on at start";

    // The controller's impact event reaches the sound.
    car.audio->impacts.hardImpactAudioClip = soundtest::Tone(100, 200, "hit");  // 2 s: outlasts the test
    // Counts the one-shot children still under the car. The long clip keeps earlier ones alive, so
    // the number adds up over the test and an unchanged count means that no new sound was made.
    auto impacts = [&] {
        size_t n = 0;
        for (engine::Transform* c : car.root->transform().children())
            if (c->gameObject().name() == "One shot audio") ++n;
        return n;
    };
    car.vc->localImpactVelocity = Vector3(0, 0, 6);
    car.vc->onImpact.Invoke();
    EXPECT_EQ(impacts(), 1u);

    // Disabled: sources off, idle stopped, no impacts heard; enabled again: back as before.
    for (int i = 0; i < 30; ++i) e.Step(1.0 / 60);
    EXPECT_TRUE(idle->isPlaying());
    // Disabling has to act at once: the checks that follow run without a step in between.
    car.audio->SetEnabled(false);
    EXPECT_FALSE(idle->enabled());
    EXPECT_FALSE(windSource->enabled());
    EXPECT_FALSE(idle->isPlaying());
    car.vc->onImpact.Invoke();
    EXPECT_EQ(impacts(), 1u);
    car.audio->SetEnabled(true);
    EXPECT_TRUE(idle->enabled());
    EXPECT_TRUE(windSource->enabled());
    // The sources are enabled again immediately, but the idle loop is only expected to play once
    // some frames have run.
    for (int i = 0; i < 3; ++i) e.Step(1.0 / 60);
    EXPECT_TRUE(idle->isPlaying());
    car.vc->onImpact.Invoke();
    EXPECT_EQ(impacts(), 2u);

    // At least two gears at run time; a car without a controller says so and stays quiet.
    car.audio->engine.gears = 1;
    car.audio->SetEnabled(false);
    // The gear count was changed while the component was running; it is raised to 2 when the
    // component is enabled again, so a change made in between needs this off and on.
    car.audio->SetEnabled(true);
    EXPECT_EQ(car.audio->engine.gears, 2);
    GameObject* lone = e.CreateGameObject("Trailer");
    lone->AddComponent<VehicleAudioExt>();
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "VehicleAudioExt on Trailer has no vehicle controller; the car stays silent"));
    // The warning is already logged when the component is added; these frames check that it also
    // runs without a controller.
    for (int i = 0; i < 3; ++i) e.Step(1.0 / 60);
}

TEST(VehicleAudioExtCar, SettingsGroupsLoadFromFilesAndFollowTemplateCopies) {
    engine::ScopedLogCapture log;
    engine::Engine e;
    GameObject* tpl = e.CreateTemplateObject("CarTemplate");
    GameObject* sounds = e.CreateGameObject("Sounds", &tpl->transform());
    for (const char* name : {"Idle", "Skid"})
        e.CreateGameObject(name, &sounds->transform())->AddComponent<AudioSource>();
    auto* audio = tpl->AddComponent<VehicleAudioExt>();
    const engine::TypeInfo* type = engine::TypeRegistry::Instance().Find("VehicleAudioExt");
    ASSERT_NE(type, nullptr);
    engine::ObjectMap map;
    // Paths beginning with "./" are resolved from this object, so the child objects have to exist
    // before the fields are applied.
    map.context = tpl;
    // Mixes good values with an unknown key, a value of the wrong type and a path to no object.
    // One bad entry must not stop the others: gears still loads as 6 beside the rejected
    // engineMaxRpm.
    engine::ApplyFields(*audio, *type, engine::Json::parse(R"({
        "engine": {"idleSource": "./Sounds/Idle", "gears": 6, "engineMaxRpm": "fast", "turbo": 1},
        "wheels": {"skidAudioSource": "./Sounds/Skid", "skidMaxVolume": 0.5, "offroadAudioSource": "./Sounds/None"},
        "wind": {"maxVolume": 0.3},
        "wheelsRpmChangeRateLimit": 300 })"),
                        map, "Cars/Test");
    EXPECT_EQ(audio->engine.idleSource.get(),
              sounds->transform().Find("Idle")->gameObject().GetComponent<AudioSource>());
    EXPECT_EQ(audio->engine.gears, 6);
    EXPECT_FLOAT_EQ(audio->engine.engineMaxRpm, 6000.f) << "a bad value keeps the default";
    EXPECT_FLOAT_EQ(audio->engine.idleStartPitch, 0.7f) << "keys not given keep their defaults";
    EXPECT_FLOAT_EQ(audio->wheels.skidMaxVolume, 0.5f);
    // An unresolved path leaves the reference empty and is logged as an error, whereas an unknown
    // key such as turbo only gives a warning.
    EXPECT_FALSE(audio->wheels.offroadAudioSource);
    EXPECT_FLOAT_EQ(audio->wind.maxVolume, 0.3f);
    EXPECT_FLOAT_EQ(audio->wheelsRpmChangeRateLimit, 300.f);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Settings group 'engine' has no setting 'turbo'"));
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "Settings group 'engine': bad value for 'engineMaxRpm': \"fast\""));
    EXPECT_TRUE(log.Contains(
        LogLevel::Error, "Settings group 'wheels': bad value for 'offroadAudioSource': \"./Sounds/None\""));

    // Written back as nested objects.
    const engine::Json saved = engine::FieldsToJson(*audio, *type);
    EXPECT_EQ(saved["engine"]["gears"], 6);
    // Read back as a float because 0.3f and the double 0.3 are different numbers; comparing with
    // the double would fail.
    EXPECT_EQ(saved["wind"]["maxVolume"].get<float>(), 0.3f);

    // A copy of the car hears through its own sources.
    GameObject* copy = e.Instantiate(*tpl);
    auto* copied = copy->GetComponent<VehicleAudioExt>();
    ASSERT_NE(copied, nullptr);
    AudioSource* copyIdle = copy->transform().Find("Sounds/Idle")->gameObject().GetComponent<AudioSource>();
    EXPECT_EQ(copied->engine.idleSource.get(), copyIdle);
    // A reference into the copied tree has to be redirected to the copy's own child. If it still
    // pointed at the template, the copy would control the template's source.
    EXPECT_NE(copyIdle, audio->engine.idleSource.get());
    EXPECT_EQ(copied->engine.gears, 6);
    EXPECT_FLOAT_EQ(copied->wheels.skidMaxVolume, 0.5f);
}

// The car pulls away at full throttle on flat ground: the engine's pitch, measured from the mixed
// samples, rises with the car's speed, and the tachometer's rpm with it.
TEST(VehicleAudioExtCar, EnginePitchRisesInTheRenderedSoundAsTheCarAccelerates) {
    engine::Engine e;
    engine::audio::AudioOptions options;
    options.mode = engine::audio::AudioDeviceMode::Loopback;
    // The test pulls the samples itself, one chunk per frame. This keeps the mix aligned with the
    // trace: entry f belongs to the samples from f * samplesPerFrame onwards.
    options.autoRender = false;
    auto system = std::make_shared<engine::audio::AudioSystem>(e, options);
    e.RegisterSubsystem(system);
    // Without a loopback device there are no samples to measure, so the test is skipped rather
    // than failed.
    if (!system->available()) BOULEVARD_SKIP_WITHOUT_DEVICE() << "OpenAL loopback device unavailable";
    e.CreateGameObject("Listener")->AddComponent<engine::audio::AudioListener>();
    FlatGround(e);
    constexpr float kToneHz = 200.f;
    Car car(e, soundtest::Tone(kToneHz, 40, "engine"));
    const int rate = system->sampleRate();

    const double frame = 1.0 / 60;
    // A rate of 48000 gives 800 and one of 44100 gives 735. Both are whole numbers, so rounding
    // causes no drift between sound and simulation at these rates.
    const int samplesPerFrame = static_cast<int>(std::lround(rate * frame));
    std::vector<float> mix;
    struct Sample {
        double t;
        float speed, rpm, pitch;
    };
    std::vector<Sample> trace;
    auto run = [&](double seconds, float throttle) {
        const int frames = static_cast<int>(std::lround(seconds / frame));
        for (int i = 0; i < frames; ++i) {
            // Set before the step so that the controller uses it in this frame; the samples are
            // rendered after the step, with the pitch that the step has set.
            car.vc->throttleInput = throttle;
            e.Step(frame);
            const std::vector<float> chunk = system->RenderLoopback(samplesPerFrame);
            mix.insert(mix.end(), chunk.begin(), chunk.end());
            trace.push_back({e.time().time, car.vc->speed(), car.audio->simulatedEngineRpm(),
                             car.audio->engine.idleSource->pitch});
        }
    };
    run(1.0, 0.f);  // settle on the springs, idling
    // Entries before this index belong to the idling second, 60 frames, so window times are
    // counted from the moment the throttle goes down.
    const size_t startFrame = trace.size();
    run(3.0, 1.f);

    // Windows of 0.25 s after the throttle went down: three in first gear (the simulated gearbox
    // shifts up at about 9.5 m/s, 1.9 s in), one in second gear.
    std::vector<double> hz, expected;
    for (double at : {0.1, 0.8, 1.5, 2.6}) {
        // At 1.5 s this is 60 + 90 = 150, and the window covers 15 frames, up to 165. The last
        // window ends at 60 + 156 + 15 = 231, inside the 240 recorded frames.
        const size_t f0 = startFrame + static_cast<size_t>(at / frame);
        const size_t f1 = f0 + static_cast<size_t>(0.25 / frame);
        hz.push_back(Fundamental(mix, f0 * samplesPerFrame, f1 * samplesPerFrame, rate));
        double pitch = 0;
        // The pitch keeps changing within a window, so the crossing count is compared with the
        // mean pitch and not with a single frame.
        for (size_t f = f0; f < f1; ++f) pitch += trace[f].pitch;
        expected.push_back(kToneHz * pitch / static_cast<double>(f1 - f0));
        SCOPED_TRACE("at " + std::to_string(at) + " s");
        // The tolerance has to exceed the 4 Hz step of the crossing count: at the lowest pitch,
        // 0.7, the tone is 140 Hz and 4% of it is 5.6 Hz.
        EXPECT_NEAR(hz.back(), expected.back(), expected.back() * 0.04) << "the mix follows the pitch set";
    }
    EXPECT_GT(trace.back().speed, 5.f) << "the car really drove";
    EXPECT_GT(hz[1], hz[0] * 1.15);
    EXPECT_GT(hz[2], hz[1] * 1.15);
    // Compared with the first window only, because the upshift lowers the engine speed and the
    // pitch may fall below that of the third.
    EXPECT_GT(hz[3], hz[0] * 1.3) << "still well above the idle after the upshift";
    EXPECT_EQ(car.audio->simulatedGear(), 2);
    // Frames 10 and 100 are about 0.17 s and 1.67 s after the throttle goes down, both before the
    // upshift, so the rise is not cut short by a gear change.
    EXPECT_GT(trace[startFrame + 100].rpm, trace[startFrame + 10].rpm + 1500.f) << "the tachometer's rpm";
}
