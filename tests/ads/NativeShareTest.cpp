// Sharing a screenshot: the picture and the text handed to the desktop in <data>/share.

#include <filesystem>
#include <fstream>
#include <sstream>

#include "AdsFixture.h"
#include "support/Devices.h"
#include "ads/NativeShare.h"
#include "platform/render/RenderSystem.h"
#include "platform/system/Application.h"
#include "platform/system/ScreenCapture.h"

namespace adstest {

namespace fs = std::filesystem;

// Shares pictures and text through NativeShare and reads back what lands in the share folder. Each
// test gets an empty data folder, named after the process so that parallel runs do not meet, and
// headless mode, so a folder is logged instead of opened. The tests follow a share from the
// message and picture to the copied files, and check the link, the file name and the folder rules
// on the way. The tests that call Share() without arguments cover taking the screenshot as well.
class NativeShareTest : public AdsFixture {
  protected:
    void SetUp() override {
        AdsFixture::SetUp();
        dir = fs::temp_directory_path() / ("boulevard_share_" + std::to_string(::getpid()));
        // Clears what a crashed run with the same process id may have left, since several tests
        // check that files do not exist.
        fs::remove_all(dir);
        fs::create_directories(dir);
        Application::SetPersistentDataPath(dir.string());
        Application::SetHeadless(true);
        share = engine.CreateGameObject("Share")->AddComponent<NativeShare>();
    }
    void TearDown() override {
        Application::SetPersistentDataPath("");
        fs::remove_all(dir);
        AdsFixture::TearDown();
    }
    // A small picture of one colour at `path`.
    static void Picture(const fs::path& path, uint8_t red) {
        std::vector<uint8_t> rgba(4 * 4 * 4, 255);
        // Steps from pixel to pixel and changes only the first of four bytes. With `red` at 10
        // each pixel becomes 10, 255, 255, 255.
        for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = red;
        ASSERT_TRUE(ScreenCapture::WritePng(path.string(), rgba, 4, 4));
    }
    static std::string Read(const fs::path& p) {
        // Binary mode keeps line endings as they are on disk, so the comparisons cover the exact
        // bytes.
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir;
    NativeShare* share = nullptr;
};

TEST_F(NativeShareTest, TheShareFolderHoldsThePictureAndExactlyTheTextAndIsMadeAnewEachTime) {
    Picture(dir / "screenshot.png", 10);
    ScopedLogCapture log;
    share->Share("My car", (dir / "screenshot.png").string(), "", "", "Share with...");
    // The file ends with one line break that is not part of the message.
    EXPECT_EQ(Read(dir / "share" / "share.txt"), "My car\n");
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(ScreenCapture::ReadImage((dir / "share" / "screenshot.png").string(), px, w, h));
    // PNG keeps colours exactly, so the first byte is the red value that was written and tells the
    // first picture from the second.
    EXPECT_EQ(px[0], 10);
    EXPECT_TRUE(Has(log, LogLevel::Info, "OpenFolder: " + fs::absolute(dir / "share").string()));

    // A second share overwrites: the old picture's colour and any stray file are gone.
    std::ofstream(dir / "share" / "stray.txt") << "x";
    Picture(dir / "screenshot.png", 200);
    share->Share("Again", (dir / "screenshot.png").string(), "", "", "");
    ASSERT_TRUE(ScreenCapture::ReadImage((dir / "share" / "screenshot.png").string(), px, w, h));
    EXPECT_EQ(px[0], 200);
    EXPECT_FALSE(fs::exists(dir / "share" / "stray.txt"));
    EXPECT_EQ(Read(dir / "share" / "share.txt"), "Again\n");
}

TEST_F(NativeShareTest, TheStoreLinkIsAddedOnlyWhenAskedForAndKnown) {
    EXPECT_EQ(share->SharedText("Look"), "Look");
    share->addMarketLink = true;
    EXPECT_EQ(share->SharedText("Look"), "Look") << "no ads manager, no link";
    StartService();
    AdsManager* m = MakeManager();
    // The market field is not set here, so the expected text also pins down which store a new
    // manager points to.
    m->googlePlayUrl = "https://store.example/boulevard";
    // The link goes on a line of its own, and SharedText() adds no line break at the end; that one
    // comes with writing the file.
    EXPECT_EQ(share->SharedText("Look"), "Look\nhttps://store.example/boulevard");
    share->addMarketLink = false;
    EXPECT_EQ(share->SharedText("Look"), "Look");
}

TEST_F(NativeShareTest, AScreenshotNameThatIsNotAPlainFileNameFallsBack) {
    // Only a bare file name is taken. Anything with a folder part, even the harmless-looking
    // a/b.png, gives the default name, so the screenshot stays directly in the data folder.
    const std::pair<std::string, std::string> cases[] = {
        {"shot.png", "shot.png"},
        {"../escape.png", "screenshot.png"},
        {"/tmp/abs.png", "screenshot.png"},
        {"a/b.png", "screenshot.png"},
        {"", "screenshot.png"},
        {"..", "screenshot.png"},
    };
    for (const auto& [name, expected] : cases) {
        share->ScreenshotName = name;
        EXPECT_EQ(share->FileName(), expected) << name;
    }
}

TEST_F(NativeShareTest, WithoutADrawnFrameNothingIsShared) {
    ScopedLogCapture log;
    // No renderer has been installed, so there is no frame to capture. The share stops before
    // making its folder, which keeps an empty one from being handed on.
    share->Share();
    EXPECT_FALSE(fs::exists(dir / "share"));
    EXPECT_TRUE(Has(log, LogLevel::Warning, "no screenshot could be taken"));
}

TEST_F(NativeShareTest, ADrawnFrameIsCapturedIntoTheDataFolderAndShared) {
    render::RendererOptions ro;
    ro.mode = render::RendererOptions::Mode::Offscreen;
    ro.width = 160;
    ro.height = 90;
    render::RenderSystem* r = render::RenderSystem::Install(engine, ro);
    if (!r || !r->hasGpu()) BOULEVARD_SKIP_WITHOUT_DEVICE() << "no off-screen GPU renderer here";
    // The capture needs a frame that has already been drawn, so one is run before sharing.
    Frame();
    share->message = "Boulevard!";
    share->Share();
    // The screenshot is first saved in the data folder and then copied into the share folder, so
    // both files exist afterwards.
    EXPECT_TRUE(fs::exists(dir / "screenshot.png"));
    EXPECT_TRUE(fs::exists(dir / "share" / "screenshot.png"));
    EXPECT_EQ(Read(dir / "share" / "share.txt"), "Boulevard!\n");
}

TEST(OpenFolder, OnlyAnExistingAbsoluteFolderIsHandedOn) {
    Application::SetHeadless(true);
    const std::string tmp = fs::temp_directory_path().string();
    // The path has to be absolute, exist and be a folder. The line break after the temporary
    // folder makes a different name, which must not be trimmed into a match.
    const std::pair<std::string, bool> cases[] = {
        {tmp, true},
        {"relative/folder", false},
        {tmp + "/no-such-folder-here", false},
        {"/etc/hostname", false},  // a file
        {tmp + "\n", false},
        {"", false},
    };
    for (const auto& [folder, ok] : cases) EXPECT_EQ(Application::OpenFolder(folder), ok) << folder;
}

}  // namespace adstest
