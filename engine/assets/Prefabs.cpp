/*
 * Turns JSON node trees into object trees and back. Load and LoadScene read a file and pass its
 * JSON on to FromJson or LoadSceneJson, which both run a NodeBuilder: Build creates the objects
 * and queues their field data, then ReadFields fills the fields in. Only a tree read without new
 * errors is attached, a template to the shared store, a scene's objects to the caller's scene.
 * Loading nests, since a prefab instance or a prefab reference calls Load again from within either
 * pass; the store's cache and its set of paths in progress are shared by these nested calls.
 */
#include "engine/assets/Prefabs.h"

#include <map>
#include <set>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/ContentDir.h"
#include "engine/platform/SafeFile.h"

namespace lapline {

namespace {

struct TemplateStore {
    Scene scene{"PrefabTemplates", false};
    std::map<std::string, GameObject*> byPath;
    std::set<std::string> loading;
};
TemplateStore& GetStore() {
    static TemplateStore* s = new TemplateStore();  // lives to the end of the run
    return *s;
}

bool ReadFile(const std::string& rel, Json& doc, ContentErrors& errors) {
    std::string full = ContentDir::Resolve(rel);
    std::string text;
    if (full.empty() || !SafeFile::ReadAll(full, text)) {
        errors.Error(rel, "", "cannot read the file");
        return false;
    }
    std::string perr;
    if (!ParseJson(text, doc, perr)) {
        errors.Error(rel, "", "not valid JSON: " + perr);
        return false;
    }
    return true;
}

std::string Join(const std::string& path, const std::string& key) {
    if (path.empty()) return key;
    if (!key.empty() && key[0] == '[') return path + key;
    return path + "." + key;
}

}  // namespace

// Builds node trees in two passes: objects and components first, then their fields, so that a
// reference may point at any object of the file.
class NodeBuilder {
public:
    NodeBuilder(std::string file, Scene* scene, ContentErrors& errors)
        : file_(std::move(file)), scene_(scene), errors_(errors) {}

    // Null comes back only before anything is queued for this node, when it is no object or its
    // prefab fails, so pending_ never points into a dropped tree. Wrong fields are recorded and
    // skipped instead, which lets one run collect the errors of the whole file.
    std::unique_ptr<GameObject> Build(const Json& node, const std::string& path) {
        if (!node.is_object()) {
            errors_.Error(file_, path, "expected an object node");
            return nullptr;
        }
        std::unique_ptr<GameObject> go;
        if (node.contains("prefab")) {
            go = BuildInstance(node, path);
            if (!go) return nullptr;
        } else {
            go.reset(new GameObject("GameObject", scene_));  // named below, once the name is checked
        }
        for (auto it = node.begin(); it != node.end(); ++it) {
            static const std::set<std::string> known{"name",      "active",     "layer",   "tag", "transform",
                                                     "components", "children", "prefab"};
            if (!known.count(it.key())) errors_.Warning(file_, Join(path, it.key()), "unknown field");
        }
        if (node.contains("name")) {
            if (node["name"].is_string()) go->name_ = node["name"].get<std::string>();
            else errors_.Error(file_, Join(path, "name"), "expected a string");
        }
        if (node.contains("active")) {
            if (node["active"].is_boolean()) go->activeSelf_ = node["active"].get<bool>();
            else errors_.Error(file_, Join(path, "active"), "expected true or false");
        }
        if (node.contains("layer")) {
            const Json& l = node["layer"];
            // Compared as 64 bits before the narrowing to int: 4294967301 would otherwise be cut
            // down to 5 and pass. A number written as 3.0 is a float to the JSON library and is
            // refused.
            const bool inRange = l.is_number_integer() && l.get<std::int64_t>() >= 0 && l.get<std::int64_t>() <= 31;
            if (inRange) go->layer_ = l.get<int>();
            else errors_.Error(file_, Join(path, "layer"), "expected an integer from 0 to 31");
        }
        if (node.contains("tag")) {
            if (node["tag"].is_string()) go->tag_ = node["tag"].get<std::string>();
            else errors_.Error(file_, Join(path, "tag"), "expected a string");
        }
        // Queued before the components, so a "Transform" entry in the component list is read later
        // and wins where both set a field.
        if (node.contains("transform")) pending_.push_back({go->transform(), &node["transform"], Join(path, "transform")});
        if (node.contains("components")) {
            const Json& comps = node["components"];
            if (!comps.is_array()) {
                errors_.Error(file_, Join(path, "components"), "expected an array");
            } else {
                for (std::size_t i = 0; i < comps.size(); ++i) AddComponent(*go, comps[i], Join(path, "components[" + std::to_string(i) + "]"));
            }
        }
        // On an instance these children are added after the ones cloned from the template; they do
        // not edit them by name.
        if (node.contains("children")) {
            const Json& kids = node["children"];
            if (!kids.is_array()) {
                errors_.Error(file_, Join(path, "children"), "expected an array");
            } else {
                for (std::size_t i = 0; i < kids.size(); ++i) {
                    auto child = Build(kids[i], Join(path, "children[" + std::to_string(i) + "]"));
                    if (!child) continue;
                    child->parent_ = go.get();
                    go->children_.push_back(std::move(child));
                }
            }
        }
        return go;
    }

    // Second pass: every component's fields, with references resolved against `roots`.
    void ReadFields(const std::vector<GameObject*>& roots, bool rootsAreScene) {
        roots_ = roots;
        rootsAreScene_ = rootsAreScene;
        for (auto& p : pending_) {
            JsonReader r(*p.json, file_, errors_, false,
                         [this](const Json& j, RefAccess& ref, std::string& err) { return Resolve(j, ref, err); });
            r.SetPathPrefix(p.path);
            r.Ignore("type");
            p.component->Fields(r);
            r.Finish();
            if (auto* t = dynamic_cast<Transform*>(p.component)) t->MarkDirty();
        }
    }

private:
    // Owns nothing: the component belongs to the tree being built and the JSON to the caller's
    // document, so both must outlive ReadFields.
    struct Pending { Component* component; const Json* json; std::string path; };

    void AddComponent(GameObject& go, const Json& entry, const std::string& path) {
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
            errors_.Error(file_, path, "expected a component {\"type\": \"Name\", ...}");
            return;
        }
        const std::string type = entry["type"].get<std::string>();
        // An object already has its transform, so an entry of this type edits it on plain objects
        // too and does not go through the registry.
        if (type == "Transform") {
            pending_.push_back({go.transform(), &entry, path});
            return;
        }
        // On a prefab instance, an entry for a type the root already has edits that component.
        for (auto& c : go.components_) {
            // The check covers only the object that came from BuildInstance, not its descendants.
            // There, a second entry of a type edits the first component of that type, while on a
            // plain object two entries make two components.
            if (instanceRoots_.count(&go) && c->TypeName() == type) {
                pending_.push_back({c.get(), &entry, Join(path, type)});
                return;
            }
        }
        auto c = ComponentRegistry::Create(type);
        if (!c) {
            errors_.Error(file_, Join(path, "type"), "unknown component type \"" + type + "\"");
            return;
        }
        c->gameObject_ = &go;
        pending_.push_back({c.get(), &entry, Join(path, type)});
        go.components_.push_back(std::move(c));
    }

    std::unique_ptr<GameObject> BuildInstance(const Json& node, const std::string& path) {
        if (!node["prefab"].is_string()) {
            errors_.Error(file_, Join(path, "prefab"), "expected a prefab path");
            return nullptr;
        }
        const std::string ppath = node["prefab"].get<std::string>();
        GameObject* tmpl = Prefabs::Load(ppath, errors_);
        if (!tmpl) {
            errors_.Error(file_, Join(path, "prefab"), "cannot load prefab \"" + ppath + "\"");
            return nullptr;
        }
        auto go = Instantiator::CloneDetached(*tmpl, scene_);
        instanceRoots_.insert(go.get());
        return go;
    }

    // Looks up a reference path. In a template it starts below the single root; in a scene the
    // first segment names a root: "Car/Wheel/Hub" is "Wheel/Hub" searched under each root called
    // Car until one has it, so roots may share a name. A path without a slash gives the first root
    // of that name.
    GameObject* FindPath(const std::string& path) const {
        if (roots_.empty()) return nullptr;
        if (!rootsAreScene_) {
            Transform* t = roots_[0]->transform()->Find(path);
            return t ? t->gameObject() : nullptr;
        }
        auto slash = path.find('/');
        std::string first = path.substr(0, slash);
        for (GameObject* r : roots_) {
            if (r->name() != first) continue;
            if (slash == std::string::npos) return r;
            if (Transform* t = r->transform()->Find(path.substr(slash + 1))) return t->gameObject();
        }
        return nullptr;
    }

    bool Assign(GameObject* go, const Json& j, RefAccess& ref, std::string& err) {
        if (j.contains("component")) {
            if (!j["component"].is_string()) { err = "expected a component type name"; return false; }
            const std::string type = j["component"].get<std::string>();
            for (auto& c : go->components()) {
                if (c->TypeName() == type) {
                    if (ref.AssignObject(c.get())) return true;
                    err = "component " + type + " does not fit this field";
                    return false;
                }
            }
            err = "no component " + type + " on \"" + go->name() + "\"";
            return false;
        }
        if (ref.AssignFromGameObject(go)) return true;
        err = "\"" + go->name() + "\" has no component of the field's type";
        return false;
    }

    // Called by the JsonReader for references during the second pass. "ref" is looked at first, so
    // it decides when both keys are present. A "prefab" reference gives the template itself, not a
    // copy, and may load and build another file before this one is finished.
    bool Resolve(const Json& j, RefAccess& ref, std::string& err) {
        if (!j.is_object()) { err = "expected a reference {\"ref\": \"path\"} or {\"prefab\": \"file\"}"; return false; }
        if (j.contains("ref")) {
            if (!j["ref"].is_string()) { err = "expected a path string"; return false; }
            const std::string p = j["ref"].get<std::string>();
            GameObject* go = FindPath(p);
            if (!go) { err = "no object at path \"" + p + "\""; return false; }
            return Assign(go, j, ref, err);
        }
        if (j.contains("prefab")) {
            if (!j["prefab"].is_string()) { err = "expected a prefab path"; return false; }
            GameObject* tmpl = Prefabs::Load(j["prefab"].get<std::string>(), errors_);
            if (!tmpl) { err = "cannot load prefab \"" + j["prefab"].get<std::string>() + "\""; return false; }
            GameObject* go = tmpl;
            if (j.contains("path") && j["path"].is_string()) {
                Transform* t = tmpl->transform()->Find(j["path"].get<std::string>());
                if (!t) { err = "no object at path \"" + j["path"].get<std::string>() + "\" in the prefab"; return false; }
                go = t->gameObject();
            }
            return Assign(go, j, ref, err);
        }
        err = "expected a reference {\"ref\": \"path\"} or {\"prefab\": \"file\"}";
        return false;
    }

    std::string file_;
    Scene* scene_;
    ContentErrors& errors_;
    std::vector<Pending> pending_;
    std::vector<GameObject*> roots_;
    bool rootsAreScene_ = false;
    std::set<const GameObject*> instanceRoots_;
};

// The count taken before building is compared after both passes, so older entries in the caller's
// list do no harm and any new one drops the whole tree. On success the store's scene owns the
// template. Nothing is cached here: two calls with the same name give two templates, and Load does
// the caching.
GameObject* Prefabs::FromJson(const Json& node, const std::string& name, ContentErrors& errors) {
    TemplateStore& st = GetStore();
    NodeBuilder b(name, &st.scene, errors);
    const std::size_t before = errors.errors.size();
    auto root = b.Build(node, "");
    if (!root) return nullptr;
    b.ReadFields({root.get()}, false);
    if (errors.errors.size() != before) return nullptr;
    GameObject* raw = root.get();
    raw->AttachTo(nullptr, std::move(root), -1);
    raw->transform()->MarkDirty();
    raw->RefreshActive();
    return raw;
}

// Suppose A.json holds an instance of B.json and B.json one of A.json. Loading A puts it in
// loading and builds it, which loads B, which asks for A: not cached yet but in loading, so that
// call fails and with it B and then A. A finished path is in byPath, so using B twice side by side
// is fine.
GameObject* Prefabs::Load(const std::string& path, ContentErrors& errors) {
    TemplateStore& st = GetStore();
    if (auto it = st.byPath.find(path); it != st.byPath.end()) return it->second;
    if (st.loading.count(path)) {
        errors.Error(path, "", "the prefab contains itself");
        return nullptr;
    }
    Json doc;
    if (!ReadFile(path, doc, errors)) return nullptr;
    // Set only around the build, and removed on failure too, so a file that failed is read afresh
    // at the next request.
    st.loading.insert(path);
    GameObject* t = FromJson(doc, path, errors);
    st.loading.erase(path);
    if (t) st.byPath[path] = t;
    return t;
}

GameObject* Prefabs::Load(const std::string& path) {
    ContentErrors errors;
    GameObject* t = Load(path, errors);
    errors.Report();
    return t;
}

Scene& Prefabs::Store() { return GetStore().scene; }

// Clears the scene and the map together, since a path left in byPath would lead to a template the
// store no longer holds. Pointers handed out by Load must not be used afterwards.
void Prefabs::Clear() {
    TemplateStore& st = GetStore();
    st.scene.Clear();
    st.byPath.clear();
}

// All or nothing for the scene: until every field is read without a new error the objects belong
// to built, and an early return destroys them. Templates loaded on the way stay in the store.
bool Prefabs::LoadSceneJson(const Json& doc, const std::string& file, Scene& scene, ContentErrors& errors) {
    const std::size_t before = errors.errors.size();
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
        errors.Error(file, "objects", "expected an array of objects");
        return false;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "objects") errors.Warning(file, it.key(), "unknown field");
    NodeBuilder b(file, &scene, errors);
    std::vector<std::unique_ptr<GameObject>> built;
    const Json& objs = doc["objects"];
    for (std::size_t i = 0; i < objs.size(); ++i) {
        auto go = b.Build(objs[i], "objects[" + std::to_string(i) + "]");
        if (go) built.push_back(std::move(go));
    }
    std::vector<GameObject*> roots;
    for (auto& g : built) roots.push_back(g.get());
    b.ReadFields(roots, true);
    if (errors.errors.size() != before) return false;
    // Attach everything first, then activate in hierarchy order, so creation hooks can find
    // every object of the scene.
    for (auto& g : built) {
        GameObject* raw = g.get();
        // Holding the object inactive while it is attached keeps AttachTo from finding it active;
        // its own setting is put back for the loop below.
        const bool active = raw->activeSelf_;
        raw->activeSelf_ = false;
        raw->AttachTo(nullptr, std::move(g), -1);
        raw->transform()->MarkDirty();
        raw->activeSelf_ = active;
    }
    for (GameObject* r : roots) r->RefreshActive();
    return true;
}

bool Prefabs::LoadScene(const std::string& path, Scene& scene, ContentErrors& errors) {
    Json doc;
    if (!ReadFile(path, doc, errors)) return false;
    return LoadSceneJson(doc, path, scene, errors);
}

namespace {
// Builds the path from the leaf upwards and leaves the root's name out: Hub under Wheel under the
// root gives "Hub", then "Wheel/Hub". The root itself gives an empty path.
std::string PathFrom(const GameObject* root, const GameObject* go) {
    std::string p;
    for (const GameObject* g = go; g && g != root; g = g->parent()) p = p.empty() ? g->name() : g->name() + "/" + p;
    return p;
}
}  // namespace

// Writes the full subtree, with no trace of which parts came from a prefab. A reference inside the
// subtree becomes a path that FindPath can follow from the root; one that leads outside is written
// as "external" with just a name, a key Resolve does not accept.
Json Prefabs::ToJson(const GameObject& root) {
    auto refWriter = [&root](Object* o) -> Json {
        if (!o) return Json();
        GameObject* go = dynamic_cast<GameObject*>(o);
        Component* c = dynamic_cast<Component*>(o);
        if (c) go = c->gameObject();
        if (!go) return Json();
        Json j;
        if (go->transform()->IsChildOf(root.transform())) j["ref"] = PathFrom(&root, go);
        else j["external"] = go->name();
        if (c && !dynamic_cast<Transform*>(c)) j["component"] = c->TypeName();
        return j;
    };
    std::function<Json(const GameObject&)> node = [&](const GameObject& g) {
        Json n;
        n["name"] = g.name();
        n["active"] = g.activeSelf();
        n["layer"] = g.layer();
        n["tag"] = g.tag();
        Json t = Json::object();
        {
            JsonWriter w(t, refWriter);
            g.transform()->Fields(w);
        }
        n["transform"] = t;
        Json comps = Json::array();
        // Starts at 1 because slot 0 is taken to be the transform, written above.
        for (std::size_t i = 1; i < g.components().size(); ++i) {
            Json c = Json::object();
            c["type"] = g.components()[i]->TypeName();
            JsonWriter w(c, refWriter);
            g.components()[i]->Fields(w);
            comps.push_back(c);
        }
        n["components"] = comps;
        Json kids = Json::array();
        for (auto& ch : g.children()) kids.push_back(node(*ch));
        n["children"] = kids;
        return n;
    };
    return node(root);
}

}  // namespace lapline
