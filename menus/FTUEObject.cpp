#include "menus/FTUEObject.h"

void FTUEObject::Reflect(engine::TypeBuilder<FTUEObject>& t) { t.field("ID", &FTUEObject::ID); }
ENGINE_REGISTER(FTUEObject);
