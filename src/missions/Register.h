#pragma once
// Registers the mission components with the reflection registry.
void RegisterMissionsTypes();
