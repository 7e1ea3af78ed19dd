/*
 * Writes small JSON scenes and prefabs into a temporary assets folder, loads them through World or
 * BuildScene, and checks the objects, the references between them and the errors. The SceneFiles
 * fixture points the process-wide assets root at that folder and registers Gauge, a component
 * whose fields cover a number, a list and a reference. Gauge notes what it held when it woke,
 * which shows that fields and references are filled in before Awake. A malformed text given to
 * BuildScene must throw SceneFileError, log the same message and leave the scene as it was;
 * unknown entries only warn.
 */
#include "engine/scene_file.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/world.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Records what its scene-set fields held when it woke.
class Gauge : public Component {
  public:
    int Count = 0;
    std::vector<std::string> tips;
    // The file gives a path such as "Canvas/Panel/Kuang"; the loader turns it into a handle to the
    // Text on that object.
    Handle<Text> label;
    std::string seen_at_awake;

  private:
    void on_awake() override {
        seen_at_awake = std::to_string(Count) + ":" + (label ? label->text : "<none>");
    }
};

struct SceneFiles : ::testing::Test {
    fs::path root;
    fs::path old_root;
    void SetUp() override {
        // The root is shared by the whole process, so it is kept here and put back in TearDown for
        // the tests that follow.
        old_root = AssetsRoot();
        // The process id keeps test runs of several checkouts at once apart.
        root = fs::path(::testing::TempDir()) /
               ("scene_files_" + std::to_string(::getpid()) + "_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root);
        fs::create_directories(root);
        SetAssetsRoot(root);
        // Runs before each test of the fixture, so the same name is registered once more each
        // time. A field that the file leaves out keeps the value from the class: Count stays 0.
        ComponentRegistry::Instance().Register<Gauge>("Gauge", [](Gauge& g, ComponentFields& f) {
            f.Read("Count", g.Count);
            f.Read("tips", g.tips);
            f.ReadRef("label", g.label);
        });
    }
    void TearDown() override {
        SetAssetsRoot(old_root);
        fs::remove_all(root);
    }
    // Takes a path without its extension: "Scenes/Main" becomes Scenes/Main.json under the root,
    // with the folders made on the way.
    void Write(const std::string& game_path, const std::string& text) {
        const fs::path file = root / (game_path + ".json");
        fs::create_directories(file.parent_path());
        // The unnamed stream closes at the end of this statement, so the text is written out
        // before a loader opens the file.
        std::ofstream(file) << text;
    }
};

// In a raw string \r\n stays as typed, and the JSON parser turns it into the two control
// characters. The label names an object that comes later in the text, so it can only be resolved
// once the children exist.
constexpr const char* kMainScene = R"({
  "objects": [
    { "name": "Canvas",
      "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
      "children": [
        { "name": "Panel", "active": false,
          "rect": { "sizeDelta": [300, 120], "anchoredPosition": [0, 400] },
          "components": [
            { "type": "Image", "fields": { "sprite": "Sprites/panel", "color": "#FF000080",
                                           "fillMethod": "Horizontal", "fillAmount": 0.25 } },
            { "type": "Gauge", "fields": { "Count": 60, "tips": ["a", "b"],
                                           "label": "Canvas/Panel/Kuang" } } ],
          "children": [
            { "name": "Kuang", "components": [
              { "type": "Text", "fields": { "text": "Hi\r\nthere", "fontSize": 36,
                                            "alignment": "MiddleCenter", "color": [0, 1, 0] } },
              { "type": "Button", "enabled": false, "fields": { "interactable": false } } ] }
          ] }
      ] },
    { "name": "Keeper", "dontDestroyOnLoad": true }
  ]
})";

TEST_F(SceneFiles, SceneBuildsObjectsControlsAndReferences) {
    Write("Scenes/Main", kMainScene);
    World world;
    world.LoadScene("Scenes/Main");
    GameObject* panel = world.Find("Canvas/Panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(panel->rectTransform.sizeDelta, (Vec2{300, 120}));
    auto* img = panel->GetComponent<Image>();
    EXPECT_EQ(img->sprite, "Sprites/panel");
    EXPECT_NEAR(img->color.a, 128 / 255.f, 1e-6);
    EXPECT_EQ(img->fillMethod, FillMethod::Horizontal);
    EXPECT_FLOAT_EQ(img->fillAmount, 0.25f);
    auto* kuang = world.Find("Canvas/Panel/Kuang");
    auto* text = kuang->GetComponent<Text>();
    EXPECT_EQ(text->text, "Hi\r\nthere");
    EXPECT_EQ(text->alignment, TextAlign::MiddleCenter);
    EXPECT_EQ(text->color, (Color{0, 1, 0, 1}));
    auto* button = kuang->GetComponent<Button>();
    EXPECT_FALSE(button->enabled());
    EXPECT_FALSE(button->interactable);

    // Awake waits for the panel to be shown, and then sees every field and reference.
    auto* gauge = panel->GetComponent<Gauge>();
    EXPECT_EQ(gauge->seen_at_awake, "");
    panel->SetActive(true);
    EXPECT_EQ(gauge->seen_at_awake, "60:Hi\r\nthere");
    EXPECT_EQ(gauge->tips, (std::vector<std::string>{"a", "b"}));

    // A scene change keeps only what was marked to survive it.
    Write("Scenes/Next", R"({ "objects": [ { "name": "Other" } ] })");
    // Held across the load, so that the comparison below proves the same object survived and not a
    // new one of that name.
    GameObject* keeper = world.Find("Keeper");
    world.LoadScene("Scenes/Next");
    EXPECT_EQ(world.Find("Canvas"), nullptr);
    EXPECT_EQ(world.Find("Keeper"), keeper);
    EXPECT_NE(world.Find("Other"), nullptr);
}

TEST_F(SceneFiles, MalformedFilesNameTheFileAndThePlace) {
    struct Case {
        const char* what;
        // Null stands for the 20000-level text built below.
        const char* text;
        const char* place;  // must appear in the message
    };
    // A place is a path of names and zero-based indexes from the top of the file, so
    // /objects/0/children/0 is the first child of the first object. For the bad enum the message
    // must name MiddleCenter, an accepted value, and for loops and depth it must give the reason.
    const Case cases[] = {
        {"syntax", R"({ "objects": [ { "name": "A", } ] })", "line 1"},
        {"not an object", R"([1, 2])", ": /: expected an object"},
        {"no objects", R"({ "things": [] })", "/objects"},
        {"nameless", R"({ "objects": [ { "active": true } ] })", "/objects/0/name"},
        {"bad active", R"({ "objects": [ { "name": "A", "active": 1 } ] })", "/objects/0/active"},
        {"bad rect", R"({ "objects": [ { "name": "A", "rect": { "pivot": [0] } } ] })",
         "/objects/0/rect/pivot"},
        {"bad colour",
         R"({ "objects": [ { "name": "A", "children": [ { "name": "B", "components": [
              { "type": "Image", "fields": { "color": "red" } } ] } ] } ] })",
         "/objects/0/children/0/components/0/fields/color"},
        {"wrong kind",
         R"({ "objects": [ { "name": "A", "components": [
              { "type": "Text", "fields": { "fontSize": "big" } } ] } ] })",
         "/objects/0/components/0/fields/fontSize"},
        {"bad enum",
         R"({ "objects": [ { "name": "A", "components": [
              { "type": "Text", "fields": { "alignment": "Middle" } } ] } ] })",
         "MiddleCenter"},
        {"missing reference",
         R"({ "objects": [ { "name": "A", "components": [
              { "type": "Gauge", "fields": { "label": "A/Nope" } } ] } ] })",
         "/objects/0/components/0/fields/label: no object A/Nope"},
        {"reference without the component",
         R"({ "objects": [ { "name": "A", "components": [
              { "type": "Gauge", "fields": { "label": "A" } } ] } ] })",
         "/objects/0/components/0/fields/label: A does not carry"},
        {"survivor below the top",
         R"({ "objects": [ { "name": "A", "children": [
              { "name": "B", "dontDestroyOnLoad": true } ] } ] })",
         "/objects/0/children/0/dontDestroyOnLoad"},
        {"included file missing",
         R"({ "objects": [ { "name": "A", "children": [ { "include": "UI/Nowhere" } ] } ] })",
         "/objects/0/children/0/include: UI/Nowhere.json"},
        {"entry beside an include",
         R"({ "objects": [ { "name": "A", "children": [ { "include": "UI/Part", "rect": {} } ] } ] })",
         "/objects/0/children/0/rect"},
        {"error inside an included file",
         R"({ "objects": [ { "name": "A", "children": [ { "include": "UI/Broken" } ] } ] })",
         "UI/Broken.json: /children/0/rect"},
        {"files including each other",
         R"({ "objects": [ { "name": "A", "children": [ { "include": "UI/Loop" } ] } ] })",
         "in a loop"},
        // Numbers past what the reader can hold: the parser's own range, then the field's.
        {"number past a double", R"({"objects":[{"name":"A","rect":{"rotation":1e999}}]})",
         "number overflow"},
        {"a bare huge number", "8e888", "number overflow"},
        {"number past a float", R"({"objects":[{"name":"A","rect":{"rotation":1e300}}]})",
         "/objects/0/rect/rotation: expected a number within the range of a float"},
        {"vector past a float", R"({"objects":[{"name":"A","rect":{"sizeDelta":[1, -1e39]}}]})",
         "/objects/0/rect/sizeDelta"},
        {"colour past a float",
         R"({ "objects": [ { "name": "A", "components": [
              { "type": "Image", "fields": { "color": [1, 1, 1e300] } } ] } ] })",
         "/objects/0/components/0/fields/color"},
        {"float field past a float",
         R"({ "objects": [ { "name": "A", "components": [
              { "type": "Image", "fields": { "fillAmount": 1e300 } } ] } ] })",
         "/objects/0/components/0/fields/fillAmount"},
        {"integer past an int",
         R"({ "objects": [ { "name": "A", "components": [
              { "type": "Gauge", "fields": { "Count": 1e300 } } ] } ] })",
         "/objects/0/components/0/fields/Count: expected a number within the range"},
        {"integer past an int, written whole",
         R"({ "objects": [ { "name": "A", "components": [
              { "type": "Gauge", "fields": { "Count": 18446744073709551615 } } ] } ] })",
         "/objects/0/components/0/fields/Count"},
        {"nested too deep", nullptr, "nested deeper than 256 levels"},
        {"nested too deep through an include",
         R"({ "objects": [ { "name": "A", "children": [ { "include": "UI/Deep" } ] } ] })",
         "nested deeper than 256 levels"},
    };
    // 20000 levels would run the loader out of stack if it followed them.
    auto nested = [](int levels) {
        // Puts that many wrappers around one leaf, so nested(2) is three objects deep.
        std::string text;
        for (int i = 0; i < levels; ++i) text += R"({"name":"N","children":[)";
        text += R"({"name":"Leaf"})";
        for (int i = 0; i < levels; ++i) text += "]}";
        return text;
    };
    const std::string deep = R"({"objects":[)" + nested(20000) + "]}";
    // 255 wrappers and the leaf make 256 levels; under A, which includes the file, that is 257,
    // one more than allowed.
    Write("UI/Deep", nested(255));
    // Correct on its own, so the error can only come from the entry beside the include.
    Write("UI/Part", R"({ "name": "Part" })");
    // The bad rect belongs to the child Q, and its place is counted from the top of this file, not
    // from the scene that includes it.
    Write("UI/Broken", R"({ "name": "P", "children": [ { "name": "Q", "rect": 3 } ] })");
    Write("UI/Loop", R"({ "name": "L", "children": [ { "include": "UI/Loop" } ] })");
    for (const Case& c : cases) {
        // A new capture for each case, so a message from an earlier case can't satisfy the check.
        ScopedLogCapture log;
        Scene scene;
        // Gives the build something it must not remove when it fails.
        scene.CreateObject("Existing");
        try {
            BuildScene(scene, c.text ? c.text : deep.c_str(), "Scenes/Broken.json");
            // Reached only when nothing was thrown; it records the failure and lets the remaining
            // cases run.
            ADD_FAILURE() << c.what << ": no error";
        } catch (const SceneFileError& e) {
            const std::string msg = e.what();
            // The outer file is named even when the fault lies in an included one.
            EXPECT_NE(msg.find("Scenes/Broken.json"), std::string::npos) << c.what << ": " << msg;
            EXPECT_NE(msg.find(c.place), std::string::npos) << c.what << ": " << msg;
            EXPECT_TRUE(log->Contains(LogLevel::Error, msg)) << c.what;
        }
        // Nothing half-built is left behind; what was there stays.
        EXPECT_EQ(scene.rootCount(), 1u) << c.what;
    }
}

TEST_F(SceneFiles, NestingUpToTheLimitBuilds) {
    std::string text = R"({"objects":[)";
    // Counting from 1 gives one wrapper fewer than the limit, and the leaf fills the last level.
    for (int i = 1; i < kMaxObjectDepth; ++i) text += R"({"name":"N","children":[)";
    text += R"({"name":"Leaf"})";
    for (int i = 1; i < kMaxObjectDepth; ++i) text += "]}";
    text += "]}";
    Scene scene;
    const std::vector<GameObject*> roots = BuildScene(scene, text, "Scenes/Deep.json");
    ASSERT_EQ(roots.size(), 1u);
    int depth = 1;
    for (GameObject* o = roots[0]; o->childCount() > 0; o = o->GetChild(0)) ++depth;
    EXPECT_EQ(depth, kMaxObjectDepth);
}

TEST_F(SceneFiles, MissingFileAndUnknownEntriesAreReported) {
    ScopedLogCapture log;
    World world;
    // A missing scene is logged and the call returns, while Instantiate throws to its caller.
    world.LoadScene("Scenes/Absent");
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Scenes/Absent.json"));
    EXPECT_THROW(world.Instantiate("Prefabs/Absent"), SceneFileError);

    // Misspelt or unknown entries cost only a warning: the object and its Image are still made. A
    // prefab file holds one object at its top, so places start at /colour with no /objects/0
    // before it.
    Write("Prefabs/Odd", R"({ "name": "Odd", "colour": 1, "components": [
        { "type": "Image", "fields": { "sprit": "x" } },
        { "type": "NoSuchThing", "fields": {} } ] })");
    GameObject* odd = world.Instantiate("Prefabs/Odd");
    ASSERT_NE(odd, nullptr);
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "Prefabs/Odd.json: /colour"));
    EXPECT_TRUE(
        log->Contains(LogLevel::Warning, "/components/0/fields/sprit: unknown field of Image"));
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "unknown component type NoSuchThing"));
    EXPECT_NE(odd->GetComponent<Image>(), nullptr);
}

// The reference starts with the prefab's own root name, not with the place where the copy will
// hang.
constexpr const char* kToast = R"({
  "name": "Reminder",
  "components": [ { "type": "Gauge", "fields": { "Count": 3, "label": "Reminder/Text" } } ],
  "children": [ { "name": "Text", "components": [ { "type": "Text",
                                                    "fields": { "text": "hello" } } ] } ]
})";

TEST_F(SceneFiles, PrefabTwiceGivesTwoIndependentCopies) {
    Write("Prefabs/Reminder", kToast);
    World world;
    // Both copies get the same name under the same parent, so a search from the scene's roots
    // would find the first copy for both.
    GameObject* layer = world.CreateObject("Top");
    GameObject* a = world.Instantiate("Prefabs/Reminder", layer);
    GameObject* b = world.Instantiate("Prefabs/Reminder", layer);
    ASSERT_NE(a, b);
    EXPECT_EQ(layer->childCount(), 2u);
    auto* ga = a->GetComponent<Gauge>();
    auto* gb = b->GetComponent<Gauge>();
    // Each copy's reference points into that copy.
    EXPECT_EQ(ga->label.get(), a->Find("Text")->GetComponent<Text>());
    EXPECT_EQ(gb->label.get(), b->Find("Text")->GetComponent<Text>());
    ga->label->text = "changed";
    EXPECT_EQ(gb->label->text, "hello");
    // Top is active, so the copy woke inside Instantiate, before its text was changed.
    EXPECT_EQ(ga->seen_at_awake, "3:hello");
    world.scene().DestroyImmediate(a);
    EXPECT_EQ(gb->label->text, "hello");
}

TEST_F(SceneFiles, BackgroundLoadNeverCallsBackInsideTheCall) {
    Write("Prefabs/Reminder", kToast);
    World world;
    std::vector<std::string> got;
    // The callback gets the new object, or null when the load failed. The entries arrive in
    // stages: two in the first frame, the third in a later one.
    world.InstantiateAsync("Prefabs/Reminder", [&](GameObject* o) {
        got.push_back(o ? o->name() : "null");
        // A load started from a callback waits for a later frame too.
        world.InstantiateAsync("Prefabs/Missing",
                               [&](GameObject* m) { got.push_back(m ? m->name() : "null"); });
    });
    world.LoadTextAsync("Prefabs/Reminder", {".json"}, [&](std::optional<std::string> text) {
        got.push_back(text ? "text" : "no text");
    });
    EXPECT_TRUE(got.empty());
    // Waits for the reading only; the callbacks are run by Frame.
    world.WaitForBackgroundLoads();
    EXPECT_TRUE(got.empty());  // finished reads wait for the frame loop
    // Both finished loads are delivered in the order they were asked for, and the load started by
    // the first callback isn't among them.
    world.Frame(World::kStepSeconds);
    EXPECT_EQ(got, (std::vector<std::string>{"Reminder", "text"}));
    ScopedLogCapture log;
    // Bounded, so a callback that never comes fails the test instead of hanging it.
    for (int i = 0; i < 100 && got.size() < 3; ++i) {
        world.WaitForBackgroundLoads();
        world.Frame(World::kStepSeconds);
    }
    EXPECT_EQ(got, (std::vector<std::string>{"Reminder", "text", "null"}));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Prefabs/Missing.json"));
}

TEST_F(SceneFiles, IncludedFileIsBuiltInPlaceWithItsOwnReferences) {
    // The file's own label starts at Dialog, its root, while the scene reaches the same object as
    // Canvas/Dialog/Body.
    Write("UI/Dialog", R"({ "name": "Dialog",
      "components": [ { "type": "Gauge", "fields": { "Count": 7, "label": "Dialog/Body" } } ],
      "children": [ { "name": "Body", "components": [ { "type": "Text",
                                                         "fields": { "text": "inside" } } ] } ] })");
    Write("Scenes/Main", R"({ "objects": [ { "name": "Canvas", "children": [
        { "include": "UI/Dialog", "active": false },
        { "name": "After", "components": [ { "type": "Gauge",
                                             "fields": { "label": "Canvas/Dialog/Body" } } ] } ] } ] })");
    World world;
    // After wakes during the load with no Count of its own, hence 0, and finds the body's text
    // although the dialog is hidden.
    world.LoadScene("Scenes/Main");
    GameObject* dialog = world.Find("Canvas/Dialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->activeSelf());
    // The included object takes the place of its entry, ahead of After.
    EXPECT_EQ(dialog->GetSiblingIndex(), 0u);
    // The scene's own objects may point into the included one.
    EXPECT_EQ(world.Find("Canvas/After")->GetComponent<Gauge>()->seen_at_awake, "0:inside");
    dialog->SetActive(true);
    EXPECT_EQ(dialog->GetComponent<Gauge>()->seen_at_awake, "7:inside");
}

TEST_F(SceneFiles, OneIncludedFileGivesSeveralCopiesUnderTheirOwnNames) {
    Write("UI/Page", R"({ "name": "Page",
      "components": [ { "type": "Gauge", "fields": { "label": "Page/Body" } } ],
      "children": [ { "name": "Body", "components": [ { "type": "Text",
                                                         "fields": { "text": "row" } } ] } ] })");
    // Names beside the includes replace the root's name, yet the label in the file still says
    // Page/Body, so it has to be resolved by the file's own names.
    Write("Scenes/Main", R"({ "objects": [ { "name": "Canvas", "children": [
        { "include": "UI/Page", "name": "page1" },
        { "include": "UI/Page", "name": "page2", "active": false } ] } ] })");
    World world;
    world.LoadScene("Scenes/Main");
    GameObject* first = world.Find("Canvas/page1");
    GameObject* second = world.Find("Canvas/page2");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(world.Find("Canvas/Page"), nullptr);
    // Each copy's references point into that copy.
    EXPECT_EQ(first->GetComponent<Gauge>()->label.get(), first->Find("Body")->GetComponent<Text>());
    // Only now does the second copy wake; its label must lead to its own Body, not to the one
    // under page1.
    second->SetActive(true);
    EXPECT_EQ(second->GetComponent<Gauge>()->label.get(),
              second->Find("Body")->GetComponent<Text>());
}

}  // namespace
}  // namespace engine
