#pragma once
#include <memory>
#include <string>

#include "engine/assets/Asset.h"
#include "engine/assets/JsonFields.h"

namespace lapline {

// Reads definition assets (CoreDef, ProgressionDef, SkinsDef...) from JSON files of the content
// folder through their field declarations, strictly: a missing field or a value of the wrong type
// is a content error naming the file and the field. Template references are written
// {"prefab": "sections/Oval.json", "component": "Section"} (optionally with "path" to an object
// inside the prefab); assets nested in a definition are named by their content path.
class DefinitionFile {
public:
    static bool ReadJson(const std::string& path, Json& doc, ContentErrors& errors);
    // Resolves a template reference into `ref`; false with `error` set.
    static bool ResolveTemplate(const Json& j, RefAccess& ref, std::string& error, ContentErrors& errors);

    // Fills `record` from the file; a record with `Validate(file, errors)` is checked afterwards.
    template <class T>
    static bool Read(const std::string& path, T& record, ContentErrors& errors) {
        Json doc;
        if (!ReadJson(path, doc, errors)) return false;
        return ReadFrom(doc, path, record, errors);
    }
    template <class T>
    static bool ReadFrom(const Json& doc, const std::string& file, T& record, ContentErrors& errors) {
        const std::size_t before = errors.errors.size();
        JsonReader r(doc, file, errors, true, [&errors](const Json& j, RefAccess& ref, std::string& error) {
            return ResolveTemplate(j, ref, error, errors);
        });
        record.Fields(r);
        r.Finish();
        if constexpr (requires { record.Validate(file, errors); }) record.Validate(file, errors);
        return errors.errors.size() == before;
    }

    // Registers the asset loader of T with the asset database (from a static initialiser).
    template <class T>
    static bool RegisterAsset() {
        AssetDatabase::RegisterLoader<T>([](const std::string& path, std::string& error) -> std::shared_ptr<Asset> {
            auto record = std::make_shared<T>();
            ContentErrors errors;
            if (!Read(path, *record, errors)) {
                error = Join(errors);
                return nullptr;
            }
            for (auto& w : errors.warnings) Log::Warning("Content: " + w);
            return record;
        });
        return true;
    }

private:
    static std::string Join(const ContentErrors& errors);
};

}  // namespace lapline
