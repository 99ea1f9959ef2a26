// The UI component types content may place, with the methods content events may call by name.
// UIImage is "Image" in content, as screens and pop-ups name it.
#include "engine/content/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace eng {

// These registrations are namespace-scope statements, so they take effect during static
// initialisation, before main. The first four types bind no methods: content can place them, but
// has nothing to call on them by name.
ZD_REGISTER_TYPE(RectTransform);
ZD_REGISTER_TYPE(Canvas);
ZD_REGISTER_TYPE(CanvasScaler);
ZD_REGISTER_TYPE(GraphicRaycaster);
// Each string is the name content uses for the call. It is separate from the C++ identifier, so
// renaming the method in code must leave the string alone or existing content stops finding it.
ZD_REGISTER_TYPE(CanvasGroup)
    .Method("SetAlpha", &CanvasGroup::SetAlpha)
    .Method("SetInteractable", &CanvasGroup::SetInteractable);
ZD_REGISTER_TYPE(RectMask2D);
// Written out instead of using the macro because the content name differs from the class name. The
// variable only gives the registration somewhere to run at start-up and is not read here, hence
// maybe_unused.
[[maybe_unused]] static const auto s_imageType = TypeRegistry::Register<UIImage>("Image")
                                                     .Method("SetFillAmount", &UIImage::SetFillAmount)
                                                     .Method("SetRaycastTarget", &UIImage::SetRaycastTarget);
ZD_REGISTER_TYPE(Text).Method("SetText", &Text::SetText).Method("SetFontSize", &Text::SetFontSize);
// Selectable has no include of its own above; its declaration arrives through the headers of the
// controls. Button, Toggle, Slider, Scrollbar and InputField name it as their base below.
ZD_REGISTER_TYPE(Selectable)
    .Method("SetInteractable", &Selectable::SetInteractable)
    .Method("Select", &Selectable::Select);
ZD_REGISTER_TYPE(Button).Base<Selectable>().Method("Press", &Button::Press);
ZD_REGISTER_TYPE(Toggle).Base<Selectable>().Method("SetIsOn", &Toggle::SetIsOn);
// Slider and Scrollbar both bind "SetValue", each to its own class's method.
ZD_REGISTER_TYPE(Slider).Base<Selectable>().Method("SetValue", &Slider::SetValue);
ZD_REGISTER_TYPE(Scrollbar).Base<Selectable>().Method("SetValue", &Scrollbar::SetValue);
ZD_REGISTER_TYPE(ScrollRect)
    .Method("SetVerticalNormalizedPosition", &ScrollRect::SetVerticalNormalizedPosition)
    .Method("SetHorizontalNormalizedPosition", &ScrollRect::SetHorizontalNormalizedPosition)
    .Method("StopMovement", &ScrollRect::StopMovement);
ZD_REGISTER_TYPE(InputField)
    .Base<Selectable>()
    .Method("SetText", &InputField::SetText)
    .Method("ActivateInputField", &InputField::ActivateInputField)
    .Method("DeactivateInputField", &InputField::DeactivateInputField);
// From here on the types bind no methods and are registered for placement only.
ZD_REGISTER_TYPE(GridLayoutGroup);
ZD_REGISTER_TYPE(VerticalLayoutGroup);
ZD_REGISTER_TYPE(HorizontalLayoutGroup);
ZD_REGISTER_TYPE(ContentSizeFitter);
ZD_REGISTER_TYPE(SafeArea);
ZD_REGISTER_TYPE(LayoutElement);
ZD_REGISTER_TYPE(EventSystem);

}  // namespace eng
