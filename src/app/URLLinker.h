#pragma once
// Lets a button open a link: bind the button's click to "OpenLink" with the link as its argument.

#include <string>

#include "platform/core/Component.h"

class URLLinker : public engine::Behaviour {
  public:
    void Awake() override;
    void OpenLink(const std::string& url);
};
