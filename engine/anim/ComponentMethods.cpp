/*
 * Looks up component methods by name by running a component's own Fields() through a visitor that
 * ignores the values and keeps the matching function. Nothing is cached, so a lookup walks the
 * whole declaration again. CallOnObject looks each method up just before calling it, after the
 * earlier calls have had their effect.
 */
#include "engine/anim/ComponentMethods.h"

#include <string>
#include <vector>

#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"

namespace lapline {
namespace {

// Walks a Fields() declaration for its methods only: every field is skipped untouched.
class MethodFinder final : public FieldVisitor {
public:
    // Method() drops the function it is given unless wantsMethods_ is set, so without this
    // OnMethod would not run.
    explicit MethodFinder(std::string_view name) : name_(name) { wantsMethods_ = true; }
    std::function<void()> found;

    void Visit(const char*, bool&) override {}
    void Visit(const char*, std::int32_t&) override {}
    void Visit(const char*, std::int64_t&) override {}
    void Visit(const char*, float&) override {}
    void Visit(const char*, double&) override {}
    void Visit(const char*, std::string&) override {}
    void Visit(const char*, glm::vec2&) override {}
    void Visit(const char*, glm::vec3&) override {}
    void Visit(const char*, glm::vec4&) override {}
    void Visit(const char*, glm::quat&) override {}
    void Visit(const char*, Color&) override {}
    void Visit(const char*, AnimationCurve&) override {}
    void VisitRef(const char*, RefAccess&) override {}
    void VisitAsset(const char*, AssetAccess&) override {}
    // False makes operator() return before the nested Fields(), so a method declared inside a
    // record is not found.
    bool BeginRecord(const char*) override { return false; }
    void EndRecord() override {}
    bool BeginList(const char*, std::size_t&) override { return false; }
    void EndList() override {}
    // False also makes Ranged() pass the field straight through, with no range check or error
    // during a lookup.
    bool IsReading() const override { return false; }

protected:
    void OnMethod(const char* name, std::function<void()> fn) override {
        // The first declaration of a name wins; a later duplicate is ignored.
        if (!found && name && name_ == name) found = std::move(fn);
    }

private:
    std::string_view name_;
};

}  // namespace

std::function<void()> ComponentMethods::Find(Component& component, std::string_view name) {
    MethodFinder finder(name);
    component.Fields(finder);
    return std::move(finder.found);
}

int ComponentMethods::CallOnObject(GameObject& go, std::string_view name) {
    // Handles, not pointers: a called method may add or destroy components.
    std::vector<Ref<Component>> targets;
    // The list is fixed here, so a component added by one of the calls is not called in this
    // round.
    for (auto& c : go.components()) targets.emplace_back(c.get());
    const std::string key(name);  // `name` may live in something a call frees
    int called = 0;
    for (auto& r : targets) {
        Component* c = r.get();
        if (!c) continue;
        if (auto fn = Find(*c, key)) {
            fn();
            ++called;
        }
    }
    return called;
}

}  // namespace lapline
