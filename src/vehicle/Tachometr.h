#pragma once
// The driving screen's rev needle: shows `CurrentRPM` (written by whoever knows the engine speed)
// from `minAnglePointer` at 0 to `maxAnglePointer` at `topRPM` and above.

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"
#include "platform/ui/Image.h"

class Tachometr : public engine::Behaviour {
  public:
    float topRPM = 8000;
    int minAnglePointer = -90;
    int maxAnglePointer = 180;
    engine::Ref<engine::ui::Image> image;
    engine::Ref<engine::Transform> car;

    float CurrentRPM() const { return currentRPM_; }
    void SetCurrentRPM(float rpm) { currentRPM_ = rpm; }

    void Start() override;
    void Update() override;
    static void Reflect(engine::TypeBuilder<Tachometr>& t);

  private:
    float currentRPM_ = 0;
};
