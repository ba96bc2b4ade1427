#include <vector>

#include "Harness.h"
#include "vcl/controls/SpinEdit.h"

namespace controls_test {
namespace {

struct SpinCase {
  const char* name;
  int min, max, start;  // start is set while the bounds are equal, so it is taken as it is
  int set;
  int value;
  bool changed;
};

class SpinEditTable : public AppTest, public ::testing::WithParamInterface<SpinCase> {};

TEST_P(SpinEditTable, ClampsAndReportsOnlyChangesOfTheShownNumber) {
  const SpinCase& c = GetParam();
  vcl::TSpinEdit box(form_);
  box.SetValue(c.start);
  box.SetMinValue(c.min);
  box.SetMaxValue(c.max);
  std::vector<int> seen;  // Value as the handler sees it
  box.SetOnChange([&](vcl::TObject* sender) {
    EXPECT_EQ(sender, &box);
    seen.push_back(box.Value());
  });
  box.SetValue(c.set);
  EXPECT_EQ(box.Value(), c.value);
  EXPECT_EQ(seen, c.changed ? std::vector<int>{c.value} : std::vector<int>{});
}

INSTANTIATE_TEST_SUITE_P(
    Rules, SpinEditTable,
    ::testing::Values(SpinCase{"InRange", 0, 5, 0, 3, 3, true},
                      SpinCase{"AboveMaxClamps", 0, 5, 0, 9, 5, true},
                      SpinCase{"BelowMinClamps", 0, 5, 3, -4, 0, true},
                      SpinCase{"SameNumberRaisesNothing", 0, 5, 3, 3, 3, false},
                      SpinCase{"ClampedToCurrentRaisesNothing", 0, 5, 5, 7, 5, false},
                      SpinCase{"EqualBoundsTakeAnyValue", 0, 0, 0, 7, 7, true},
                      SpinCase{"EqualBoundsTakeNegative", 2, 2, 0, -3, -3, true},
                      SpinCase{"StartOutsideThenClamped", 0, 3, 9, 8, 3, true}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(AppTest, SpinEditBoundsNeverTouchTheValue) {
  vcl::TSpinEdit box(form_);
  int changes = 0;
  box.SetOnChange([&](vcl::TObject*) { ++changes; });
  box.SetMaxValue(10);
  box.SetValue(8);
  box.SetMaxValue(3);
  box.SetMinValue(9);
  EXPECT_EQ(box.Value(), 8);
  EXPECT_EQ(changes, 1);
}

TEST_F(AppTest, SpinEditFailingChangeHandlerIsReportedAndTheValueStays) {
  vcl::TSpinEdit box(form_);
  box.SetMaxValue(4);
  box.SetOnChange([](vcl::TObject*) { throw std::runtime_error("no preview"); });
  box.SetValue(2);
  EXPECT_EQ(box.Value(), 2);
  EXPECT_EQ(backend_.log, (std::vector<std::string>{"box no preview."}));
}

}  // namespace
}  // namespace controls_test
