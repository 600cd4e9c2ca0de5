#pragma once

// Registers the profile components (PlayerMoney, DailyBonus, ProfileHolder, PlayerInfoHolder) by their document names.
void RegisterProfileTypes();
