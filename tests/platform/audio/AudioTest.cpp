/*
 * Renders audio through an OpenAL loopback device and measures the samples, so the tests judge
 * what would be heard and need no speakers. Generated tones go into looping sources,
 * RenderLoopback mixes an exact number of frames into interleaved stereo, and helpers turn that
 * into pitch, loudness and peak. After a change, tests usually render and discard a short block
 * before measuring, because the mixer ramps gains instead of jumping. A second fixture repeats the
 * set-up with four voices to check which sources get one. The remaining tests need no device: they
 * check timekeeping by engine frames, WAV decoding and loading clips from assets.
 */
#include <gtest/gtest.h>

#include "support/Devices.h"

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

using namespace engine;
using namespace engine::audio;

namespace {

constexpr int kRate = 44100;

// A sine of `hz` that loops seamlessly (whole periods).
std::shared_ptr<AudioClip> Tone(float hz, int periods, float amplitude = 0.5f) {
    const int frames = static_cast<int>(std::lround(periods * kRate / hz));
    std::vector<int16_t> s(frames);
    for (int i = 0; i < frames; ++i)
        s[i] = static_cast<int16_t>(std::lround(amplitude * 32767 * std::sin(2 * M_PI * hz * i / kRate)));
    return AudioClip::FromPcm16(std::move(s), 1, kRate, "tone");
}

// Fundamental estimated from upward zero crossings of one channel.
double Fundamental(const std::vector<float>& stereo, int channel, int rate) {
    int crossings = 0;
    // Two floats per frame, left then right, so channel 0 is left and channel 1 is right.
    const size_t frames = stereo.size() / 2;
    for (size_t i = 1; i < frames; ++i)
        if (stereo[(i - 1) * 2 + channel] < 0 && stereo[i * 2 + channel] >= 0) ++crossings;
    return crossings * static_cast<double>(rate) / static_cast<double>(frames);
}

// Root mean square of one channel. A sine of amplitude 0.5 has 0.5 / sqrt(2), about 0.354, before
// any panning or volume. An empty buffer gives 0 instead of dividing by zero.
double Rms(const std::vector<float>& stereo, int channel) {
    double sum = 0;
    const size_t frames = stereo.size() / 2;
    for (size_t i = 0; i < frames; ++i) sum += stereo[i * 2 + channel] * stereo[i * 2 + channel];
    return frames ? std::sqrt(sum / frames) : 0;
}

// Largest absolute sample over both channels, so a peak of exactly 0 means that neither side made
// a sound.
float Peak(const std::vector<float>& v) {
    float m = 0;
    for (float x : v) m = std::max(m, std::fabs(x));
    return m;
}

// Fixture with one listener at its default pose and the default voice budget.
class LoopbackTest : public ::testing::Test {
  protected:
    void SetUp() override {
        AudioOptions o;
        o.mode = AudioDeviceMode::Loopback;
        // Mixing is left to the tests, which ask for exact frame counts through RenderLoopback;
        // this keeps the measurements repeatable.
        o.autoRender = false;
        system = std::make_shared<AudioSystem>(engine, o);
        engine.RegisterSubsystem(system);
        // Without a device there is nothing to measure, so the test is left before the listener is
        // made.
        if (!system->available()) BOULEVARD_SKIP_WITHOUT_DEVICE() << "OpenAL loopback device unavailable";
        listener = engine.CreateGameObject("Listener");
        listener->AddComponent<AudioListener>();
    }
    // Returns a looping source that is already playing, or one that waits for Play when `play` is
    // false. The engine's object owns it; the tests hold a plain pointer.
    AudioSource* Source(std::shared_ptr<AudioClip> clip, bool play = true) {
        GameObject* go = engine.CreateGameObject("Source");
        // The object stays inactive while the component is set up. playOnAwake acts on activation,
        // so the clip and the loop flag have to be in place before SetActive(true).
        go->SetActive(false);
        auto* s = go->AddComponent<AudioSource>();
        s->clip = std::move(clip);
        s->loop = true;
        s->playOnAwake = play;
        go->SetActive(true);
        return s;
    }
    // Declared before `system`, because the system is built from it. Members are destroyed in
    // reverse, so the fixture drops its share of the system before the engine goes.
    Engine engine;
    std::shared_ptr<AudioSystem> system;
    GameObject* listener = nullptr;
};

}  // namespace

TEST_F(LoopbackTest, PitchTwoDoublesTheFundamentalOfALoopingTone) {
    AudioSource* s = Source(Tone(441.f, 20));
    ASSERT_TRUE(s->isPlaying());
    // The 2000-frame clip repeats about 22 times in this second. A gap or click at the loop point
    // would show up as wrong crossings.
    const std::vector<float> one = system->RenderLoopback(kRate);  // one second
    const double f1 = Fundamental(one, 0, kRate);
    EXPECT_NEAR(f1, 441.0, 441.0 * 0.01);
    EXPECT_GT(Rms(one, 0), 0.1);
    EXPECT_NEAR(Rms(one, 0), Rms(one, 1), 1e-3);  // a 2D source sits in the middle

    s->pitch = 2.f;
    system->RenderLoopback(1024);  // let the new pitch settle
    const std::vector<float> two = system->RenderLoopback(kRate);
    const double f2 = Fundamental(two, 0, kRate);
    // Compares the two measurements with each other, so a small error common to both cancels out.
    // Pitch 2 should give about 882 Hz.
    EXPECT_NEAR(f2 / f1, 2.0, 0.02);
    EXPECT_TRUE(s->isPlaying());  // looping: still going after two seconds of a short clip
}

TEST_F(LoopbackTest, PausedListenerRendersSilenceAndResumes) {
    AudioSource* s = Source(Tone(300.f, 30));
    GameObject* keep = engine.CreateGameObject("UiClick");
    (void)keep;
    // Proves that the tone is audible first; otherwise the silence below would prove nothing.
    EXPECT_GT(Peak(system->RenderLoopback(4410)), 0.2f);
    AudioListener::SetPause(true);
    EXPECT_TRUE(AudioListener::pause());
    EXPECT_TRUE(s->isPlaying());  // paused by the listener, not stopped
    system->RenderLoopback(256);  // the mixer's short fade-out
    // The comparison with 0 is exact, which holds only because the fade-out was rendered and
    // thrown away just before.
    EXPECT_EQ(Peak(system->RenderLoopback(kRate)), 0.f);
    // A source that ignores the listener's pause keeps sounding; a new Play waits for the resume.
    AudioSource* ui = Source(Tone(600.f, 60), false);
    // Set before Play, while the listener is already paused. That is why this source was created
    // with play = false.
    ui->ignoreListenerPause = true;
    ui->Play();
    EXPECT_GT(Peak(system->RenderLoopback(4410)), 0.2f);
    // Its sound would otherwise hide whether the next source really stays silent.
    ui->Stop();
    // Starts by playOnAwake during the pause: it counts as playing but must add nothing to the mix
    // until the resume.
    AudioSource* late = Source(Tone(500.f, 50));
    system->RenderLoopback(256);
    EXPECT_EQ(Peak(system->RenderLoopback(4410)), 0.f);
    AudioListener::SetPause(false);
    EXPECT_TRUE(late->isPlaying());
    EXPECT_GT(Peak(system->RenderLoopback(4410)), 0.2f);
}

TEST_F(LoopbackTest, ListenerVolumeAndSourceVolumeScaleTheMix) {
    AudioSource* s = Source(Tone(441.f, 20));
    // 8820 frames are 0.2 s, about 88 periods, so a partial period at the end hardly moves the
    // average.
    const double full = Rms(system->RenderLoopback(8820), 0);
    AudioListener::SetVolume(0.5f);
    // Discards the block in which the gain slides from 1 to 0.5; measured, it would pull the ratio
    // above one half.
    system->RenderLoopback(1024);
    const double half = Rms(system->RenderLoopback(8820), 0);
    EXPECT_NEAR(half / full, 0.5, 0.02);
    // Back to full volume, so that the silence measured next comes from mute alone.
    AudioListener::SetVolume(1.f);
    s->mute = true;
    system->RenderLoopback(1024);
    EXPECT_LT(Peak(system->RenderLoopback(4410)), 1e-4f);
}

TEST_F(LoopbackTest, SpatialSourcesPanAndFadeWithDistance) {
    AudioSource* s = Source(Tone(441.f, 20));
    // 1 makes the source fully positional; 0, used at the end, ignores position. The tone is mono,
    // so a difference between the channels comes from panning.
    s->spatialBlend = 1.f;
    // Distance at which attenuation starts. Beyond it the gain is minDistance / distance, so with
    // 1 m here the source plays at full gain at 1 m and at 1/4 at 4 m.
    s->minDistance = 1.f;
    s->transform().SetPosition({1, 0, 0});  // to the listener's right
    system->RenderLoopback(1024);
    const auto nearMix = system->RenderLoopback(8820);
    EXPECT_GT(Rms(nearMix, 1), Rms(nearMix, 0) * 2);
    // Turning the listener around puts it on the left.
    listener->transform().SetEulerAngles({0, 180, 0});
    system->RenderLoopback(1024);
    const auto turned = system->RenderLoopback(8820);
    EXPECT_GT(Rms(turned, 0), Rms(turned, 1) * 2);
    // Inverse distance: four times as far, a quarter as loud.
    listener->transform().SetEulerAngles({0, 0, 0});
    // Straight ahead, both ears get the same level, so the left channel alone is enough for the
    // distance checks.
    s->transform().SetPosition({0, 0, 1});
    system->RenderLoopback(1024);
    const double at1 = Rms(system->RenderLoopback(8820), 0);
    s->transform().SetPosition({0, 0, 4});
    system->RenderLoopback(1024);
    const double at4 = Rms(system->RenderLoopback(8820), 0);
    EXPECT_NEAR(at4 / at1, 0.25, 0.02);
    // A 2D source at the same place is not attenuated.
    s->spatialBlend = 0;
    system->RenderLoopback(1024);
    EXPECT_NEAR(Rms(system->RenderLoopback(8820), 0) / at1, 1.0, 0.05);
}

TEST_F(LoopbackTest, OneShotsPlayOverTheClipAndEnd) {
    AudioSource* s = Source(Tone(441.f, 20), false);
    // 44 periods of 100 frames are 4400 frames. The first render below takes 2205, so it falls
    // inside the sound; the second brings the total to 6615, past its end.
    s->PlayOneShot(Tone(441.f, 44));  // 0.1 s
    EXPECT_FALSE(s->isPlaying());     // one-shots are not the source's clip
    EXPECT_GT(Peak(system->RenderLoopback(2205)), 0.2f);
    system->RenderLoopback(4410);
    engine.Step(1.0 / 60);  // the system drops finished one-shots
    EXPECT_EQ(Peak(system->RenderLoopback(4410)), 0.f);
}

// A small voice budget, so that a handful of sources fills it.
class VoiceBudgetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        AudioOptions o;
        o.mode = AudioDeviceMode::Loopback;
        o.autoRender = false;
        o.maxVoices = 4;
        system = std::make_shared<AudioSystem>(engine, o);
        engine.RegisterSubsystem(system);
        // GTEST_SKIP returns from SetUp and keeps the test body from running, so the assertion on
        // the voice count is not reached without a device.
        if (!system->available()) GTEST_SKIP() << "OpenAL loopback device unavailable";
        // The tests below count on exactly four voices; with another number their expectations
        // would mean nothing.
        ASSERT_EQ(system->maxVoices(), 4);
        engine.CreateGameObject("Listener")->AddComponent<AudioListener>();
    }
    // A looping 3D source `z` metres in front of the listener.
    AudioSource* At(float z, std::shared_ptr<AudioClip> clip = Tone(441.f, 20)) {
        GameObject* go = engine.CreateGameObject("Source");
        go->SetActive(false);
        go->transform().SetPosition({0, 0, z});
        auto* s = go->AddComponent<AudioSource>();
        s->clip = std::move(clip);
        s->loop = true;
        s->spatialBlend = 1.f;
        go->SetActive(true);
        return s;
    }
    // Declared before the engine, so it is already capturing while the engine and the system start
    // up, and it outlives the engine.
    ScopedLogCapture log;
    Engine engine;
    std::shared_ptr<AudioSystem> system;
};

TEST_F(VoiceBudgetTest, TheLoudestSourcesGetTheVoicesAndTheRestKeepTime) {
    std::vector<AudioSource*> sources;
    // Distances 2, 4, ... 20 m give gains from 0.5 down to 0.05. The first four, down to 0.125 at
    // 8 m, win the voices.
    for (int i = 1; i <= 10; ++i) sources.push_back(At(2.f * i));
    EXPECT_GT(Peak(system->RenderLoopback(4410)), 0.01f);
    EXPECT_EQ(system->voicesInUse(), 4);
    EXPECT_EQ(system->culledLastFrame(), 6);
    for (size_t i = 0; i < sources.size(); ++i) {
        EXPECT_EQ(sources[i]->hasVoice(), i < 4) << "source " << i;
        EXPECT_TRUE(sources[i]->isPlaying()) << "culled loops still play, silently";
    }
    // The farthest comes nearest: it takes the quietest voice.
    sources[9]->transform().SetPosition({0, 0, 1.f});
    // Many short blocks instead of one long one give the system repeated chances to reassign
    // voices, and to repeat its log line if it wrongly did so.
    for (int i = 0; i < 20; ++i) system->RenderLoopback(256);
    EXPECT_TRUE(sources[9]->hasVoice());
    EXPECT_FALSE(sources[3]->hasVoice());
    EXPECT_EQ(system->voicesInUse(), 4);
    int lines = 0;
    for (const auto& entry : log.Entries()) lines += entry.message.find("voices are free") != std::string::npos;
    EXPECT_EQ(lines, 1) << "one line when the budget first fills, not one per frame";
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Audio: 10 sounds want to play and 4 voices are free; the quietest are culled"));
}

// Pins down the margin that stops two similar sources from swapping a voice back and forth. The
// holder's gain is 1/2. A rival at 2.1 m has 0.48 and is quieter; at 1.9 m it has 0.53, only 5%
// louder, and still loses; at 1.5 m it has 0.67, a third louder, and wins.
TEST_F(VoiceBudgetTest, AVoiceChangesHandsOnlyForAClearlyLouderSource) {
    struct Case {
        float challengerDistance;  // the holder stands at 2 m
        bool challengerWins;
    };
    const Case cases[] = {{2.1f, false}, {1.9f, false}, {1.5f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.challengerDistance);
        // Three loud sources hold three voices throughout; the last voice is contested.
        std::vector<AudioSource*> all = {At(0.5f), At(0.5f), At(0.5f)};
        AudioSource* holder = At(2.f);
        // The holder must own the voice before the rival exists, or there would be no incumbent to
        // challenge.
        system->RenderLoopback(256);
        ASSERT_TRUE(holder->hasVoice());
        // Starts at 2.2 m, slightly quieter than the holder, so it is refused a voice and then has
        // to win one by moving.
        AudioSource* rival = At(2.2f);
        system->RenderLoopback(256);
        ASSERT_FALSE(rival->hasVoice());
        rival->transform().SetPosition({0, 0, c.challengerDistance});
        for (int i = 0; i < 5; ++i) system->RenderLoopback(256);
        EXPECT_EQ(rival->hasVoice(), c.challengerWins);
        EXPECT_EQ(holder->hasVoice(), !c.challengerWins);
        all.push_back(holder);
        all.push_back(rival);
        // Clears the scene so that the next case starts with four free voices. The check after it
        // also shows that destroying a source gives its voice back at once, without a render.
        for (AudioSource* s : all) engine.DestroyImmediate(&s->gameObject());
        EXPECT_EQ(system->voicesInUse(), 0);
    }
}

// A source that cannot be heard must not take a voice from one that can. Each case first gets a
// voice and then loses it.
TEST_F(VoiceBudgetTest, SilentMutedPausedAndDisabledSourcesHoldNoVoice) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*silence)(AudioSource&);
    };
    const Case cases[] = {
        {"volume 0", [](AudioSource& s) { s.volume = 0; }},
        {"muted", [](AudioSource& s) { s.mute = true; }},
        {"paused", [](AudioSource& s) { s.Pause(); }},
        {"disabled", [](AudioSource& s) { s.SetEnabled(false); }},
        // Inverse distance stops at maxDistance (1/500 here); a quiet source there is below -60 dB.
        {"quiet and far", [](AudioSource& s) {
             // 0.2 / 500 is 0.0004, about -68 dB. At full volume the same spot would give 0.002,
             // about -54 dB, which is still above the -60 dB limit.
             s.volume = 0.2f;
             s.transform().SetPosition({0, 0, 5000});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioSource* s = At(2.f);
        system->RenderLoopback(256);
        ASSERT_TRUE(s->hasVoice());
        c.silence(*s);
        system->RenderLoopback(256);
        EXPECT_FALSE(s->hasVoice());
        // The source is alone in the scene, so the count must fall to zero.
        EXPECT_EQ(system->voicesInUse(), 0);
        engine.DestroyImmediate(&s->gameObject());
    }
}

TEST_F(VoiceBudgetTest, ACulledLoopComesBackWhereItWouldBe) {
    std::vector<AudioSource*> loud = {At(1), At(1), At(1), At(1)};
    // The clip is 88200 frames long, so the half second waited below does not reach the loop point
    // and time() can be compared directly.
    AudioSource* culled = At(10.f, Tone(441.f, 882));  // 2 s
    engine.Step(1.0 / 60);
    ASSERT_FALSE(culled->hasVoice());
    for (int i = 0; i < 30; ++i) engine.Step(1.0 / 60);  // half a second without a voice
    EXPECT_NEAR(culled->time(), 0.5f, 0.03f);
    // Frees one voice. The culled source is the only one waiting, so it gets the voice on the next
    // step.
    loud[0]->Stop();
    engine.Step(1.0 / 60);
    ASSERT_TRUE(culled->hasVoice());
    // About 32 steps of 1/60 s have passed, 0.53 s. A source restarted from the beginning would
    // report a time near 0.
    EXPECT_NEAR(culled->time(), 0.52f, 0.04f) << "the mixer starts it at its own time";
}

TEST_F(VoiceBudgetTest, OneShotsTakeTheQuietestVoiceOrAreDropped) {
    // Gains 1, 1/2, 1/3 and 1/8 fill the budget, so a new sound has to displace one of them.
    std::vector<AudioSource*> loops = {At(1), At(2), At(3), At(8)};
    system->RenderLoopback(256);
    ASSERT_EQ(system->voicesInUse(), 4);
    loops[0]->PlayOneShot(Tone(441.f, 44));  // at 1 m: louder than the loop at 8 m
    // The total stays at four because the voice is taken over inside PlayOneShot itself, before
    // anything is rendered.
    EXPECT_EQ(system->voicesInUse(), 4);
    EXPECT_FALSE(loops[3]->hasVoice());
    EXPECT_EQ(loops[0]->oneShotVoices(), 1);
    // By distance its gain is 1/50, while the quietest voice still held has 1/3.
    AudioSource* far = At(50.f);
    far->mute = true;  // only its one-shot wants a voice
    far->PlayOneShot(Tone(441.f, 44));
    EXPECT_EQ(far->oneShotVoices(), 0) << "quieter than every voice: not played";
    // 4410 frames outlast the 4400-frame one-shot, so it has ended when the step below collects
    // it.
    system->RenderLoopback(4410);
    engine.Step(1.0 / 60);  // the finished one-shot gives its voice back; the loop gets it again
    EXPECT_EQ(loops[0]->oneShotVoices(), 0);
    EXPECT_TRUE(loops[3]->hasVoice());
}

// Needs no device, so it never skips. With mode None a source still advances with the engine's
// frames but takes no voice, so game code that waits for a sound to end works without audio.
TEST(AudioSystem, NoAudioOpensNoDeviceAndSourcesKeepTime) {
    ScopedLogCapture log;
    Engine engine;
    AudioOptions o;
    o.mode = AudioDeviceMode::None;
    auto system = std::make_shared<AudioSystem>(engine, o);
    engine.RegisterSubsystem(system);
    EXPECT_FALSE(system->available());
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Audio: off (no sound device)"));
    auto* s = engine.CreateGameObject("Horn")->AddComponent<AudioSource>();
    s->clip = AudioClip::FromPcm16(std::vector<int16_t>(44100), 1, 44100, "one_second");
    s->Play();
    s->PlayOneShot(s->clip);
    // 30 frames of 1/60 s bring the one-second clip to 0.5 s.
    engine.RunFrames(30, 1.0 / 60);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.5f, 1e-3);
    EXPECT_EQ(system->voicesInUse(), 0);
    EXPECT_EQ(s->oneShotVoices(), 0);
}

TEST(AudioClip, DecodesWavVariantsAndRejectsBrokenFiles) {
    ScopedLogCapture log;
    // Builds a WAV file in memory. With `truncate` the data chunk claims 100 bytes more than
    // follow it, as in a file cut short.
    auto wav = [](int format, int channels, int rate, int bits, const std::string& data,
                  bool truncate = false) {
        auto u32 = [](uint32_t v) {
            // Least significant byte first, as RIFF requires; 22050 (0x5622) becomes 22 56 00 00.
            return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
        };
        auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
        std::string fmt = u16(format) + u16(channels) + u32(rate) + u32(rate * channels * bits / 8) +
                          u16(channels * bits / 8) + u16(bits);
        // The extra LIST chunk has an odd size, 3, followed by a pad byte, since RIFF chunks start
        // on even offsets. A reader that skipped only 3 bytes would miss the data chunk.
        std::string body = "WAVEfmt " + u32(16) + fmt + "LIST" + u32(3) + "abc" + std::string(1, '\0') +
                           "data" + u32(static_cast<uint32_t>(data.size() + (truncate ? 100 : 0))) + data;
        return "RIFF" + u32(static_cast<uint32_t>(body.size())) + body;
    };
    auto c16 =
        AudioClip::DecodeWav(wav(1, 2, 22050, 16, std::string("\x00\x40\x00\xC0\xFF\x7F\x01\x80", 8)), "s16");
    ASSERT_TRUE(c16);
    EXPECT_EQ(c16->channels(), 2);
    EXPECT_EQ(c16->frequency(), 22050);
    EXPECT_EQ(c16->samples(), (std::vector<int16_t>{16384, -16384, 32767, -32767}));
    EXPECT_FLOAT_EQ(c16->length(), 2.f / 22050);
    auto c8 = AudioClip::DecodeWav(wav(1, 1, 8000, 8, std::string("\x80\xFF\x00", 3)), "u8");
    ASSERT_TRUE(c8);
    // 8-bit WAV samples are unsigned around 128 and are widened by (b - 128) * 256: 0x80 gives 0,
    // 0xFF gives 127 * 256 = 32512, and 0x00 gives -32768.
    EXPECT_EQ(c8->samples(), (std::vector<int16_t>{0, 32512, -32768}));
    float f[2] = {0.5f, -2.f};
    auto cf = AudioClip::DecodeWav(wav(3, 1, 44100, 32, std::string(reinterpret_cast<char*>(f), 8)), "f32");
    ASSERT_TRUE(cf);
    // Floats are scaled by 32767 and rounded: 0.5 gives 16383.5, so 16384. -2 is out of range and
    // is clamped to -1, giving -32767 instead of wrapping around.
    EXPECT_EQ(cf->samples(), (std::vector<int16_t>{16384, -32767}));
    auto cut = AudioClip::DecodeWav(wav(1, 1, 44100, 16, std::string(6, '\0'), true), "cut");
    ASSERT_TRUE(cut);  // a data chunk cut short keeps what is there
    // Six bytes of 16-bit mono are three frames, although the header claims 106 bytes.
    EXPECT_EQ(cut->sampleFrames(), 3u);

    // The entries made with wav() are well formed except for one value, so only that value can be
    // the reason. The last entry declares a 64-byte fmt chunk and ends right there.
    const std::pair<std::string, std::string> bad[] = {
        {"", "no RIFF/WAVE header"},
        {"RIFF\x04\0\0\0WAVX", "no RIFF/WAVE header"},
        {wav(1, 3, 44100, 16, "xx"), "only mono and stereo are supported"},
        {wav(2, 1, 44100, 16, "xx"), "unsupported sample format"},
        {wav(1, 1, 10, 16, "xx"), "unsupported sample rate"},
        {std::string("RIFF\x20\0\0\0WAVEfmt \x40\0\0\0", 20), "truncated chunk"},
    };
    for (const auto& [bytes, why] : bad) {
        EXPECT_EQ(AudioClip::DecodeWav(bytes, "bad.wav"), nullptr) << why;
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Sound bad.wav is not a playable WAV file: " + why)) << why;
    }
}

TEST(AudioClip, LoadsThroughTheResourcesWithoutTheExtension) {
    ScopedLogCapture log;
    const auto dir =
        std::filesystem::temp_directory_path() / ("boulevard_audio_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "sounds");
    {
        // The inner block closes the stream, so the bytes are on disk before the engine reads
        // them.
        std::ofstream out(dir / "sounds" / "coin_bay.wav", std::ios::binary);
        const char hdr[] =
            "RIFF\x28\0\0\0WAVEfmt "
            "\x10\0\0\0\x01\0\x01\0\x44\xAC\0\0\x88\x58\x01\0\x02\0\x10\0data\x04\0\0\0";
        // sizeof counts the literal's closing zero, which must not be written; the zeros inside
        // the header must be, so strlen would not do.
        out.write(hdr, sizeof(hdr) - 1);
        out.write("\x01\x00\x02\x00", 4);
    }
    EngineConfig config;
    config.assetsDir = dir.string();
    Engine engine(config);
    // LoadAsset<AudioClip> depends on this loader, so it is registered before the first load.
    RegisterAudioClipLoader(engine.resources());
    auto clip = engine.resources().LoadAsset<AudioClip>("sounds/coin_bay");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), "sounds/coin_bay");
    EXPECT_EQ(clip->samples(), (std::vector<int16_t>{1, 2}));
    // Compares pointers: the second load has to return the same clip, not an equal copy.
    EXPECT_EQ(engine.resources().LoadAsset<AudioClip>("sounds/coin_bay"), clip);  // cached
    EXPECT_EQ(engine.resources().LoadAsset<AudioClip>("sounds/none"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Sound not found: " + (dir / "sounds" / "none").string()));
    std::filesystem::remove_all(dir);
}

// With no AudioSystem registered the source counts its own time from the engine's frames. The
// frame counts stop just short of the clip's end or just past it, so rounding in 1/60 cannot
// decide the result.
TEST(AudioSource, KeepsTimeWithoutAnAudioSystem) {
    Engine engine;
    GameObject* go = engine.CreateGameObject("Horn");
    auto* s = go->AddComponent<AudioSource>();
    s->clip = AudioClip::FromPcm16(std::vector<int16_t>(44100), 1, 44100, "one_second");
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    engine.RunFrames(30, 1.0 / 60);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.5f, 1e-3);
    s->Pause();
    // Pausing the source itself makes isPlaying() false, unlike a pause of the listener.
    EXPECT_FALSE(s->isPlaying());
    // A full second passes while paused and must not count.
    engine.RunFrames(60, 1.0 / 60);
    s->UnPause();
    // 30 + 29 frames are 0.983 s, just before the end; the two after them reach 1.017 s and finish
    // the clip.
    engine.RunFrames(29, 1.0 / 60);
    EXPECT_TRUE(s->isPlaying());
    engine.RunFrames(2, 1.0 / 60);
    EXPECT_FALSE(s->isPlaying());
    s->pitch = 2;
    s->Play();
    // At pitch 2 each frame uses up 1/30 s of the clip, so 31 frames cover 1.03 s of it.
    engine.RunFrames(31, 1.0 / 60);
    EXPECT_FALSE(s->isPlaying());
    s->loop = true;
    s->Play();
    // Two seconds at pitch 2 are four passes through the clip; looping keeps it playing.
    engine.RunFrames(120, 1.0 / 60);
    EXPECT_TRUE(s->isPlaying());
    s->clip.reset();
    // Without a clip, Play has nothing to start, even with loop still set.
    s->Play();
    EXPECT_FALSE(s->isPlaying());
}

// Works on the real assets folder, so a sound that is missing or undecodable fails here by name.
TEST(GameSounds, EveryGeneratedSoundLoadsFromTheAssets) {
    ScopedLogCapture log;
    EngineConfig config;
    config.assetsDir = BOULEVARD_ASSETS_DIR;
    Engine engine(config);
    RegisterAudioClipLoader(engine.resources());
    const char* names[] = {"engine_idle",   "engine_high", "turbo",       "blowoff",    "transmission_whine",
                           "skid",          "offroad",     "bump",        "drag",       "scratch",
                           "wind",          "impact_hard", "impact_soft", "car_horn",   "police_horn_1",
                           "police_horn_2", "siren_loop",  "coin_bay",    "music_menu", "music_city",
                           "music_race"};
    double total = 0;
    for (const char* n : names) {
        auto clip = engine.resources().LoadAsset<AudioClip>(std::string("sounds/") + n);
        ASSERT_TRUE(clip) << n;
        // Catches files that decode but are empty or nearly so.
        EXPECT_GT(clip->length(), 0.3f) << n;
        total += clip->length();
    }
    // Caps how much audio the set holds once decoded to 16-bit samples; at 44100 Hz mono, 200 s
    // would take about 17.6 MB.
    EXPECT_LT(total, 200.0);
}
