/*
 * At Awake, hands the referenced sprite to the UIImage on the same object; without an image or a
 * sprite it changes nothing.
 */
#include "game/player/ImageSpriteAsset.h"

#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/ui/UIImage.h"

void ImageSpriteAsset::Awake() {
    eng::UIImage* image = GetGameObject()->GetComponent<eng::UIImage>();
    if (!image) return;
    if (eng::Sprite* s = m_sprite.Get()) image->SetSprite(s);
}

void ImageSpriteAsset::Reflect(eng::FieldVisitor& v) { v.Field("m_sprite", m_sprite); }

ZD_REGISTER_TYPE(ImageSpriteAsset);
