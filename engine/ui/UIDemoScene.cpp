/*
 * Builds a whole demo screen object by object and then keeps it moving. Small helpers create a
 * child, set its rectangle and add an image, label or button. Build calls them from the top down,
 * filling one vertical column on a card, and near the end hands the ring, its label and the list
 * to an animator. Register creates no objects itself; it passes the builder to the scene registry
 * under the scene's name.
 */
#include "engine/ui/UIDemoScene.h"

#include <cmath>
#include <string>

#include "engine/base/Format.h"
#include "engine/object/GameObject.h"
#include "engine/runtime/CodeScenes.h"
#include "engine/base/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UISprites.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace eng {

namespace {

const Color INK{0.13f, 0.15f, 0.22f, 1};
const Color CARD{0.98f, 0.98f, 1.0f, 1};
const Color ACCENT{0.20f, 0.47f, 0.96f, 1};
const Color SOFT{0.90f, 0.92f, 0.97f, 1};

GameObject* Child(const char* name, GameObject* parent) {
    return GameObject::Create(name, parent->GetTransform());
}

// Reuses the rectangle if there is one, so a second call overrides an earlier placement, as Build
// does with labels. Where the two anchors are equal on an axis, size is the real size; where they
// differ, it is added to the anchored span: -120 across a 1242 wide parent gives 1122. The
// position offsets the pivot, and a call without a pivot resets it to the centre.
RectTransform* Place(GameObject* go, Vector2 size, Vector2 anchorMin, Vector2 anchorMax, Vector2 pos,
                     Vector2 pivot = {0.5f, 0.5f}) {
    auto* rt = go->GetComponent<RectTransform>();
    if (!rt) rt = go->AddComponent<RectTransform>();
    rt->SetSizeDelta(size);
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetPivot(pivot);
    rt->SetAnchoredPosition(pos);
    return rt;
}

UIImage* Panel(GameObject* go, Color c, bool rounded = true) {
    auto* img = go->AddComponent<UIImage>();
    img->SetColor(c);
    if (rounded) {
        // The border keeps the corners in shape while the middle stretches, so one sprite serves
        // panels of different sizes.
        img->SetSprite(UISprites::RoundedRect(), UISprites::RoundedRectBorder());
        img->SetType(UIImage::Type::Sliced);
    }
    return img;
}

Text* Label(GameObject* parent, const char* name, const std::string& text, int size, Color c,
            TextAnchor align = TextAnchor::MiddleCenter) {
    GameObject* go = Child(name, parent);
    Place(go, {0, 0}, {0, 0}, {1, 1}, {});
    auto* t = go->AddComponent<Text>();
    t->SetText(text);
    t->SetFontSize(size);
    t->SetColor(c);
    t->SetAlignment(align);
    // Text takes no pointer hits, so a tap on a label reaches the control behind it.
    t->SetRaycastTarget(false);
    return t;
}

Button* MakeButton(GameObject* parent, const char* label, Color c) {
    GameObject* go = Child(label, parent);
    Place(go, {300, 130}, {0.5f, 0.5f}, {0.5f, 0.5f}, {});
    Panel(go, c);
    auto* b = go->AddComponent<Button>();
    Text* t = Label(go, "Label", label, 50, Color::white());
    t->SetFontStyle(FontStyle::Bold);
    return b;
}

// Keeps the demo alive: the ring fills and the list scrolls back and forth.
class UIDemoAnimator : public Behaviour {
public:
    // Refs rather than raw pointers: a target destroyed while the animator lives reads as null and
    // is skipped.
    Ref<UIImage> ring;
    Ref<Text> ringLabel;
    Ref<ScrollRect> list;
    void Update() override {
        float t = Time::GameTime();
        if (UIImage* r = ring.Get()) {
            // Swings between 0.40 and 0.90 about every 4.2 seconds, from 0.65 at time zero; the
            // label rounds the same f, so 0.65 reads 65%.
            float f = 0.65f + 0.25f * std::sin(t * 1.5f);
            r->SetFillAmount(f);
            if (Text* l = ringLabel.Get())
                l->SetText(std::to_string(static_cast<int>(std::lround(f * 100))) + "%");
        }
        // Goes from 1 down to 0 and back about every 10.5 seconds.
        if (ScrollRect* s = list.Get()) s->SetVerticalNormalizedPosition(0.5f + 0.5f * std::cos(t * 0.6f));
    }
};

}  // namespace

GameObject* UIDemoScene::Build() {
    // An existing event system is reused. A new one is a root object of its own, so destroying the
    // returned canvas leaves it in place.
    if (!EventSystem::Current()) GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    GameObject* root = GameObject::Create("UIDemoCanvas");
    root->AddComponent<Canvas>();
    auto* scaler = root->AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({1242, 2208});
    scaler->SetScreenMatchMode(CanvasScaler::ScreenMatchMode::Expand);
    root->AddComponent<GraphicRaycaster>();

    GameObject* backdrop = Child("Backdrop", root);
    Place(backdrop, {0, 0}, {0, 0}, {1, 1}, {});
    backdrop->AddComponent<UIImage>()->SetSprite(
        UISprites::VerticalGradient({0.16f, 0.22f, 0.45f, 1}, {0.45f, 0.62f, 0.95f, 1}));

    GameObject* card = Child("Panel", root);
    // Margins are 60 left and right; the shift of -20 makes the top one 140 and the bottom one
    // 100. On a 1242 by 2208 canvas the card is 1122 by 1968, and 1002 wide inside its padding.
    Place(card, {-120, -240}, {0, 0}, {1, 1}, {0, -20});
    Panel(card, CARD);
    auto* column = card->AddComponent<VerticalLayoutGroup>();
    column->SetPadding({60, 60, 60, 60});
    column->SetSpacing(36);
    // Without forced expansion, spare height goes to children that ask for it. Of 1968 units, the
    // preferred heights set below take 1180, five gaps 180 and the padding 120, leaving 488 for
    // the closing text and the list's growth.
    column->SetChildForceExpandHeight(false);

    // Title bar.
    GameObject* title = Child("Title", card);
    Place(title, {0, 150}, {0, 1}, {1, 1}, {});
    title->AddComponent<LayoutElement>()->SetPreferredHeight(150);
    Panel(title, ACCENT);
    Text* titleText =
        Label(title, "TitleText", "<b>Smash & Grow</b>  <size=44>UI demo</size>", 80, Color::white());
    titleText->SetResizeTextForBestFit(true);
    titleText->SetResizeTextMinSize(20);
    titleText->SetResizeTextMaxSize(80);

    // Buttons in a row.
    GameObject* buttons = Child("Buttons", card);
    Place(buttons, {0, 130}, {0, 1}, {1, 1}, {});
    auto* buttonsSize = buttons->AddComponent<LayoutElement>();
    buttonsSize->SetPreferredHeight(130);
    buttonsSize->SetFlexibleHeight(0);  // the row keeps its height; the list below takes the room
    auto* row = buttons->AddComponent<HorizontalLayoutGroup>();
    row->SetSpacing(30);
    MakeButton(buttons, "Play", {0.18f, 0.70f, 0.42f, 1});
    MakeButton(buttons, "Shop", {0.96f, 0.60f, 0.12f, 1});
    Button* off = MakeButton(buttons, "Locked", {0.55f, 0.58f, 0.66f, 1});
    off->SetInteractable(false);

    // Slider with a readout.
    GameObject* sliderRow = Child("SliderRow", card);
    Place(sliderRow, {0, 90}, {0, 1}, {1, 1}, {});
    sliderRow->AddComponent<LayoutElement>()->SetPreferredHeight(90);
    Text* sliderLabel = Label(sliderRow, "SliderLabel", "Volume 70%", 46, INK, TextAnchor::MiddleLeft);
    // Overrides the label's full stretch: width 320 centred at 160 spans 0 to 320. The slider
    // below is 360 narrower than the row and shifted 180 right, so it spans 360 to the right edge.
    Place(sliderLabel->GetGameObject(), {320, 0}, {0, 0}, {0, 1}, {160, 0});
    GameObject* sliderGo = Child("Slider", sliderRow);
    Place(sliderGo, {-360, 0}, {0, 0}, {1, 1}, {180, 0});
    GameObject* track = Child("Track", sliderGo);
    Place(track, {0, 24}, {0, 0.5f}, {1, 0.5f}, {});
    Panel(track, SOFT);
    GameObject* fillArea = Child("FillArea", sliderGo);
    // Inset 30 at each end, while the fill adds 60 to its anchored width: anchored across the
    // whole area it covers the full track, and anchored at a single point it is still 60 wide.
    Place(fillArea, {-60, 24}, {0, 0.5f}, {1, 0.5f}, {});
    GameObject* fill = Child("Fill", fillArea);
    auto* fillRt = Place(fill, {60, 0}, {0, 0}, {0, 1}, {});
    Panel(fill, ACCENT)->SetRaycastTarget(false);
    GameObject* handleArea = Child("HandleArea", sliderGo);
    // Inset 30 like the fill area, so a 76 wide handle centred on either end reaches 8 units past
    // the slider.
    Place(handleArea, {-60, 0}, {0, 0}, {1, 1}, {});
    GameObject* handle = Child("Handle", handleArea);
    auto* handleRt = Place(handle, {76, 76}, {0, 0.5f}, {0, 0.5f}, {});
    UIImage* knob = handle->AddComponent<UIImage>();
    knob->SetSprite(UISprites::Knob());
    knob->SetColor(Color::white());
    GameObject* knobDot = Child("KnobDot", handle);
    Place(knobDot, {40, 40}, {0.5f, 0.5f}, {0.5f, 0.5f}, {});
    UIImage* dot = knobDot->AddComponent<UIImage>();
    dot->SetSprite(UISprites::Knob());
    dot->SetColor(ACCENT);
    dot->SetRaycastTarget(false);
    sliderGo->AddComponent<UIImage>()->SetColor(Color::clear());  // the whole row catches the pointer
    auto* slider = sliderGo->AddComponent<Slider>();
    slider->SetTransition(Selectable::Transition::None);
    slider->SetFillRect(fillRt);
    slider->SetHandleRect(handleRt);
    slider->SetValue(0.7f);
    // The listener holds a Ref, not the pointer, so a change after the label is destroyed finds
    // null and does nothing.
    Ref<Text> sliderText = sliderLabel;
    slider->OnValueChanged().AddListener([sliderText](float v) {
        if (Text* t = sliderText.Get())
            t->SetText("Volume " + std::to_string(static_cast<int>(std::lround(v * 100))) + "%");
    });

    // Toggle and input field side by side.
    GameObject* options = Child("Options", card);
    Place(options, {0, 110}, {0, 1}, {1, 1}, {});
    options->AddComponent<LayoutElement>()->SetPreferredHeight(110);
    GameObject* toggleGo = Child("Vibration", options);
    // The toggle spans 0 to 420 and the name field 460 to the right edge, leaving 40 between them.
    Place(toggleGo, {420, 0}, {0, 0}, {0, 1}, {210, 0});
    toggleGo->AddComponent<UIImage>()->SetColor(Color::clear());
    GameObject* box = Child("Box", toggleGo);
    Place(box, {90, 90}, {0, 0.5f}, {0, 0.5f}, {45, 0});
    UIImage* boxImg = Panel(box, ACCENT);
    GameObject* check = Child("Checkmark", box);
    Place(check, {-16, -16}, {0, 0}, {1, 1}, {});
    UIImage* checkImg = check->AddComponent<UIImage>();
    checkImg->SetSprite(UISprites::Checkmark());
    checkImg->SetRaycastTarget(false);
    Text* toggleLabel = Label(toggleGo, "Label", "Vibration", 46, INK, TextAnchor::MiddleLeft);
    Place(toggleLabel->GetGameObject(), {-120, 0}, {0, 0}, {1, 1}, {60, 0}, {0.5f, 0.5f});
    auto* toggle = toggleGo->AddComponent<Toggle>();
    toggle->SetTargetGraphic(boxImg);
    // The toggle starts on, and assigning the graphic applies that state to it at once.
    toggle->SetCheckGraphic(checkImg);

    GameObject* fieldGo = Child("NameField", options);
    Place(fieldGo, {-460, 0}, {0, 0}, {1, 1}, {230, 0});
    Panel(fieldGo, SOFT);
    Text* fieldText = Label(fieldGo, "InputFieldText", "", 46, INK, TextAnchor::MiddleLeft);
    // Text and placeholder get the same rectangle, 24 in at the sides and 10 at top and bottom, so
    // typing begins where the hint stood.
    Place(fieldText->GetGameObject(), {-48, -20}, {0, 0}, {1, 1}, {});
    Text* placeholder =
        Label(fieldGo, "PlaceholderText", "Your name", 46, {0.2f, 0.2f, 0.2f, 0.5f}, TextAnchor::MiddleLeft);
    placeholder->SetFontStyle(FontStyle::Italic);
    Place(placeholder->GetGameObject(), {-48, -20}, {0, 0}, {1, 1}, {});
    auto* field = fieldGo->AddComponent<InputField>();
    field->SetTextComponent(fieldText);
    field->SetPlaceholder(placeholder);
    field->SetContentType(InputField::ContentType::Name);
    field->SetCharacterLimit(16);

    // A scrolling list of levels, clipped to its viewport, with a fill ring beside it.
    GameObject* middle = Child("Middle", card);
    Place(middle, {0, 700}, {0, 1}, {1, 1}, {});
    auto* middleSize = middle->AddComponent<LayoutElement>();
    middleSize->SetPreferredHeight(700);
    middleSize->SetFlexibleHeight(1);
    GameObject* scrollGo = Child("Scroll", middle);
    // Ends 360 before the right edge, leaving 60 between the list and the 300 wide ring.
    Place(scrollGo, {-360, 0}, {0, 0}, {1, 1}, {-180, 0});
    Panel(scrollGo, SOFT);
    scrollGo->AddComponent<RectMask2D>();
    auto* scroll = scrollGo->AddComponent<ScrollRect>();
    scroll->SetHorizontal(false);
    scroll->SetScrollSensitivity(20);
    GameObject* content = Child("Content", scrollGo);
    // Hung from the top edge with its pivot there, so it grows downward. Its height starts at zero
    // and the fitter below sets it: 24 rows of 96, 23 gaps of 14 and padding of 40 make 2666.
    auto* contentRt = Place(content, {0, 0}, {0, 1}, {1, 1}, {}, {0.5f, 1});
    auto* list = content->AddComponent<VerticalLayoutGroup>();
    list->SetPadding({20, 20, 20, 20});
    list->SetSpacing(14);
    list->SetChildForceExpandHeight(false);
    content->AddComponent<ContentSizeFitter>()->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    for (int i = 1; i <= 24; ++i) {
        GameObject* item = Child("Row", content);
        Place(item, {0, 96}, {0, 1}, {1, 1}, {});
        item->AddComponent<LayoutElement>()->SetPreferredHeight(96);
        Panel(item, i % 2 ? Color::white() : Color{0.96f, 0.97f, 1.0f, 1});
        item->AddComponent<Button>();
        // Cycles through 2, 3, 1: row 1 gives 7 % 3 = 1 and so two filled stars, row 3 gives 0 and
        // so one. The loop below makes up the three with outline stars.
        int stars = 1 + (i * 7) % 3;
        std::string text = "Level " + std::to_string(i) + "   <color=#F5A623>";
        for (int s = 0; s < 3; ++s) text += s < stars ? "\u2605" : "\u2606";
        text += "</color>";
        Text* t = Label(item, "Label", text, 44, INK, TextAnchor::MiddleLeft);
        Place(t->GetGameObject(), {-60, 0}, {0, 0}, {1, 1}, {});
    }
    scroll->SetContent(contentRt);

    GameObject* ringGo = Child("Ring", middle);
    Place(ringGo, {300, 300}, {1, 1}, {1, 1}, {-150, -150});
    UIImage* ringBack = ringGo->AddComponent<UIImage>();
    ringBack->SetSprite(UISprites::Knob());
    ringBack->SetColor(SOFT);
    GameObject* ringFillGo = Child("RingFill", ringGo);
    Place(ringFillGo, {0, 0}, {0, 0}, {1, 1}, {});
    UIImage* ringFill = ringFillGo->AddComponent<UIImage>();
    ringFill->SetSprite(UISprites::Knob());
    ringFill->SetColor({0.18f, 0.70f, 0.42f, 1});
    ringFill->SetType(UIImage::Type::Filled);
    ringFill->SetFillMethod(UIImage::FillMethod::Radial360);
    ringFill->SetFillOrigin(2);
    ringFill->SetFillAmount(0.65f);
    GameObject* hole = Child("Hole", ringGo);
    // Added after the fill, so it draws on top and leaves a band 35 units wide: 300 less 70 is
    // 230, centred.
    Place(hole, {-70, -70}, {0, 0}, {1, 1}, {});
    hole->AddComponent<UIImage>()->SetSprite(UISprites::Knob());
    Text* ringText = Label(ringGo, "Percent", "65%", 64, INK);
    ringText->SetFontStyle(FontStyle::Bold);
    Text* caption =
        Label(middle, "Caption", "stage\nprogress", 40, {0.35f, 0.38f, 0.48f, 1}, TextAnchor::UpperCenter);
    Place(caption->GetGameObject(), {300, 200}, {1, 1}, {1, 1}, {-150, -420});

    // Wrapped rich text.
    Text* aboutText =
        Label(card, "About",
              "<b>Smash</b> the walls of the town, <color=#E53935>swallow</color> the rubble and "
              "<i>grow fat</i>. Vomit your haul into the skip, then buy <b><color=#3478F6>speed</color></b>, "
              "<b><color=#F5A623>spikes</color></b> and <b><color=#2EB36B>mass</color></b>. "
              "<size=34>Max all three to finish the level.</size>",
              48, INK, TextAnchor::UpperLeft);
    aboutText->SetLineSpacing(1.1f);

    auto* animator = root->AddComponent<UIDemoAnimator>();
    animator->ring = ringFill;
    animator->ringLabel = ringText;
    animator->list = scroll;
    // Comes last, once the tree is complete, so layout is done before Build returns.
    Canvas::ForceUpdateCanvases();
    return root;
}

void UIDemoScene::Register() {
    CodeScenes::Register(NAME, [] { Build(); });
}

}  // namespace eng
