/*
 * Follows the scene loader's current operation each frame and draws its progress. The first
 * operation seen sets tracking_, which marks the screen as kept across the scene change; when the
 * operation is gone while tracking_ is still set, the load has ended and the kept objects are
 * destroyed.
 */
#include "app/LoadingProgress.h"

#include <algorithm>

#include "app/SceneLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/TextFormat.h"

void LoadingProgress::Reflect(engine::TypeBuilder<LoadingProgress>& t) {
    t.Field("fill", &LoadingProgress::fill)
        .Field("percentText", &LoadingProgress::percentText)
        .Field("keepAlso", &LoadingProgress::keepAlso)
        .Field("idleObjects", &LoadingProgress::idleObjects);
}

void LoadingProgress::Start() {
    // The full width has to be read before Show(0), which shrinks the bar to nothing.
    if (fill) fullWidth_ = fill->sizeDelta.x;
    Show(0.f);
    Update();
}

void LoadingProgress::Update() {
    std::shared_ptr<engine::AsyncOperation> op = Rk::SceneLoader::CurrentLoad();
    if (op && !tracking_) {
        // The screen outlives the preloader scene while the target is built.
        tracking_ = true;
        engine::GameObject* root = &gameObject();
        while (root->transform().parent()) root = &root->transform().parent()->gameObject();
        engine().DontDestroyOnLoad(root);
        for (auto& go : keepAlso)
            if (go) engine().DontDestroyOnLoad(go.get());
    }
    // Tested against tracking_ rather than op, so these stay hidden on the frame that finds the
    // load finished.
    for (auto& go : idleObjects)
        if (go) go->SetActive(!tracking_);
    if (!tracking_) return;
    if (op) {
        Show(op->progress);
        return;
    }
    // Done: the new scene is up; the screen goes with this frame.
    Show(1.f);
    engine::GameObject* root = &gameObject();
    while (root->transform().parent()) root = &root->transform().parent()->gameObject();
    for (auto& go : keepAlso)
        if (go) engine().Destroy(go.get());
    engine().Destroy(root);
    tracking_ = false;
}

void LoadingProgress::Show(float progress) {
    shown_ = std::clamp(progress, 0.f, 1.f);
    // A bar 400 wide at progress 0.25 becomes 100 wide and the text reads 25%.
    if (fill) fill->SetSizeDelta(engine::Vector2(fullWidth_ * shown_, fill->sizeDelta.y));
    if (percentText) percentText->SetText(engine::Format("{0:0}%", {shown_ * 100.f}));
}
