#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"

namespace lapline {

struct Color;
class AnimationCurve;
class Asset;

// A reference field seen through its target type: lets a visitor read the target and assign a
// new one found by path (an object, or a component of the field's type on that object).
class RefAccess {
public:
    virtual ~RefAccess() = default;
    virtual Object* Get() const = 0;
    virtual bool IsSet() const = 0;
    // Assigns from an object: the object itself when the field holds game objects, otherwise the
    // first component of the field's type on it. Returns false when nothing fits.
    virtual bool AssignFromGameObject(GameObject* go) = 0;
    // Assigns an exact object (component or game object); false when its type does not fit.
    virtual bool AssignObject(Object* o) = 0;
    virtual void Clear() = 0;
    virtual bool WantsGameObject() const = 0;
};

// A shared asset field (meshes, materials, clips...): assets are named by a content path.
class AssetAccess {
public:
    virtual ~AssetAccess() = default;
    virtual std::shared_ptr<Asset> Get() const = 0;
    virtual bool Set(std::shared_ptr<Asset> asset) = 0;  // false when the type does not fit
    virtual const std::type_info& Type() const = 0;
};

// The one declaration of a type's authored fields: `void Fields(FieldVisitor& v)` calls
// v("name", field) for each field in order. The same declaration serves JSON loading and saving,
// cloning and inspection. Elements of lists are visited with a null name.
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    virtual void Visit(const char* name, bool& v) = 0;
    virtual void Visit(const char* name, std::int32_t& v) = 0;
    virtual void Visit(const char* name, std::int64_t& v) = 0;
    virtual void Visit(const char* name, float& v) = 0;
    virtual void Visit(const char* name, double& v) = 0;
    virtual void Visit(const char* name, std::string& v) = 0;
    virtual void Visit(const char* name, glm::vec2& v) = 0;
    virtual void Visit(const char* name, glm::vec3& v) = 0;
    virtual void Visit(const char* name, glm::vec4& v) = 0;
    virtual void Visit(const char* name, glm::quat& v) = 0;
    virtual void Visit(const char* name, Color& v) = 0;
    virtual void Visit(const char* name, AnimationCurve& v) = 0;
    virtual void VisitRef(const char* name, RefAccess& ref) = 0;
    virtual void VisitAsset(const char* name, AssetAccess& asset) = 0;

    // Nested records and lists. Begin* returns false when the visitor skips the member (for
    // example a reader whose input lacks it). For lists, a reader sets `count`, a writer reads it.
    virtual bool BeginRecord(const char* name) = 0;
    virtual void EndRecord() = 0;
    virtual bool BeginList(const char* name, std::size_t& count) = 0;
    virtual void EndList() = 0;

    // An optional field (std::optional<T>): `present` says whether it holds a value. A writer reads
    // it and writes the absent form (JSON null) when false; a reader sets it (false for null). When
    // present, the value itself is visited next under the same name. Returns false when the visitor
    // skips the member (a reader whose input lacks it): the field keeps its value.
    virtual bool BeginOptional(const char* name, bool& present) { return true; }

    // A record whose own checks fail while it is being read (for example two lists that must have
    // the same length) reports it here: readers count it as an error of the record at the current
    // path; other visitors log it.
    virtual void ReportError(std::string_view message) { Log::Error(message); }

    // A field whose value fills a reader only when it lies in [lo, hi]: a value outside (or not a
    // number) is an error of that field, and the field keeps the value it had. Other visitors see a
    // plain field. For sizes, steps and counts that the code's work and memory follow.
    template <class T>
    void Ranged(const char* name, T& value, T lo, T hi) {
        if (!IsReading()) {
            (*this)(name, value);
            return;
        }
        T read = value;
        (*this)(name, read);
        if (InRange(read, lo, hi)) value = read;
        else ReportFieldError(name, "expected a value from " + RangeText(lo) + " to " + RangeText(hi));
    }

    // A reader reports a field's own check here (the path is the field's); others log it.
    virtual void ReportFieldError(const char* name, std::string_view message) { Log::Error(message); }

    // True for visitors that fill fields (loading, cloning into a copy).
    virtual bool IsReading() const = 0;

    // Methods that authored events may call, declared beside the fields.
    template <class F>
    void Method(const char* name, F&& fn) {
        if (wantsMethods_) OnMethod(name, std::function<void()>(std::forward<F>(fn)));
    }

    template <class T>
    void operator()(const char* name, T& value);

protected:
    virtual void OnMethod(const char* name, std::function<void()> fn) {}
    template <class T>
    static bool InRange(const T& v, T lo, T hi) {
        if constexpr (std::is_arithmetic_v<T>) {
            return v >= lo && v <= hi;  // false for NaN
        } else {
            for (int i = 0; i < T::length(); ++i)
                if (!(v[i] >= lo[i] && v[i] <= hi[i])) return false;
            return true;
        }
    }
    template <class T>
    static std::string RangeText(const T& v) {
        if constexpr (std::is_integral_v<T>) {
            return std::to_string(v);
        } else if constexpr (std::is_floating_point_v<T>) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
            return buf;
        } else {
            std::string s = "[";
            for (int i = 0; i < T::length(); ++i) s += (i ? ", " : "") + RangeText(v[i]);
            return s + "]";
        }
    }
    bool wantsMethods_ = false;
};

template <class T>
concept HasFields = requires(T& t, FieldVisitor& v) { t.Fields(v); };

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type { using Target = T; };

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type { using Elem = T; };

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type { using Elem = T; };

namespace detail {
// The object itself (when `accept` takes it) or the first component on it that `accept` takes.
Object* FindOnGameObject(GameObject* go, bool (*accept)(Object*));

template <class T>
class TypedRefAccess final : public RefAccess {
public:
    explicit TypedRefAccess(Ref<T>& r) : ref_(r) {}
    Object* Get() const override { return ref_.get(); }
    bool IsSet() const override { return ref_.IsSet(); }
    bool AssignFromGameObject(GameObject* go) override {
        Object* o = FindOnGameObject(go, [](Object* x) { return dynamic_cast<T*>(x) != nullptr; });
        if (!o) return false;
        ref_ = Ref<T>(dynamic_cast<T*>(o));
        return true;
    }
    bool AssignObject(Object* o) override {
        if (!o) { ref_.Reset(); return true; }
        if (auto* t = dynamic_cast<T*>(o)) { ref_ = Ref<T>(t); return true; }
        return false;
    }
    void Clear() override { ref_.Reset(); }
    bool WantsGameObject() const override { return std::is_same_v<T, GameObject>; }

private:
    Ref<T>& ref_;
};

template <class T>
class TypedAssetAccess final : public AssetAccess {
public:
    explicit TypedAssetAccess(std::shared_ptr<T>& p) : p_(p) {}
    std::shared_ptr<Asset> Get() const override { return p_; }
    bool Set(std::shared_ptr<Asset> a) override {
        if (!a) { p_.reset(); return true; }
        auto t = std::dynamic_pointer_cast<T>(a);
        if (!t) return false;
        p_ = std::move(t);
        return true;
    }
    const std::type_info& Type() const override { return typeid(T); }

private:
    std::shared_ptr<T>& p_;
};
}  // namespace detail

template <class T>
void FieldVisitor::operator()(const char* name, T& value) {
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::int32_t> ||
                  std::is_same_v<T, std::int64_t> || std::is_same_v<T, float> ||
                  std::is_same_v<T, double> || std::is_same_v<T, std::string> ||
                  std::is_same_v<T, glm::vec2> || std::is_same_v<T, glm::vec3> ||
                  std::is_same_v<T, glm::vec4> || std::is_same_v<T, glm::quat> ||
                  std::is_same_v<T, Color> || std::is_same_v<T, AnimationCurve>) {
        Visit(name, value);
    } else if constexpr (std::is_enum_v<T>) {
        auto tmp = static_cast<std::int32_t>(value);
        Visit(name, tmp);
        value = static_cast<T>(tmp);
    } else if constexpr (IsRef<T>::value) {
        detail::TypedRefAccess<typename IsRef<T>::Target> access(value);
        VisitRef(name, access);
    } else if constexpr (IsSharedPtr<T>::value) {
        detail::TypedAssetAccess<typename IsSharedPtr<T>::Elem> access(value);
        VisitAsset(name, access);
    } else if constexpr (IsVector<T>::value) {
        using E = typename IsVector<T>::Elem;
        std::size_t n = value.size();
        if (!BeginList(name, n)) return;
        if (IsReading()) value.resize(n);
        for (std::size_t i = 0; i < n && i < value.size(); ++i) {
            if constexpr (std::is_same_v<E, bool>) {
                bool b = value[i];
                (*this)(nullptr, b);
                value[i] = b;
            } else {
                (*this)(nullptr, value[i]);
            }
        }
        EndList();
    } else if constexpr (IsOptional<T>::value) {
        bool present = value.has_value();
        if (!BeginOptional(name, present)) return;
        if (!present) {
            value.reset();
            return;
        }
        if (!value) value.emplace();
        (*this)(name, *value);
    } else if constexpr (HasFields<T>) {
        if (!BeginRecord(name)) return;
        value.Fields(*this);
        EndRecord();
    } else {
        static_assert(sizeof(T) == 0, "type has no field declaration");
    }
}

}  // namespace lapline
