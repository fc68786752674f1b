/*
 * Shows a key's translation in the wrapper found by Awake. Start applies it and then subscribes to
 * the manager's language change; ChangeKey and each announced change run ApplyLocalization again,
 * which looks the manager up anew. OnDestroy must end the subscription, because its callback
 * captures this object.
 */
#include "services/localization/LocalizedText.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "services/localization/LocalizationManager.h"
#include "services/localization/LocalizationUtils.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(LocalizedText);

void LocalizedText::Fields(FieldVisitor& v) {
    Super::Fields(v);
    v("key", key);
}

void LocalizedText::Awake() { text = GetComponent<TextWrapper>(); }

void LocalizedText::Start() {
    ApplyLocalization();
    // The manager must exist by now: without one nothing is subscribed, and only ChangeKey or a
    // direct ApplyLocalization refreshes the label.
    if (LocalizationManager* manager = LocalizationManager::Instance()) {
        manager_ = manager;
        subscription_ = manager->OnLangChanged.Subscribe([this] { ApplyLocalization(); });
    }
}

// Start sets manager_ only when it subscribes, so a label destroyed earlier has nothing to undo.
void LocalizedText::OnDestroy() {
    // The manager lives as long as the scene; a label may go sooner.
    if (LocalizationManager* manager = manager_.get()) manager->OnLangChanged.Unsubscribe(subscription_);
}

void LocalizedText::ChangeKey(const std::string& newKey) {
    key = newKey;
    ApplyLocalization();
}

void LocalizedText::ApplyLocalization() {
    if (key.empty()) {
        SetText(LocalizationUtils::empty);
        return;
    }
    const LocalizationManager* manager = LocalizationManager::Instance();
    SetText(LocalizationUtils::Localize(manager ? manager->CurrentLocale() : nullptr, key));
}

void LocalizedText::SetText(const std::string& content) {
    // Without a wrapper the text is dropped silently.
    if (TextWrapper* wrapper = text.get()) wrapper->SetText(content);
}

}  // namespace lapline
