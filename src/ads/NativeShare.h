#pragma once
// Shares a screenshot of the game with a text. A share button calls Share().
//
// The picture is the frame on screen, saved as `ScreenshotName` in the data folder (a second share
// overwrites it). On the desktop, sharing hands both to the user's file manager: the folder
// <data>/share is made anew with the picture and share.txt (the text, and the store link when
// `addMarketLink` is set and the ads manager knows one), then opened with the desktop's opener.
// Headless runs only log it.
//
// On a phone the same call becomes the system's share sheet: an ACTION_SEND intent of type
// image/png with the text under EXTRA_TEXT and the picture under EXTRA_STREAM, given as a
// content:// URI from the app's file provider (current Android refuses file:// URIs from apps),
// wrapped in Intent.createChooser(intent, chooserTitle) and started from the current activity.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

class NativeShare : public engine::Behaviour {
  public:
    std::string ScreenshotName = "screenshot.png";
    std::string message = "Share message";
    bool addMarketLink = false;
    std::string url;      // not used when sharing
    std::string subject;  // not used when sharing
    std::string chooserTitle = "Share with...";

    static void Reflect(engine::TypeBuilder<NativeShare>& t);
    void Awake() override;

    void Share();
    void Share(const std::string& shareText);
    void Share(const std::string& shareText, const std::string& imagePath, const std::string& url,
               const std::string& subject, const std::string& chooserTitle);

    // The text that is shared for `shareText` (with the store link when asked and known).
    std::string SharedText(const std::string& shareText) const;
    // The file name used: `ScreenshotName`, or "screenshot.png" when it is empty or names a folder.
    std::string FileName() const;
};
