/*
 * Checks how JSON templates become node trees. LoadTemplate builds a detached tree, binding fields
 * and handlers by path, and Instantiate attaches one to a parent; hooks run once the tree is in a
 * scene. Most expected values come from data files under the test data root, while the cache and
 * depth tests write their own files to a temporary directory. Malformed files must yield one error
 * and no nodes. The last test copies a live tree instead of reading a file.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "TempDir.h"
#include "engine/core/Log.h"

using namespace eng;

namespace {

class TemplateTest : public EngineTest {};

TEST_F(TemplateTest, MissingPathIsNoneWithoutError) {
  LogCapture log;
  // The old text must be cleared even when nothing is found. A null result with an empty error
  // means the file is absent, and a null result with text means it is malformed.
  std::string error = "stale";
  EXPECT_EQ(LoadTemplate("Tpl/NoSuchThing", &error), nullptr);
  EXPECT_TRUE(error.empty());
  EXPECT_EQ(Instantiate("Tpl/NoSuchThing", Root()), nullptr);
  EXPECT_EQ(Root()->ChildCount(), 0u);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(TemplateTest, NodeKeysSetTheRectTransform) {
  std::unique_ptr<Node> t = LoadTemplate("Tpl/Basic");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Name(), "Basic");
  EXPECT_EQ(t->localPosition, (Vec3{10, 20, 3}));
  EXPECT_EQ(t->size, (Vec2{112, 232}));
  EXPECT_EQ(t->pivot, (Vec2{0.5f, 0}));
  EXPECT_EQ(t->anchorMin, (Vec2{0, 0}));
  EXPECT_EQ(t->anchorMax, (Vec2{1, 1}));
  EXPECT_EQ(t->localScale, (Vec3{2, 3, 1}));
  EXPECT_FLOAT_EQ(t->rotation, 45);
  EXPECT_FLOAT_EQ(t->alpha, 0.5f);
  ASSERT_EQ(t->ChildCount(), 2u);
  EXPECT_FALSE(t->Find("first")->ActiveSelf());
  EXPECT_TRUE(t->Find("later")->ActiveSelf());
  EXPECT_NE(t->Find("later/deep"), nullptr);
}

// Fields may point to nodes that come later in the file, so references are resolved after the tree
// is built. The hooks wait until AddChild puts the tree into the scene, and so find their fields
// already set.
TEST_F(TemplateTest, FieldsBindToLaterSiblingsBeforeAnyCreatedHook) {
  std::unique_ptr<Node> t = LoadTemplate("Tpl/Basic");
  ASSERT_NE(t, nullptr);
  // Detached: nothing has woken yet.
  EXPECT_TRUE(Journal().empty());
  auto* p = t->GetComponent<Probe>();
  ASSERT_NE(p, nullptr);
  Node* later = t->Find("later");
  EXPECT_EQ(p->label, "root");
  EXPECT_EQ(p->count, 7);
  EXPECT_FLOAT_EQ(p->speed, 1.5f);
  EXPECT_TRUE(p->flag);
  EXPECT_EQ(p->offset, (Vec2{4, 5}));
  EXPECT_FLOAT_EQ(p->color.r, 1.0f);
  EXPECT_FLOAT_EQ(p->color.g, 0.0f);
  // The alpha is a byte scaled to the range 0 to 1, here 128 / 255, about 0.502.
  EXPECT_NEAR(p->color.a, 128 / 255.0f, 1e-6);
  EXPECT_EQ(p->target.Get(), t->Find("later/deep"));
  EXPECT_EQ(p->other.Get(), later->GetComponent<Probe>());
  ASSERT_EQ(p->list.size(), 2u);
  EXPECT_EQ(p->list[0].Get(), t->Find("first"));
  EXPECT_EQ(p->list[1].Get(), t->Find("later/deep"));

  Root()->AddChild(std::move(t));
  // The parent's probe wakes before the one below it.
  EXPECT_EQ((std::vector<std::string>{"Awake root", "Awake later"}), Journal());
  // The probe noted its target while it woke, which shows that the reference was bound by then and
  // not just afterwards.
  EXPECT_NE(p->targetAtAwake, nullptr);
}

TEST_F(TemplateTest, HandlersBindByName) {
  Node* t = Instantiate("Tpl/Basic", Root());
  ASSERT_NE(t, nullptr);
  auto* root = t->GetComponent<Probe>();
  auto* later = t->Find("later")->GetComponent<Probe>();
  // "path:Type.Method" is relative to the template's root.
  root->onHit.Invoke();
  // The root's handler names a method on the other node, so the hit is counted there and the
  // root's own count stays at 0.
  EXPECT_EQ(later->hits, 1);
  EXPECT_EQ(root->hits, 0);
  // "Type.Method" without a path is the component's own node, not the template's root.
  later->onHit.Invoke();
  EXPECT_EQ(later->hits, 2);
  EXPECT_EQ(root->hits, 0);
  // A handler can also take a value from the event: the 4.0 reaches the root's own speed.
  root->onSpeed.Invoke(4.0f);
  EXPECT_FLOAT_EQ(root->speed, 4.0f);
  // A handler whose component has gone does nothing.
  scene->Destroy(t->Find("later"));
  Frames(1);
  root->onHit.Invoke();
  EXPECT_EQ(root->hits, 0);
}

TEST_F(TemplateTest, InstantiateAppendsAndWakesOnlyInTheScene) {
  Root()->CreateChild("existing");
  Node* t = Instantiate("Tpl/Basic", Root());
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->SiblingIndex(), 1);
  EXPECT_EQ(t->GetScene(), scene.get());
  // The two lines are the Awake hooks of the two probes in the template, and the next check relies
  // on that count staying the same.
  EXPECT_EQ(Journal().size(), 2u);

  // Under a detached parent it waits until that parent enters the scene.
  auto detached = std::make_unique<Node>("detached");
  ASSERT_NE(Instantiate("Tpl/Element", detached.get()), nullptr);
  EXPECT_EQ(Journal().size(), 2u);
  // Adding the parent wakes what was attached to it while it was detached.
  Root()->AddChild(std::move(detached));
  EXPECT_EQ(Journal().back(), "Awake element");

  // A null parent is the scene's root.
  Node* top = Instantiate("Tpl/Element", nullptr);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->Parent(), Root());
}

// The holder places the same kind of element twice: e0 shows overridden node keys, and e1 shows
// changes to the nested components and children.
TEST_F(TemplateTest, NestedPrefabTakesOverridesAndPatches) {
  std::unique_ptr<Node> t = LoadTemplate("Tpl/Holder");
  ASSERT_NE(t, nullptr);
  Node* e0 = t->Find("e0");
  Node* e1 = t->Find("e1");
  ASSERT_NE(e0, nullptr);
  ASSERT_NE(e1, nullptr);
  EXPECT_EQ(e0->localPosition, (Vec3{1, 2, 0}));
  EXPECT_FALSE(e0->ActiveSelf());
  EXPECT_EQ(e0->size, (Vec2{40, 40}));  // from the nested file
  EXPECT_EQ(e1->localScale, (Vec3{2, 2, 1}));

  auto* p0 = e0->GetComponent<Probe>();
  auto* p1 = e1->GetComponent<Probe>();
  ASSERT_NE(p0, nullptr);
  ASSERT_NE(p1, nullptr);
  // The nested file's own paths are relative to its root.
  EXPECT_EQ(p0->target.Get(), e0->Find("inner"));
  EXPECT_EQ(p0->label, "element");
  // A patch changes only the keys it names; its paths are relative to the outer root.
  EXPECT_EQ(p1->label, "patched");
  EXPECT_EQ(p1->count, 1);
  EXPECT_EQ(p1->target.Get(), t->Find("spot"));
  // The patch changed the probe that came with the nested file. A count of 2 would mean it had
  // added another.
  EXPECT_EQ(e1->Components().size(), 1u);
  EXPECT_NE(e1->Find("extra"), nullptr);
  EXPECT_NE(e1->Find("inner"), nullptr);
}

TEST_F(TemplateTest, ParsedFilesAreCachedUntilCleared) {
  const eng::test::TempDir temp;
  const std::string dir = temp.Path().string();
  std::filesystem::create_directories(dir + "/Tpl");
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // next load reads it.
  auto write = [&](const char* text) { std::ofstream(dir + "/Tpl/Live.json") << text; };
  write(R"({"name": "one"})");
  // The temporary directory comes first and the usual test data stays available behind it.
  Resources::SetRoots({dir, ENGINE_TEST_DATA});
  EXPECT_EQ(LoadTemplate("Tpl/Live")->Name(), "one");
  write(R"({"name": "two"})");
  // The file has changed on disk, but the parsed copy is still used until the cache is cleared.
  EXPECT_EQ(LoadTemplate("Tpl/Live")->Name(), "one");
  ClearTemplateCache();
  EXPECT_EQ(LoadTemplate("Tpl/Live")->Name(), "two");
}

struct BadCase {
  const char* path;
  std::vector<const char*> mentions;  // parts the message must name
};

class MalformedTemplateTest : public EngineTest, public ::testing::WithParamInterface<BadCase> {};

// Each file is loaded twice. With an error string the message goes there, and without one it
// becomes a single line in the log. Both must begin with the path that was asked for, even when
// the fault lies in a nested file.
TEST_P(MalformedTemplateTest, OneErrorNamingFileAndKeyAndNothingBuilt) {
  const BadCase& c = GetParam();
  const std::string prefix = std::string("Template ") + c.path + ": ";
  {
    std::string error;
    EXPECT_EQ(LoadTemplate(c.path, &error), nullptr);
    EXPECT_EQ(error.rfind(prefix, 0), 0u) << error;
    for (const char* part : c.mentions)
      EXPECT_NE(error.find(part), std::string::npos) << error << " / " << part;
  }
  LogCapture log;
  EXPECT_EQ(Instantiate(c.path, Root()), nullptr);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
  EXPECT_EQ(log.Lines()[0].text.rfind(prefix, 0), 0u);
  EXPECT_EQ(Root()->ChildCount(), 0u);
  // Counts the live probes, so a half-built tree that was left behind would show up here even if
  // it was never attached.
  EXPECT_EQ(Probe::live, 0);
  EXPECT_TRUE(Journal().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, MalformedTemplateTest,
    ::testing::Values(BadCase{"Tpl/Bad/NotJson", {"JSON"}}, BadCase{"Tpl/Bad/NotObject", {"object"}},
                      BadCase{"Tpl/Bad/UnknownNodeKey", {"x/c", "'colour'"}},
                      BadCase{"Tpl/Bad/ShortPos", {"'pos'"}},
                      BadCase{"Tpl/Bad/UnknownType", {"'type'", "'Nope'"}},
                      BadCase{"Tpl/Bad/UnknownField", {"Probe", "'lable'"}},
                      BadCase{"Tpl/Bad/WrongFieldType", {"'count'", "integer"}},
                      BadCase{"Tpl/Bad/BadPath", {"'target'", "'nowhere'"}},
                      BadCase{"Tpl/Bad/BadHandler", {"'onHit'", "Probe.Missing"}},
                      BadCase{"Tpl/Bad/RefWrongComponent", {"x/c", "'other'"}},
                      BadCase{"Tpl/Bad/MissingPrefab", {"'Tpl/NoSuch'", "not found"}},
                      BadCase{"Tpl/Bad/CycleA", {"cycle", "Tpl/Bad/CycleB"}},
                      BadCase{"Tpl/Bad/NestedMalformed", {"Tpl/Bad/UnknownField", "'lable'"}},
                      BadCase{"Tpl/Bad/PatchMissingComponent", {"Tag"}},
                      BadCase{"Tpl/Bad/OverrideUnknownKey", {"x/e", "'colour'"}},
                      BadCase{"Tpl/Bad/ChildrenNotList", {"'children'"}},
                      // Once escaped the reader as exceptions and ended the game.
                      BadCase{"Tpl/Bad/NumberTooLarge", {"JSON", "1e400"}},
                      BadCase{"Tpl/Bad/NestedNameNotText", {"'name'", "text"}}),
    [](const ::testing::TestParamInfo<BadCase>& p) {
      // Test names may hold letters, digits and underscores but no slash, so only the part after
      // the last slash is used: "Tpl/Bad/NotJson" becomes "NotJson".
      std::string name = p.param.path;
      return name.substr(name.rfind('/') + 1);
    });

// Each level of "children" is one more call of the recursive build: a deep file once
// overflowed the stack. A real template's depth still loads.
TEST_F(TemplateTest, DeeplyNestedChildrenAreRefusedNotAStackOverflow) {
  const eng::test::TempDir temp;
  const std::string dir = temp.Path().string();
  std::filesystem::create_directories(dir + "/Tpl");
  // Builds a chain of nodes named "n", as many as the depth, with one "leaf" inside the innermost.
  // Each level opens an object and a list, so each needs "]}" to close.
  auto write = [&](const char* name, int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += R"({"name":"n","children":[)";
    text += R"({"name":"leaf"})";
    for (int i = 0; i < depth; ++i) text += "]}";
    std::ofstream(dir + "/Tpl/" + name + ".json") << text;
  };
  // The two depths lie on either side of the limit of 256 named in the message: 10000 is refused
  // and 200 loads.
  write("Deep", 10000);
  write("Tall", 200);
  Resources::SetRoots({dir, ENGINE_TEST_DATA});
  std::string error;
  EXPECT_EQ(LoadTemplate("Tpl/Deep", &error), nullptr);
  EXPECT_EQ(error.rfind("Template Tpl/Deep: ", 0), 0u) << error.substr(0, 200);
  EXPECT_NE(error.find("nested more than 256 deep"), std::string::npos) << error.substr(0, 200);
  std::unique_ptr<Node> tall = LoadTemplate("Tpl/Tall", &error);
  ASSERT_NE(tall, nullptr) << error.substr(0, 200);
  std::string leaf = "n";
  // The loaded root is itself the first of the 200 "n" nodes, so the path needs the other 199: one
  // to begin with and 198 added here.
  for (int i = 1; i < 199; ++i) leaf += "/n";
  EXPECT_NE(tall->Find(leaf + "/leaf"), nullptr);
}

}  // namespace

namespace {

// Copies itself with its data.
class Counter : public Probe {
 public:
  // The changed label tells the copy from the original in the journal, and the count shows that
  // the data came across.
  std::unique_ptr<Component> Clone() const override {
    auto c = std::make_unique<Counter>();
    c->label = label + " copy";
    c->count = count;
    return c;
  }
};

TEST_F(TemplateTest, CloneTreeCopiesNodesAndComponents) {
  Node* original = Instantiate("Tpl/Basic", Root());
  ASSERT_NE(original, nullptr);
  auto* counter = original->Find("first")->AddComponent<Counter>();
  counter->count = 9;
  Frames(1);
  LogCapture log;
  // Cleared so that the Awake line searched for at the end can come only from the copy.
  Journal().clear();
  Node* copy = Instantiate(*original, Root());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->SiblingIndex(), 1);
  EXPECT_EQ(copy->localPosition, original->localPosition);
  EXPECT_EQ(copy->size, original->size);
  EXPECT_FLOAT_EQ(copy->rotation, 45);
  EXPECT_FALSE(copy->Find("first")->ActiveSelf());
  ASSERT_NE(copy->Find("later/deep"), nullptr);
  auto* copied = copy->Find("first")->GetComponent<Counter>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->count, 9);
  // Probe has no Clone hook: made fresh, with a warning naming it.
  auto* fresh = copy->GetComponent<Probe>();
  ASSERT_NE(fresh, nullptr);
  // The original is labelled "root", so the default label shows that a new probe was made and no
  // fields were carried over.
  EXPECT_EQ(fresh->label, "probe");
  EXPECT_TRUE(log.ContainsSubstring("component Probe has no Clone hook"));
  // The copy wakes in the scene like a template does.
  EXPECT_NE(std::find(Journal().begin(), Journal().end(), "Awake probe copy"), Journal().end());
}

}  // namespace
