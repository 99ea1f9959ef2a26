// UI hierarchies from content: registered types, reflected fields and click events bound by name.
#include <gtest/gtest.h>

#include "engine/content/ContentError.h"
#include "engine/content/ContentJson.h"
#include "engine/content/HierarchyBuilder.h"
#include "engine/content/Instantiate.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestScene.h"

using namespace eng;
using zdtest::UiTestScene;

namespace {

// Objects and components are referred to by id: the button's graphic is component 20 on the same
// object, and its click target is object 3. That object comes later in the list, so references can
// be resolved only once the objects exist.
const char* PANEL = R"({"objects": [
  {"id": 1, "name": "Panel", "components": [
     {"type": "RectTransform", "fields": {"m_AnchorMin": [0, 0], "m_AnchorMax": [1, 1], "m_SizeDelta": [0, 0]}},
     {"type": "Image", "fields": {"m_Color": [0.2, 0.4, 0.6, 1]}}]},
  {"id": 2, "name": "Close", "parent": 1, "components": [
     {"type": "RectTransform", "fields": {"m_SizeDelta": [300, 120], "m_AnchoredPosition": [0, -200]}},
     {"type": "Image", "id": 20},
     {"type": "Button", "fields": {"m_Transition": "None", "m_TargetGraphic": 20,
                                   "m_OnClick": [{"target": 3, "method": "SetActive", "argument": false}]}}]},
  {"id": 3, "name": "Label", "parent": 1, "components": [
     {"type": "RectTransform", "fields": {"m_SizeDelta": [600, 100]}},
     {"type": "Text", "fields": {"m_Text": "<b>Shop</b>", "m_Font": "Arial.ttf", "m_FontSize": 60,
                                 "m_Alignment": "MiddleCenter", "m_RaycastTarget": false}}]}
]})";

}  // namespace

TEST(UiContentTest, APanelFromContentLaysOutAndItsButtonCallsByName) {
    UiTestScene scene;
    ContentReport report;
    auto doc = content::ParseJson(PANEL, "Panel.json", report);
    ASSERT_TRUE(doc.has_value());
    content::BuildOptions options;
    options.file = "Panel.json";
    options.report = &report;
    options.parent = scene.Root()->GetTransform();
    options.templateFile = true;
    content::BuildResult result;
    ASSERT_TRUE(content::BuildHierarchy(*doc, options, result)) << report.ToString();
    // A successful build is not enough. Problems with single fields are collected in the report,
    // so it must be free of errors too.
    ASSERT_TRUE(report.Ok()) << report.ToString();
    // Panel is the only object without a parent in the content, so it is the one root.
    GameObject* panel = result.roots.front();
    // Copies (as screens are made from templates) keep the fields and remap the bound target.
    GameObject* copy = Instantiate(panel, scene.Root()->GetTransform(), false);
    // The original goes before the tap. If the copied button were still bound to the original
    // label, the copy's label would stay visible and the last check would fail.
    Object::DestroyImmediate(panel);
    scene.Layout();

    auto* rt = copy->GetComponent<RectTransform>();
    // Anchors from 0 to 1 with a zero size delta fill the parent, here the whole canvas in
    // reference units.
    EXPECT_EQ(rt->GetRect().Size(), Vector2(1242, 2208));
    Text* label = copy->GetComponentInChildren<Text>();
    ASSERT_NE(label, nullptr);
    // The text keeps its tags as written; they are interpreted only when it is laid out.
    EXPECT_EQ(label->GetText(), "<b>Shop</b>");
    EXPECT_EQ(label->Alignment(), TextAnchor::MiddleCenter);
    EXPECT_GT(label->PreferredWidth(), 60);
    Button* close = copy->GetComponentInChildren<Button>();
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->GetTransition(), Selectable::Transition::None);
    // Id 20 has to resolve to the image on the copied button itself, not to the one on the
    // original.
    EXPECT_EQ(close->TargetGraphic(), close->GetComponent<UIImage>());

    // The button's centre is 200 units below the middle of the panel. At 540 / 1242 pixels per
    // unit that is about 87 pixels, so the tap lands near y = 393.
    scene.Tap({270, 480 - 200 * 540.0f / 1242.0f});
    EXPECT_FALSE(label->GetGameObject()->ActiveSelf());
}
