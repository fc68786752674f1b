/*
 * Loads definition documents from the content folder and resolves the template references inside
 * them. ReadJson supplies the parsed document, and the header's ReadFrom then walks a record's
 * fields over it, calling back into ResolveTemplate for a reference. Join flattens the collected
 * errors into the one string that a failed asset load hands back.
 */
#include "game/core/DefinitionFile.h"

#include "engine/assets/Prefabs.h"
#include "engine/core/GameObject.h"
#include "engine/platform/ContentDir.h"
#include "engine/platform/SafeFile.h"

namespace lapline {

bool DefinitionFile::ReadJson(const std::string& path, Json& doc, ContentErrors& errors) {
    const std::string full = ContentDir::Resolve(path);
    std::string text;
    // A path that resolves to nothing is reported like an unreadable file, under the content path
    // the caller gave.
    if (full.empty() || !SafeFile::ReadAll(full, text)) {
        errors.Error(path, "", "cannot read the file");
        return false;
    }
    std::string parseError;
    if (!ParseJson(text, doc, parseError)) {
        errors.Error(path, "", "not valid JSON: " + parseError);
        return false;
    }
    return true;
}

bool DefinitionFile::ResolveTemplate(const Json& j, RefAccess& ref, std::string& error, ContentErrors& errors) {
    if (!j.is_object() || !j.contains("prefab") || !j["prefab"].is_string()) {
        error = "expected a template reference {\"prefab\": \"file\", \"component\": \"Type\"}";
        return false;
    }
    const std::string file = j["prefab"].get<std::string>();
    GameObject* go = Prefabs::Load(file, errors);
    if (!go) {
        error = "cannot load prefab \"" + file + "\"";
        return false;
    }
    if (j.contains("path")) {
        if (!j["path"].is_string()) {
            error = "expected a path string";
            return false;
        }
        // The search starts at the prefab's root, and the component lookup below then runs on the
        // object found, not on the root.
        Transform* t = go->transform()->Find(j["path"].get<std::string>());
        if (!t) {
            error = "no object at path \"" + j["path"].get<std::string>() + "\" in \"" + file + "\"";
            return false;
        }
        go = t->gameObject();
    }
    if (!j.contains("component")) {
        // Without a component name the field's own type does the choosing.
        if (ref.AssignFromGameObject(go)) return true;
        error = "\"" + file + "\" has no component of the field's type";
        return false;
    }
    if (!j["component"].is_string()) {
        error = "expected a component type name";
        return false;
    }
    const std::string type = j["component"].get<std::string>();
    // The first component whose type name matches exactly decides the outcome: if it does not fit
    // the field, later ones of that type are not tried.
    for (auto& c : go->components()) {
        if (c->TypeName() != type) continue;
        if (ref.AssignObject(c.get())) return true;
        error = "component " + type + " of \"" + file + "\" does not fit this field";
        return false;
    }
    error = "no component " + type + " on \"" + file + "\"";
    return false;
}

std::string DefinitionFile::Join(const ContentErrors& errors) {
    std::string out;
    // Errors "a" and "b" become "a; b", and an empty list gives an empty string.
    for (auto& e : errors.errors) out += (out.empty() ? "" : "; ") + e;
    return out;
}

}  // namespace lapline
