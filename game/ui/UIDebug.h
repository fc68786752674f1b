#pragma once
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace lapline::ui {
class Button;
class CanvasGroup;
}  // namespace lapline::ui

namespace lapline {

class AppController;
class TextWrapper;
class Transform;
class UIMenu;

// The development panel behind the debug switch: the build's full version and the player's A/B
// cohort, and buttons that reset the saved data, restart or quit the level, add or remove coins,
// skip a level, hide the game's UI, force the next game onto one section, and put the player in
// any A/B cohort. The two lists (sections, cohorts) fill a pop-up with one button per entry.
class UIDebug : public Behaviour {
    LAPLINE_COMPONENT(UIDebug, Behaviour)
public:
    static constexpr const char* kDefaultLevels = "DEFAULT LEVELS";
    static constexpr const char* kNoCohort = "NO COHORT";
    static constexpr const char* kSeparator = "========================";
    static constexpr int kRichFlyingCoins = 20;

    // Authored.
    Ref<TextWrapper> infos;
    Ref<ui::CanvasGroup> ui;  // the game's UI, made see-through by ToggleUI(false)
    Ref<Transform> searchResultList;
    Ref<UIMenu> searchResultMenu;
    Ref<ui::Button> searchResultButtonPrefab;
    float searchResultSpacing = 110.f;  // units between two entries of the list, top to bottom

    Ref<AppController> app;  // found in the scene when the panel is created

    void ResetData();
    void RestartLevel();
    void QuitLevel();
    void Rich();
    void Poor();
    void LevelUp();
    void ToggleUI(bool value);
    void OpenLevels();
    void OpenAbCohorts();

    void Awake() override;
    void Start() override;
    void Fields(FieldVisitor& v) override;

private:
    void UpdateInfo();
    void ClearSearchResult();
    void AddSearchResult(std::function<void()> action, const std::string& name);
    int entries_ = 0;
};

}  // namespace lapline
