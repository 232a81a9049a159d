/*
 * Paints the device views and compares the images with stored reference pictures. A table gives
 * each view a name, a base size and a factory that prepares a fake processor before it builds the
 * view. One suite checks every row in both themes at base size; the other takes the resizable
 * rows, in the dark theme, through two other sizes, back to base size and through many refreshes.
 * The theme lives in a look-and-feel shared by all tests, so it is set at the start of each one.
 */
#include "ReferencePictures.h"
#include "ViewTestFixtures.h"
#include "views/support/FakeBrevantProcessor.h"

#include "editor/BrevantLookAndFeel.h"
#include "views/devices/AmplifierComponent.h"
#include "views/devices/CabinetV1View.h"
#include "views/devices/CabinetV2View.h"
#include "views/devices/EffectsComponent.h"
#include "views/devices/FooterComponent.h"
#include "views/devices/FooterPopups.h"
#include "views/devices/PostEqComponent.h"
#include "views/devices/StompsComponent.h"
#include "views/devices/TunerComponent.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

using namespace juce;
using Ferrox::test::FakeBrevantProcessor;

namespace
{
struct ViewCase
{
    // Serves both as the test's parameter name, so it must be unique and made of letters, digits
    // or underscores, and as the start of the picture's name: Footer gives Footer_dark and
    // Footer_light.
    const char* name;
    int width, height;
    std::function<std::unique_ptr<Component>(FakeBrevantProcessor&)> make;
    /** Pictured at the small and large plug-in sizes too, and checked again after a resize and many refreshes. */
    bool resizable = true;
};

// Works on the concrete view type because refreshAll is called through it; the return moves the
// pointer and converts it to the Component that ViewCase::make hands out.
template <typename View>
std::unique_ptr<Component> refreshed(std::unique_ptr<View> view)
{
    view->refreshAll();
    return view;
}

/** Every device view, the footer and its popups at scale 1.0, with their sections switched on. */
const ViewCase viewCases[] = {
    { "Footer", 1093, 104,
      [](FakeBrevantProcessor& p)
      {
          (void)p.setProgramMetadata("Routing", Ferrox::Variant("Stereo"));
          (void)p.setSessionMetadata(Ferrox::String("LockedRouting"), Ferrox::Variant("LockedRoutingNone"));
          (void)p.setSessionMetadata(Ferrox::String("SectionLockEq"), Ferrox::Variant(true));
          return refreshed(std::make_unique<FooterComponent>(p, "Footer"));
      } },
    { "StompsView", 1089, StompsComponent::baseHeight,
      [](FakeBrevantProcessor& p)
      {
          for (const int status : { 11, 21, 25, 17, 114, 123, 128, 192, 116, 151, 145, 147, 162, 168, 174 })
              p.setHostParameter(status, 1.0f);
          // The statuses are set before the rack exists, and each pedal is then refreshed on its
          // own so that it takes them up.
          auto rack = std::make_unique<StompsComponent>(p, "StompsView");
          for (int i = 0; i < StompsComponent::numPedals; ++i)
              rack->getPedal(i).refreshControls(true);
          return rack;
      } },
    { "AmpView", 1089, 637,
      [](FakeBrevantProcessor& p) { return refreshed(std::make_unique<AmplifierComponent>(p)); } },
    { "PostEqView", 1089, 637,
      [](FakeBrevantProcessor& p)
      {
          p.setHostParameter(PostEqComponent::statusParameter, 1.0f);
          return refreshed(std::make_unique<PostEqComponent>(p, "PostEqView"));
      } },
    // The editor gives the compact layout the upper half of the device area.
    { "PostEqViewCompact", 1089, 318,
      [](FakeBrevantProcessor& p)
      {
          p.setHostParameter(PostEqComponent::statusParameter, 1.0f);
          auto eq = std::make_unique<PostEqComponent>(p, "PostEqView");
          // Switched before the refresh and before the test sets the size, so the first sizing
          // already meets the compact layout.
          eq->setCompactLayout(true);
          return refreshed(std::move(eq));
      } },
    { "EffectsView", 1089, 927,
      [](FakeBrevantProcessor& p)
      {
          // The multi-model pedals as a new program has them.
          for (const auto& [key, model] : { std::pair { "DelayModel", "DelayModelDigital" },
                                            std::pair { "ChorusModel", "ChorusModelDigital" },
                                            std::pair { "TremoloModel", "TremoloModelDigital" } })
              (void)p.setProgramMetadata(key, Ferrox::Variant(model));
          return refreshed(std::make_unique<EffectsComponent>(p, "EffectsView"));
      } },
    // The footer's two settings popups.
    { "InputLevelPopup", InputLevelListenerComponent::baseWidth, InputLevelListenerComponent::baseHeight,
      [](FakeBrevantProcessor& p) { return refreshed(std::make_unique<InputLevelListenerComponent>(p)); }, false },
    { "TransposePopup", TransposeSettingsComponent::baseWidth, TransposeSettingsComponent::baseHeight,
      [](FakeBrevantProcessor& p) { return refreshed(std::make_unique<TransposeSettingsComponent>(p)); }, false },
    { "TunerView", 1089, 637, [](FakeBrevantProcessor& p) { return refreshed(std::make_unique<TunerComponent>(p)); } },
    { "CabinetV1View", 1089, 637,
      [](FakeBrevantProcessor& p) { return refreshed(std::make_unique<CabinetV1View>(p)); } },
    { "CabinetV2View", 1089, 637,
      [](FakeBrevantProcessor& p)
      {
          p.setHostParameter(50, 1.0f);
          p.setHostParameter(60, 1.0f);
          return refreshed(std::make_unique<CabinetV2View>(p));
      } },
};

// Each suite needs a fixture class of its own, because gtest ties a list of parameters to the
// fixture's name.
class ViewReferenceTest : public ::testing::TestWithParam<ViewCase>
{
};

TEST_P(ViewReferenceTest, MatchesItsReferenceInBothThemes)
{
    const auto& c = GetParam();
    Ferrox::test::ScopedArchiveImages archive;
    auto& laf = BrevantLookAndFeel::getInstance();
    for (const int theme : { 0, 1 })
    {
        // The theme is chosen before the view is built, so nothing in the view can date from the
        // other theme.
        laf.setThemeMode(theme, false);
        // A new processor for each theme keeps one pass's parameters out of the next. It is
        // declared ahead of the view and so is destroyed after it.
        FakeBrevantProcessor processor;
        auto view = c.make(processor);
        view->setSize(c.width, c.height);
        const auto picture = Ferrox::test::paintComponent(*view, laf.getBackgroundColour());
        EXPECT_TRUE(Ferrox::test::matchesReference(picture, String(c.name) + (theme == 0 ? "_dark" : "_light")));
    }
    // Back to the dark theme for the tests that follow. The checks above are EXPECTs, so a
    // mismatch still lets the other theme run and this line be reached.
    laf.setThemeMode(0, false);
}

INSTANTIATE_TEST_SUITE_P(Views, ViewReferenceTest, ::testing::ValuesIn(viewCases),
                         [](const ::testing::TestParamInfo<ViewCase>& test) { return std::string(test.param.name); });

/** Ticks of the editor's refresh timer (30 ms each: about ten seconds). */
void refreshFor(Component& view, int ticks)
{
    // A view that is not an AudioApplicationEditor gives a null pointer, and the loop then runs
    // zero times.
    auto* editor = dynamic_cast<Ferrox::juce_ext::AudioApplicationEditor*>(&view);
    for (int i = 0; editor != nullptr && i < ticks; ++i)
        editor->refreshControls(true);
}

class ViewReferenceSizesTest : public ::testing::TestWithParam<ViewCase>
{
};

/** A view as the user has it after using it: at the small and large plug-in sizes (pictures of their own), then
    back at its base size after that resize and again after some seconds of refreshes, both as its base picture. */
TEST_P(ViewReferenceSizesTest, MatchesItsReferencesAtEachSizeAfterAResizeAndAfterRefreshes)
{
    const auto& c = GetParam();
    Ferrox::test::ScopedArchiveImages archive;
    auto& laf = BrevantLookAndFeel::getInstance();
    laf.setThemeMode(0, false);
    FakeBrevantProcessor processor;
    auto view = c.make(processor);
    view->setSize(c.width, c.height);
    const auto background = laf.getBackgroundColour();
    for (const auto& [scale, suffix] : { std::pair { 0.75, "_dark_75" }, std::pair { 1.25, "_dark_125" } })
    {
        // Sizes are rounded to whole pixels: 1089 x 637 becomes 817 x 478 at 0.75 and 1361 x 796
        // at 1.25.
        view->setSize(roundToInt(c.width * scale), roundToInt(c.height * scale));
        refreshFor(*view, 1);
        EXPECT_TRUE(
            Ferrox::test::matchesReference(Ferrox::test::paintComponent(*view, background), String(c.name) + suffix));
    }
    // The base picture must come back exactly as the other suite knows it, so bounds or scaled
    // artwork left over from the 1.25 size would show up here.
    view->setSize(c.width, c.height);
    refreshFor(*view, 1);
    EXPECT_TRUE(
        Ferrox::test::matchesReference(Ferrox::test::paintComponent(*view, background), String(c.name) + "_dark"))
        << "after a resize and back";
    // The ticks are called in a row without waiting. A drift too small to see after one refresh
    // has 330 of them to add up.
    refreshFor(*view, 330);
    EXPECT_TRUE(
        Ferrox::test::matchesReference(Ferrox::test::paintComponent(*view, background), String(c.name) + "_dark"))
        << "after 330 refreshes";
}

// Leaves out the rows that end in false, which are the two popups; the others count as resizable
// through the field's default.
std::vector<ViewCase> resizableCases()
{
    std::vector<ViewCase> cases;
    for (const auto& c : viewCases)
        if (c.resizable)
            cases.push_back(c);
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Views, ViewReferenceSizesTest, ::testing::ValuesIn(resizableCases()),
                         [](const ::testing::TestParamInfo<ViewCase>& test) { return std::string(test.param.name); });
} // namespace
