#pragma once
// Keeps a mission's screen (the canvas among its object's children) switched off while none of its
// panels shows: waiting at its start point a mission shows nothing, and a screen that is on is
// laid out and walked by the interface every frame, hidden panels and all. Panels are shown and
// hidden by the mission as usual; at the end of the frame the screen follows them, before it is
// drawn.

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

class MissionScreen : public engine::Behaviour {
  public:
    engine::Ref<engine::GameObject> screen;  // default: the first child carrying a Canvas

    void Start() override;
    void LateUpdate() override;
    static void Reflect(engine::TypeBuilder<MissionScreen>& t);

  private:
    void Follow();
};
