/*
 * Declares the one call that registers the multiplayer component types.
 */
#pragma once
void RegisterMultiplayerTypes();
