/*
 * Captures the screen, gathers the picture and text in a fresh folder, and opens that folder.
 * Share() passes on the message setting, the one-text form takes the screenshot, and the longest
 * form fills the folder. A stage that fails logs the reason and returns, so the folder is not
 * opened after a reported failure.
 */
#include "ads/NativeShare.h"

#include <filesystem>
#include <fstream>

#include "ads/AdsManager.h"
#include "platform/core/Log.h"
#include "platform/system/Application.h"
#include "platform/system/ScreenCapture.h"

namespace fs = std::filesystem;
using engine::Log;

void NativeShare::Reflect(engine::TypeBuilder<NativeShare>& t) {
    t.Field("ScreenshotName", &NativeShare::ScreenshotName)
        .Field("message", &NativeShare::message)
        .Field("addMarketLink", &NativeShare::addMarketLink)
        .Field("url", &NativeShare::url)
        .Field("subject", &NativeShare::subject)
        .Field("chooserTitle", &NativeShare::chooserTitle);
}

void NativeShare::Awake() {
    // Lets a "Share" message start the share; whatever the message carries is ignored.
    RegisterMessage("Share", [this](const std::any&) { Share(); });
}

std::string NativeShare::FileName() const {
    const fs::path p(ScreenshotName);
    // Only a bare name passes, which keeps the picture directly in the data folder: "a.png" is
    // used as it is, while "shots/a.png" gives screenshot.png and a warning. An empty name falls
    // back silently.
    if (ScreenshotName.empty() || p.has_parent_path() || p.filename() != p || ScreenshotName == "." ||
        ScreenshotName == "..") {
        if (!ScreenshotName.empty())
            Log::Warning("NativeShare: the screenshot name \"" + ScreenshotName +
                         "\" is not a plain file name; using screenshot.png");
        return "screenshot.png";
    }
    return ScreenshotName;
}

std::string NativeShare::SharedText(const std::string& shareText) const {
    if (!addMarketLink) return shareText;
    AdsManager* ads = AdsManager::Instance();
    // With no manager or no known address the text goes out unchanged, without a trailing line
    // break.
    if (!ads || ads->MarketUrl().empty()) return shareText;
    return shareText + "\n" + ads->MarketUrl();
}

void NativeShare::Share() {
    Share(message);
}

void NativeShare::Share(const std::string& shareText) {
    const std::string dataDir = engine::Application::persistentDataPath();
    const std::string imagePath = (fs::path(dataDir) / FileName()).string();
    if (!engine::ScreenCapture::CaptureScreenshot(imagePath)) {
        Log::Warning("NativeShare: no screenshot could be taken; nothing shared");
        return;
    }
    Share(shareText, imagePath, url, subject, chooserTitle);
}

void NativeShare::Share(const std::string& shareText, const std::string& imagePath, const std::string&,
                        const std::string&, const std::string& title) {
    const std::string text = SharedText(shareText);
    const fs::path folder = fs::path(engine::Application::persistentDataPath()) / "share";
    std::error_code ec;
    // Clears what an earlier share left, so an old picture under another name is not shared again.
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);
    if (ec) {
        Log::Error("NativeShare: cannot make the share folder " + folder.string() + ": " + ec.message());
        return;
    }
    fs::copy_file(imagePath, folder / fs::path(imagePath).filename(), fs::copy_options::overwrite_existing, ec);
    if (ec) {
        Log::Error("NativeShare: cannot copy " + imagePath + " to the share folder: " + ec.message());
        return;
    }
    {
        // The inner block closes the file, so the text is written out before the folder opens.
        std::ofstream out(folder / "share.txt", std::ios::binary | std::ios::trunc);
        out << text << "\n";
        if (!out) {
            Log::Error("NativeShare: cannot write the share text in " + folder.string());
            return;
        }
    }
    Log::Info("NativeShare: \"" + title + "\" " + (folder / fs::path(imagePath).filename()).string());
    engine::Application::OpenFolder(fs::absolute(folder).string());
}
