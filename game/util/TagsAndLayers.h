/*
 * Keeps the layer and tag strings in one place, so that code looking a layer or tag up by name can
 * use a constant instead of repeating the literal.
 */
#pragma once

/// The project's layer and tag names, as the content's layer table has them.
struct TagsAndLayers {
    static constexpr const char* LAYER_VEHICLE = "Vehicle";
    static constexpr const char* LAYER_PERSON = "Person";
    static constexpr const char* LAYER_GROUND = "Ground";
    static constexpr const char* LAYER_WATER = "Water";
    static constexpr const char* LAYER_WALL_DESTROYER = "WallDestroyer";
    static constexpr const char* LAYER_WALLS = "Walls";
    static constexpr const char* LAYER_BLOCK = "Block";
    static constexpr const char* LAYER_PROJECTILE = "Projectile";
    static constexpr const char* LAYER_COLLECTABLES = "Collectables";
    static constexpr const char* LAYER_COLLECTABLES_SENSOR = "CollectablesSensor";
    // The text is "DeadBrick", unlike the constant's own name, so a search through content has to
    // use that spelling.
    static constexpr const char* LAYER_DEADBLOCK = "DeadBrick";
    static constexpr const char* TAG_PLAYER = "Player";
    static constexpr const char* TAG_VEHICLE = "Vehicle";
    static constexpr const char* TAG_WALL = "Wall";
    static constexpr const char* TAG_SKIP = "Skip";
    static constexpr const char* TAG_FACTORY = "Factory";
    // Same text as LAYER_WALL_DESTROYER, but one names a tag and the other a layer.
    static constexpr const char* TAG_WALL_DESTROYER = "WallDestroyer";
    static constexpr const char* TAG_UNTAGGED = "Untagged";
};
