#pragma once

// Registers the profile components (PlayerMoney, DailyBonus) by their document names.
void RegisterProfileTypes();
