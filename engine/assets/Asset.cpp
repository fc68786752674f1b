/*
 * Holds one program-wide table of loaders by asset type and one cache of loaded assets, so that
 * repeated loads of a path share one object.
 */
#include "engine/assets/Asset.h"

#include <map>
#include <unordered_map>

namespace lapline {
namespace {
struct Db {
    std::unordered_map<std::type_index, AssetDatabase::Loader> loaders;
    // The type is part of the key, so one path can be cached once per asset type. The cache owns
    // its assets until ClearCache.
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>> cache;
};
// Built on first use, so a loader may be registered during static initialization.
Db& Get() {
    static Db db;
    return db;
}
}  // namespace

void AssetDatabase::AddLoader(std::type_index type, Loader loader) { Get().loaders[type] = std::move(loader); }

std::shared_ptr<Asset> AssetDatabase::Load(std::type_index type, const std::string& path, std::string& error) {
    auto& db = Get();
    auto key = std::make_pair(type, path);
    if (auto it = db.cache.find(key); it != db.cache.end()) return it->second;
    auto lit = db.loaders.find(type);
    if (lit == db.loaders.end()) {
        error = std::string("no loader for assets of type ") + type.name();
        return nullptr;
    }
    auto asset = lit->second(path, error);
    // A failed load is not cached: the next request runs the loader again.
    if (asset) {
        asset->SetAssetPath(path);
        db.cache[key] = asset;
    }
    return asset;
}

// Assets still held elsewhere live on, but the next load of their path makes a separate object.
// Loaders stay registered.
void AssetDatabase::ClearCache() { Get().cache.clear(); }

}  // namespace lapline
