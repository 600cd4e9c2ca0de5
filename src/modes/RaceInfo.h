#pragma once
// A race entry point in the city: a trigger volume with the race's name, lap count, preview picture,
// the race scene to load and the pose where the player's car reappears after the race. It tells its
// listeners when the player's car (colliders tagged "Player") drives in and out; traffic does not
// count.
//
// A car has several colliders: the entry counts the player's colliders inside, so listeners hear
// one enter when the first arrives and one exit when the last leaves.

#include <memory>
#include <string>

#include "app/RkScene.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

class RaceInfo : public engine::Behaviour {
  public:
    // Settings.
    Rk::RkScene loadingScene = Rk::RkScene::INIT;
    std::shared_ptr<engine::ui::Sprite> previewSprite;
    std::string raceName = "Race";
    int laps = 3;
    engine::Ref<engine::ui::Text> nameText;    // optional
    engine::Ref<engine::ui::Text> lapsText;    // optional
    engine::Ref<engine::ui::Image> previewImage;  // optional
    engine::Ref<engine::Transform> spawnPoint;

    engine::Event<RaceInfo*> onRaceEnter;
    engine::Event<RaceInfo*> onRaceExit;

    bool playerInside() const { return playerColliders_ > 0; }

    void Start() override;
    void OnDisable() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    static void Reflect(engine::TypeBuilder<RaceInfo>& t);

  private:
    int playerColliders_ = 0;
};
