#pragma once

// Registers the paint, plate and colour components by their document names.
void RegisterGarageTypes();
