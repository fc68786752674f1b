#pragma once
#include <functional>
#include <memory>
#include <string>
#include <typeindex>

namespace lapline {

// A shared piece of content (mesh, material, sound clip...) named by its content path.
class Asset {
public:
    virtual ~Asset() = default;
    const std::string& assetPath() const { return assetPath_; }
    void SetAssetPath(std::string p) { assetPath_ = std::move(p); }

private:
    std::string assetPath_;
};

// Loads assets by path, once: each asset type registers a loader.
class AssetDatabase {
public:
    using Loader = std::function<std::shared_ptr<Asset>(const std::string& path, std::string& error)>;

    template <class T>
    static void RegisterLoader(Loader loader) { AddLoader(typeid(T), std::move(loader)); }
    static void AddLoader(std::type_index type, Loader loader);

    // The cached asset of this type at `path`, loading it on first use; null with `error` set.
    static std::shared_ptr<Asset> Load(std::type_index type, const std::string& path, std::string& error);
    template <class T>
    static std::shared_ptr<T> Load(const std::string& path) {
        std::string error;
        return std::dynamic_pointer_cast<T>(Load(typeid(T), path, error));
    }
    static void ClearCache();
};

}  // namespace lapline
