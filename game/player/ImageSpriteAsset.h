#pragma once
// Gives the image on its object a sprite loaded by resource path (images take sprites from code).
#include "engine/content/AssetRef.h"
#include "engine/object/Component.h"
#include "engine/render/Sprite.h"

class ImageSpriteAsset : public eng::Component {
public:
    void Awake() override;
    void Reflect(eng::FieldVisitor& v) override;

    eng::AssetRef<eng::Sprite> m_sprite;
};
