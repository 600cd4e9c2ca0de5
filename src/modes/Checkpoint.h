#pragma once
// One volume of a checkpoint chain: when the player's car (a collider tagged "Player") enters it,
// it marks itself triggered, switches itself off and tells its parent ("CheckpointTriggered").
// Other cars pass through without effect.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"

class Checkpoint : public engine::Behaviour {
  public:
    bool isTriggered = false;
    void OnTriggerEnter(engine::Collider& other) override;
};

// The parent of a chain's volumes: the volumes are passed in the order of `checkpoints`, one
// active at a time. Each passage is announced to the object tagged "MAIN" with the number passed
// as text: "CheckpointTriggered", and after the last volume "FinishLineTriggered".
class Checkpoints : public engine::Behaviour {
  public:
    std::vector<engine::Ref<engine::Transform>> checkpoints;
    engine::Ref<engine::GameObject> main;
    int countFindedCheckpoints = 0;

    static void Reflect(engine::TypeBuilder<Checkpoints>& t);
    void Awake() override;
    void Start() override;
    void OnCheckpointTriggered();
};

// Course variants of one scene: `levels` holds one object per variant, each with a child named
// "Checkpoints". SetLevel(i) shows variant i only and hides the controller's own children; a
// "CheckpointTriggered" reaching the controller goes on to the chosen variant's chain.
class CpController : public engine::Behaviour {
  public:
    std::vector<engine::Ref<engine::GameObject>> levels;
    int indexCurrentLevel = 0;

    static void Reflect(engine::TypeBuilder<CpController>& t);
    void Awake() override;
    void SetLevel(int index);
    engine::GameObject* currentCheckpoints() const { return current_.get(); }

  private:
    engine::Ref<engine::GameObject> current_;
};
