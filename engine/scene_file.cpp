/*
 * Builds live game objects in a Scene from JSON. The tree is made depth first with top-level
 * objects inactive, while paths to other objects are queued in a FileLoad; once the tree stands
 * the queue is resolved, and only then are the top-level objects shown. Components come from
 * factories found by type name in one shared registry, and each reads its values through a
 * ComponentFields that remembers which keys were used. Errors travel as SceneFileError up to
 * RunLoad, which destroys the recorded roots, logs and rethrows. An include gets its own nested
 * FileLoad, so its references stay within its file.
 */
#include "engine/scene_file.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "engine/assets.h"
#include "engine/log.h"

namespace engine {

using nlohmann::json;

namespace detail {

// A reference that has been read but not looked up, because its target may be built after the
// component that names it. The strings are copies, so the JSON need not outlive the entry, but
// whatever `assign` writes to must still exist when ResolveRefs runs.
struct PendingRef {
    std::string where;
    std::string path;
    std::string wanted;
    std::function<bool(GameObject*)> assign;
};

// The state of one file's load, passed by reference through the building functions. It is filled
// as an aggregate, so a change in member order must be matched in the braces of BuildIncluded,
// BuildSceneJson and BuildPrefabJson.
struct FileLoad {
    Scene& scene;
    std::string file;
    // Reference paths start from these objects, and RunLoad destroys them when a load fails. In a
    // nested load this holds the included file's one top object, which already hangs in the outer
    // tree and is removed with it.
    std::vector<GameObject*> roots;
    std::vector<PendingRef> refs;
    std::vector<std::string> including;  // the files that include this one, outermost first

    // An empty pointer means the whole document and is shown as "/". Since this never returns,
    // callers go on to use a value straight after the check that guards it.
    [[noreturn]] void Fail(const std::string& pointer, std::string_view message) const {
        throw SceneFileError(file + ": " + (pointer.empty() ? "/" : pointer) + ": " +
                             std::string(message));
    }
    void Warn(const std::string& pointer, std::string_view message) const {
        Debug::LogWarning(file + ": " + pointer + ": " + std::string(message));
    }
    // Takes the part before the first slash as a root's name and lets that root find the rest:
    // "Canvas/Panel/Kuang" picks a root named "Canvas" and asks it for "Panel/Kuang". Roots may
    // share a name, so a miss under one moves on to the next, and the first hit in file order
    // wins.
    GameObject* Resolve(std::string_view path) const {
        const size_t slash = path.find('/');
        const std::string_view first = path.substr(0, slash);
        for (GameObject* r : roots) {
            if (r->name() != first) continue;
            if (slash == std::string_view::npos) return r;
            if (GameObject* found = r->Find(path.substr(slash + 1))) return found;
        }
        return nullptr;
    }
};

}  // namespace detail

namespace {

// Makes one step of a JSON pointer. The slash separates steps and the tilde starts an escape, so
// both are escaped inside a key: "a/b~c" becomes "/a~1b~0c".
std::string PointerKey(std::string_view key) {
    std::string out = "/";
    for (char ch : key) {
        if (ch == '~') {
            out += "~0";
        } else if (ch == '/') {
            out += "~1";
        } else {
            out += ch;
        }
    }
    return out;
}

std::string PointerIndex(size_t i) {
    std::string out = "/";
    out += std::to_string(i);
    return out;
}

constexpr const char* kFloatRange = "expected a number within the range of a float";
constexpr const char* kVec2Expected = "expected [x, y] of numbers within the range of a float";

// A third element is accepted and ignored, so [1, 2, 0] reads as (1, 2). On failure `out` may
// already hold a new x; the callers here abandon the load in that case.
bool ReadVec2(const json& v, Vec2& out) {
    if (!v.is_array() || v.size() < 2 || v.size() > 3) return false;
    return FloatOf(v[0], out.x) && FloatOf(v[1], out.y);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Takes hex text or an array of three or four numbers, with alpha 1 when it is left out. `out` is
// written only once all parts have been read. Array numbers are not clamped to 0..1 here.
bool ReadColor(const json& v, Color& out) {
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
        float parts[4] = {1, 1, 1, 1};
        // Steps over digit pairs, skipping the '#'. For "#FF8000", i = 0, 2, 4 gives 255/255 = 1,
        // 128/255 = about 0.502 and 0, and alpha keeps its 1. The length check above guarantees
        // that s[i + 2] exists.
        for (size_t i = 0; i + 1 < s.size(); i += 2) {
            const int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
            if (hi < 0 || lo < 0) return false;
            parts[i / 2] = static_cast<float>(hi * 16 + lo) / 255.f;
        }
        out = {parts[0], parts[1], parts[2], parts[3]};
        return true;
    }
    if (!v.is_array() || v.size() < 3 || v.size() > 4) return false;
    Color c{1, 1, 1, 1};
    if (!FloatOf(v[0], c.r) || !FloatOf(v[1], c.g) || !FloatOf(v[2], c.b)) return false;
    if (v.size() == 4 && !FloatOf(v[3], c.a)) return false;
    out = c;
    return true;
}

// The match is exact and case-sensitive, and `out` is left alone when nothing matches.
template <typename E, size_t N>
bool ReadEnum(const json& v, const std::pair<const char*, E> (&names)[N], E& out) {
    if (!v.is_string()) return false;
    for (const auto& [name, value] : names) {
        if (v.get_ref<const std::string&>() == name) {
            out = value;
            return true;
        }
    }
    return false;
}

// Lists the names in table order, so kFills gives "expected one of None Horizontal Vertical
// Radial360". The parser and the message use the same table, so a name added there reaches both.
template <typename E, size_t N>
std::string EnumChoices(const std::pair<const char*, E> (&names)[N]) {
    std::string out = "expected one of";
    for (const auto& n : names) out += std::string(" ") + n.first;
    return out;
}

constexpr std::pair<const char*, TextAlign> kAligns[] = {
    {"UpperLeft", TextAlign::UpperLeft},       {"UpperCenter", TextAlign::UpperCenter},
    {"UpperRight", TextAlign::UpperRight},     {"MiddleLeft", TextAlign::MiddleLeft},
    {"MiddleCenter", TextAlign::MiddleCenter}, {"MiddleRight", TextAlign::MiddleRight},
    {"LowerLeft", TextAlign::LowerLeft},       {"LowerCenter", TextAlign::LowerCenter},
    {"LowerRight", TextAlign::LowerRight},
};
constexpr std::pair<const char*, FillMethod> kFills[] = {
    {"None", FillMethod::None},
    {"Horizontal", FillMethod::Horizontal},
    {"Vertical", FillMethod::Vertical},
    {"Radial360", FillMethod::Radial360},
};
constexpr std::pair<const char*, Scrollbar::Direction> kDirections[] = {
    {"LeftToRight", Scrollbar::Direction::LeftToRight},
    {"RightToLeft", Scrollbar::Direction::RightToLeft},
    {"BottomToTop", Scrollbar::Direction::BottomToTop},
    {"TopToBottom", Scrollbar::Direction::TopToBottom},
};

}  // namespace

// ---- fields ----------------------------------------------------------------------------

ComponentFields::ComponentFields(const json& fields, std::string pointer, detail::FileLoad& load)
    : fields_(fields), pointer_(std::move(pointer)), load_(load) {}

// Does not mark the key as used: a key that is only tested with this and never read is still
// reported by WarnUnused.
bool ComponentFields::Has(std::string_view key) const {
    return fields_.is_object() && fields_.contains(key);
}

// The key is recorded once however often it is read. The returned pointer goes into the JSON given
// to the constructor and is valid only as long as that document.
const json* ComponentFields::Get(std::string_view key) {
    if (!Has(key)) return nullptr;
    if (std::find(used_.begin(), used_.end(), key) == used_.end()) used_.emplace_back(key);
    const json& v = fields_.find(key).value();
    return &v;
}

std::string ComponentFields::Where(std::string_view key) const {
    return pointer_ + PointerKey(key);
}

void ComponentFields::Fail(std::string_view key, std::string_view message) const {
    load_.Fail(Where(key), message);
}

// Must run after the factory has finished reading, since a key not read by then counts as unknown.
// It only warns, so a misspelt field leaves the component at its default and the load continues.
void ComponentFields::WarnUnused(std::string_view type) const {
    if (!fields_.is_object()) return;
    for (auto it = fields_.begin(); it != fields_.end(); ++it) {
        if (std::find(used_.begin(), used_.end(), it.key()) == used_.end()) {
            load_.Warn(Where(it.key()), "unknown field of " + std::string(type));
        }
    }
}

// An absent key returns false and leaves `out` as it was, which is how components keep their own
// defaults. The type and the range are checked apart for the sake of the message: 1e300 is a valid
// JSON number but too large for a float.
bool ComponentFields::Read(std::string_view key, float& out) {
    const json* v = Get(key);
    if (!v) return false;
    if (!v->is_number()) Fail(key, "expected a number");
    if (!FloatOf(*v, out)) Fail(key, kFloatRange);
    return true;
}

bool ComponentFields::Read(std::string_view key, Vec2& out) {
    const json* v = Get(key);
    if (!v) return false;
    if (!ReadVec2(*v, out)) Fail(key, kVec2Expected);
    return true;
}

bool ComponentFields::Read(std::string_view key, Color& out) {
    const json* v = Get(key);
    if (!v) return false;
    if (!ReadColor(*v, out)) Fail(key, "expected [r, g, b] or [r, g, b, a] or \"#RRGGBB(AA)\"");
    return true;
}

bool ComponentFields::Read(std::string_view key, TextAlign& out) {
    const json* v = Get(key);
    if (!v) return false;
    if (!ReadEnum(*v, kAligns, out)) Fail(key, EnumChoices(kAligns));
    return true;
}

bool ComponentFields::Read(std::string_view key, FillMethod& out) {
    const json* v = Get(key);
    if (!v) return false;
    if (!ReadEnum(*v, kFills, out)) Fail(key, EnumChoices(kFills));
    return true;
}

bool ComponentFields::Read(std::string_view key, Scrollbar::Direction& out) {
    const json* v = Get(key);
    if (!v) return false;
    if (!ReadEnum(*v, kDirections, out)) Fail(key, EnumChoices(kDirections));
    return true;
}

// Null is assigned at once, as there is nothing to look up. A path is queued with its place in the
// file, so that a later failure in ResolveRefs can still point at this field.
void ComponentFields::ReadRef(std::string_view key, std::string_view wanted,
                              std::function<bool(GameObject*)> assign) {
    const json* v = Get(key);
    if (!v) return;
    if (v->is_null()) {
        assign(nullptr);
        return;
    }
    if (!v->is_string()) Fail(key, "expected the path of an object of this file, or null");
    load_.refs.push_back(
        {Where(key), v->get<std::string>(), std::string(wanted), std::move(assign)});
}

// ---- registry --------------------------------------------------------------------------

namespace {

// Called first by the Image and Text readers, so the shared graphic keys count as used for both
// types.
void ReadGraphic(Graphic& g, ComponentFields& f) {
    f.Read("color", g.color);
    f.Read("raycastTarget", g.raycastTarget);
}

// A targetGraphic given as a path is only queued here, so nothing that runs during reading can
// rely on it being set.
void ReadSelectable(Selectable& s, ComponentFields& f) {
    f.Read("interactable", s.interactable);
    f.Read("normalColor", s.normalColor);
    f.Read("pressedColor", s.pressedColor);
    f.Read("disabledColor", s.disabledColor);
    f.ReadRef("targetGraphic", s.targetGraphic);
}

// Each reader runs on a component already added to its object. The keys it reads are the ones a
// file may set: a new member needs a Read or ReadRef here, or files that name it only get an
// unknown-field warning.
void RegisterEngineComponents(ComponentRegistry& r) {
    r.Register<Image>("Image", [](Image& c, ComponentFields& f) {
        ReadGraphic(c, f);
        f.Read("sprite", c.sprite);
        f.Read("fillMethod", c.fillMethod);
        f.Read("fillAmount", c.fillAmount);
        f.Read("fillOrigin", c.fillOrigin);
        f.Read("fillClockwise", c.fillClockwise);
        f.Read("preserveAspect", c.preserveAspect);
    });
    r.Register<Text>("Text", [](Text& c, ComponentFields& f) {
        ReadGraphic(c, f);
        f.Read("text", c.text);
        f.Read("font", c.font);
        f.Read("fontSize", c.fontSize);
        f.Read("alignment", c.alignment);
        f.Read("supportRichText", c.supportRichText);
        f.Read("wrap", c.wrap);
        f.Read("lineSpacing", c.lineSpacing);
    });
    r.Register<Button>("Button", [](Button& c, ComponentFields& f) { ReadSelectable(c, f); });
    r.Register<RepeatButton>("RepeatButton", [](RepeatButton& c, ComponentFields& f) {
        ReadSelectable(c, f);
        f.Read("repeatDelay", c.repeatDelay);
        f.Read("repeatInterval", c.repeatInterval);
    });
    r.Register<Toggle>("Toggle", [](Toggle& c, ComponentFields& f) {
        ReadSelectable(c, f);
        // The state sits behind accessors, so it goes through a local that starts at the current
        // value. Without "isOn" in the file the setter simply gets back what the toggle already
        // had.
        bool on = c.isOn();
        f.Read("isOn", on);
        c.SetIsOnWithoutNotify(on);
        f.ReadRef("graphic", c.graphic);
        f.ReadRef("group", c.group);
    });
    r.Register<ToggleGroup>("ToggleGroup", [](ToggleGroup& c, ComponentFields& f) {
        f.Read("allowSwitchOff", c.allowSwitchOff);
    });
    r.Register<Scrollbar>("Scrollbar", [](Scrollbar& c, ComponentFields& f) {
        ReadSelectable(c, f);
        // Both locals start from the scrollbar's own values because the setters below are called
        // whether or not the file has the keys.
        float value = c.value(), size = c.size();
        f.Read("value", value);
        f.Read("size", size);
        c.SetValueWithoutNotify(value);
        c.set_size(size);
        f.Read("direction", c.direction);
        f.ReadRef("handleRect", c.handleRect);
    });
    r.Register<ScrollRect>("ScrollRect", [](ScrollRect& c, ComponentFields& f) {
        f.ReadRef("content", c.content);
        f.ReadRef("viewport", c.viewport);
        f.Read("horizontal", c.horizontal);
        f.Read("vertical", c.vertical);
        f.Read("scrollSensitivity", c.scrollSensitivity);
        f.ReadRef("horizontalScrollbar", c.horizontalScrollbar);
        f.ReadRef("verticalScrollbar", c.verticalScrollbar);
    });
    r.Register<CanvasGroup>("CanvasGroup", [](CanvasGroup& c, ComponentFields& f) {
        f.Read("alpha", c.alpha);
        f.Read("interactable", c.interactable);
        f.Read("blocksRaycasts", c.blocksRaycasts);
        f.Read("ignoreParentGroups", c.ignoreParentGroups);
    });
    // Has no reader, so an entry in its "fields" is reported as unknown.
    r.Register<RectMask2D>("RectMask2D");
}

}  // namespace

ComponentRegistry::ComponentRegistry() {
    RegisterEngineComponents(*this);
}

// Built on the first call, with the engine's types registered by the constructor before anyone can
// look one up. The language makes that first construction thread-safe; Register itself takes no
// lock.
ComponentRegistry& ComponentRegistry::Instance() {
    static ComponentRegistry registry;
    return registry;
}

// A second registration under the same name replaces the first, so a program can override an
// engine type for files loaded afterwards.
void ComponentRegistry::Register(std::string type, ComponentFactory factory) {
    factories_[std::move(type)] = std::move(factory);
}

// The pointer leads into the map and stays valid while other types are added, because map nodes do
// not move.
const ComponentFactory* ComponentRegistry::Find(std::string_view type) const {
    auto it = factories_.find(type);
    return it == factories_.end() ? nullptr : &it->second;
}

// ---- building --------------------------------------------------------------------------

namespace {

using detail::FileLoad;

// Null means the key is absent. A key whose value is JSON null still yields a pointer, so callers
// check the type as well: "active": null is an error, not a default.
const json* Member(const json& j, const char* key) {
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}

// Writes straight into the object's rect, so keys the file leaves out keep the values the rect
// already has. A wrong value ends the load, while an unknown key only warns.
void ReadRect(FileLoad& load, const json& j, const std::string& at, RectTransform& rt) {
    if (!j.is_object()) load.Fail(at, "expected an object");
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const std::string where = at + PointerKey(key);
        Vec2* target = key == "anchorMin"          ? &rt.anchorMin
                       : key == "anchorMax"        ? &rt.anchorMax
                       : key == "pivot"            ? &rt.pivot
                       : key == "sizeDelta"        ? &rt.sizeDelta
                       : key == "anchoredPosition" ? &rt.anchoredPosition
                       : key == "localScale"       ? &rt.localScale
                                                   : nullptr;
        if (target) {
            if (!ReadVec2(it.value(), *target)) load.Fail(where, kVec2Expected);
        } else if (key == "rotation") {
            if (!it.value().is_number()) load.Fail(where, "expected a number");
            if (!FloatOf(it.value(), rt.localEulerAnglesZ)) load.Fail(where, kFloatRange);
        } else {
            load.Warn(where, "unknown rect field");
        }
    }
}

// Collects "enabled" and "fields" before making anything, so the order of keys in the file does
// not matter. An unregistered type is skipped with a warning and the object is built without it; a
// reference that needs the skipped component fails later, in ResolveRefs.
void BuildComponent(FileLoad& load, GameObject& object, const json& j, const std::string& at) {
    if (!j.is_object()) load.Fail(at, "expected an object");
    const json* type = Member(j, "type");
    if (!type || !type->is_string()) load.Fail(at + "/type", "expected the component's type name");
    const std::string& name = type->get_ref<const std::string&>();
    bool enabled = true;
    static const json kNoFields = json::object();
    const json* fields = &kNoFields;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() == "type") continue;
        if (it.key() == "enabled") {
            if (!it.value().is_boolean()) load.Fail(at + "/enabled", "expected true or false");
            enabled = it.value().get<bool>();
        } else if (it.key() == "fields") {
            if (!it.value().is_object()) load.Fail(at + "/fields", "expected an object");
            fields = &it.value();
        } else {
            load.Warn(at + PointerKey(it.key()), "unknown component entry");
        }
    }
    const ComponentFactory* factory = ComponentRegistry::Instance().Find(name);
    if (!factory) {
        load.Warn(at + "/type", "unknown component type " + name + " on " + object.path());
        return;
    }
    ComponentFields reader(*fields, at + "/fields", load);
    Component* made = nullptr;
    try {
        made = (*factory)(object, reader);
    } catch (const SceneFileError&) {
        // SceneFileError is itself a std::exception. Without this clause the next one would catch
        // it and wrap a message that already names the exact field in a second one naming only the
        // component.
        throw;
    } catch (const std::exception& e) {
        load.Fail(at, std::string(e.what()) + " (" + name + " on " + object.path() + ")");
    }
    reader.WarnUnused(name);
    // Disabled only after the factory returns, so the fields are read the same way for enabled and
    // disabled components. A factory may return null, in which case there is nothing to disable.
    if (made && !enabled) made->set_enabled(false);
}

GameObject* BuildObject(FileLoad& load, const json& j, const std::string& at, GameObject* parent,
                        bool top, int depth);
void ResolveRefs(FileLoad& load);

// { "include": "UI/RobotPanel", "active": false }: the object of another file built in place,
// optionally under another "name" (one file, several copies). Its references are paths inside
// that file, from its own top object.
GameObject* BuildIncluded(FileLoad& load, const json& j, const std::string& at, GameObject* parent,
                          int depth) {
    const json& path = j.at("include");
    if (!path.is_string()) load.Fail(at + "/include", "expected the game path of an object file");
    // Kept optional to tell "not given" from a value: without them the included file's own name
    // and active flag stand. A wrongly typed one falls through to the error below, as does any
    // other key.
    std::optional<bool> active;
    std::optional<std::string> rename;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() == "include") continue;
        if (it.key() == "active" && it.value().is_boolean()) {
            active = it.value().get<bool>();
        } else if (it.key() == "name" && it.value().is_string()) {
            rename = it.value().get<std::string>();
        } else {
            load.Fail(at + PointerKey(it.key()),
                      "an include takes only \"active\" and \"name\" beside it");
        }
    }
    const std::string game_path = path.get<std::string>();
    const std::string file = game_path + ".json";
    // The chain holds every file now open, from the outermost down to this one. If A.json includes
    // B.json and B.json includes A.json, the second include sees the chain A.json, B.json and
    // stops. Including one file twice side by side is fine, as neither copy is in the other's
    // chain.
    std::vector<std::string> chain = load.including;
    chain.push_back(load.file);
    if (std::find(chain.begin(), chain.end(), file) != chain.end())
        load.Fail(at + "/include", file + " includes itself in a loop");
    FileLoad nested{load.scene, file, {}, {}, std::move(chain)};
    try {
        const json doc = ReadFileJson(game_path);
        // Pointers start over at "" because they now refer to the nested file. The depth is passed
        // on unchanged, as the included object takes the place of its entry. It is built as not
        // top, so it is not held inactive itself, and "dontDestroyOnLoad" in it is an error.
        GameObject* o = BuildObject(nested, doc, "", parent, false, depth);
        nested.roots.push_back(o);
        ResolveRefs(nested);
        // Renaming must follow ResolveRefs: paths in the included file begin with the name written
        // there, and a renamed root would no longer match them.
        if (rename) o->set_name(*rename);
        if (active) o->SetActive(*active);
        return o;
    } catch (const SceneFileError& e) {
        // Puts the place of the include in front of the nested message, so nested includes read as
        // a trail from the outer file to the faulty field. Objects already built are left for
        // RunLoad, which removes them with the outer root.
        load.Fail(at + "/include", e.what());
    }
}

// Builds one object and, by recursion, its children; an error leaves the partial tree in place for
// RunLoad. The callers start at depth 1, so 256 nested levels pass and the 257th is refused.
GameObject* BuildObject(FileLoad& load, const json& j, const std::string& at, GameObject* parent,
                        bool top, int depth) {
    if (!j.is_object()) load.Fail(at, "expected an object");
    // Each level is a call: a file nested deeper than any real screen is refused before the
    // stack runs out. Included files count from where they are included.
    if (depth > kMaxObjectDepth)
        load.Fail(at, "objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
    // Includes are followed only below the top level. In a top-level object the key is treated as
    // an unknown entry, and "name" is still required.
    if (!top && Member(j, "include")) return BuildIncluded(load, j, at, parent, depth);
    const json* name = Member(j, "name");
    if (!name || !name->is_string()) load.Fail(at + "/name", "expected the object's name");
    bool active = true;
    if (const json* a = Member(j, "active")) {
        if (!a->is_boolean()) load.Fail(at + "/active", "expected true or false");
        active = a->get<bool>();
    }
    // A top-level object stays hidden until the whole file is read.
    GameObject* o = load.scene.CreateObject(name->get<std::string>(), parent, active && !top);
    // Recorded before anything else can fail, so that a bad rect, component or child still leaves
    // RunLoad a root to destroy.
    if (top) load.roots.push_back(o);
    // Handles the plain entries first. This json type iterates keys in sorted order, which would
    // put "components" ahead of "rect"; leaving components and children to the steps below means a
    // component is added to an object whose rect is already set.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const std::string where = at + PointerKey(key);
        if (key == "name" || key == "active" || key == "components" || key == "children") {
            continue;
        } else if (key == "rect") {
            ReadRect(load, it.value(), where, o->rectTransform);
        } else if (key == "dontDestroyOnLoad") {
            if (!it.value().is_boolean()) load.Fail(where, "expected true or false");
            if (!top) load.Fail(where, "only a top-level object can survive scene changes");
            if (it.value().get<bool>()) load.scene.DontDestroyOnLoad(o);
        } else {
            load.Warn(where, "unknown object entry");
        }
    }
    if (const json* comps = Member(j, "components")) {
        if (!comps->is_array()) load.Fail(at + "/components", "expected an array");
        for (size_t i = 0; i < comps->size(); ++i) {
            BuildComponent(load, *o, (*comps)[i], at + "/components" + PointerIndex(i));
        }
    }
    if (const json* kids = Member(j, "children")) {
        if (!kids->is_array()) load.Fail(at + "/children", "expected an array");
        for (size_t i = 0; i < kids->size(); ++i) {
            BuildObject(load, (*kids)[i], at + "/children" + PointerIndex(i), o, false, depth + 1);
        }
    }
    return o;
}

// Runs after the whole tree of the file exists, so a reference may point forward, backward or to
// its own object. The first path that is missing or leads to the wrong kind of object ends the
// load.
void ResolveRefs(FileLoad& load) {
    for (auto& ref : load.refs) {
        GameObject* target = load.Resolve(ref.path);
        if (!target) load.Fail(ref.where, "no object " + ref.path + " in this file");
        if (!ref.assign(target)) {
            load.Fail(ref.where, ref.path + " does not carry the " + ref.wanted + " wanted here");
        }
    }
}

// Shows the top-level objects as the file asks, or removes everything on failure.
template <typename Build>
void RunLoad(FileLoad& load, Build&& build) {
    // Destroying the roots takes their descendants along, included objects too. Clearing the list
    // keeps the dead pointers from being used again.
    auto undo = [&load] {
        for (GameObject* r : load.roots) load.scene.DestroyImmediate(r);
        load.roots.clear();
    };
    try {
        build();
        ResolveRefs(load);
    } catch (const SceneFileError& e) {
        undo();
        Debug::LogError(e.what());
        throw;
    } catch (const json::exception& e) {
        // A value read past its checks: still the file's fault, named as such.
        undo();
        const SceneFileError error(load.file + ": " + e.what());
        Debug::LogError(error.what());
        throw error;
    }
}

// Call only after a successful RunLoad: BuildObject has then checked that "active" is a boolean,
// and this reads it unchecked.
bool TopActive(const json& j) {
    const json* a = Member(j, "active");
    return !a || a->get<bool>();
}

}  // namespace

// Throws without logging; the callers here log, since parsing happens outside RunLoad.
json ParseFileText(std::string_view text, std::string_view file) {
    try {
        return json::parse(text);
    } catch (const json::exception& e) {
        // A syntax error, or a number no double can hold ("1e999").
        throw SceneFileError(std::string(file) + ": " + e.what());
    }
}

std::vector<GameObject*> BuildScene(Scene& scene, std::string_view text, std::string_view file) {
    json doc;
    try {
        doc = ParseFileText(text, file);
    } catch (const SceneFileError& e) {
        Debug::LogError(e.what());
        throw;
    }
    return BuildSceneJson(scene, doc, file);
}

// `doc` must stay alive through the call, because `objects` points into it and is read again after
// the build. An empty "objects" array is valid and gives an empty result.
std::vector<GameObject*> BuildSceneJson(Scene& scene, const json& doc, std::string_view file) {
    FileLoad load{scene, std::string(file), {}, {}, {}};
    const json* objects = nullptr;
    RunLoad(load, [&] {
        if (!doc.is_object()) load.Fail("", "expected an object with \"objects\"");
        objects = Member(doc, "objects");
        if (!objects || !objects->is_array()) load.Fail("/objects", "expected an array");
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            if (it.key() != "objects") load.Warn(PointerKey(it.key()), "unknown scene entry");
        }
        for (size_t i = 0; i < objects->size(); ++i) {
            BuildObject(load, (*objects)[i], "/objects" + PointerIndex(i), nullptr, true, 1);
        }
    });
    // Roots and array entries share an index, since each entry adds exactly one root, in order.
    // Showing starts only when all of them are built and linked, so the first root to wake can
    // already follow references into the last.
    for (size_t i = 0; i < load.roots.size(); ++i) {
        if (TopActive((*objects)[i])) load.roots[i]->SetActive(true);
    }
    return load.roots;
}

// The document is itself the object, so its pointers start at "". It is built as top even under a
// parent, which keeps it hidden while loading, lets RunLoad remove it on failure and makes
// reference paths start from it.
GameObject* BuildPrefabJson(Scene& scene, const json& prefab, std::string_view file,
                            GameObject* parent) {
    FileLoad load{scene, std::string(file), {}, {}, {}};
    RunLoad(load, [&] { BuildObject(load, prefab, "", parent, true, 1); });
    GameObject* root = load.roots.front();
    if (TopActive(prefab)) root->SetActive(true);
    return root;
}

GameObject* BuildPrefab(Scene& scene, std::string_view text, std::string_view file,
                        GameObject* parent) {
    json doc;
    try {
        doc = ParseFileText(text, file);
    } catch (const SceneFileError& e) {
        Debug::LogError(e.what());
        throw;
    }
    return BuildPrefabJson(scene, doc, file, parent);
}

// Only makes the error, leaving the throw to the caller.
SceneFileError MissingAssetError(std::string_view game_path) {
    return SceneFileError(std::string(game_path) + ".json: no such asset under " +
                          AssetsRoot().string());
}

// Takes the path without its extension; ".json" is added for messages and passed on as the
// extension to load.
json ReadFileJson(std::string_view game_path) {
    const std::string file = std::string(game_path) + ".json";
    try {
        std::optional<std::string> text = LoadTextAsset(game_path, {".json"});
        // Thrown inside the try so that a missing file is logged by the same handler as a syntax
        // error.
        if (!text) throw MissingAssetError(game_path);
        return ParseFileText(*text, file);
    } catch (const SceneFileError& e) {
        Debug::LogError(e.what());
        throw;
    }
}

// The file is read and parsed before the scene is touched, so a missing or malformed file changes
// nothing. The temporary document lives until the call ends, as BuildSceneJson requires.
std::vector<GameObject*> LoadSceneFile(Scene& scene, std::string_view game_path) {
    return BuildSceneJson(scene, ReadFileJson(game_path), std::string(game_path) + ".json");
}

// Reads and parses the file anew on each call. To make many copies, parse once with ReadFileJson
// and pass the document to BuildPrefabJson.
GameObject* InstantiatePrefab(Scene& scene, std::string_view game_path, GameObject* parent) {
    return BuildPrefabJson(scene, ReadFileJson(game_path), std::string(game_path) + ".json",
                           parent);
}

}  // namespace engine
