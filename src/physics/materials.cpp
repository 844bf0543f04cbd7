#include "physics/materials.h"

void InitMaterialsSystem::init() {
}

void InitMaterialsSystem::execute() {}
