#pragma once
// Passes the named messages it receives on to the scene's object tagged "MAIN". Screens built from
// their own layout file (the race screen) bind their buttons to it, since they cannot name the
// scene's main object themselves.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

class MainRelay : public engine::Behaviour {
  public:
    std::vector<std::string> messages;

    static void Reflect(engine::TypeBuilder<MainRelay>& t) { t.Field("messages", &MainRelay::messages); }
    void Awake() override;
};
