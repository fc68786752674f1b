/*
 * Checks that labels show the text of the manager's current language, both through LocalizedText
 * and through a counter that puts a number into a translation. The fixture builds a scene with one
 * manager holding two languages. The tests then add labels to it, run frames, switch the language
 * and read the text back. A label gets its first text in a frame, while later language and key
 * changes show at once.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "services/localization/LocalizationManager.h"
#include "services/localization/LocalizedText.h"
#include "toolkit/ui/TextWrapper.h"
#include "toolkit/ui/UIIncrementableCounter.h"

using namespace lapline;

namespace {

std::shared_ptr<LocaleDef> Locale(SystemLanguage lang, std::vector<std::pair<std::string, std::string>> texts) {
    auto l = std::make_shared<LocaleDef>();
    l->language = lang;
    for (auto& [k, v] : texts) l->keys.Add(k, v);
    return l;
}

// Labels with LocalizedText over a manager with English and Russian.
class LocalizedTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        auto list = std::make_shared<LocalesList>();
        list->locales = {Locale(SystemLanguage::English, {{"play", "PLAY"}, {"coins", "+{0} coins"}}),
                         Locale(SystemLanguage::Russian, {{"play", "ИГРАТЬ"}, {"coins", "+{0} монет"}})};
        // The object stays off while the manager is filled in, so that its creation hooks first
        // run at SetActive(true), with the locales already in place.
        GameObject* go = GameObject::Create("Localization", &scene);
        go->SetActive(false);
        manager = go->AddComponent<LocalizationManager>();
        manager->localesList = list;
        manager->autoSetLang = false;
        go->SetActive(true);
        // autoSetLang is off, so this call sets the starting language that the expected English
        // strings rely on.
        manager->SetLanguage(SystemLanguage::English);
    }
    struct Label {
        ui::Text* text;
        LocalizedText* localized;
    };
    // Builds the label switched off, so that the key is set before the creation hooks of
    // LocalizedText can run.
    Label Make(const std::string& key) {
        GameObject* go = GameObject::Create("Label " + key, &scene);
        go->SetActive(false);
        Label l{go->AddComponent<ui::Text>(), nullptr};
        go->AddComponent<TextWrapper>();
        l.localized = go->AddComponent<LocalizedText>();
        l.localized->key = key;
        go->SetActive(true);
        return l;
    }

    Scene scene{"localized"};
    Engine engine{scene};
    LocalizationManager* manager = nullptr;
};

TEST_F(LocalizedTextTest, EveryLabelFollowsALanguageChange) {
    Label a = Make("play");
    Label b = Make("play");
    Label missing = Make("quit.title");
    Label empty = Make("");
    EXPECT_EQ(a.text->GetText(), "") << "applied before the first frame, not at creation";
    engine.Frame(1 / 60.f);
    EXPECT_EQ(a.text->GetText(), "PLAY");
    EXPECT_EQ(missing.text->GetText(), "#quit.title#") << "a missing key shows visibly";
    EXPECT_EQ(empty.text->GetText(), "");

    manager->SetLanguage(SystemLanguage::Russian);
    EXPECT_EQ(a.text->GetText(), "ИГРАТЬ");
    EXPECT_EQ(b.text->GetText(), "ИГРАТЬ");

    // No frame runs between the call and the check: a new key is looked up at once in the current
    // language. Nothing fills {0} here, so the placeholder stays in the text.
    b.localized->ChangeKey("coins");
    EXPECT_EQ(b.text->GetText(), "+{0} монет");
    // The destruction takes effect in the frame that follows, so a.text must not be read after it.
    Scene::Destroy(a.localized->gameObject());
    engine.Frame(1 / 60.f);
    manager->SetLanguage(SystemLanguage::English);  // a destroyed label is no longer called
    EXPECT_EQ(b.text->GetText(), "+{0} coins");
}

TEST_F(LocalizedTextTest, ALocalizedCounterFormatsWithTheTranslation) {
    GameObject* go = GameObject::Create("Counter", &scene);
    auto* label = go->AddComponent<ui::Text>();
    auto* counter = go->AddComponent<UIIncrementableCounter>();
    counter->text = go->AddComponent<TextWrapper>();
    // With localized on, strFormat is a key and not a format: "coins" gives "+{0} coins", and
    // Init(25) turns that into "+25 coins".
    counter->strFormat = "coins";
    counter->localized = true;
    counter->Init(25);
    EXPECT_EQ(label->GetText(), "+25 coins");
    manager->SetLanguage(SystemLanguage::Russian);
    // The label is read only after another Init, which looks the format up again in the new
    // language.
    counter->Init(3);
    EXPECT_EQ(label->GetText(), "+3 монет");
}

}  // namespace
