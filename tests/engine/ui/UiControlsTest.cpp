// Slider, input field and layout components.
#include <gtest/gtest.h>

#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "tests/engine/ui/UiTestScene.h"

using namespace eng;
using zdtest::UiTestScene;

TEST(SliderTest, ValueIsClampedRoundedAndReportedOnlyWhenItChanges) {
    UiTestScene scene;
    GameObject* go = scene.Child("Slider");
    UiTestScene::AddRect(go, {400, 40}, {0.5f, 0.5f}, {0.5f, 0.5f});
    go->AddComponent<UIImage>();  // the track: what the pointer hits
    auto* slider = go->AddComponent<Slider>();
    GameObject* fill = scene.Child("Fill", go);
    auto* fillRt = UiTestScene::AddRect(fill, {0, 0});
    // From here on the slider moves the anchors of this rectangle to show its value.
    slider->SetFillRect(fillRt);
    std::vector<float> sent;
    slider->OnValueChanged().AddListener([&](float v) { sent.push_back(v); });

    struct Case {
        float min, max;
        bool whole;
        float set, expected;
    };
    // One slider serves all rows, so limits and value carry over from row to row. The last row
    // leaves it at 0.1 between 0 and 1, the state the checks after the loop start from.
    const Case cases[] = {{0, 1, false, 0.25f, 0.25f}, {0, 1, false, 1.5f, 1.0f}, {0, 1, false, -2, 0},
                          {0, 10, true, 3.4f, 3},      {0, 10, true, 3.6f, 4},    {5, 10, false, 0, 5},
                          {0, 1, false, 0.1f, 0.1f}};
    for (const auto& c : cases) {
        slider->SetMinValue(c.min);
        slider->SetMaxValue(c.max);
        slider->SetWholeNumbers(c.whole);
        slider->SetValue(c.set);
        EXPECT_FLOAT_EQ(slider->Value(), c.expected) << c.set << " in [" << c.min << ", " << c.max << "]";
    }
    // The fill covers the normalised value.
    EXPECT_FLOAT_EQ(fillRt->AnchorMax().x, 0.1f);
    // Drops the events caused by the table, so that only the next three calls are counted.
    sent.clear();
    slider->SetValue(0.1f);  // unchanged
    slider->SetValue(7);     // clamps to 1
    slider->SetValue(9);     // still 1
    // Of the three calls only the step from 0.1 to 1 changes the stored value. The comparison is
    // made after clamping, so 9 is no change.
    EXPECT_EQ(sent, std::vector<float>{1.0f});

    // Pressing the track jumps the value to the pointer.
    scene.Layout();
    // The track is 400 units wide and centred at x = 270 pixels. A point 100 units right of the
    // centre is 300 of 400 units along, which gives 0.75. The units are converted to pixels first.
    scene.Input().PointerDown({270 + 100 * 540.0f / 1242.0f, 480});  // three quarters along
    scene.Step();
    EXPECT_NEAR(slider->Value(), 0.75f, 1e-3f);
    // A non-interactable slider ignores the pointer.
    scene.Input().PointerUp();
    // The release is processed before the slider is switched off, so the earlier press has ended
    // by the time of the next tap.
    scene.Step();
    slider->SetInteractable(false);
    // This is the middle of the track: a slider that reacted would jump to 0.5.
    scene.Tap({270, 480});
    EXPECT_NEAR(slider->Value(), 0.75f, 1e-3f);
}

TEST(InputFieldTest, ContentTypesRejectWhatTheyMust) {
    using CT = InputField::ContentType;
    struct Case {
        CT type;
        const char* typed;
        const char* expected;
    };
    // Characters are filtered one by one against what has been accepted so far. A minus counts
    // only in first place, a second decimal point is dropped, and so is an address's second @ or
    // repeated dot. Names lose leading and doubled spaces, and each word gets one capital, with no
    // new word after an apostrophe.
    const Case cases[] = {
        {CT::Standard, "Hello, world!", "Hello, world!"},
        {CT::IntegerNumber, "-12a3-4.5", "-12345"},
        {CT::IntegerNumber, "5-", "5"},
        {CT::DecimalNumber, "-3.14.15x", "-3.1415"},
        {CT::DecimalNumber, "1,5", "1,5"},
        {CT::Alphanumeric, "ab_c 12!", "abc12"},
        {CT::Name, "  jOHN  o'neil", "John O'neil"},
        {CT::EmailAddress, "me@@home..com", "me@home.com"},
        {CT::Pin, "12-34ab", "1234"},
        {CT::Password, "s3cr3t", "s3cr3t"},
        {CT::Standard, "line\nbreak", "linebreak"},
    };
    UiTestScene scene;
    for (const auto& c : cases) {
        // Each row gets its own field, so neither text nor content type carries over. Text is
        // typed straight into it, without focus or a text component.
        GameObject* go = scene.Child("Field");
        auto* field = go->AddComponent<InputField>();
        field->SetContentType(c.type);
        field->TypeText(c.typed);
        EXPECT_EQ(field->GetText(), c.expected) << static_cast<int>(c.type) << " '" << c.typed << "'";
        Object::DestroyImmediate(go);
    }
}

TEST(InputFieldTest, EditingByPointerAndKeysEndsWithEndEdit) {
    UiTestScene scene;
    GameObject* go = scene.Child("Field");
    UiTestScene::AddRect(go, {600, 100}, {0.5f, 0.5f}, {0.5f, 0.5f});
    go->AddComponent<UIImage>();
    GameObject* label = scene.Child("InputFieldText", go);
    UiTestScene::AddRect(label, {0, 0});
    auto* text = label->AddComponent<Text>();
    // The label covers the whole field. With raycasts off it is no hit target, and the pointer
    // reaches the field's image behind it.
    text->SetRaycastTarget(false);
    GameObject* ph = scene.Child("PlaceholderText", go);
    UiTestScene::AddRect(ph, {0, 0});
    auto* placeholder = ph->AddComponent<Text>();
    placeholder->SetText("Enter a number");
    auto* field = go->AddComponent<InputField>();
    field->SetTextComponent(text);
    field->SetPlaceholder(placeholder);
    field->SetContentType(InputField::ContentType::IntegerNumber);
    field->SetCharacterLimit(4);
    // Set before the listeners are added, so this first value is not among the recorded events.
    field->SetText("0");
    std::vector<std::string> ended, changed;
    field->OnEndEdit().AddListener([&](const std::string& s) { ended.push_back(s); });
    field->OnValueChanged().AddListener([&](const std::string& s) { changed.push_back(s); });
    scene.Layout();
    // The placeholder is switched off as soon as the field holds text, even without focus.
    EXPECT_FALSE(placeholder->Enabled());

    scene.Tap({270, 480});
    EXPECT_TRUE(field->IsFocused());
    EXPECT_TRUE(scene.Input().TextInputActive());
    scene.Input().Type("12x345");  // replaces the selected "0"; the limit stops at four characters
    scene.Step();
    // The rejected x uses up none of the four places, so 1, 2, 3 and 4 are kept and 5 is dropped.
    // The label shows the same text as the field.
    EXPECT_EQ(field->GetText(), "1234");
    EXPECT_EQ(text->GetText(), "1234");
    // The three keys are queued and handled in order in a single step: 1234 becomes 123, the caret
    // moves to between 2 and 3, and the second Backspace removes the 2.
    scene.Input().PressKey(UIKey::Backspace);
    scene.Input().PressKey(UIKey::Left);
    scene.Input().PressKey(UIKey::Backspace);
    scene.Step();
    EXPECT_EQ(field->GetText(), "13");
    scene.Input().PressKey(UIKey::Enter);
    scene.Step();
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(ended, std::vector<std::string>{"13"});
    EXPECT_EQ(changed.back(), "13");

    // Focus again, then tap elsewhere: editing ends too.
    scene.Tap({270, 480});
    // Gaining focus selects the whole text, so one Backspace is enough to remove both digits. The
    // placeholder then returns although the field still has focus.
    scene.Input().PressKey(UIKey::Backspace);
    scene.Step();
    EXPECT_TRUE(placeholder->Enabled());
    // The field covers about x = 140 to 400 around the middle of the screen, so this point is
    // outside it. Losing focus reports the end of editing even for an empty text.
    scene.Tap({10, 10});
    EXPECT_EQ(ended, (std::vector<std::string>{"13", ""}));

    field->SetContentType(InputField::ContentType::Password);
    field->SetText("abc");
    // Only the label is masked, with one asterisk for each character.
    EXPECT_EQ(text->GetText(), "***");
}

TEST(LayoutTest, VerticalGroupStacksRowsAndTheFitterTakesTheirHeight) {
    UiTestScene scene;
    GameObject* list = scene.Child("List");
    // The pivot is on the top edge, so the list grows downward when its height changes.
    auto* listRt = UiTestScene::AddRect(list, {500, 0}, {0.5f, 1}, {0.5f, 1}, {0, -100}, {0.5f, 1});
    auto* group = list->AddComponent<VerticalLayoutGroup>();
    // The order is left, right, top, bottom. The inner width is therefore 500 - 20 = 480.
    group->SetPadding({10, 10, 20, 30});
    group->SetSpacing(5);
    group->SetChildForceExpandHeight(false);
    auto* fitter = list->AddComponent<ContentSizeFitter>();
    fitter->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    std::vector<RectTransform*> rows;
    for (float h : {40.0f, 60.0f, 80.0f}) {
        GameObject* row = scene.Child("Row", list);
        rows.push_back(UiTestScene::AddRect(row, {10, 10}));
        row->AddComponent<LayoutElement>()->SetPreferredHeight(h);
    }
    GameObject* ignored = scene.Child("Ignored", list);
    UiTestScene::AddRect(ignored, {77, 77}, {0.5f, 0.5f}, {0.5f, 0.5f});
    // An ignored child gets neither place nor size from the group and adds no height or gap to the
    // list.
    ignored->AddComponent<LayoutElement>()->SetIgnoreLayout(true);
    scene.Layout();
    EXPECT_FLOAT_EQ(listRt->GetRect().height, 20 + 40 + 5 + 60 + 5 + 80 + 30);
    float top = listRt->GetRect().YMax();
    // Each top is the padding plus the earlier rows and gaps: 20, then 20 + 40 + 5 = 65, then 65 +
    // 60 + 5 = 130.
    float expectedTop[] = {top - 20, top - 65, top - 130};
    for (size_t i = 0; i < rows.size(); ++i) {
        Vector3 c[4];
        // Local corners are relative to the row's own pivot, so its position is added to get the
        // top edge in the list's coordinates.
        rows[i]->GetLocalCorners(c);
        Vector3 p = rows[i]->GetTransform()->LocalPosition();
        EXPECT_FLOAT_EQ(p.y + c[1].y, expectedTop[i]) << i;
        EXPECT_FLOAT_EQ(rows[i]->GetRect().width, 480) << i;  // controlled and expanded: full inner width
    }
    EXPECT_EQ(ignored->GetComponent<RectTransform>()->SizeDelta(), Vector2(77, 77));

    // A wrapped text in a fitted row grows the list as it gets longer.
    GameObject* textGo = scene.Child("Text", list);
    UiTestScene::AddRect(textGo, {0, 0});
    auto* text = textGo->AddComponent<Text>();
    text->SetFontSize(40);
    text->SetText("short");
    scene.Layout();
    // Measured with the extra row already in place, so the later growth comes from the wrapped
    // text alone.
    float oneLine = listRt->GetRect().height;
    text->SetText("a much longer line of text that has to wrap onto several lines in a 480 wide row");
    scene.Layout();
    // A line is about 46 units high, so growth of more than 80 means at least two further lines.
    EXPECT_GT(listRt->GetRect().height, oneLine + 2 * 40);
    // The height has to be worked out for the final width of 480, which requires widths to be
    // settled before heights.
    EXPECT_NEAR(text->GetRectTransform()->GetRect().height, text->PreferredHeightForWidth(480), 1e-3f);
}

TEST(LayoutTest, GridGroupPlacesCellsAndFitsItsHeight) {
    UiTestScene scene;
    GameObject* gridGo = scene.Child("Grid");
    // Stretched, with a starting height of 2208 - 1619.2 = 588.8. The fitter replaces it with the
    // height of the content, 390.
    auto* gridRt = UiTestScene::AddRect(gridGo, {0, -1619.2f}, {0, 0}, {1, 1}, {0, 0}, {1, 1});
    auto* grid = gridGo->AddComponent<GridLayoutGroup>();
    grid->SetChildAlignment(TextAnchor::UpperCenter);
    grid->SetCellSize({800, 90});
    grid->SetSpacing({0, 10});
    grid->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
    grid->SetConstraintCount(1);
    gridGo->AddComponent<ContentSizeFitter>()->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    std::vector<RectTransform*> cells;
    // The cells start with no size of their own; the grid gives each one the full cell size.
    for (int i = 0; i < 4; ++i) cells.push_back(UiTestScene::AddRect(scene.Child("Cell", gridGo), {0, 0}));
    scene.Layout();
    EXPECT_FLOAT_EQ(gridRt->GetRect().height, 4 * 90 + 3 * 10);
    EXPECT_FLOAT_EQ(gridRt->GetRect().width, 1242);
    // The pivot at the top keeps the grid's top edge at the canvas's top.
    Vector3 corners[4];
    gridRt->GetWorldCorners(corners);
    EXPECT_NEAR(corners[1].y, 960, 1e-2f);
    for (int i = 0; i < 4; ++i) {
        cells[i]->GetWorldCorners(corners);
        // World corners are in pixels. The row step of 100 units becomes about 43.5 pixels, and
        // the left margin of 221 units about 96.
        float s = 540.0f / 1242.0f;
        EXPECT_NEAR(corners[1].y, 960 - i * 100 * s, 1e-2f) << i;
        EXPECT_NEAR(corners[0].x, (1242 - 800) / 2 * s, 1e-2f) << i;
        EXPECT_NEAR(corners[2].x - corners[0].x, 800 * s, 1e-2f) << i;
    }
}

TEST(LayoutTest, HorizontalGroupAlignsFixedChildrenOrSharesTheRoomWhenExpanding) {
    UiTestScene scene;
    GameObject* row = scene.Child("Row");
    auto* rowRt = UiTestScene::AddRect(row, {1000, 200}, {0.5f, 0.5f}, {0.5f, 0.5f});
    auto* group = row->AddComponent<HorizontalLayoutGroup>();
    group->SetPadding({20, 20, 10, 10});
    group->SetSpacing(10);
    group->SetChildAlignment(TextAnchor::MiddleCenter);
    group->SetChildForceExpandWidth(false);
    group->SetChildForceExpandHeight(false);
    std::vector<RectTransform*> cells;
    for (float w : {100.0f, 200.0f, 300.0f}) {
        GameObject* c = scene.Child("Cell", row);
        cells.push_back(UiTestScene::AddRect(c, {10, 10}));
        auto* e = c->AddComponent<LayoutElement>();
        e->SetPreferredWidth(w);
        e->SetPreferredHeight(50);
    }
    scene.Layout();
    // A rectangle's x is measured from its pivot, so adding the local position gives the left edge
    // in the row's coordinates.
    auto leftOf = [&](RectTransform* rt) { return rt->GetTransform()->LocalPosition().x + rt->GetRect().x; };
    // 620 of 960 inner units are used: the block starts 170 in from the padding, centred.
    float left = rowRt->GetRect().x + 20 + (960 - 620) / 2.0f;
    EXPECT_NEAR(leftOf(cells[0]), left, 1e-3f);
    // Each offset adds the widths and gaps before it: 100 + 10 = 110, then 110 + 200 + 10 = 320.
    EXPECT_NEAR(leftOf(cells[1]), left + 110, 1e-3f);
    EXPECT_NEAR(leftOf(cells[2]), left + 320, 1e-3f);
    EXPECT_NEAR(cells[1]->GetRect().height, 50, 1e-3f);
    EXPECT_NEAR(cells[1]->GetTransform()->LocalPosition().y, 0, 1e-3f);  // middle of the row

    // Force expand shares the spare 340 units equally.
    group->SetChildForceExpandWidth(true);
    scene.Layout();
    // The spare room is split evenly, not in proportion to the preferred widths: each cell gets
    // about 113.3 more, so the third grows from 300 to about 413.3.
    EXPECT_NEAR(cells[0]->GetRect().width, 100 + 340 / 3.0f, 1e-2f);
    EXPECT_NEAR(cells[2]->GetRect().width, 300 + 340 / 3.0f, 1e-2f);
    // With the spare room used up, centring has nothing left to shift, and the first cell starts
    // right at the padding.
    EXPECT_NEAR(leftOf(cells[0]), rowRt->GetRect().x + 20, 1e-3f);
    // Not controlling the width keeps each child's own.
    group->SetChildControlWidth(false);
    scene.Layout();
    // The group no longer writes widths, so the preferred 300 is not applied again and the cell
    // keeps the width from the previous layout.
    EXPECT_NEAR(cells[2]->GetRect().width, 300 + 340 / 3.0f, 1e-2f);  // as it was left
}
