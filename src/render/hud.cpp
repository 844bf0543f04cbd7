#include "render/hud.h"

void ShowDamageSystem::process(Entity) {}

void ShowHPBarSystem::process(Entity) {}
