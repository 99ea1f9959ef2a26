#!/usr/bin/env python3
"""Writes what a player keeps between towns into content/:

  Configs/ExpData.json                          the player's level table
  Configs/CosmeticCatalogue.json, Configs/Cosmetics/*.json, Prefabs/Skins/*.json, Materials/Skin*.json
                                                the creature's skins: colours and the pattern parts
  Configs/ObjectCustomisation.json, Configs/Wardrobe/**, Materials/Wear*.json
                                                the wardrobe's categories and items
  Prefabs/Popups/PopUpProgressReward.json, PopUpCosmeticUnlock.json
  Prefabs/Screens/ObjectCustomisationScreen.json
  Prefabs/Widgets/ProgressHud.json, LevelCompleteProgress.json

    python3 tools/progression/progression_content.py content

The hats and accessories the creature wears are parts of Prefabs/Creature.json
(tools/models/characters.py), one per wardrobe item. Standard library only; the output is the same on
every run."""
import json
import math
import os
import sys

NAVY = "#1B2A49"
YELLOW = "#FFC93C"
WHITE = "#FFFFFF"
SHADOW = "#0D152699"

# ---------------------------------------------------------------- level table


def exp_data():
    # Level k ends at a running total: each level asks a little more than the one before.
    levels, total = [], 0
    for k in range(40):
        total += 120 + 40 * k
        levels.append({"nextLevelXP": total, "reward": 10 + 5 * k})
    return {"type": "ExpData", "fields": {"levelData": levels}}


# ---------------------------------------------------------------- skins

# id, name, body, legs, pattern kind, pattern colour
SKINS = [
    ("grape", "Grape", "#7A4FD6", "#5B36A8", None, None),
    ("lime", "Lime Fizz", "#79C043", "#4E8A2A", "spots", "#D8F5A2"),
    ("candy", "Candy", "#F28AB8", "#C95A8C", "spots", "#FFFFFF"),
    ("tiger", "Tiger", "#F39C34", "#B8691A", "stripes", "#2B1B10"),
    ("ocean", "Ocean", "#2E86DE", "#1B5FA8", "spots", "#9FD3FF"),
    ("lava", "Lava", "#C93838", "#7E2020", "embers", "#FFB02E"),
    ("midnight", "Midnight", "#243B6B", "#16264A", "stars", "#FFE066"),
    ("zombie", "Zombie", "#8DB580", "#5E7F55", "patches", "#4E6B45"),
    ("snow", "Snowball", "#F4F7FB", "#C9D3E0", "spots", "#A9D6F5"),
]

RADII = (1.0, 0.86, 1.0)


def on_body(d, sink=0.97):
    """A point on the body's ellipsoid in direction d (rig axes, +z the face), sunk in a little."""
    k = 1.0 / math.sqrt(sum((d[i] / RADII[i]) ** 2 for i in range(3)))
    return [round(d[i] * k * sink, 4) for i in range(3)]


def euler_towards(d):
    n = [d[i] / RADII[i] ** 2 for i in range(3)]
    l = math.sqrt(sum(c * c for c in n))
    dx, dy, dz = (c / l for c in n)
    return [round(math.degrees(math.acos(max(-1.0, min(1.0, dy)))), 3), round(math.degrees(math.atan2(dx, dz)), 3), 0.0]


def direction(elevation_deg, yaw_deg):
    # yaw measured from the back (-z), so the face stays clear
    e, a = math.radians(elevation_deg), math.radians(180.0 + yaw_deg)
    return (math.cos(e) * math.sin(a), math.sin(e), math.cos(e) * math.cos(a))


def pattern_parts(kind):
    """(position, rotation, scale) of each patch of a pattern, over the back and sides."""
    parts = []
    if kind in ("spots", "embers", "stars", "patches"):
        size = {"spots": 0.24, "embers": 0.16, "stars": 0.1, "patches": 0.36}[kind]
        places = [(20, -150), (35, -40), (15, 60), (45, 130), (5, -95), (25, 170), (50, -120), (30, 95),
                  (10, 20), (55, 10), (0, 140), (40, -5)]
        if kind == "patches":
            places = places[:6]
        for i, (e, y) in enumerate(places):
            d = direction(e, y)
            s = size * (1.0 + 0.25 * ((i * 7) % 3 - 1))
            parts.append((on_body(d), euler_towards(d), [round(s, 3), 0.05, round(s, 3)]))
    elif kind == "stripes":
        for yaw in (-120, -70, -20, 30, 80, 130):
            for e in (5, 25, 45, 62):
                d = direction(e, yaw)
                parts.append((on_body(d), euler_towards(d), [0.1, 0.05, 0.26]))
    return parts


def material(colour, smoothness=0.3, shader="Lit"):
    return {"type": "Material", "fields": {"m_shader": shader, "m_color": colour, "m_smoothness": smoothness}}


def skin_prefab(sid, body_mat, leg_mat, kind, pattern_mat):
    objs = [{"id": "root", "name": "Skin_" + sid, "components": [
        {"type": "CreatureSkinLook", "fields": {"m_bodyMaterial": "Materials/" + body_mat,
                                                "m_legMaterial": "Materials/" + leg_mat}}]}]
    for i, (p, r, s) in enumerate(pattern_parts(kind) if kind else []):
        objs.append({"id": "p%d" % i, "name": "Patch", "parent": "root",
                     "transform": {"m_localPosition": p, "m_localRotation": r, "m_localScale": s},
                     "components": [{"type": "MeshFilter", "fields": {"m_mesh": "Models/Creature/Eye"}},
                                    {"type": "MeshRenderer", "fields": {"m_materials": ["Materials/" + pattern_mat],
                                                                        "m_castShadows": "Off"}}]})
    return {"objects": objs}


# ---------------------------------------------------------------- wardrobe

CATEGORIES = [("hats", "HATS", False), ("spikes", "SPIKES", False), ("extras", "EXTRAS", True)]
# id, name, category, price, video, default, badge colour, spike material
ITEMS = [
    ("no_hat", "No hat", "hats", 0, False, True, "#DDE3EE", None),
    ("bow_tie", "Bow tie", "extras", 10, False, False, "#E2453C", None),
    ("party_hat", "Party hat", "hats", 15, False, False, "#FF5FA2", None),
    ("cap", "Cap", "hats", 25, False, False, "#2E86DE", None),
    ("crown", "Crown", "hats", 60, False, False, "#F5C542", None),
    ("top_hat", "Top hat", "hats", 0, True, False, "#222831", None),
    ("gold_spikes", "Gold", "spikes", 0, False, True, "#FFE066", "CreatureSpike"),
    ("ice_spikes", "Ice", "spikes", 20, False, False, "#BDE8FF", "WearSpikeIce"),
    ("ruby_spikes", "Ruby", "spikes", 35, False, False, "#D2143A", "WearSpikeRuby"),
    ("obsidian_spikes", "Obsidian", "spikes", 0, True, False, "#3A3350", "WearSpikeObsidian"),
    ("shades", "Shades", "extras", 20, False, False, "#111111", None),
    ("flower", "Flower", "extras", 30, False, False, "#FF9F1C", None),
]
WEAR_MATERIALS = {
    "WearSpikeIce": ("#BDE8FF", 0.85), "WearSpikeRuby": ("#D2143A", 0.7), "WearSpikeObsidian": ("#2A2438", 0.9),
    "WearPink": ("#FF5FA2", 0.3), "WearBlue": ("#2E86DE", 0.25), "WearGold": ("#F5C542", 0.75),
    "WearBlack": ("#222831", 0.35), "WearRed": ("#E2453C", 0.3), "WearGlass": ("#111111", 0.95),
    "WearOrange": ("#FF9F1C", 0.3), "WearWhite": ("#FFFFFF", 0.3),
}


def cat_path(cid):
    return "Configs/Wardrobe/Categories/" + cid


def item_path(iid):
    return "Configs/Wardrobe/Items/" + iid


# ---------------------------------------------------------------- UI helpers

_ids = {}


def rect(amin=(0.5, 0.5), amax=None, pivot=(0.5, 0.5), size=(0, 0), pos=(0, 0)):
    amax = amin if amax is None else amax
    return {"type": "RectTransform", "fields": {"m_AnchorMin": list(amin), "m_AnchorMax": list(amax),
                                                "m_Pivot": list(pivot), "m_SizeDelta": list(size),
                                                "m_AnchoredPosition": list(pos)}}


def full():
    return rect((0, 0), (1, 1))


def image(colour, radius=0, raycast=False, shadow=None, **extra):
    f = {"m_Color": colour, "m_RaycastTarget": raycast}
    if radius:
        f["m_CornerRadius"] = radius
    if shadow:
        f["m_ShadowColor"], f["m_ShadowOffset"], f["m_ShadowSoftness"] = shadow
    f.update(extra)
    return {"type": "Image", "fields": f}


def text(t, size, colour=NAVY, bold=True, align="MiddleCenter"):
    f = {"m_Text": t, "m_FontSize": size, "m_Alignment": align, "m_Color": colour, "m_RaycastTarget": False,
         "m_HorizontalOverflow": "Overflow"}
    if bold:
        f["m_FontStyle"] = "Bold"
    return {"type": "Text", "fields": f}


def o(oid, name, parent, *components, active=None):
    d = {"id": oid, "name": name}
    if parent is not None:
        d["parent"] = parent
    if active is not None:
        d["active"] = active
    d["layer"] = "UI"
    d["components"] = list(components)
    return d


def button(target, method, graphic=None):
    f = {"m_OnClick": [{"target": target, "method": method}]}
    if graphic:
        f["m_TargetGraphic"] = graphic
    return {"type": "Button", "fields": f}


def with_id(component, cid):
    component["id"] = cid
    return component


def sprite(path):
    return {"type": "ImageSpriteAsset", "fields": {"m_sprite": path}}


def popup_animator(panel_name="Panel"):
    def clip(name, a0, a1, s0, s1):
        lin = lambda v0, v1: {"m_keys": [{"time": 0, "value": v0, "interpolation": "LINEAR"}, {"time": 0.25, "value": v1}]}
        return {"m_name": name, "m_curves": [
            {"path": "", "property": "CanvasGroup.alpha", "curve": lin(a0, a1)},
            {"path": panel_name, "property": "Transform.localScale.x", "curve": lin(s0, s1)},
            {"path": panel_name, "property": "Transform.localScale.y", "curve": lin(s0, s1)}]}
    return {"m_controller": {"m_clips": [clip("Intro", 0, 1, 0.8, 1), clip("Outro", 1, 0, 1, 0.8)],
                             "m_layers": [{"name": "Base", "defaultState": "Intro",
                                           "states": [{"name": "Intro", "clip": "Intro"}, {"name": "Outro", "clip": "Outro"}]}]}}


def skin_badge(prefix, parent, size, pos=(0, 0)):
    """A round swatch in the skin's colours: the body, a few pattern dots and three spikes."""
    objs = [o(prefix, "SkinBadge", parent, rect(size=(size, size), pos=pos),
              with_id(image("#7A4FD6", size // 2, shadow=("#0D152640", [0, -8], 10)), prefix + "Body"))]
    for i, (x, y, s) in enumerate(((-0.18, 0.16, 0.16), (0.2, 0.22, 0.12), (0.05, -0.2, 0.14))):
        objs.append(o(prefix + "Dot%d" % i, "Dot", prefix, rect(size=(size * s, size * s), pos=(size * x, size * y)),
                      with_id(image("#B79CF2", int(size * s / 2)), prefix + "Dot%dImage" % i)))
    return objs


# ---------------------------------------------------------------- pop-ups


def progress_reward_popup():
    objs = [o("root", "PopUpProgressReward", None, full(), image("#0D1526A6", raycast=True),
              {"type": "CanvasGroup"}, with_id({"type": "Animator", "fields": popup_animator()}, "animator"),
              {"type": "UIAnimator", "fields": {"m_animStates": [{"animationName": "Intro"}, {"animationName": "Outro"}],
                                                "m_animator": "animator", "m_useFirstFrameHack": True}},
              with_id({"type": "PopUpProgressReward", "fields": {
                  "m_progressRewardItem": "item", "m_rewardedVideoButton": "claim", "m_noThanksButton": "noThanks",
                  "m_rewardAdSuccessCloseDelayInSeconds": 1.2, "m_iconImage": "badgeBody",
                  "m_keyCells": ["key0Cell", "key1Cell", "key2Cell"], "m_keysText": "keysText"}}, "popup")),
            o("panel", "Panel", "root", rect(size=(960, 1380), pos=(0, 0)),
              image(WHITE, 64, shadow=("#0D152699", [0, -18], 36))),
            o("band", "TitleBand", "panel", rect((0, 1), (1, 1), (0.5, 1), (-48, 200), (0, -24)), image(YELLOW, 48)),
            o("title", "Title", "band", full(), text("NEW SKIN!", 96)),
            o("item", "RewardItem", "panel", rect((0.5, 1), pivot=(0.5, 1), size=(880, 700), pos=(0, -250)),
              {"type": "ProgressRewardItem", "fields": {
                  "m_displayImage": "badgeBody", "m_fillImageBar": "barFill", "m_progressDisplayText": "percent",
                  "m_nameText": "skinName", "m_percentageFormat": "{0}%"}})]
    objs += skin_badge("badge", "item", 330, (0, 150))
    objs += [o("skinName", "SkinName", "item", rect((0.5, 0.5), size=(800, 100), pos=(0, -70)), text("", 72)),
             o("bar", "Bar", "item", rect((0.5, 0.5), size=(700, 70), pos=(0, -190)), image("#DDE3EE", 35)),
             o("barFill", "Fill", "bar", full(), image("#3CCB6A", 35, m_Type="Filled", m_FillMethod="Horizontal",
                                                        m_FillOrigin=0, m_FillAmount=0)),
             o("percent", "Percent", "bar", full(), text("0%", 48, WHITE)),
             o("keys", "Keys", "panel", rect((0.5, 0), size=(700, 150), pos=(0, 420)))]
    for i in range(3):
        x = (i - 1) * 170
        objs += [o("key%dSlot" % i, "KeySlot", "keys", rect(size=(130, 130), pos=(x, 20)), image("#EEF1F6", 65)),
                 o("key%d" % i, "Key", "key%dSlot" % i, full(), image(YELLOW, 65),
                   with_id({"type": "PrizeBoxKeyCell"}, "key%dCell" % i)),
                 o("key%dBit" % i, "Bit", "key%d" % i, rect(size=(28, 60), pos=(0, -10)), image("#B8860B", 8)),
                 o("key%dRing" % i, "Ring", "key%d" % i, rect(size=(56, 56), pos=(0, 22)), image("#B8860B", 28))]
    objs += [o("keysText", "KeysText", "keys", rect((0.5, 0), pivot=(0.5, 1), size=(700, 60), pos=(0, -10)),
               text("KEYS 0/3", 42)),
             o("claim", "ClaimButton", "panel", rect((0.5, 0), pivot=(0.5, 0), size=(700, 170), pos=(0, 180)),
               with_id(image("#3CCB6A", 56, True, ("#2B924C", [0, -12], 1), m_Gradient=0.2), "claimImage"),
               button("popup", "OnClaimPressed", "claimImage"), active=False),
             o("claimLabel", "Label", "claim", full(), text("CLAIM", 84, WHITE)),
             o("claimVideo", "Video", "claim", rect((0, 0.5), pivot=(0, 0.5), size=(90, 64), pos=(40, 0)),
               image(WHITE, 16)),
             o("claimVideoTri", "Play", "claimVideo", rect(size=(28, 28)), image("#3CCB6A", 4)),
             o("noThanks", "NoThanksButton", "panel", rect((0.5, 0), pivot=(0.5, 0), size=(500, 110), pos=(0, 50)),
               with_id(image("#00000000", 20, True), "noThanksImage"), button("popup", "OnNoThanksPressed", "noThanksImage"),
               active=False),
             o("noThanksLabel", "Label", "noThanks", full(), text("No thanks", 52, "#6B7A99", bold=False))]
    return {"objects": objs}


def cosmetic_unlock_popup():
    objs = [o("root", "PopUpCosmeticUnlock", None, full(), image("#0D1526A6", raycast=True),
              {"type": "CanvasGroup"}, with_id({"type": "Animator", "fields": popup_animator()}, "animator"),
              {"type": "UIAnimator", "fields": {"m_animStates": [{"animationName": "Intro"}, {"animationName": "Outro"}],
                                                "m_animator": "animator", "m_useFirstFrameHack": True}},
              with_id({"type": "PopUpCosmeticUnlock", "fields": {"m_displayImage": "badgeBody", "m_displayName": "name"}},
                      "popup")),
            o("panel", "Panel", "root", rect(size=(900, 1000)), image(WHITE, 64, shadow=("#0D152699", [0, -18], 36))),
            o("band", "TitleBand", "panel", rect((0, 1), (1, 1), (0.5, 1), (-48, 200), (0, -24)), image(YELLOW, 48)),
            o("title", "Title", "band", full(), text("UNLOCKED!", 96))]
    objs += skin_badge("badge", "panel", 320, (0, 90))
    objs += [o("name", "Name", "panel", rect(size=(800, 100), pos=(0, -150)), text("", 72)),
             o("close", "CloseButton", "panel", rect((0.5, 0), pivot=(0.5, 0), size=(600, 160), pos=(0, 60)),
               with_id(image("#7B6CF6", 56, True, ("#594EB1", [0, -12], 1), m_Gradient=0.2), "closeImage"),
               button("popup", "OnCloseButtonPressed", "closeImage")),
             o("closeLabel", "Label", "close", full(), text("GREAT!", 80, WHITE))]
    return {"objects": objs}


# ---------------------------------------------------------------- the wardrobe


def wardrobe_screen():
    objs = [o("root", "ObjectCustomisationScreen", None, full(), image("#0D152633", raycast=True),
              with_id({"type": "ObjectCustomisationScreen", "fields": {
                  "m_upgradeTabsRoot": "tabs", "m_upgradePanelsRoot": "grid", "m_tabTemplate": "tabTemplate",
                  "m_buttonTemplate": "itemTemplate", "m_coinsText": "coinsText"}}, "screen"),
              {"type": "ScreenFadeIn", "fields": {"m_fadeTimeMs": 200, "m_card": "card", "m_cardFromScale": 0.94}}),
            o("safe", "SafeArea", "root", full(), {"type": "SafeArea"}),
            o("card", "Card", "safe", rect((0.5, 0), pivot=(0.5, 0), size=(1160, 900), pos=(0, 30)),
              image(WHITE, 64, shadow=("#0D152680", [0, -18], 36))),
            o("band", "TitleBand", "card", rect((0, 1), (1, 1), (0.5, 1), (-40, 150), (0, -20)), image(YELLOW, 48)),
            o("title", "Title", "band", rect((0, 0), (1, 1), size=(-80, 0), pos=(40, 0)),
              text("WARDROBE", 64, align="MiddleLeft")),
            o("coins", "Coins", "band", rect((0.5, 0.5), size=(240, 96), pos=(200, 0)), image(WHITE, 48)),
            o("coinsIcon", "Icon", "coins", rect((0, 0.5), pivot=(0, 0.5), size=(100, 100), pos=(-14, 0)),
              image(WHITE, m_PreserveAspect=True), sprite("Textures/UI/Icons/Cash")),
            o("coinsText", "Amount", "coins", rect((0, 0), (1, 1), size=(-100, 0), pos=(40, 0)), text("0", 56)),
            o("back", "WardrobeBack", "band", rect((1, 0.5), pivot=(1, 0.5), size=(230, 110), pos=(-20, 0)),
              with_id(image("#7B6CF6", 40, True, ("#594EB1", [0, -8], 1), m_Gradient=0.2), "backImage"),
              button("screen", "OnBackPressed", "backImage")),
            o("backLabel", "Label", "back", full(), text("DONE", 56, WHITE)),
            o("tabs", "Tabs", "card", rect((0.5, 1), pivot=(0.5, 1), size=(1080, 110), pos=(0, -180)),
              {"type": "HorizontalLayoutGroup", "fields": {"m_Spacing": 24, "m_ChildAlignment": "MiddleCenter",
                                                           "m_ChildForceExpandWidth": False, "m_ChildForceExpandHeight": False,
                                                           "m_ChildControlWidth": False, "m_ChildControlHeight": False}}),
            o("tabTemplate", "Tab", "tabs", rect(size=(320, 100)),
              with_id(image(WHITE, 40, True, ("#0D152640", [0, -6], 8)), "tabImage"),
              with_id({"type": "Button", "fields": {"m_TargetGraphic": "tabImage"}}, "tabButton"),
              {"type": "ObjectCustomisationCategoryUIItem", "fields": {"m_label": "tabLabel", "m_button": "tabButton"}},
              active=False),
            o("tabLabel", "Label", "tabTemplate", full(), text("", 50)),
            o("grid", "Items", "card", rect((0.5, 1), pivot=(0.5, 1), size=(1080, 570), pos=(0, -310)),
              {"type": "GridLayoutGroup", "fields": {"m_CellSize": [330, 270], "m_Spacing": [30, 30],
                                                     "m_Constraint": "FixedColumnCount", "m_ConstraintCount": 3,
                                                     "m_ChildAlignment": "UpperCenter"}}),
            o("itemTemplate", "Item", "grid", rect(size=(330, 270)),
              with_id(image(WHITE, 44, True, ("#0D152640", [0, -8], 10)), "itemImage"),
              with_id({"type": "Button", "fields": {"m_TargetGraphic": "itemImage"}}, "itemButton"),
              {"type": "ObjectCustomisationUIItem", "fields": {
                  "m_icon": "itemBadge", "m_lockedImage": "itemLock", "m_price": "itemPrice", "m_name": "itemName",
                  "m_stateText": "itemState", "m_background": "itemImage", "m_mainButton": "itemButton",
                  "m_videoRewardButton": "itemVideoButton", "m_priceFormat": "{0}"}},
              active=False),
            o("itemBadge", "Badge", "itemTemplate", rect((0.5, 1), pivot=(0.5, 1), size=(100, 100), pos=(0, -18)),
              image(WHITE, 65, shadow=("#0D152640", [0, -6], 8))),
            o("itemName", "Name", "itemTemplate", rect((0.5, 0.5), size=(300, 50), pos=(0, -22)), text("", 42)),
            o("itemState", "State", "itemTemplate", rect((0.5, 0), pivot=(0.5, 0), size=(300, 60), pos=(0, 18)),
              text("", 40, "#3B4A6B")),
            o("itemPrice", "Price", "itemTemplate", rect((0.5, 0), pivot=(0.5, 0), size=(160, 60), pos=(30, 18)),
              text("0", 48)),
            o("itemPriceIcon", "Icon", "itemPrice", rect((0, 0.5), pivot=(1, 0.5), size=(70, 70), pos=(-6, 0)),
              image(WHITE, m_PreserveAspect=True), sprite("Textures/UI/Icons/Cash")),
            o("itemLock", "Lock", "itemTemplate", rect((1, 1), pivot=(1, 1), size=(64, 64), pos=(-18, -18)),
              image("#6B7A99", 16)),
            o("itemVideoButton", "VideoButton", "itemTemplate", rect((0.5, 0), pivot=(0.5, 0), size=(200, 60), pos=(0, 18)),
              with_id(image("#2E86DE", 32, True), "itemVideoImage"),
              {"type": "Button", "fields": {"m_TargetGraphic": "itemVideoImage"}}),
            o("itemVideoLabel", "Label", "itemVideoButton", full(), text("FREE", 36, WHITE))]
    return {"objects": objs}


# ---------------------------------------------------------------- HUD and card


def progress_hud():
    objs = [o("root", "ProgressHud", None, full(),
              with_id({"type": "ProgressHud", "fields": {"m_timer": "timerWidget", "m_levelUpBanner": "levelUp",
                                                         "m_levelUpText": "levelUpText",
                                                         "m_hideInShop": ["strip", "timer", "wardrobe"]}}, "hud")),
            o("safe", "SafeArea", "root", full(), {"type": "SafeArea"}),
            o("wardrobe", "WardrobeButton", "safe", rect((0, 1), pivot=(0, 1), size=(150, 150), pos=(40, -55)),
              with_id(image(WHITE, 44, True, ("#0D152659", [0, -10], 18)), "wardrobeImage"),
              button("hud", "OpenWardrobe", "wardrobeImage")),
            o("wardrobeCrown", "Crown", "wardrobe", rect(size=(64, 50), pos=(0, 14)), image(NAVY, 10)),
            o("wardrobeBrim", "Brim", "wardrobe", rect(size=(100, 16), pos=(0, -14)), image(NAVY, 8)),
            o("wardrobeBand", "Band", "wardrobe", rect(size=(64, 10), pos=(0, 0)), image(YELLOW, 4)),
            o("strip", "Progress", "safe", rect((0.5, 1), pivot=(0.5, 1), size=(1000, 120), pos=(0, -250)),
              with_id({"type": "ExperienceWidget", "fields": {"m_levelText": "levelText", "m_progressImage": "xpFill"}},
                      "xpWidget"),
              {"type": "ScoreWidget", "fields": {"m_where": "GAME", "m_score": "scoreText", "m_bestScore": "bestText"}}),
            o("xpBar", "XPBar", "strip", rect((0.5, 0.5), size=(420, 44), pos=(-140, 0)),
              image("#FFFFFF", 22, shadow=("#0D152659", [0, -6], 10))),
            o("xpFill", "Fill", "xpBar", rect((0, 0), (1, 1), size=(-10, -10)),
              image(YELLOW, 17, m_Type="Filled", m_FillMethod="Horizontal", m_FillOrigin=0, m_FillAmount=0)),
            o("level", "LevelBadge", "strip", rect((0.5, 0.5), size=(120, 120), pos=(-380, 0)),
              image(YELLOW, 60, shadow=("#0D152659", [0, -8], 12))),
            o("levelCaption", "Caption", "level", rect((0.5, 1), pivot=(0.5, 1), size=(120, 40), pos=(0, -8)),
              text("LV", 30)),
            o("levelText", "Level", "level", rect((0.5, 0.5), size=(120, 70), pos=(0, -12)), text("1", 60)),
            o("score", "Score", "strip", rect((0.5, 0.5), size=(300, 100), pos=(300, 10)),
              image("#FFFFFF", 40, shadow=("#0D152659", [0, -6], 10))),
            o("scoreText", "Value", "score", full(), text("0", 60)),
            o("bestCaption", "BestCaption", "score", rect((0.5, 0), pivot=(1, 1), size=(140, 44), pos=(-6, -6)),
              text("BEST", 30, "#3B4A6B", align="MiddleRight")),
            o("bestText", "Best", "score", rect((0.5, 0), pivot=(0, 1), size=(140, 44), pos=(6, -6)),
              text("0", 30, "#3B4A6B", align="MiddleLeft")),
            o("timer", "Timer", "safe", rect((0, 1), pivot=(0, 1), size=(150, 60), pos=(40, -225)),
              image("#1B2A49B3", 30),
              with_id({"type": "TimerWidget", "fields": {"m_display": "timerText", "m_displayFormat": "MINUTES_SECONDS"}},
                      "timerWidget")),
            o("timerText", "Time", "timer", full(), text("00:00", 38, WHITE)),
            o("levelUp", "LevelUpBanner", "safe", rect((0.5, 0.5), size=(760, 200), pos=(0, 420)),
              image(YELLOW, 100, shadow=("#0D152699", [0, -14], 24)), active=False),
            o("levelUpText", "Label", "levelUp", full(), text("LEVEL UP!", 96))]
    return {"objects": objs}


def level_complete_progress():
    objs = [o("root", "ProgressBlock", None, rect((0.5, 1), pivot=(0.5, 1), size=(940, 420), pos=(0, -290)),
              image("#F3F5FA", 48),
              {"type": "LevelCompleteProgress", "fields": {
                  "m_score": "score", "m_bestScore": "best", "m_sessionBestScore": "session", "m_bestTag": "newBest",
                  "m_xpGained": "xpGained", "m_skinBadge": "badgeBody", "m_skinAccent": "badgeDot0Image",
                  "m_skinName": "skinName"}}),
            o("scoreCaption", "ScoreCaption", "root", rect((0, 1), pivot=(0, 1), size=(520, 60), pos=(40, -24)),
              text("SCORE", 44, "#6B7A99", align="MiddleLeft")),
            o("score", "Score", "root", rect((0, 1), pivot=(0, 1), size=(520, 150), pos=(40, -70)),
              text("0", 100, align="MiddleLeft")),
            o("best", "Best", "root", rect((0, 1), pivot=(0, 1), size=(300, 56), pos=(40, -205)),
              text("BEST 0", 40, align="MiddleLeft")),
            o("session", "SessionBest", "root", rect((0, 1), pivot=(0, 1), size=(300, 56), pos=(300, -205)),
              text("TODAY 0", 40, "#6B7A99", align="MiddleLeft")),
            o("newBest", "NewBestTag", "root", rect((0, 1), pivot=(0, 1), size=(240, 64), pos=(330, -50)),
              image("#E2453C", 32), active=False),
            o("newBestLabel", "Label", "newBest", full(), text("NEW BEST!", 36, WHITE)),
            o("xpRow", "XP", "root", rect((0, 0), pivot=(0, 0), size=(600, 110), pos=(40, 30)),
              {"type": "ExperienceWidget", "fields": {"m_levelText": "xpLevel", "m_progressImage": "xpFill",
                                                      "m_prefix": "LV"}}),
            o("xpLevel", "Level", "xpRow", rect((0, 0.5), pivot=(0, 0.5), size=(150, 90), pos=(0, 0)),
              text("LV 1", 46, align="MiddleLeft")),
            o("xpBar", "Bar", "xpRow", rect((0, 0.5), pivot=(0, 0.5), size=(280, 40), pos=(150, 0)), image("#DDE3EE", 20)),
            o("xpFill", "Fill", "xpBar", full(), image(YELLOW, 20, m_Type="Filled", m_FillMethod="Horizontal",
                                                        m_FillOrigin=0, m_FillAmount=0)),
            o("xpGained", "Gained", "xpRow", rect((0, 0.5), pivot=(0, 0.5), size=(160, 60), pos=(445, 0)),
              text("+0 XP", 40, "#2B924C", align="MiddleLeft"))]
    objs += skin_badge("badge", "root", 220, (300, 30))
    objs += [o("skinName", "SkinName", "root", rect((1, 0), pivot=(1, 0), size=(300, 60), pos=(-20, 26)),
               text("", 40))]
    return {"objects": objs}


# ---------------------------------------------------------------- output


def write(content, rel, doc):
    path = os.path.join(content, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


def main(content):
    write(content, "Configs/ExpData.json", exp_data())
    cosmetics = []
    for sid, name, body, legs, kind, pattern in SKINS:
        cap = sid.capitalize()
        body_mat, leg_mat = ("CreatureBody", "CreatureLeg") if sid == "grape" else ("Skin%sBody" % cap, "Skin%sLeg" % cap)
        if sid != "grape":
            write(content, "Materials/%s.json" % body_mat, material(body, 0.35))
            write(content, "Materials/%s.json" % leg_mat, material(legs, 0.25))
        pattern_mat = "Skin%sPattern" % cap
        if kind:
            write(content, "Materials/%s.json" % pattern_mat, material(pattern, 0.4))
        write(content, "Prefabs/Skins/%s.json" % cap, skin_prefab(sid, body_mat, leg_mat, kind, pattern_mat))
        write(content, "Configs/Cosmetics/%s.json" % sid, {"type": "CosmeticData", "fields": {
            "clientID": sid, "localKey": name, "visualObject": "Prefabs/Skins/" + cap,
            "displayColor": body, "accentColor": pattern or legs}})
        cosmetics.append("Configs/Cosmetics/" + sid)
    write(content, "Configs/CosmeticCatalogue.json", {"type": "CosmeticCatalogue", "fields": {
        "subKey": "creature_skins", "cosmetics": cosmetics, "defaultCosmetic": "Configs/Cosmetics/grape"}})
    for name, (colour, smooth) in WEAR_MATERIALS.items():
        write(content, "Materials/%s.json" % name, material(colour, smooth))
    for cid, label, multi in CATEGORIES:
        write(content, cat_path(cid) + ".json", {"type": "ObjectCustomisationCategoryData", "fields": {
            "clientID": cid, "displayName": label, "multiEquip": multi}})
    configs = []
    for cid, _, _ in CATEGORIES:
        items = []
        for iid, label, cat, price, video, default, colour, mat in ITEMS:
            if cat != cid:
                continue
            f = {"clientID": iid, "displayName": label, "displayColor": colour, "category": cat_path(cat),
                 "price": price, "isRewardVideo": video, "isDefault": default}
            if mat:
                f["material"] = "Materials/" + mat
            write(content, item_path(iid) + ".json", {"type": "ObjectCustomisationItemData", "fields": f})
            items.append(item_path(iid))
        configs.append({"category": cat_path(cid), "items": items})
    write(content, "Configs/ObjectCustomisation.json", {"type": "ObjectCustomisationCatalogue", "fields": {
        "itemConfigs": configs, "showDefaultItems": True}})
    write(content, "Prefabs/Popups/PopUpProgressReward.json", progress_reward_popup())
    write(content, "Prefabs/Popups/PopUpCosmeticUnlock.json", cosmetic_unlock_popup())
    write(content, "Prefabs/Screens/ObjectCustomisationScreen.json", wardrobe_screen())
    write(content, "Prefabs/Widgets/ProgressHud.json", progress_hud())
    write(content, "Prefabs/Widgets/LevelCompleteProgress.json", level_complete_progress())


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "content")
