#pragma once
#include <memory>
#include <string>

#include "engine/assets/JsonFields.h"
#include "engine/core/GameObject.h"

namespace lapline {

class Scene;

// Prefab and scene files. A node is
//   {"name": "Car", "active": true, "layer": 0, "tag": "Untagged",
//    "transform": {"localPosition": [0, 0, 0], ...},
//    "components": [{"type": "CarDriver", "field": value, ...}, ...],
//    "children": [node, ...]}
// or an instance of another prefab: {"prefab": "prefabs/Cone.json", "name": ..., "transform": ...,
// "components": [...]} (component entries whose type the prefab's root already has set its fields).
// References are {"ref": "Child/Leaf", "component": "Type"} with a path relative to the file's
// root (empty for the root itself), or {"prefab": "prefabs/X.json", "path": "...", "component": ...}
// for a template. A scene file is {"objects": [node, ...]}; its reference paths start at a root.
class Prefabs {
public:
    // The template of a prefab file (a content-relative path), loaded once. Templates live in a
    // store that runs no lifecycle. Null when the file has errors (they are added to `errors`).
    static GameObject* Load(const std::string& path, ContentErrors& errors);
    // Same, logging any errors.
    static GameObject* Load(const std::string& path);
    // Builds a template from JSON already in memory (tools and tests).
    static GameObject* FromJson(const Json& node, const std::string& name, ContentErrors& errors);
    static Scene& Store();
    static void Clear();

    // Loads a scene file into `scene`: its objects are built, then activated in hierarchy order.
    static bool LoadScene(const std::string& path, Scene& scene, ContentErrors& errors);
    static bool LoadSceneJson(const Json& doc, const std::string& file, Scene& scene, ContentErrors& errors);

    // Writes an object subtree back as a node (inspection and tools).
    static Json ToJson(const GameObject& root);
};

}  // namespace lapline
