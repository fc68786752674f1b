#pragma once
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/FieldVisitor.h"

namespace lapline {

using Json = nlohmann::ordered_json;

// Problems found while reading content. Each names the file, the field path and what was expected.
struct ContentErrors {
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    bool ok() const { return errors.empty(); }
    void Error(const std::string& file, const std::string& path, const std::string& what);
    void Warning(const std::string& file, const std::string& path, const std::string& what);
    // Logs every warning and error; returns ok().
    bool Report() const;
};

// Writes declared fields into a JSON object: compact, members in declaration order.
class JsonWriter final : public FieldVisitor {
public:
    // Turns a reference into its JSON form (null when absent); the default writes null.
    using RefWriter = std::function<Json(Object*)>;
    explicit JsonWriter(Json& out, RefWriter refWriter = {});

    void Visit(const char* n, bool& v) override { Put(n, v); }
    void Visit(const char* n, std::int32_t& v) override { Put(n, v); }
    void Visit(const char* n, std::int64_t& v) override { Put(n, v); }
    void Visit(const char* n, float& v) override { Put(n, v); }
    void Visit(const char* n, double& v) override { Put(n, v); }
    void Visit(const char* n, std::string& v) override { Put(n, v); }
    void Visit(const char* n, glm::vec2& v) override;
    void Visit(const char* n, glm::vec3& v) override;
    void Visit(const char* n, glm::vec4& v) override;
    void Visit(const char* n, glm::quat& v) override;
    void Visit(const char* n, Color& v) override;
    void Visit(const char* n, AnimationCurve& v) override;
    void VisitRef(const char* n, RefAccess& r) override;
    void VisitAsset(const char* n, AssetAccess& a) override;
    bool BeginRecord(const char* n) override;
    void EndRecord() override;
    bool BeginList(const char* n, std::size_t& count) override;
    void EndList() override;
    bool BeginOptional(const char* n, bool& present) override;
    bool IsReading() const override { return false; }

private:
    void Put(const char* name, Json value);
    std::vector<Json*> stack_;
    RefWriter refWriter_;
};

// Reads declared fields from a JSON object. Missing members keep their values (or, in strict
// mode, are errors); members nobody declared are warned about; wrong types are errors.
class JsonReader final : public FieldVisitor {
public:
    // Resolves a reference's JSON form into the field; returns false with `error` set.
    using RefResolver = std::function<bool(const Json&, RefAccess&, std::string& error)>;

    JsonReader(const Json& in, std::string file, ContentErrors& errors, bool strict = false,
               RefResolver resolver = {});
    // Call after the record's Fields(): warns about members that no field declared.
    void Finish();

    void Visit(const char* n, bool& v) override;
    void Visit(const char* n, std::int32_t& v) override;
    void Visit(const char* n, std::int64_t& v) override;
    void Visit(const char* n, float& v) override;
    void Visit(const char* n, double& v) override;
    void Visit(const char* n, std::string& v) override;
    void Visit(const char* n, glm::vec2& v) override;
    void Visit(const char* n, glm::vec3& v) override;
    void Visit(const char* n, glm::vec4& v) override;
    void Visit(const char* n, glm::quat& v) override;
    void Visit(const char* n, Color& v) override;
    void Visit(const char* n, AnimationCurve& v) override;
    void VisitRef(const char* n, RefAccess& r) override;
    void VisitAsset(const char* n, AssetAccess& a) override;
    bool BeginRecord(const char* n) override;
    void EndRecord() override;
    bool BeginList(const char* n, std::size_t& count) override;
    void EndList() override;
    bool BeginOptional(const char* n, bool& present) override;
    void ReportError(std::string_view message) override;
    void ReportFieldError(const char* name, std::string_view message) override;
    bool IsReading() const override { return true; }

    // Member names to accept silently (handled by the caller, e.g. "type").
    void Ignore(std::string name) { ignored_.push_back(std::move(name)); }
    // Prefix for field paths in messages (e.g. "children[2].CarDriver").
    void SetPathPrefix(std::string prefix) { prefix_ = std::move(prefix); }

private:
    struct Frame {
        const Json* node;
        std::string path;
        std::size_t index = 0;  // next element, for lists
        std::vector<std::string> seen;
    };
    const Json* Member(const char* name, std::string& path);
    void Fail(const std::string& path, const std::string& expected);
    void WarnUnknown(const Frame& f);
    bool Vec(const char* n, float* out, int count);

    std::vector<Frame> stack_;
    std::string file_;
    ContentErrors& errors_;
    bool strict_;
    RefResolver resolver_;
    std::vector<std::string> ignored_;
    std::string prefix_;
};

// Parses JSON text; on failure sets `error` to the parser's message (with its byte position).
bool ParseJson(const std::string& text, Json& out, std::string& error);

// Reads and parses the content file `path` (a content path). On failure `error` says
// "cannot read the <what> <path>" or "<path>: not valid JSON: <parser's message>".
bool ReadContentJson(const std::string& path, const std::string& what, Json& out, std::string& error);

// Loads a definition record from a JSON object; every declared field must be present.
template <class T>
bool ReadRecord(const Json& in, T& record, const std::string& file, ContentErrors& errors, bool strict = true) {
    JsonReader r(in, file, errors, strict);
    record.Fields(r);
    r.Finish();
    return errors.ok();
}

template <class T>
Json WriteRecord(T& record) {
    Json out = Json::object();
    JsonWriter w(out);
    record.Fields(w);
    return out;
}

}  // namespace lapline
