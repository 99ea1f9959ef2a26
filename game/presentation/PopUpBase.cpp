#include "game/presentation/PopUpBase.h"

#include "game/presentation/audio/AudioSoundList.h"

#include "engine/anim/Animator.h"
#include "engine/content/Instantiate.h"
#include "engine/content/TypeRegistry.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/RunReport.h"
#include "engine/ui/Canvas.h"
#include "game/core/Umbrella.h"
#include "game/core/Zandro.h"
#include "game/presentation/CoreEventHub.h"
#include "game/presentation/UIAnimator.h"

ZD_REGISTER_TYPE(ZDCore::UI::PopUpBase)
    .Method("Close", &ZDCore::UI::PopUpBase::Close)
    .Method("OnClosedPopUpPressed", &ZDCore::UI::PopUpBase::OnClosedPopUpPressed);

namespace ZDCore::UI {

eng::GameObject* PopUpBase::CreateUnderCanvas(const eng::GameObject* templ) {
    if (!templ) {
        eng::Log::Warning("PopUpBase: no pop-up template given");
        return nullptr;
    }
    CoreService* core = Umbrella::Core();
    eng::Canvas* canvas = core ? core->GetCanvas() : nullptr;
    if (!canvas) {
        // Checked before copying: a copy outside any canvas would never show and never close.
        eng::Log::Warning("PopUpBase: no main UI canvas yet; '" + templ->Name() + "' is not shown");
        return nullptr;
    }
    eng::GameObject* copy = eng::Instantiate(templ, canvas->GetTransform(), false);
    if (!copy) return nullptr;
    copy->GetTransform()->SetAsLastSibling();  // drawn over everything else on the canvas
    return copy;
}

void PopUpBase::Initialise(Callback closedCallback) {
    if (m_initialised) return;
    CoreEventHub::SendPopUpShown(this);
    m_closedcallback = std::move(closedCallback);
    ++s_popupsActive;
    s_open.push_back(this);
    eng::RunReport::Set("popups_open", s_popupsActive);
    eng::Application::SetBackTaken(s_popupsActive > 0);
    m_uiAnimator = GetComponent<UIAnimator>();
    m_subscriptions.Add(CoreEventHub::SystemBackPressed(), eng::Bind(this, &PopUpBase::HandleBackPressed));
    m_initialised = true;
}

void PopUpBase::Close() {
    // m_closing is never reset, so a second press during the outro cannot replay the sound or
    // restart the outro.
    if (m_closing) return;
    m_closing = true;
    // The sound list's ButtonNegative clip, with its volume.
    ZDCore::IAudioService* audio = ZDCore::Umbrella::Audio();
    ZDAudio::AudioSoundList* sounds = audio ? audio->GetSoundList() : nullptr;
    if (m_closeSound && sounds)
        Zandro::PlaySFX(sounds->ButtonNegative, 0.0f, true, false, nullptr, 2, 1.0f);
    else if (m_closeSound)
        Zandro::PlaySFX(CLOSE_SOUND, 0.0f, true, false, nullptr, 2, 1.0f);
    UIAnimator* animator = m_uiAnimator.Get();
    bool outro = false;
    if (animator && animator->HasAnimationStateWithName(ANIM_OUTRO)) {
        // A request the animator cannot carry out (no such state in its controller, disabled,
        // inactive) would never call back, and the pop-up would never close: close at once then.
        eng::Animator* engineAnimator = animator->GetAnimator();
        if (engineAnimator && engineAnimator->HasState(0, eng::Animator::StringToHash(ANIM_OUTRO))) {
            // The outro may outlive the pop-up, so the callback holds a Ref and tests it instead
            // of capturing `this`.
            eng::Ref<PopUpBase> self(this);
            outro = animator->PlayAnimation(
                ANIM_OUTRO,
                [self] {
                    if (PopUpBase* p = self.Get()) p->FinishClose();
                },
                0.0f, false, 0.0f, 0);
        }
    }
    if (!outro) FinishClose();
    // Without an outro, FinishClose has already run the closed callback here. The members can
    // still be read because the object goes only at the end of the frame.
    if (m_analyticSchemaKey >= 0) CloseAnalyticsRecord();
}

void PopUpBase::FinishClose() {
    // The callback is taken out of the member and the member emptied before the call, so a
    // callback that re-enters this object cannot be run a second time. A moved-from std::function
    // has no specified content, hence the explicit null.
    Callback callback = std::move(m_closedcallback);
    m_closedcallback = nullptr;
    if (callback) callback();
    eng::Object::Destroy(GetGameObject());
}

void PopUpBase::OnClosedPopUpPressed() {
    // Set before Close, which may write the record. A type already given by SetAnalyticsCloseType
    // is kept.
    if (m_analyticSchemaKey >= 0 && m_analyticCloseType.empty()) m_analyticCloseType = "Close";
    Close();
}

// Every open pop-up hears the back action; only the top one acts. It stays the top one until it is
// gone, also while its outro plays, so one back never closes two.
void PopUpBase::HandleBackPressed() {
    if (TopPopup() == this && !m_closing && AllowHardBackButtonPress()) Close();
}

void PopUpBase::OpenAnalyticsRecord(const std::string& eventName) {
    // Keys start at 0 and -1 means no record, so a key of 0 or more is an open record and a second
    // open is ignored.
    if (m_analyticSchemaKey >= 0 || eventName.empty()) return;
    m_analyticSchemaKey = s_nextAnalyticKey++;
    m_analyticEventName = eventName;
    m_analyticCloseType.clear();
    if (AnalyticsService* analytics = Umbrella::Analytics()) analytics->AddToOpenEvent(eventName, "shown", 1);
}

void PopUpBase::SetAnalyticsCloseType(const std::string& closeType) {
    m_analyticCloseType = closeType;
}

void PopUpBase::CloseAnalyticsRecord() {
    if (AnalyticsService* analytics = Umbrella::Analytics()) {
        // The close type becomes part of the counter name: "Close" gives "closed_Close", and none
        // gives "closed_Other". It is added before CloseOpenEvent ends the event.
        analytics->AddToOpenEvent(
            m_analyticEventName,
            "closed_" + (m_analyticCloseType.empty() ? std::string("Other") : m_analyticCloseType), 1);
        analytics->CloseOpenEvent(m_analyticEventName);
    }
    m_analyticSchemaKey = -1;
}

void PopUpBase::Release() {
    if (!m_initialised) return;
    m_initialised = false;
    --s_popupsActive;
    for (auto it = s_open.begin(); it != s_open.end(); ++it)
        if (*it == this) {
            s_open.erase(it);
            break;
        }
    eng::RunReport::Set("popups_open", s_popupsActive);
    eng::Application::SetBackTaken(s_popupsActive > 0);
    m_subscriptions.Clear();
}

void PopUpBase::OnDestroy() {
    BaseBehaviour::OnDestroy();
    // Sent before Release, which clears the flag tested here, so the count still includes this
    // pop-up at that moment.
    if (m_initialised) CoreEventHub::SendPopUpClosed(this);
    Release();
}

// A pop-up that never woke (copied from an inactive template) gets no OnDestroy; it must still
// stop counting as open.
PopUpBase::~PopUpBase() {
    Release();
}

}  // namespace ZDCore::UI
