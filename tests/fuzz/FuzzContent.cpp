// The content loader: any JSON document is read as a prefab, as a scene and as each kind of
// definition file; each either loads or is refused with content errors, never more.
#include "FuzzCommon.h"
#include "engine/assets/JsonFields.h"
#include "engine/assets/Prefabs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/core/CoreDef.h"
#include "game/core/DefinitionFile.h"
#include "game/core/ProgressionDef.h"
#include "game/core/SkinsDef.h"

using namespace lapline;

namespace {
template <class T>
void ReadDefinition(const Json& doc) {
    T def;
    ContentErrors errors;
    DefinitionFile::ReadFrom(doc, "fuzz/definition.json", def, errors);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Json doc;
    std::string error;
    if (!ParseJson(std::string(fuzz::Text(data, size)), doc, error)) return 0;
    {
        ContentErrors errors;
        if (GameObject* tmpl = Prefabs::FromJson(doc, "fuzz/prefab.json", errors)) {
            if (!errors.ok()) fuzz::Broken("a prefab with errors was built");
            (void)Prefabs::ToJson(*tmpl);
            Scene::DestroyImmediate(tmpl);
        }
    }
    {
        ContentErrors errors;
        Scene scene("fuzz", false);
        Prefabs::LoadSceneJson(doc, "fuzz/scene.json", scene, errors);
        scene.Clear();
    }
    ReadDefinition<CoreDef>(doc);
    ReadDefinition<ProgressionDef>(doc);
    ReadDefinition<SkinsDef>(doc);
    return 0;
}
