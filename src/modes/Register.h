#pragma once
// Registers the traffic and computer-driver components of the game modes.
void RegisterModesTypes();
