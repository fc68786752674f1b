/*
 * Loads an animator controller from JSON in two passes: the document is read into plain records,
 * then names that refer to other records are resolved to indices and the rules are checked. Errors
 * are gathered in a list, so one load can report several, and a single one makes the result null.
 * Parameters, clips, states and transitions are handled in that order, since the later ones look
 * up what the earlier ones stored. A loader registered during static initialisation connects all
 * this to the asset database.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/math/AnimationCurve.h"

namespace lapline {
namespace {

// The file's records, read through the field declarations (typed, with paths in errors).
struct ParameterDef {
    std::string name, type;
    // The type arrives as text, so there is one default for each kind of value. ReadParameters
    // copies all three, whatever the type is.
    bool defaultBool = false;
    std::int32_t defaultInt = 0;
    float defaultFloat = 0.f;
    void Fields(FieldVisitor& v) {
        v("name", name);
        v("type", type);
        v("defaultBool", defaultBool);
        v("defaultInt", defaultInt);
        v("defaultFloat", defaultFloat);
    }
};
// The three names stay text here; ReadClip hands them to AnimationBinding::Parse, which decides
// whether they name something that can be animated.
struct CurveDef {
    std::string path, component, property;
    AnimationCurve curve;
    void Fields(FieldVisitor& v) {
        v("path", path);
        v("component", component);
        v("property", property);
        v("curve", curve);
    }
};
struct EventDef {
    float time = 0.f;
    std::string function;
    void Fields(FieldVisitor& v) {
        v("time", time);
        v("function", function);
    }
};
struct ClipDef {
    std::string name;
    float length = -1.f;  // below 0: from the keys and events
    bool loop = false;
    std::vector<CurveDef> curves;
    std::vector<EventDef> events;
    void Fields(FieldVisitor& v) {
        v("name", name);
        v("length", length);
        v("loop", loop);
        v("curves", curves);
        v("events", events);
    }
};
struct ConditionDef {
    std::string parameter, mode;
    float threshold = 0.f;
    void Fields(FieldVisitor& v) {
        v("parameter", parameter);
        v("mode", mode);
        v("threshold", threshold);
    }
};
// Serves both a state's own list and the any-state list; ReadTransition is stricter with the
// latter, which must have a condition and may not have an exit time.
struct TransitionDef {
    std::string to;
    std::vector<ConditionDef> conditions;
    float duration = 0.f;
    bool hasExitTime = false;
    // In normalized time, and checked only when hasExitTime is set.
    float exitTime = 1.f;
    bool canTransitionToSelf = false;
    void Fields(FieldVisitor& v) {
        v("to", to);
        v("conditions", conditions);
        v("duration", duration);
        v("hasExitTime", hasExitTime);
        v("exitTime", exitTime);
        v("canTransitionToSelf", canTransitionToSelf);
    }
};
struct StateDef {
    // An empty clip is allowed and leaves the state without one; otherwise it must name a clip of
    // the same file.
    std::string name, clip;
    float speed = 1.f;
    std::vector<TransitionDef> transitions;
    void Fields(FieldVisitor& v) {
        v("name", name);
        v("clip", clip);
        v("speed", speed);
        v("transitions", transitions);
    }
};
struct ControllerDef {
    std::vector<ParameterDef> parameters;
    std::vector<ClipDef> clips;
    std::string defaultState;
    std::vector<StateDef> states;
    std::vector<TransitionDef> anyState;
    void Fields(FieldVisitor& v) {
        v("parameters", parameters);
        v("clips", clips);
        v("defaultState", defaultState);
        v("states", states);
        v("anyState", anyState);
    }
};

// Builds the paths shown in errors. Calls nest: At(At("states", 2) + ".transitions", 0) gives
// "states[2].transitions[0]".
std::string At(const std::string& list, std::size_t i) { return list + "[" + std::to_string(i) + "]"; }

}  // namespace

// Turns the records into the controller, checking every name and rule.
class AnimatorControllerReader {
public:
    // Keeps references only, so all three arguments must outlive the reader; FromJson uses it as a
    // temporary within one statement.
    AnimatorControllerReader(AnimatorController& c, const std::string& file, ContentErrors& e)
        : c_(c), file_(file), errors_(e) {}

    // Appends to the controller, so it expects an empty one. An error does not end the pass: the
    // remaining records are still checked, and FromJson discards the result afterwards.
    void Read(const ControllerDef& def) {
        ReadParameters(def.parameters);
        for (std::size_t i = 0; i < def.clips.size(); ++i) ReadClip(def.clips[i], At("clips", i));
        // States first, so that transitions may name any of them.
        for (std::size_t i = 0; i < def.states.size(); ++i) {
            const StateDef& s = def.states[i];
            const std::string path = At("states", i);
            AnimatorState st;
            st.name = s.name;
            st.nameHash = AnimatorStringToHash(s.name);
            st.speed = s.speed;
            // The lookup sees only the states stored so far, so a record cannot match itself and
            // the later of two equal names is the one reported.
            if (s.name.empty()) Error(path + ".name", "a state needs a name");
            else if (c_.FindState(s.name) >= 0) Error(path + ".name", "a second state named \"" + s.name + "\"");
            if (s.speed < 0.f) Error(path + ".speed", "the speed cannot be negative");
            if (!s.clip.empty()) {
                auto it = std::find_if(c_.clips_.begin(), c_.clips_.end(), [&](auto& k) { return k.name == s.clip; });
                if (it == c_.clips_.end()) Error(path + ".clip", "no clip named \"" + s.clip + "\"");
                else st.clip = static_cast<int>(it - c_.clips_.begin());
            }
            // Stored even after an error, which keeps states_[i] in step with def.states[i]; the
            // transition loop below relies on that index.
            c_.states_.push_back(std::move(st));
        }
        for (std::size_t i = 0; i < def.states.size(); ++i) {
            for (std::size_t t = 0; t < def.states[i].transitions.size(); ++t) {
                AnimatorStateTransition tr;
                if (ReadTransition(def.states[i].transitions[t], At(At("states", i) + ".transitions", t), false, tr))
                    c_.states_[i].transitions.push_back(std::move(tr));
            }
        }
        for (std::size_t t = 0; t < def.anyState.size(); ++t) {
            AnimatorStateTransition tr;
            if (ReadTransition(def.anyState[t], At("anyState", t), true, tr)) c_.anyState_.push_back(std::move(tr));
        }
        // Without a name the first authored state is the default, and -1 marks a controller that
        // has no states.
        if (def.defaultState.empty()) {
            c_.defaultState_ = c_.states_.empty() ? -1 : 0;
        } else {
            c_.defaultState_ = c_.FindState(def.defaultState);
            if (c_.defaultState_ < 0) Error("defaultState", "no state named \"" + def.defaultState + "\"");
        }
    }

private:
    void Error(const std::string& path, const std::string& what) { errors_.Error(file_, path, what); }

    // Conditions refer to a parameter by its position in parameters_, so this must run before any
    // transition is read. A record with an error is stored too, so that a condition naming it does
    // not add a misleading "no parameter named" error.
    void ReadParameters(const std::vector<ParameterDef>& defs) {
        for (std::size_t i = 0; i < defs.size(); ++i) {
            const ParameterDef& d = defs[i];
            const std::string path = At("parameters", i);
            AnimatorControllerParameter p;
            p.name = d.name;
            p.nameHash = AnimatorStringToHash(d.name);
            p.defaultBool = d.defaultBool;
            p.defaultInt = d.defaultInt;
            p.defaultFloat = d.defaultFloat;
            if (d.type == "float") p.type = AnimatorControllerParameterType::Float;
            else if (d.type == "int") p.type = AnimatorControllerParameterType::Int;
            else if (d.type == "bool") p.type = AnimatorControllerParameterType::Bool;
            else if (d.type == "trigger") p.type = AnimatorControllerParameterType::Trigger;
            else Error(path + ".type", "expected \"float\", \"int\", \"bool\" or \"trigger\", not \"" + d.type + "\"");
            if (d.name.empty()) Error(path + ".name", "a parameter needs a name");
            // FindParameterByHash returns the first match, so of two names with one hash the
            // second could never be reached by id. Equal names also have equal hashes, hence the
            // name is tested first and gets the plainer message.
            for (auto& other : c_.parameters_) {
                if (other.name == d.name) Error(path + ".name", "a second parameter named \"" + d.name + "\"");
                else if (other.nameHash == p.nameHash)
                    Error(path + ".name", "\"" + d.name + "\" has the same hash as \"" + other.name + "\"; rename one");
            }
            c_.parameters_.push_back(std::move(p));
        }
    }

    void ReadClip(const ClipDef& d, const std::string& path) {
        AnimationClip clip;
        clip.name = d.name;
        clip.loop = d.loop;
        if (d.name.empty()) Error(path + ".name", "a clip needs a name");
        for (auto& k : c_.clips_)
            if (k.name == d.name) Error(path + ".name", "a second clip named \"" + d.name + "\"");
        // The latest time seen in an accepted curve or in an event; it stays 0 when the clip has
        // neither.
        float last = 0.f;
        for (std::size_t i = 0; i < d.curves.size(); ++i) {
            const CurveDef& cd = d.curves[i];
            const std::string cpath = At(path + ".curves", i);
            AnimationBinding b;
            b.path = cd.path;
            b.component = cd.component;
            b.property = cd.property;
            std::string why;
            if (!b.Parse(why)) {
                Error(cpath + ".property", why);
                continue;
            }
            // Also protects the keys().back() below, which needs at least one key.
            if (cd.curve.length() == 0) {
                Error(cpath + ".curve", "a curve needs at least one key");
                continue;
            }
            // Curves that drive the same value share one entry of the controller's binding list,
            // across clips too. If two clips both animate a value bound at index 3, both curves
            // carry 3 and the list does not grow, so the animator can match them during a
            // cross-fade.
            int index = -1;
            for (std::size_t k = 0; k < c_.bindings_.size(); ++k)
                if (c_.bindings_[k].SameAs(b)) index = static_cast<int>(k);
            if (index < 0) {
                index = static_cast<int>(c_.bindings_.size());
                c_.bindings_.push_back(b);
            }
            for (auto& other : clip.curves)
                if (other.binding == index) Error(cpath, "\"" + cd.property + "\" of \"" + cd.path + "\" is animated twice");
            AnimationClip::Curve curve{index, cd.curve};
            // The answer is kept with the curve, and the pointer lets IsConstant hand back the
            // value itself.
            curve.constant = curve.curve.IsConstant(&curve.value);
            clip.curves.push_back(std::move(curve));
            last = std::max(last, cd.curve.keys().back().time);
        }
        // Also true for a clip without curves, since all_of holds for an empty range.
        clip.constant = std::all_of(clip.curves.begin(), clip.curves.end(), [](const AnimationClip::Curve& c) { return c.constant; });
        for (auto& e : d.events) last = std::max(last, e.time);
        // An authored 0 counts as a length; only a negative one is replaced. With the last key at
        // 0.3 and an event at 0.5 the clip becomes 0.5 long, so the event still falls inside it.
        clip.length = d.length >= 0.f ? d.length : last;
        for (std::size_t i = 0; i < d.events.size(); ++i) {
            const EventDef& e = d.events[i];
            const std::string epath = At(path + ".events", i);
            if (e.function.empty()) Error(epath + ".function", "an event needs a function name");
            // Has to follow the choice of the length, which is the upper bound. A derived length
            // already covers the latest event, so the upper bound can only be broken when the
            // length was authored: 0.2 with an event at 0.5 is an error.
            if (e.time < 0.f || e.time > clip.length)
                Error(epath + ".time", "the time must lie within the clip (0 to " + std::to_string(clip.length) + " s)");
            clip.events.push_back({e.time, e.function});
        }
        // Sorted only after the checks, so that the error paths carry the authored indices. The
        // stable sort keeps events of equal time in authored order.
        std::stable_sort(clip.events.begin(), clip.events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
        c_.clips_.push_back(std::move(clip));
    }

    // Fills `out` and returns true only when this call added no error. It compares the error count
    // with the count on entry, so mistakes in earlier records do not reject a correct transition.
    // The callers store a transition only on true.
    bool ReadTransition(const TransitionDef& d, const std::string& path, bool anyState, AnimatorStateTransition& out) {
        const std::size_t before = errors_.errors.size();
        out.destination = c_.FindState(d.to);
        if (out.destination < 0) Error(path + ".to", "no state named \"" + d.to + "\"");
        out.duration = d.duration;
        out.hasExitTime = d.hasExitTime;
        out.exitTime = d.exitTime;
        out.canTransitionToSelf = d.canTransitionToSelf;
        if (d.duration < 0.f) Error(path + ".duration", "the duration cannot be negative");
        if (d.hasExitTime && d.exitTime < 0.f) Error(path + ".exitTime", "the exit time cannot be negative");
        if (anyState && d.hasExitTime) Error(path + ".hasExitTime", "a transition from any state has no exit time");
        // Without a condition or an exit time it would fire on every frame.
        if (d.conditions.empty() && (anyState || !d.hasExitTime))
            Error(path + ".conditions", anyState ? "a transition from any state needs a condition"
                                                 : "a transition needs a condition or an exit time");
        for (std::size_t i = 0; i < d.conditions.size(); ++i) {
            const ConditionDef& cd = d.conditions[i];
            const std::string cpath = At(path + ".conditions", i);
            AnimatorCondition c;
            c.threshold = cd.threshold;
            c.parameter = c_.FindParameter(cd.parameter);
            if (c.parameter < 0) {
                Error(cpath + ".parameter", "no parameter named \"" + cd.parameter + "\"");
                // Without a parameter there is no type to test the mode against, so the check
                // moves on to the next condition.
                continue;
            }
            using P = AnimatorControllerParameterType;
            const P type = c_.parameters_[static_cast<std::size_t>(c.parameter)].type;
            // Splits the types into on/off and numeric ones. A bool takes "if" and "ifNot", a
            // trigger only "if", a float only "greater" and "less", and an int all four
            // comparisons. So "equals" on a float parameter is an error although the mode itself
            // is known.
            const bool flag = type == P::Bool || type == P::Trigger;
            bool fits = false;
            if (cd.mode == "if") { c.mode = AnimatorConditionMode::If; fits = flag; }
            else if (cd.mode == "ifNot") { c.mode = AnimatorConditionMode::IfNot; fits = type == P::Bool; }
            else if (cd.mode == "greater") { c.mode = AnimatorConditionMode::Greater; fits = !flag; }
            else if (cd.mode == "less") { c.mode = AnimatorConditionMode::Less; fits = !flag; }
            else if (cd.mode == "equals") { c.mode = AnimatorConditionMode::Equals; fits = type == P::Int; }
            else if (cd.mode == "notEqual") { c.mode = AnimatorConditionMode::NotEqual; fits = type == P::Int; }
            else {
                Error(cpath + ".mode", "expected \"if\", \"ifNot\", \"greater\", \"less\", \"equals\" or \"notEqual\", not \"" +
                                           cd.mode + "\"");
                continue;
            }
            if (!fits) Error(cpath + ".mode", "\"" + cd.mode + "\" does not apply to the parameter \"" + cd.parameter + "\"");
            out.conditions.push_back(c);
        }
        return errors_.errors.size() == before;
    }

    AnimatorController& c_;
    const std::string& file_;
    ContentErrors& errors_;
};

// Returns null when this call added an error; warnings do not count. Because counts are compared,
// `errors` may already hold entries from elsewhere. The second pass is skipped after a failed
// first one, since half-read records would only bring misleading follow-up errors.
std::shared_ptr<AnimatorController> AnimatorController::FromJson(const Json& doc, const std::string& file,
                                                                 ContentErrors& errors) {
    const std::size_t before = errors.errors.size();
    ControllerDef def;
    JsonReader reader(doc, file, errors);
    def.Fields(reader);
    // Comes before the count is compared, so an error added here also stops the second pass.
    reader.Finish();
    auto controller = std::make_shared<AnimatorController>();
    if (errors.errors.size() == before) AnimatorControllerReader(*controller, file, errors).Read(def);
    if (errors.errors.size() != before) return nullptr;
    return controller;
}

// Exact match, -1 when there is none. The index stays valid as an id because parameters are only
// appended while loading.
int AnimatorController::FindParameter(std::string_view name) const {
    for (std::size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == name) return static_cast<int>(i);
    return -1;
}

// At most one parameter can match in a loaded controller, as ReadParameters rejects a shared hash.
int AnimatorController::FindParameterByHash(int nameHash) const {
    for (std::size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].nameHash == nameHash) return static_cast<int>(i);
    return -1;
}

// Also used while states_ is still being filled, when it knows only the states read so far;
// transitions are therefore resolved in a later loop.
int AnimatorController::FindState(std::string_view name) const {
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}


namespace {
// Content files load through the asset database: an Animator's "controller": "anim/Menu.json".
std::shared_ptr<Asset> LoadControllerFile(const std::string& path, std::string& error) {
    Json doc;
    if (!ReadContentJson(path, "animator controller", doc, error)) return nullptr;
    ContentErrors errors;
    auto controller = AnimatorController::FromJson(doc, path, errors);
    // Logged before the result is tested, so warnings are not lost when the load fails: the caller
    // receives only the errors.
    for (auto& w : errors.warnings) Log::Warning("Content: " + w);
    if (!controller) {
        // Joins the errors into one text, "first; second", after whatever `error` already holds.
        for (std::size_t i = 0; i < errors.errors.size(); ++i) error += (i ? "; " : "") + errors.errors[i];
        return nullptr;
    }
    return controller;
}

// The comma expression makes the registration an initialiser: it runs once during static
// initialisation and yields true. RegisterLoader must therefore be usable that early.
[[maybe_unused]] const bool kLoaderRegistered =
    (AssetDatabase::RegisterLoader<AnimatorController>(&LoadControllerFile), true);
}  // namespace

}  // namespace lapline
