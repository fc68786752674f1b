/*
 * Tests how a language becomes the current locale and how keys become text, then checks the
 * authored locale files against each other. SetLanguage takes the first locale in the list with
 * that language, or the list's first when there is none, and tells the subscribers of
 * OnLangChanged. Lookups read the current locale and return visible marks instead of failing: a
 * row of hash signs with no locale, and the key between hash signs when it has no text. The launch
 * options that stand for the device's language are global, so the fixture saves and restores them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/LaunchOptions.h"
#include "services/localization/LocaleDef.h"
#include "services/localization/LocalesList.h"
#include "services/localization/LocalizationManager.h"
#include "services/localization/LocalizationUtils.h"
#include "toolkit/base/DebugGui.h"
#include "toolkit/base/TextLocalizer.h"

using namespace lapline;

namespace {

std::shared_ptr<LocaleDef> MakeLocale(SystemLanguage lang, const char* code,
                                      std::vector<std::pair<std::string, std::string>> texts) {
    auto l = std::make_shared<LocaleDef>();
    l->language = lang;
    l->languageCode = code;
    for (auto& [k, v] : texts) l->keys.Add(k, v);
    return l;
}

// A manager over English (first), French and a second French locale, made inactive so each test
// chooses autoSetLang and the language flag before it is created.
class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = LaunchOptions::Current();
        list = std::make_shared<LocalesList>();
        // "lap" needs two arguments. "bad" names only the second placeholder, so a single argument
        // cannot fill it.
        english = MakeLocale(SystemLanguage::English, "EN", {{"play", "PLAY"}, {"lap", "LAP {0}/{1}"}, {"bad", "{1} laps"}});
        french = MakeLocale(SystemLanguage::French, "FR", {{"play", "JOUER"}});
        // The second French text differs from the first, so a wrong choice shows in the text as
        // well as in the pointer.
        list->locales = {english, french, MakeLocale(SystemLanguage::French, "FR2", {{"play", "JOUE"}})};
        go = GameObject::Create("Localization", &scene);
        go->SetActive(false);
        manager = go->AddComponent<LocalizationManager>();
        manager->localesList = list;
        manager->autoSetLang = false;
    }
    void TearDown() override { LaunchOptions::SetCurrent(saved); }
    // Replaces the launch options as a whole: everything except the language goes back to its
    // default until TearDown.
    void Lang(const char* code) {
        LaunchOptions o;
        o.lang = code;
        LaunchOptions::SetCurrent(o);
    }

    LaunchOptions saved;
    Scene scene{"loc"};
    GameObject* go = nullptr;
    LocalizationManager* manager = nullptr;
    std::shared_ptr<LocalesList> list;
    std::shared_ptr<LocaleDef> english, french;
};

TEST_F(LocalizationTest, LookupsWithoutALocaleAndWithMissingKeys) {
    go->SetActive(true);
    EXPECT_EQ(manager->CurrentLocale(), nullptr);
    EXPECT_EQ(manager->Localize("play"), "#####") << "no language chosen yet";
    // An empty key is answered with empty text even while there is no locale, so that check comes
    // before the one for a locale.
    EXPECT_EQ(manager->Localize(""), "");

    LogCapture log;
    manager->SetLanguage(SystemLanguage::English);
    EXPECT_EQ(manager->Localize("play"), "PLAY");
    EXPECT_EQ(manager->Localize("nowhere"), "#nowhere#") << "a missing key shows visibly";
    EXPECT_EQ(LocalizationUtils::Localize(english.get(), ""), "");
    EXPECT_EQ(LocalizationUtils::Localize(nullptr, "play"), "#####");
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0) << "a missing key is not an error";
}

TEST_F(LocalizationTest, AutoSetLangPicksTheDevicesLanguageFirstMatchInListOrder) {
    // The region part does not prevent the match: this code selects plain French.
    Lang("fr_CA");
    manager->autoSetLang = true;
    int changes = 0;
    // Subscribed before activation, because the automatic choice is made as the object wakes and
    // would otherwise be missed.
    manager->OnLangChanged.Subscribe([&] { ++changes; });
    go->SetActive(true);
    EXPECT_EQ(manager->CurrentLocale(), french.get()) << "the first French locale, not the second";
    EXPECT_EQ(manager->Localize("play"), "JOUER");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(TextLocalizer::Localize("play"), "JOUER") << "toolkit widgets see the same locale";

    // Unknown stands for the device's language.
    manager->SetLanguage(SystemLanguage::English);
    manager->SetLanguage(SystemLanguage::Unknown);
    EXPECT_EQ(manager->CurrentLocale(), french.get());
    // One change from waking, one to English and one back to French.
    EXPECT_EQ(changes, 3);
}

TEST_F(LocalizationTest, ALanguageWithoutALocaleFallsBackToTheFirstAndSaysSo) {
    go->SetActive(true);
    LogCapture log;
    manager->SetLanguage(SystemLanguage::German);
    // The fallback is whatever comes first in the list, so reordering the list changes it. It is
    // logged as information, not as a warning.
    EXPECT_EQ(manager->CurrentLocale(), english.get());
    EXPECT_TRUE(log.Contains("No specific locale found for languageGerman. Using default : English"));
    EXPECT_EQ(log.Count(LogLevel::Info), 1);
}

TEST_F(LocalizationTest, AnEmptyListIsAnErrorAndLeavesNoLocale) {
    go->SetActive(true);
    // A locale is made current first, so the null below shows that it was dropped and not merely
    // never set.
    manager->SetLanguage(SystemLanguage::English);
    list->locales.clear();
    int changes = 0;
    manager->OnLangChanged.Subscribe([&] { ++changes; });
    LogCapture log;
    manager->SetLanguage(SystemLanguage::French);
    EXPECT_TRUE(log.Contains("No locale defined"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(manager->CurrentLocale(), nullptr);
    EXPECT_EQ(manager->Localize("play"), "#####");
    // Subscribers are not told, although the current locale went from English to none.
    EXPECT_EQ(changes, 0);
}

TEST_F(LocalizationTest, LocalizeFormatSubstitutesOrWarnsAndReturnsTheRawText) {
    go->SetActive(true);
    manager->SetLanguage(SystemLanguage::English);
    LogCapture log;
    const std::vector<std::string> two = {"1", "3"};
    EXPECT_EQ(manager->LocalizeFormat("lap", two), "LAP 1/3");
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);

    const std::vector<std::string> one = {"3"};
    // One argument fills only {0}, so {1} has no value; the text comes back untouched along with a
    // warning.
    EXPECT_EQ(manager->LocalizeFormat("bad", one), "{1} laps");
    EXPECT_TRUE(log.Contains("Locale key bad does not match the required format"));
    EXPECT_EQ(manager->LocalizeFormat("missing", one), "#missing#") << "no placeholder: nothing to warn about";
    // Still the single warning from "bad": the missing key added none.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST_F(LocalizationTest, TestLocaleAndLocaleDefTestMakeALocaleCurrent) {
    go->SetActive(true);
    int changes = 0;
    manager->OnLangChanged.Subscribe([&] { ++changes; });
    // The locale is given no manager and has to find the active one itself, so the object must be
    // awake by now.
    french->Test();
    EXPECT_EQ(manager->CurrentLocale(), french.get());
    manager->TestLocale(english);
    EXPECT_EQ(manager->CurrentLocale(), english.get());
    EXPECT_EQ(changes, 2);
}

// Records the strip and presses the button whose label the test names.
class RecordingGui : public DebugGui {
public:
    std::string press;
    std::vector<std::string> items;
    void BeginHorizontal() override { items.push_back("["); }
    void EndHorizontal() override { items.push_back("]"); }
    void Label(std::string_view text) override { items.push_back(std::string(text)); }
    // The star marks a button drawn with red 0 and green 1, which is how the strip shows the
    // current locale. Returning true is what a click looks like to the caller.
    bool Button(std::string_view text, const Color& c) override {
        items.push_back(std::string(text) + (c.r == 0.f && c.g == 1.f ? "*" : ""));
        return text == press;
    }
};

TEST_F(LocalizationTest, DebugStripListsTheLocalesAndSwitchesLanguage) {
    go->SetActive(true);
    manager->SetLanguage(SystemLanguage::English);
    RecordingGui gui;
    gui.press = "FR2";
    manager->DrawDebug(gui);
    // "FR" carries no star although French ends up current: it was drawn before the press on "FR2"
    // changed the language.
    EXPECT_EQ(gui.items, (std::vector<std::string>{"[", "Lang :", "EN*", "FR", "FR2", "]"}));
    EXPECT_EQ(manager->CurrentLocale(), french.get()) << "the button sets the language, whose first locale wins";
}

// The authored locales: every one carries every English key, no text is empty, and each is the
// locale of its own language.
TEST(AuthoredLocales, EveryLocaleHasEveryKey) {
    auto list = AssetDatabase::Load<LocalesList>("defs/locales/LocalesList.json");
    // The checks that everything later depends on are assertions that end the test, since going on
    // would read through a null pointer.
    ASSERT_TRUE(list);
    ASSERT_EQ(list->locales.size(), 7u);
    const LocaleDef& en = *list->locales.front();
    EXPECT_EQ(en.language, SystemLanguage::English) << "English comes first: it is the fallback";
    std::set<SystemLanguage> languages;
    for (const auto& locale : list->locales) {
        ASSERT_TRUE(locale);
        // insert reports false for a value already in the set, so two locales sharing a language
        // fail here.
        EXPECT_TRUE(languages.insert(locale->language).second) << locale->languageCode;
        // Equal counts, together with every English key being found below, mean the key sets
        // match, so a locale cannot carry extra keys either.
        EXPECT_EQ(locale->keys.Count(), en.keys.Count()) << locale->languageCode;
        for (const auto& [key, text] : en.keys) {
            const std::string* t = locale->keys.Find(key);
            ASSERT_TRUE(t) << locale->languageCode << " lacks " << key;
            EXPECT_FALSE(t->empty()) << locale->languageCode << " " << key;
            // Placeholders survive translation.
            for (const char* p : {"{0}", "{1}"}) {
                // Both sides ask whether the placeholder is absent, so the texts must either both
                // have it or both lack it. How often or where it appears is not compared.
                EXPECT_EQ(text.find(p) == std::string::npos, t->find(p) == std::string::npos)
                    << locale->languageCode << " " << key << " " << p;
            }
        }
    }
    EXPECT_EQ(languages.count(SystemLanguage::Russian), 1u);
}

}  // namespace
