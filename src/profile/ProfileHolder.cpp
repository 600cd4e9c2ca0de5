/*
 * Ties the name tag's billboard to this component's enabled state, so callers switch the component
 * and not the object; an unset billboard is skipped.
 */
#include "profile/ProfileHolder.h"

void ProfileHolder::OnEnable() {
    if (billboardCanvas) billboardCanvas->SetActive(true);
}

void ProfileHolder::OnDisable() {
    if (billboardCanvas) billboardCanvas->SetActive(false);
}

void ProfileHolder::Reflect(engine::TypeBuilder<ProfileHolder>& t) {
    t.Field("nicknameText", &ProfileHolder::nicknameText)
        .Field("avatarImage", &ProfileHolder::avatarImage)
        .Field("billboardCanvas", &ProfileHolder::billboardCanvas);
}
