/*
 * Moves declared field values between C++ objects and JSON, collecting problems as messages so
 * that one bad value does not stop the rest. Writer and reader each keep a stack whose top is the
 * JSON object or array now open: a visit puts or takes one value there, and the Begin/End pairs
 * push and pop. The reader's value visits go through Member, which finds the value and builds its
 * path, then check it and report through Fail into the caller's ContentErrors. Finish comes last,
 * since it compares the members present with the names asked for.
 */
#include "engine/assets/JsonFields.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "engine/assets/Asset.h"
#include "engine/core/Log.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/platform/ContentDir.h"
#include "engine/platform/SafeFile.h"

namespace lapline {

// An empty path means the top-level value itself, so it is shown as "(root)" rather than as a gap
// between two colons.
void ContentErrors::Error(const std::string& file, const std::string& path, const std::string& what) {
    errors.push_back(file + ": " + (path.empty() ? std::string("(root)") : path) + ": " + what);
}
void ContentErrors::Warning(const std::string& file, const std::string& path, const std::string& what) {
    warnings.push_back(file + ": " + (path.empty() ? std::string("(root)") : path) + ": " + what);
}
// Warnings do not affect the result. The lists are not cleared, so a second call logs the same
// messages again.
bool ContentErrors::Report() const {
    for (auto& w : warnings) Log::Warning("Content: " + w);
    for (auto& e : errors) Log::Error("Content error: " + e);
    return ok();
}

// Messages carry the content path as the caller gave it, not the resolved one. An empty result
// from Resolve counts as unreadable, the same as a failed read.
bool ReadContentJson(const std::string& path, const std::string& what, Json& out, std::string& error) {
    const std::string full = ContentDir::Resolve(path);
    std::string text;
    if (full.empty() || !SafeFile::ReadAll(full, text)) {
        error = "cannot read the " + what + " " + path;
        return false;
    }
    std::string parseError;
    if (!ParseJson(text, out, parseError)) {
        error = path + ": not valid JSON: " + parseError;
        return false;
    }
    return true;
}

// Turns the parser's exception into a return value. The parse throws before the assignment
// happens, so on failure `out` keeps what it held.
bool ParseJson(const std::string& text, Json& out, std::string& error) {
    try {
        out = Json::parse(text);
        return true;
    } catch (const Json::exception& e) {
        error = e.what();
        return false;
    }
}

// ---------------------------------------------------------------- writer

JsonWriter::JsonWriter(Json& out, RefWriter refWriter) : refWriter_(std::move(refWriter)) {
    // An existing object is kept and added to, so members already in it survive unless a field of
    // the same name overwrites them. Anything else is replaced. `out` must outlive the writer,
    // which holds a pointer to it.
    if (!out.is_object()) out = Json::object();
    stack_.push_back(&out);
}

// Inside a list the name is ignored and the value is appended. Inside an object an existing member
// is overwritten in place and a new one goes to the end, which keeps declaration order.
void JsonWriter::Put(const char* name, Json value) {
    Json& top = *stack_.back();
    if (top.is_array()) top.push_back(std::move(value));
    else top[name ? name : ""] = std::move(value);
}

void JsonWriter::Visit(const char* n, glm::vec2& v) { Put(n, Json::array({v.x, v.y})); }
void JsonWriter::Visit(const char* n, glm::vec3& v) { Put(n, Json::array({v.x, v.y, v.z})); }
void JsonWriter::Visit(const char* n, glm::vec4& v) { Put(n, Json::array({v.x, v.y, v.z, v.w})); }
// Stored x, y, z, w, the order the reader's array form expects, although the glm::quat constructor
// takes w first.
void JsonWriter::Visit(const char* n, glm::quat& v) { Put(n, Json::array({v.x, v.y, v.z, v.w})); }
void JsonWriter::Visit(const char* n, Color& c) { Put(n, Json::array({c.r, c.g, c.b, c.a})); }

void JsonWriter::Visit(const char* n, AnimationCurve& curve) {
    Json keys = Json::array();
    for (auto& k : curve.keys()) keys.push_back(Json::array({k.time, k.value, k.inTangent, k.outTangent}));
    Put(n, Json{{"keys", keys}});
}

void JsonWriter::VisitRef(const char* n, RefAccess& r) {
    Put(n, refWriter_ ? refWriter_(r.Get()) : Json());
}

// An asset that has no path cannot be found again by a reader, so it is written as null, just like
// an absent one.
void JsonWriter::VisitAsset(const char* n, AssetAccess& a) {
    auto asset = a.Get();
    Put(n, asset && !asset->assetPath().empty() ? Json(asset->assetPath()) : Json());
}

bool JsonWriter::BeginRecord(const char* n) {
    Put(n, Json::object());
    Json& top = *stack_.back();
    // The pointer must be to the element stored in the parent, not to the temporary given to Put.
    // It stays valid because writes go to the top of the stack: the parent cannot grow and move
    // its elements until this record is closed.
    stack_.push_back(top.is_array() ? &top.back() : &top[n ? n : ""]);
    return true;
}
void JsonWriter::EndRecord() { stack_.pop_back(); }

bool JsonWriter::BeginList(const char* n, std::size_t&) {
    Put(n, Json::array());
    Json& top = *stack_.back();
    stack_.push_back(top.is_array() ? &top.back() : &top[n ? n : ""]);
    return true;
}
void JsonWriter::EndList() { stack_.pop_back(); }

// An absent value is written as null here. For a present one nothing is written, because the visit
// of the value that follows writes it under the same name.
bool JsonWriter::BeginOptional(const char* n, bool& present) {
    if (!present) Put(n, Json());
    return true;
}

// ---------------------------------------------------------------- reader

namespace {
// A JSON number that a float field can hold: finite and within the float range (a larger one would
// become infinity, and every computation with it NaN).
bool IsFloatNumber(const Json& j) {
    if (!j.is_number()) return false;
    if (!j.is_number_float()) return true;  // an integer of any size fits in range (rounded)
    const double d = j.get<double>();
    // The value is tested as a double, before narrowing: 1e39 is a finite double but lies above
    // FLT_MAX (about 3.4e38), so it is refused.
    return std::isfinite(d) && std::fabs(d) <= static_cast<double>(FLT_MAX);
}
constexpr const char* kFloatExpected = "expected a finite number within the float range";
}  // namespace

JsonReader::JsonReader(const Json& in, std::string file, ContentErrors& errors, bool strict, RefResolver resolver)
    : file_(std::move(file)), errors_(errors), strict_(strict), resolver_(std::move(resolver)) {
    if (!in.is_object()) {
        errors_.Error(file_, prefix_, "expected an object");
        // The stack needs a frame even for bad input, because each visit looks at its top. An
        // empty object makes the visits behave as if the members were missing. It is static since
        // the frame keeps just a pointer. For the same reason `in` must outlive the reader.
        static const Json empty = Json::object();
        stack_.push_back(Frame{&empty, "", 0, {}});
        return;
    }
    stack_.push_back(Frame{&in, "", 0, {}});
}

// Joins the prefix and the path, leaving out the dot when either is empty. Prefix "children[2]"
// with path "speed" gives "children[2].speed"; with an empty path it gives "children[2]".
void JsonReader::Fail(const std::string& path, const std::string& expected) {
    errors_.Error(file_, prefix_.empty() ? path : (path.empty() ? prefix_ : prefix_ + "." + path), expected);
}

// Finds the next value to read and sets `path` for messages. In a list the name is ignored and
// each call moves on one element: the third call in "wheels" yields "wheels[2]". Past the end it
// returns null with no error, even in strict mode.
const Json* JsonReader::Member(const char* name, std::string& path) {
    Frame& f = stack_.back();
    if (f.node->is_array()) {
        path = f.path + "[" + std::to_string(f.index) + "]";
        if (f.index >= f.node->size()) return nullptr;
        return &(*f.node)[f.index++];
    }
    path = f.path.empty() ? std::string(name) : f.path + "." + name;
    // Recorded before the lookup. WarnUnknown later treats the members not in this list as
    // undeclared.
    f.seen.emplace_back(name);
    auto it = f.node->find(name);
    if (it == f.node->end()) {
        if (strict_) Fail(path, "missing field");
        return nullptr;
    }
    return &*it;
}

// The `test` argument is pasted into the body, so it can use the local `j`. A missing member or a
// failed test returns before the assignment, which leaves the default in `v`.
#define LAPLINE_READ_SCALAR(T, test, expected)          \
    void JsonReader::Visit(const char* n, T& v) {        \
        std::string path;                                \
        const Json* j = Member(n, path);                 \
        if (!j) return;                                  \
        if (!(test)) { Fail(path, expected); return; }   \
        v = j->get<T>();                                 \
    }

LAPLINE_READ_SCALAR(bool, j->is_boolean(), "expected true or false")
LAPLINE_READ_SCALAR(double, j->is_number() && std::isfinite(j->get<double>()), "expected a finite number")
LAPLINE_READ_SCALAR(std::string, j->is_string(), "expected a string")
#undef LAPLINE_READ_SCALAR

void JsonReader::Visit(const char* n, float& v) {
    std::string path;
    const Json* j = Member(n, path);
    if (!j) return;
    if (!j->is_number()) { Fail(path, "expected a number"); return; }
    // Separate from the check above so that the message tells a wrong type from a number that is
    // too large.
    if (!IsFloatNumber(*j)) { Fail(path, kFloatExpected); return; }
    v = static_cast<float>(j->get<double>());
}

void JsonReader::Visit(const char* n, std::int32_t& v) {
    std::string path;
    const Json* j = Member(n, path);
    if (!j) return;
    // Each kind of number is range-checked before it is converted: a huge unsigned would wrap,
    // and a float beyond the range has no defined conversion.
    if (j->is_number_unsigned()) {
        // The parser stores non-negative integers as unsigned, and is_number_integer() is true for
        // those as well, so the unsigned case has to be tested first. The signed branch then gets
        // the negative ones.
        const auto u = j->get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(INT32_MAX)) { Fail(path, "expected a 32-bit integer"); return; }
        v = static_cast<std::int32_t>(u);
    } else if (j->is_number_integer()) {
        const auto x = j->get<std::int64_t>();
        if (x < INT32_MIN || x > INT32_MAX) { Fail(path, "expected a 32-bit integer"); return; }
        v = static_cast<std::int32_t>(x);
    } else if (j->is_number_float() && std::floor(j->get<double>()) == j->get<double>()) {
        // Whole numbers written as floats are accepted: 3.0 reads as 3 and 1e3 as 1000, while 2.5
        // fails the floor test. Both 32-bit limits are exact in a double, so the comparison does
        // not round.
        const double d = j->get<double>();
        if (d < INT32_MIN || d > INT32_MAX) { Fail(path, "expected a 32-bit integer"); return; }
        v = static_cast<std::int32_t>(d);
    } else {
        Fail(path, "expected an integer");
    }
}

void JsonReader::Visit(const char* n, std::int64_t& v) {
    std::string path;
    const Json* j = Member(n, path);
    if (!j) return;
    if (j->is_number_unsigned()) {
        auto u = j->get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(INT64_MAX)) { Fail(path, "expected a 64-bit integer"); return; }
        v = static_cast<std::int64_t>(u);
    } else if (j->is_number_integer()) {
        v = j->get<std::int64_t>();
    } else {
        // Unlike the 32-bit visit, this one refuses floats even when they are whole, so 3.0 is an
        // error here.
        Fail(path, "expected an integer");
    }
}

// Checks the shape and then the range of the elements before writing to `out`. On false the
// callers skip their assignment, so a vector is replaced whole or not at all.
bool JsonReader::Vec(const char* n, float* out, int count) {
    std::string path;
    const Json* j = Member(n, path);
    if (!j) return false;
    if (!j->is_array() || static_cast<int>(j->size()) != count ||
        !std::all_of(j->begin(), j->end(), [](const Json& x) { return x.is_number(); })) {
        Fail(path, "expected an array of " + std::to_string(count) + " numbers");
        return false;
    }
    if (!std::all_of(j->begin(), j->end(), IsFloatNumber)) {
        Fail(path, std::string(kFloatExpected) + " in each element");
        return false;
    }
    for (int i = 0; i < count; ++i) out[i] = static_cast<float>((*j)[i].get<double>());
    return true;
}

void JsonReader::Visit(const char* n, glm::vec2& v) {
    float f[2];
    if (Vec(n, f, 2)) v = {f[0], f[1]};
}
void JsonReader::Visit(const char* n, glm::vec3& v) {
    float f[3];
    if (Vec(n, f, 3)) v = {f[0], f[1], f[2]};
}
void JsonReader::Visit(const char* n, glm::vec4& v) {
    float f[4];
    if (Vec(n, f, 4)) v = {f[0], f[1], f[2], f[3]};
}

void JsonReader::Visit(const char* n, glm::quat& v) {
    std::string path;
    const Json* j = Member(n, path);
    if (!j) return;
    // Either [x, y, z, w] or {"euler": [x, y, z]} in degrees (applied z, then x, then y).
    if (j->is_object() && j->contains("euler")) {
        const Json& e = (*j)["euler"];
        if (e.is_array() && e.size() == 3 && IsFloatNumber(e[0]) && IsFloatNumber(e[1]) && IsFloatNumber(e[2])) {
            const float k = 3.14159265358979f / 180.f;
            glm::quat qx = glm::angleAxis(e[0].get<float>() * k, glm::vec3(1, 0, 0));
            glm::quat qy = glm::angleAxis(e[1].get<float>() * k, glm::vec3(0, 1, 0));
            glm::quat qz = glm::angleAxis(e[2].get<float>() * k, glm::vec3(0, 0, 1));
            // The rightmost factor acts first, which gives the z, x, y order. [0, 90, 0] gives a
            // quarter turn about y: x 0, y 0.707, z 0, w 0.707.
            v = qy * qx * qz;
            return;
        }
    } else if (j->is_array() && j->size() == 4 && std::all_of(j->begin(), j->end(), IsFloatNumber)) {
        // Normalised in double: the squares of large components would overflow a float.
        glm::dvec4 q((*j)[0].get<double>(), (*j)[1].get<double>(), (*j)[2].get<double>(), (*j)[3].get<double>());
        const double len = glm::length(q);
        // The constructor takes w first, while `q` holds the JSON order x, y, z, w. A length near
        // zero has no direction to normalise and would divide by almost nothing, so it becomes the
        // identity rotation.
        v = len > 1e-6 ? glm::quat(static_cast<float>(q.w / len), static_cast<float>(q.x / len),
                                   static_cast<float>(q.y / len), static_cast<float>(q.z / len))
                       : glm::quat(1, 0, 0, 0);
        return;
    }
    Fail(path, "expected [x, y, z, w] or {\"euler\": [x, y, z]}");
}

void JsonReader::Visit(const char* n, Color& c) {
    std::string path;
    const Json* j = Member(n, path);
    if (!j) return;
    // Either "#rrggbb" / "#rrggbbaa" or [r, g, b] / [r, g, b, a] in 0..1.
    if (j->is_string()) {
        const std::string s = j->get<std::string>();
        unsigned r, g, b, a = 255;
        // The length is checked first because sscanf stops after the last pair and would ignore
        // extra characters. "#ff8000" gives 255, 128, 0, so the colour is 1, 0.502, 0, and alpha
        // stays at 255, fully opaque.
        if (s.size() == 7 && std::sscanf(s.c_str(), "#%02x%02x%02x", &r, &g, &b) == 3) {
        } else if (s.size() == 9 && std::sscanf(s.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a) == 4) {
        } else {
            Fail(path, "expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
            return;
        }
        c = Color{r / 255.f, g / 255.f, b / 255.f, a / 255.f};
        return;
    }
    if (j->is_array() && (j->size() == 3 || j->size() == 4) && std::all_of(j->begin(), j->end(), IsFloatNumber)) {
        c = Color{(*j)[0].get<float>(), (*j)[1].get<float>(), (*j)[2].get<float>(),
                  j->size() == 4 ? (*j)[3].get<float>() : 1.f};
        return;
    }
    Fail(path, "expected a colour \"#rrggbb\" or [r, g, b, a]");
}

void JsonReader::Visit(const char* n, AnimationCurve& curve) {
    std::string path;
    const Json* j = Member(n, path);
    if (!j) return;
    // {"keys": [[time, value, inTangent, outTangent], ...]} or the bare array; [time, value]
    // keys get flat tangents.
    const Json* keys = j->is_object() && j->contains("keys") ? &(*j)["keys"] : j;
    // An object without "keys" also ends up here, since `keys` then points at the object itself.
    if (!keys->is_array()) { Fail(path, "expected an animation curve"); return; }
    std::vector<AnimationCurve::Keyframe> out;
    for (auto& k : *keys) {
        if (!k.is_array() || (k.size() != 2 && k.size() != 4) || !std::all_of(k.begin(), k.end(), IsFloatNumber)) {
            Fail(path, "expected curve keys [time, value] or [time, value, inTangent, outTangent]");
            return;
        }
        AnimationCurve::Keyframe kf{};
        kf.time = k[0].get<float>();
        kf.value = k[1].get<float>();
        if (k.size() == 4) {
            kf.inTangent = k[2].get<float>();
            kf.outTangent = k[3].get<float>();
        }
        out.push_back(kf);
    }
    // Reached only when each key has passed, so one bad key leaves the old curve whole. An empty
    // array is valid and sets an empty key list.
    curve.SetKeys(out);
}

void JsonReader::VisitRef(const char* n, RefAccess& r) {
    std::string path;
    const Json* j = Member(n, path);
    if (!j) return;
    // Null and missing differ: null clears the reference, a missing member keeps it. Null is
    // handled before the resolver check, so it can be read without a resolver.
    if (j->is_null()) { r.Clear(); return; }
    if (!resolver_) { Fail(path, "references cannot be resolved here"); return; }
    std::string error;
    if (!resolver_(*j, r, error)) Fail(path, error);
}

void JsonReader::VisitAsset(const char* n, AssetAccess& a) {
    std::string path;
    const Json* j = Member(n, path);
    if (!j) return;
    if (j->is_null()) { a.Set(nullptr); return; }
    if (!j->is_string()) { Fail(path, "expected an asset path"); return; }
    std::string error;
    auto asset = AssetDatabase::Load(a.Type(), j->get<std::string>(), error);
    if (!asset) { Fail(path, "cannot load asset \"" + j->get<std::string>() + "\": " + error); return; }
    // Loading by the field's type is not the last word: Set may still refuse the asset, and that
    // is reported as well.
    if (!a.Set(asset)) Fail(path, "asset \"" + j->get<std::string>() + "\" has the wrong type");
}

// On false no frame was pushed, so EndRecord must not be called then: it would pop the enclosing
// record's frame.
bool JsonReader::BeginRecord(const char* n) {
    std::string path;
    const Json* j = Member(n, path);
    if (!j) return false;
    if (!j->is_object()) { Fail(path, "expected an object"); return false; }
    stack_.push_back(Frame{j, path, 0, {}});
    return true;
}

void JsonReader::EndRecord() {
    // Must run before the pop: it needs this record's list of seen names, and the stack depth
    // tells it that this is not the root.
    WarnUnknown(stack_.back());
    stack_.pop_back();
}

bool JsonReader::BeginList(const char* n, std::size_t& count) {
    std::string path;
    const Json* j = Member(n, path);
    if (!j) return false;
    if (!j->is_array()) { Fail(path, "expected an array"); return false; }
    // Tells the caller how many elements to visit; each visit then takes the next one through the
    // frame's index.
    count = j->size();
    stack_.push_back(Frame{j, path, 0, {}});
    return true;
}

void JsonReader::EndList() { stack_.pop_back(); }

bool JsonReader::BeginOptional(const char* n, bool& present) {
    Frame& f = stack_.back();
    if (f.node->is_array()) {
        if (f.index >= f.node->size()) return false;
        // Peek only: a present value is consumed by the visit of the value that follows.
        present = !(*f.node)[f.index].is_null();
        // No visit follows a null, so it is stepped over here. Otherwise the next element's read
        // would land on it.
        if (!present) ++f.index;
        return true;
    }
    auto it = f.node->find(n);
    if (it == f.node->end()) {
        std::string path;
        Member(n, path);  // records the miss (an error in strict mode)
        return false;
    }
    present = !it->is_null();
    // With no visit to follow, Member will not record this name, and an explicit null would be
    // warned about as an unknown field.
    if (!present) f.seen.emplace_back(n);
    return true;
}

void JsonReader::ReportError(std::string_view message) { Fail(stack_.back().path, std::string(message)); }

// Adds the name to the open record's path without looking it up, so it neither advances a list nor
// marks a member as seen. With no name the message points at the record itself.
void JsonReader::ReportFieldError(const char* name, std::string_view message) {
    const Frame& f = stack_.back();
    const std::string field = name ? name : "";
    Fail(f.path.empty() ? field : (field.empty() ? f.path : f.path + "." + field), std::string(message));
}

void JsonReader::WarnUnknown(const Frame& f) {
    if (!f.node->is_object()) return;
    for (auto it = f.node->begin(); it != f.node->end(); ++it) {
        const std::string& key = it.key();
        if (std::find(f.seen.begin(), f.seen.end(), key) != f.seen.end()) continue;
        // Ignored names apply to the root object alone. The same name inside a nested record still
        // gives a warning, because the stack is deeper than one frame there.
        if (stack_.size() == 1 && std::find(ignored_.begin(), ignored_.end(), key) != ignored_.end()) continue;
        std::string path = f.path.empty() ? key : f.path + "." + key;
        if (!prefix_.empty()) path = prefix_ + "." + path;
        errors_.Warning(file_, path, "unknown field");
    }
}

// Covers the root record, which has no EndRecord of its own. It expects the nested records and
// lists to be closed, as the ignored names are honoured only when one frame is left.
void JsonReader::Finish() {
    if (!stack_.empty()) WarnUnknown(stack_.front());
}

}  // namespace lapline
