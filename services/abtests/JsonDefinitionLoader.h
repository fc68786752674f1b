#pragma once
#include <memory>
#include <string>

#include "engine/assets/Asset.h"
#include "engine/assets/JsonFields.h"
#include "engine/core/Log.h"
#include "engine/platform/ContentDir.h"
#include "engine/platform/SafeFile.h"

namespace lapline {

// Loads a definition asset of type T (an Asset with a Fields declaration) from a JSON file of the
// content folder, for AssetDatabase loaders. Members the file lacks keep T's defaults; members T
// does not declare are warned about. Null, with `error` set, for a missing or malformed file.
template <class T>
class JsonDefinitionLoader {
public:
    static std::shared_ptr<Asset> Load(const std::string& path, std::string& error) {
        const std::string file = ContentDir::Resolve(path);
        std::string text;
        if (file.empty() || !SafeFile::ReadAll(file, text)) {
            error = "cannot read " + (file.empty() ? path : file);
            return nullptr;
        }
        Json doc;
        if (!ParseJson(text, doc, error)) {
            error = path + ": " + error;
            return nullptr;
        }
        auto def = std::make_shared<T>();
        ContentErrors errors;
        ReadRecord(doc, *def, path, errors, /*strict=*/false);
        for (const auto& w : errors.warnings) Log::Warning(w);
        if (!errors.ok()) {
            error = errors.errors.front();
            return nullptr;
        }
        return def;
    }

    // Registers the loader for T with the asset database; returns true (for static initialisers).
    static bool Register() {
        AssetDatabase::RegisterLoader<T>(&Load);
        return true;
    }
};

}  // namespace lapline
