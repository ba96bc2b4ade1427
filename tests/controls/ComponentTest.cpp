/*
 * Tests the ownership and parent links between components, then the path, number and file helpers.
 * An owner decides lifetime: it deletes what it owns and can find it by name. A parent decides
 * placement: it gives a control its coordinates, its place among siblings and whether it is
 * showing. The control tests give both roles to different objects, with the form as owner and
 * often a panel as parent, so that a change to one link can be seen to leave the other intact.
 * Objects made with new are released by their owner unless a test deletes them first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "tests/graphics/TempDir.h"
#include "vcl/controls/Control.h"
#include "vcl/controls/Form.h"
#include "vcl/controls/Panel.h"
#include "vcl/controls/SysUtils.h"

namespace controls_test {
namespace {

using vcl::TComponent;

// Records its name in a shared list when it is destroyed.
class Tracked : public TComponent {
 public:
  Tracked(TComponent* owner, std::string name, std::vector<std::string>& gone)
      : TComponent(owner), gone_(gone) {
    SetName(std::move(name));
  }
  // Name() can still be read here because the TComponent part is destroyed after this body has
  // run.
  ~Tracked() override { gone_.push_back(Name()); }

 private:
  // Held by reference, so the list has to be declared before the owner and outlive it.
  std::vector<std::string>& gone_;
};

// The grandchild is logged after "second" because the Tracked destructor body runs before the base
// class releases what the component owns. "first" follows once that whole branch is gone.
TEST(Component, OwnerReleasesWhatItOwnsNewestFirst) {
  std::vector<std::string> gone;
  {
    // The inner scope destroys the owner before the list is checked.
    TComponent owner(nullptr);
    new Tracked(&owner, "first", gone);
    auto* second = new Tracked(&owner, "second", gone);
    new Tracked(second, "grandchild", gone);
    new Tracked(&owner, "third", gone);
  }
  EXPECT_EQ(gone, (std::vector<std::string>{"third", "second", "grandchild", "first"}));
}

TEST(Component, DeletingAnOwnedComponentTakesItOffTheOwnersList) {
  std::vector<std::string> gone;
  TComponent owner(nullptr);
  auto* a = new Tracked(&owner, "a", gone);
  new Tracked(&owner, "b", gone);
  // The owner must drop the entry at once, or it would delete the same object again when it goes
  // out of scope.
  delete a;
  ASSERT_EQ(owner.ComponentCount(), 1);
  EXPECT_EQ(owner.Components(0)->Name(), "b");
  EXPECT_EQ(owner.FindComponent("a"), nullptr);
}

// "obj1" and "OBJ1" both give the older of the twins, even though the second query matches the
// newer one exactly. A mere prefix or an empty query finds nothing, and "Deep" is missed because
// it belongs to obj10 and not to the owner searched.
TEST(Component, FindComponentIgnoresAsciiCaseAndTakesTheFirstInCreationOrder) {
  TComponent owner(nullptr);
  auto* obj1 = new TComponent(&owner);
  obj1->SetName("Obj1");
  auto* twin = new TComponent(&owner);
  twin->SetName("OBJ1");
  auto* obj10 = new TComponent(&owner);
  obj10->SetName("Obj10");
  auto* cyr = new TComponent(&owner);
  cyr->SetName("Объект");
  auto* grandchild = new TComponent(obj10);
  grandchild->SetName("Deep");

  struct Case {
    const char* query;
    TComponent* expected;
  } cases[] = {
      {"obj1", obj1},    {"OBJ1", obj1}, {"Obj10", obj10}, {"obj", nullptr},
      {"Obj2", nullptr}, {"", nullptr},  {"Объект", cyr},  {"Deep", nullptr},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(owner.FindComponent(c.query), c.expected) << c.query;
  }
}

TEST(Control, DestroyingAChildTakesItOutOfItsParent) {
  vcl::TForm form(nullptr);
  auto* panel = new vcl::TPanel(&form);
  panel->SetParent(&form);
  auto* a = new vcl::TControl(&form);
  auto* b = new vcl::TControl(&form);
  a->SetParent(panel);
  b->SetParent(panel);
  // Both controls are owned by the form and placed in the panel, so this one delete has to undo
  // two links.
  delete a;
  ASSERT_EQ(panel->ControlCount(), 1);
  EXPECT_EQ(panel->Controls(0), b);
}

TEST(Control, ParentGoingFirstLeavesChildrenParentless) {
  vcl::TForm form(nullptr);
  auto* child = new vcl::TControl(&form);  // older than its parent, so released after it
  auto* panel = new vcl::TPanel(&form);
  panel->SetParent(&form);
  child->SetParent(panel);
  // The child is still owned by the form and outlives the panel. Its parent link must be cleared,
  // as it would otherwise point at a deleted object when the form releases the child.
  delete panel;
  EXPECT_EQ(child->Parent(), nullptr);
}

TEST(Control, ReparentingMovesToTheTopOfTheNewSiblings) {
  vcl::TForm form(nullptr);
  auto* p1 = new vcl::TPanel(&form);
  auto* p2 = new vcl::TPanel(&form);
  auto* x = new vcl::TControl(&form);
  auto* y = new vcl::TControl(&form);
  y->SetParent(p2);
  x->SetParent(p1);
  // A control has one parent at a time, so x leaves p1 and joins p2 after y. The highest index is
  // the top.
  x->SetParent(p2);
  EXPECT_EQ(p1->ControlCount(), 0);
  ASSERT_EQ(p2->ControlCount(), 2);
  EXPECT_EQ(p2->Controls(1), x);
}

TEST(Control, CoordinatesThroughNestedParentsWithoutAWindow) {
  vcl::TForm form(nullptr);
  form.SetBounds(224, 200, 476, 314);
  auto* panel = new vcl::TPanel(&form);
  panel->SetParent(&form);
  panel->SetBounds(128, 40, 321, 193);
  auto* c = new vcl::TControl(&form);
  c->SetParent(panel);
  c->SetBounds(80, 120, 17, 46);
  // Each level adds its own position: 224 + 128 + 80 + 1 = 433 across and 200 + 40 + 120 + 2 = 362
  // down. The form's position counts here but not in OffsetInForm, which gives 208, 160.
  EXPECT_EQ(c->ClientToScreen({1, 2}), (vcl::TPoint{224 + 128 + 80 + 1, 200 + 40 + 120 + 2}));
  EXPECT_EQ(c->ScreenToClient(c->ClientToScreen({-3, 7})), (vcl::TPoint{-3, 7}));
  EXPECT_EQ(c->ParentForm(), &form);
  EXPECT_EQ(c->OffsetInForm(), (vcl::TPoint{128 + 80, 40 + 120}));
  EXPECT_EQ(form.OffsetInForm(), (vcl::TPoint{0, 0}));
}

// Showing is Visible of the control and of every parent; one hidden link anywhere hides it.
TEST(Control, ShowingNeedsEveryParentVisible) {
  vcl::TForm form(nullptr);
  auto* outer = new vcl::TPanel(&form);
  outer->SetParent(&form);
  auto* inner = new vcl::TPanel(&form);
  inner->SetParent(outer);
  auto* c = new vcl::TControl(&form);
  c->SetParent(inner);
  EXPECT_TRUE(c->Showing());
  const std::vector<vcl::TControl*> chain{c, inner, outer, &form};
  for (std::size_t i = 0; i < chain.size(); ++i) {
    chain[i]->SetVisible(false);
    EXPECT_FALSE(c->Showing()) << "hidden link " << i;
    // The inner panel stays showing just when the control itself (index 0) is hidden; hiding a
    // child does not affect its parent.
    EXPECT_EQ(inner->Showing(), i == 0) << "hidden link " << i;
    // Restored so that the next pass again has a single hidden link.
    chain[i]->SetVisible(true);
  }
  EXPECT_TRUE(c->Showing());
}

// The folder keeps its closing separator, so a file name can be appended directly, and a bare name
// gives an empty string.
TEST(SysUtils, PathsAndNumbers) {
  struct Case {
    const char* path;
    const char* folder;
  };
  const Case common[] = {
      {"/opt/app/prog", "/opt/app/"}, {"/prog", "/"}, {"prog", ""}, {"/opt/app/", "/opt/app/"},
      {"/Фоны/зима.bmp", "/Фоны/"},
  };
#ifdef _WIN32
  // Both separators and the drive's colon end a folder on Windows.
  const Case system[] = {
      {"C:\\Фоны\\зима.bmp", "C:\\Фоны\\"},
      {"C:\\prog\\data/_fon_\\a.bmp", "C:\\prog\\data/_fon_\\"},
      {"C:\\prog/data\\a.bmp", "C:\\prog/data\\"},
      {"C:a.bmp", "C:"},
  };
#else
  // A backslash is an ordinary character of a Linux file name.
  const Case system[] = {
      {"C:\\prog\\a.bmp", ""},
      {"/opt/a\\b", "/opt/"},
  };
#endif
  // Spans let two arrays of different lengths share one loop.
  for (const auto table : {std::span<const Case>(common), std::span<const Case>(system)})
    for (const auto& c : table) EXPECT_EQ(vcl::ExtractFilePath(c.path), c.folder) << c.path;
  EXPECT_EQ(vcl::IntToStr(0), "0");
  EXPECT_EQ(vcl::IntToStr(-12), "-12");
  EXPECT_EQ(vcl::IntToStr(2147483647), "2147483647");
}

TEST(SysUtils, FileExistsOnlyForRegularFiles) {
  TempDir dir;
  // With an empty path the files below would be created in the working directory.
  ASSERT_FALSE(dir.Path().empty());
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // looked up.
  std::ofstream(dir.Path() / "f.bmp") << "x";
  // A name in UTF-8, as the picture dialog hands it over, in a Cyrillic folder.
  const std::filesystem::path cyrillic = dir.Path() / std::filesystem::path(u8"Фоны");
  std::filesystem::create_directory(cyrillic);
  std::ofstream(cyrillic / std::filesystem::path(u8"зима.bmp")) << "x";
  EXPECT_TRUE(vcl::FileExists(dir.Utf8("f.bmp")));
  EXPECT_TRUE(vcl::FileExists(dir.Utf8("Фоны/зима.bmp")));
  // A folder is there but is not a regular file, so the answer is false, as it is for a missing
  // name.
  EXPECT_FALSE(vcl::FileExists(dir.Utf8("Фоны")));
  EXPECT_FALSE(vcl::FileExists(dir.Utf8("Фоны/лето.bmp")));
  EXPECT_FALSE(vcl::FileExists(dir.Utf8("")));
  EXPECT_FALSE(vcl::FileExists(""));
}

}  // namespace
}  // namespace controls_test
