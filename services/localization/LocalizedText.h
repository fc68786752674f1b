#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "toolkit/ui/TextWrapper.h"

namespace lapline {

class LocalizationManager;

// Keeps the text wrapper of its object showing the current locale's text of `key`, from its
// first frame on and at every language change.
class LocalizedText : public Behaviour {
    LAPLINE_COMPONENT(LocalizedText, Behaviour)
public:
    std::string key;         // authored
    Ref<TextWrapper> text;   // the wrapper on this object

    // Stores the key and shows its text at once.
    void ChangeKey(const std::string& newKey);
    // Shows the key's text ("" for an empty key, looked up in no locale).
    void ApplyLocalization();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Fields(FieldVisitor& v) override;

private:
    void SetText(const std::string& content);
    Ref<LocalizationManager> manager_;
    std::uint64_t subscription_ = 0;
};

}  // namespace lapline
