/*
 * Runs a chain of trigger volumes and passes progress upward by messages. A volume entered by the
 * player's collider messages its parent, where the chain counts the passage, wakes the next volume
 * and reports to the object tagged MAIN. The course switcher sits above several such chains, shows
 * one of them and relays incoming messages to it. The chain does not check which volume reported,
 * so its count is right as long as one volume is active at a time.
 */
#include "modes/Checkpoint.h"

#include <any>
#include <string>

#include "app/Constants.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"

void Checkpoint::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject().tag() != Constants::PLAYER_TAG) return;
    isTriggered = true;
    gameObject().SetActive(false);
    if (engine::Transform* parent = transform().parent()) parent->gameObject().SendMessage("CheckpointTriggered");
}

void Checkpoints::Reflect(engine::TypeBuilder<Checkpoints>& t) {
    t.Field("checkpoints", &Checkpoints::checkpoints);
}

void Checkpoints::Awake() {
    RegisterMessage("CheckpointTriggered", [this](const std::any&) { OnCheckpointTriggered(); });
}

void Checkpoints::Start() {
    main = engine().FindWithTag(Constants::MAIN_TAG);
    if (checkpoints.empty()) {
        engine::Log::Error("Checkpoints '" + gameObject().name() + "': no checkpoint volumes; the chain does nothing");
        return;
    }
    // The others wait inactive until the count reaches their index. Empty entries are skipped.
    for (size_t i = 0; i < checkpoints.size(); ++i)
        if (checkpoints[i]) checkpoints[i]->gameObject().SetActive(i == 0);
}

void Checkpoints::OnCheckpointTriggered() {
    // Raised before use, so the same number is the count of volumes passed and the index of the
    // next one. With three volumes the first passage gives 1 and wakes index 1; the third gives 3,
    // which is past the end, and reports the finish with "3".
    ++countFindedCheckpoints;
    const std::string passed = std::to_string(countFindedCheckpoints);
    const bool more = countFindedCheckpoints < static_cast<int>(checkpoints.size());
    if (more && checkpoints[static_cast<size_t>(countFindedCheckpoints)])
        checkpoints[static_cast<size_t>(countFindedCheckpoints)]->gameObject().SetActive(true);
    if (main) main->SendMessage(more ? "CheckpointTriggered" : "FinishLineTriggered", passed);
}

void CpController::Reflect(engine::TypeBuilder<CpController>& t) {
    t.Field("levels", &CpController::levels).Field("indexCurrentLevel", &CpController::indexCurrentLevel);
}

void CpController::Awake() {
    RegisterMessage("SetLevel", [this](const std::any& a) {
        // The index may come as a number or as text; a payload of another type is ignored.
        if (const int* i = std::any_cast<int>(&a)) SetLevel(*i);
        else if (const std::string* s = std::any_cast<std::string>(&a)) SetLevel(std::atoi(s->c_str()));
    });
    RegisterMessage("CheckpointTriggered", [this](const std::any&) {
        if (current_) current_->SendMessage("CheckpointTriggered");
    });
}

void CpController::SetLevel(int index) {
    // Checked before anything is hidden, so a bad index leaves the current course on screen and
    // its chain connected.
    if (index < 0 || index >= static_cast<int>(levels.size()) || !levels[static_cast<size_t>(index)]) {
        engine::Log::Error("CpController: there is no course " + std::to_string(index) + " (it has " +
                           std::to_string(levels.size()) + "); the course stays as it is");
        return;
    }
    indexCurrentLevel = index;
    for (auto& l : levels)
        if (l) l->SetActive(false);
    // Hide the controller's own children first, so a course kept under it is shown again below.
    for (engine::Transform* child : transform().children()) child->gameObject().SetActive(false);
    // Shown only after both loops above, since either of them may just have switched this course
    // off.
    engine::GameObject* level = levels[static_cast<size_t>(index)].get();
    level->SetActive(true);
    // Cleared first, so a course without a "Checkpoints" child gets no relayed messages instead of
    // passing them to the previous course's chain.
    current_ = nullptr;
    for (engine::Transform* child : level->transform().children())
        if (child->gameObject().name() == "Checkpoints") current_ = &child->gameObject();
}
