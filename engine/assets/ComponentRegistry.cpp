/*
 * Maps component names to factory functions in one program-wide table, filled by registration and
 * read when components are created by name.
 */
#include "engine/assets/ComponentRegistry.h"

#include <map>

namespace lapline {
namespace {
// A local static exists from its first use, whichever source file registers first. std::less<>
// lets find() take a string_view without building a string.
std::map<std::string, ComponentRegistry::Factory, std::less<>>& Table() {
    static std::map<std::string, ComponentRegistry::Factory, std::less<>> t;
    return t;
}
}  // namespace

// Registering a name again replaces its factory.
void ComponentRegistry::Add(const char* name, Factory factory) { Table()[name] = factory; }

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) {
    auto it = Table().find(name);
    if (it == Table().end()) return nullptr;
    return it->second();
}

bool ComponentRegistry::Has(std::string_view name) { return Table().find(name) != Table().end(); }

// Names come out sorted, since the map is ordered.
std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> out;
    for (auto& [k, v] : Table()) out.push_back(k);
    return out;
}

}  // namespace lapline
