#pragma once
// A level's colour palette (configuration asset). The palette's colours come with the level art;
// the asset itself is what levels are matched against.
#include "engine/object/Object.h"
#include "engine/object/Reflect.h"

namespace ZDGameplay {

class SimplePaletteScriptable : public eng::Object {
public:
    void Reflect(eng::FieldVisitor& v) { (void)v; }
};

}  // namespace ZDGameplay
