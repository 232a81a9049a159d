// The device views of the editor a host opens (createPluginFilter(), createEditor()), on a window, through the
// size changes, refresh ticks and gestures a user makes. The theme archive is installed by HostedEditorTest.cpp's
// environment.
#include "ReferencePictures.h"
#include "content/NeuralTraceManager.h"
#include "editor/BrevantLookAndFeel.h"
#include "editor/shell/BrevantMainEditor.h"
#include "framework/PluginProperties.h"
#include "framework/Program.h"
#include "framework/StateIds.h"
#include "processor/BrevantProfilerAudioProcessor.h"
#include "support/ColourContrast.h"
#include "views/devices/AmplifierComponent.h"
#include "views/devices/CabinetV1View.h"
#include "views/devices/CabinetV2View.h"
#include "views/devices/FooterComponent.h"
#include "views/devices/MidiSettingsComponent.h"
#include "views/devices/TunerComponent.h"
#include "views/programs/SidebarComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>

namespace
{
/** The box around the pixels where two pictures of one size differ; empty when none do. */
juce::Rectangle<int> differingArea(const juce::Image& a, const juce::Image& b)
{
    int left = a.getWidth(), top = a.getHeight(), right = -1, bottom = -1;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
            {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return right < 0 ? juce::Rectangle<int>()
                     : juce::Rectangle<int>::leftTopRightBottom(left, top, right + 1, bottom + 1);
}

/** How many rows of `area` hold a pixel unlike that row's pixel at `groundX` (beside the lettering, on its
    ground): the height of the lettering's ink. */
int inkRows(const juce::Image& picture, juce::Rectangle<int> area, int groundX)
{
    const auto unlike = [](juce::Colour a, juce::Colour b)
    {
        return std::abs(a.getRed() - b.getRed()) + std::abs(a.getGreen() - b.getGreen()) +
                   std::abs(a.getBlue() - b.getBlue()) >
               60;
    };
    int rows = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        const auto ground = picture.getPixelAt(groundX, y);
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (unlike(picture.getPixelAt(x, y), ground))
            {
                ++rows;
                break;
            }
    }
    return rows;
}

/** How well the lettering in `area` of a picture reads: the contrast of its most common colour (the ground) and the
    colour that differs from it the most (the ink). */
double legibility(const juce::Image& picture, juce::Rectangle<int> area)
{
    std::map<juce::uint32, int> counts;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            ++counts[picture.getPixelAt(x, y).getARGB()];
    if (counts.empty())
        return 0.0;
    const auto ground =
        juce::Colour(std::max_element(counts.begin(), counts.end(),
                                      [](const auto& a, const auto& b) { return a.second < b.second; })
                         ->first);
    double best = 1.0;
    for (const auto& [argb, count] : counts)
        best = std::max(best, Ferrox::test::contrastRatio(juce::Colour(argb), ground));
    return best;
}

/** The weakest contrast of `label`'s lettering with what lies under it: over every pixel its text changes in a
    picture of `parent`, that pixel without the text against the text's colour. 0 when no text is painted. */
double weakestLetteringContrast(juce::Component& parent, juce::Label& label)
{
    const auto area = parent.getLocalArea(&label, label.getLocalBounds());
    const auto with = parent.createComponentSnapshot(area, true, 1.0f);
    const auto text = label.getText();
    label.setText({}, juce::dontSendNotification);
    const auto without = parent.createComponentSnapshot(area, true, 1.0f);
    label.setText(text, juce::dontSendNotification);
    const auto ink = label.findColour(juce::Label::textColourId);
    double weakest = 0.0;
    bool any = false;
    for (int y = 0; y < with.getHeight(); ++y)
        for (int x = 0; x < with.getWidth(); ++x)
            if (with.getPixelAt(x, y) != without.getPixelAt(x, y))
            {
                const double c = Ferrox::test::contrastRatio(ink, without.getPixelAt(x, y));
                weakest = any ? std::min(weakest, c) : c;
                any = true;
            }
    return weakest;
}

/** The editor on the desktop, showing `view`; closed before the processor goes, as a host does. */
class HostedViewsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        hosted.reset(createPluginFilter());
        processor = dynamic_cast<BrevantProfilerAudioProcessor*>(hosted.get());
        ASSERT_NE(processor, nullptr);
        editor = dynamic_cast<BrevantMainEditor*>(hosted->createEditorIfNeeded());
        ASSERT_NE(editor, nullptr);
        editor->addToDesktop(0);
        editor->setVisible(true);
    }

    void TearDown() override
    {
        if (BrevantLookAndFeel::getInstance().isLightTheme())
            editor->getSidebar().handleSettingsMenuResult(SidebarComponent::darkThemeId);
        if (auto* open = hosted->getActiveEditor())
        {
            hosted->editorBeingDeleted(open);
            delete open;
        }
        hosted.reset();
    }

    /** Plug-in sizes as the settings menu sets them, and a window resize to a size of no menu item. */
    struct SizeStep
    {
        const char* name;
        int menuId; // 0: the window is resized to `width`
        int width;
    };
    static constexpr SizeStep sizeSteps[] = {
        { "Large", SidebarComponent::largeSizeId, 0 },
        { "Medium", SidebarComponent::mediumSizeId, 0 },
        { "a window resize", 0, 1480 },
        { "Small", SidebarComponent::smallSizeId, 0 },
        { "Medium again", SidebarComponent::mediumSizeId, 0 },
    };

    void applySize(const SizeStep& step)
    {
        if (step.menuId != 0)
            editor->getSidebar().handleSettingsMenuResult(step.menuId);
        else
            editor->setSize(step.width, step.width * BrevantMainEditor::baseHeight / BrevantMainEditor::baseWidth);
    }

    /** A few hundred editor timer ticks. */
    void tick(int times = 300)
    {
        for (int i = 0; i < times; ++i)
            editor->refreshAll();
    }

    std::unique_ptr<juce::AudioProcessor> hosted;
    BrevantProfilerAudioProcessor* processor = nullptr;
    BrevantMainEditor* editor = nullptr;
};

TEST_F(HostedViewsTest, TheCabinetPointerStaysOnThePadThroughSizeChangesRefreshesAndAReset)
{
    editor->showDeviceView(BrevantMainEditor::ampIndex);
    auto* amp = dynamic_cast<AmplifierComponent*>(editor->getDeviceView(BrevantMainEditor::ampIndex));
    ASSERT_NE(amp, nullptr);
    auto* cabinet = dynamic_cast<CabinetV1View*>(&amp->getSingleCabinetView());
    ASSERT_NE(cabinet, nullptr);
    auto& pointer = cabinet->getPointer();
    const auto recordedWidth = (double)pointer.getWidth() / ((double)cabinet->getWidth() / CabinetV1View::baseWidth);

    double x = 0.3, y = 0.4, distance = 0.5;
    for (const auto& [index, value] :
         { std::pair { CabinetV1View::xParameter, x }, std::pair { CabinetV1View::yParameter, y },
           std::pair { CabinetV1View::distanceParameter, distance } })
        processor->getParameters()[index]->setValueNotifyingHost((float)value);

    const auto check = [&](const std::string& when)
    {
        ASSERT_TRUE(cabinet->isShowing()) << when;
        const double f = (double)cabinet->getWidth() / CabinetV1View::baseWidth;
        const auto expected = CabinetV1View::pointerCentre(x, y) * f;
        const auto drawn = pointer.getBoundsInParent().toDouble();
        EXPECT_NEAR(drawn.getCentreX(), expected.x, 2.0) << when;
        EXPECT_NEAR(drawn.getCentreY(), expected.y, 2.0) << when;
        EXPECT_NEAR(drawn.getWidth(), recordedWidth * f * (0.4 + 0.18 * distance), 2.0) << when << ": drawn size";
        EXPECT_TRUE(pointer.isVisible()) << when;
    };

    tick(1);
    check("at the start");
    for (const auto& step : sizeSteps)
    {
        applySize(step);
        check(std::string("after ") + step.name);
        tick();
        check(std::string("300 refreshes after ") + step.name);
    }

    // A double-click on the pointer puts the microphone back in the middle, at distance 0.
    const auto at = pointer.getBoundsInParent().getCentre().toFloat();
    const auto now = juce::Time::getCurrentTime();
    cabinet->mouseDoubleClick(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, {},
                                               juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, cabinet,
                                               cabinet, now, at, now, 2, false));
    x = y = 0.5;
    distance = 0.0;
    tick(1);
    check("after the reset");
    tick();
    check("300 refreshes after the reset");
}

TEST_F(HostedViewsTest, TheTunerCalibrationReadsWholeAndCentredInItsFieldAtEverySize)
{
    editor->showDeviceView(BrevantMainEditor::tunerIndex);
    auto& tuner = editor->getTunerView();
    auto& field = tuner.getFrequencyField();
    const auto check = [&](const std::string& when)
    {
        ASSERT_TRUE(tuner.isShowing()) << when;
        EXPECT_EQ(field.getText(), "440") << when;
        // The digits' ink: the tuner painted with and without its field.
        const auto withField = tuner.createComponentSnapshot(tuner.getLocalBounds(), true, 1.0f);
        field.setVisible(false);
        const auto without = tuner.createComponentSnapshot(tuner.getLocalBounds(), true, 1.0f);
        field.setVisible(true);
        const auto ink = differingArea(withField, without);
        const auto box = field.getBounds();
        ASSERT_FALSE(ink.isEmpty()) << when;
        EXPECT_NEAR(ink.getCentreX(), box.getCentreX(), 1.5) << when;
        EXPECT_NEAR(ink.getCentreY(), box.getCentreY(), 3.0) << when;
        // A clipped first or last digit ends on the field's edge; whole ones leave a gap.
        EXPECT_GT(ink.getX(), box.getX()) << when;
        EXPECT_LT(ink.getRight(), box.getRight()) << when;
        EXPECT_GT(ink.getWidth(), box.getWidth() * 0.8) << when << ": three digits";
    };

    tick(1);
    check("at the start");
    for (const auto& step : sizeSteps)
    {
        applySize(step);
        tick();
        check(std::string("after ") + step.name);
    }
}

TEST_F(HostedViewsTest, TheMidiTablesRowsReadAtFourAndAHalfToOneInBothThemes)
{
    editor->showDeviceView(BrevantMainEditor::midiIndex);
    auto* page = editor->getDeviceView(BrevantMainEditor::midiIndex);
    ASSERT_NE(page, nullptr);
    for (const int theme :
         { SidebarComponent::lightThemeId, SidebarComponent::darkThemeId, SidebarComponent::lightThemeId })
    {
        // Switched while the page shows, as a user does from the settings menu.
        editor->getSidebar().handleSettingsMenuResult(theme);
        BrevantLookAndFeel::getInstance().dispatchPendingMessages();
        tick(1);
        const auto picture = page->createComponentSnapshot(page->getLocalBounds(), true, 1.0f);
        int rows = 0;
        std::function<void(juce::Component&)> visit = [&](juce::Component& c)
        {
            for (auto* child : c.getChildren())
                visit(*child);
            auto* label = dynamic_cast<juce::Label*>(&c);
            if (label == nullptr || !label->isShowing() || label->getText().isEmpty() ||
                label->findParentComponentOfClass<juce::TableListBox>() == nullptr)
                return;
            // The row's colour beside the text (the label's border leaves its corner clear).
            const auto corner = page->getLocalPoint(label, juce::Point<int>(1, 1));
            const auto background = picture.getPixelAt(corner.x, corner.y);
            EXPECT_GE(Ferrox::test::contrastRatio(label->findColour(juce::Label::textColourId), background), 4.5)
                << label->getText() << " in theme item " << theme;
            ++rows;
        };
        visit(*page);
        EXPECT_GT(rows, 0) << "the special table lists the preset steps unbound";
    }
}

TEST_F(HostedViewsTest, TheMidiTabsAndTheFootersViewButtonsReadAtFourAndAHalfToOneInBothThemes)
{
    editor->showDeviceView(BrevantMainEditor::midiIndex);
    auto* page = dynamic_cast<MidiSettingsComponent*>(editor->getDeviceView(BrevantMainEditor::midiIndex));
    ASSERT_NE(page, nullptr);
    for (const int theme : { SidebarComponent::lightThemeId, SidebarComponent::darkThemeId })
    {
        SCOPED_TRACE(testing::Message() << "theme item " << theme);
        editor->getSidebar().handleSettingsMenuResult(theme);
        BrevantLookAndFeel::getInstance().dispatchPendingMessages();
        for (const int tab : { 0, 1 })
        {
            page->selectTab(tab);
            tick(1);
            const auto picture = page->createComponentSnapshot(page->getLocalBounds(), true, 1.0f);
            for (auto* button : { &page->globalButton, &page->presetButton })
                EXPECT_GE(legibility(picture, button->getBounds().reduced(4)), 4.5)
                    << button->getButtonText() << ", tab " << tab << " selected";
        }
        // The footer lets the editor show through: the picture is the editor's.
        const auto picture = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
        for (int i = 0; i < FooterComponent::numViewButtons; ++i)
        {
            // Inside the pill, clear of its outline and rounded ends.
            auto& button = editor->getFooter().getViewButton(i);
            const auto shown = editor->getLocalArea(&button, button.getLocalBounds());
            const auto inside = shown.reduced(shown.getHeight() / 2, shown.getHeight() / 4);
            EXPECT_GE(legibility(picture, inside), 4.5)
                << "view button " << i << (button.getToggleState() ? ", on" : ", off");
        }
    }
}

TEST_F(HostedViewsTest, TheTwoSlotCabinetLevelReadoutsReadAtFourAndAHalfToOneInBothThemes)
{
    // An amp-only trace: it plays through the two cabinet slots, which the two-slot view shows.
    Ferrox::Program slotProgram(processor->getTraceManager().getTraceTemplate());
    slotProgram.setMetadata(Ferrox::String("TraceType"), Ferrox::Variant(Ferrox::String("Amp")));
    Ferrox::Variant object;
    slotProgram.writeToJSON(object);
    Ferrox::Program trace(processor->getProgramTemplate());
    trace.setName(Ferrox::String("Amp trace"));
    trace.setMetadata(StateIds::TracerAmpTrace, object);
    trace.setMetadata(StateIds::TraceType, Ferrox::Variant(Ferrox::String("Amp")));
    processor->loadTrace(trace, 4, true, true);
    ASSERT_TRUE(processor->ampTraceIncludesAmp());
    for (const int status : { 50, 60 })
        processor->getParameters()[status]->setValueNotifyingHost(1.0f);

    editor->showDeviceView(BrevantMainEditor::ampIndex);
    auto* amp = dynamic_cast<AmplifierComponent*>(editor->getDeviceView(BrevantMainEditor::ampIndex));
    ASSERT_NE(amp, nullptr);
    auto* cabinets = dynamic_cast<CabinetV2View*>(&amp->getDualCabinetView());
    ASSERT_NE(cabinets, nullptr);
    for (const int theme : { SidebarComponent::lightThemeId, SidebarComponent::darkThemeId })
    {
        SCOPED_TRACE(testing::Message() << "theme item " << theme);
        editor->getSidebar().handleSettingsMenuResult(theme);
        BrevantLookAndFeel::getInstance().dispatchPendingMessages();
        tick(2);
        ASSERT_TRUE(cabinets->isShowing());
        for (int s = 0; s < 2; ++s)
        {
            auto& readout = cabinets->getSlot(s).levelText;
            ASSERT_TRUE(readout.getText().contains("dB")) << readout.getText();
            EXPECT_GE(weakestLetteringContrast(*amp, readout), 4.5) << "slot " << s << ": " << readout.getText();
        }
    }
}

TEST_F(HostedViewsTest, SmallCaptionsAreDrawnAsTallAsTheirNeighboursAtTheDefaultSize)
{
    // The amp's artwork, without the cabinet views over its lower part; areas in the view's base pixels.
    editor->showDeviceView(BrevantMainEditor::ampIndex);
    auto* amp = dynamic_cast<AmplifierComponent*>(editor->getDeviceView(BrevantMainEditor::ampIndex));
    ASSERT_NE(amp, nullptr);
    tick(1);
    amp->getSingleCabinetView().setVisible(false);
    amp->getDualCabinetView().setVisible(false);
    // Three times over, so that a pixel row's worth of anti-aliasing does not decide.
    constexpr float zoom = 3.0f;
    const auto art = amp->createComponentSnapshot(amp->getLocalBounds(), true, zoom);
    const double f = zoom * (double)amp->getWidth() / CabinetV1View::baseWidth;
    const auto rowsOf = [&](int x, int y, int w, int h, int groundX)
    {
        return inkRows(art,
                       juce::Rectangle<int>(x, y, w, h)
                           .toDouble()
                           .transformedBy(juce::AffineTransform::scale((float)f))
                           .getSmallestIntegerContainer(),
                       (int)(groundX * f));
    };
    const int gain = rowsOf(240, 226, 42, 22, 236);
    EXPECT_GE(gain, 20) << "the knob row's caption, the size the others follow";
    EXPECT_GE(rowsOf(916, 164, 40, 24, 962), gain * 0.9) << "BIAS";
    EXPECT_GE(rowsOf(916, 211, 40, 24, 962), gain * 0.9) << "SAG";
    const int heading = rowsOf(770, 311, 100, 22, 760);
    EXPECT_GE(heading, 20) << "MICROPHONE";
    EXPECT_GE(rowsOf(846, 476, 76, 22, 835), heading * 0.9) << "SIDE VIEW";

    // The footer's view buttons: the lettering in each against the section caption under it.
    auto& footer = editor->getFooter();
    const char* captions[] = { "STOMPS", "AMP & CAB", "EQ", "EFFECTS", "MIDI" };
    for (int i = 0; i < 5; ++i)
    {
        juce::Label* caption = nullptr;
        for (auto* child : footer.getChildren())
            if (auto* label = dynamic_cast<juce::Label*>(child); label != nullptr && label->getText() == captions[i])
                caption = label;
        ASSERT_NE(caption, nullptr) << captions[i];
        const auto withCaption = footer.createComponentSnapshot(footer.getLocalBounds(), true, 1.0f);
        caption->setVisible(false);
        const auto without = footer.createComponentSnapshot(footer.getLocalBounds(), true, 1.0f);
        caption->setVisible(true);
        const int captionRows = differingArea(withCaption, without).getHeight();

        // Inside the pill, clear of its outline; the ground is the fill beside the first letter.
        const auto pill = footer.getViewButton(i).getBoundsInParent();
        const int h = pill.getHeight();
        const auto inside = pill.reduced(h / 2, (int)std::ceil(h * 0.12));
        EXPECT_GE(inkRows(withCaption, inside, pill.getX() + h / 4), captionRows * 0.85) << captions[i];
    }
}

/** The assembled editor as the user sees it after the shared-data install (the core pack's traces and the
    cabinets in the user's folders, so the preset shown is the same whatever ran before), at each plug-in size with
    the view that size is checked on. */
class HostedEditorPictureTest : public HostedViewsTest
{
protected:
    void SetUp() override
    {
        const char* sourceRoot = std::getenv("BREVANT_TEST_SOURCE_DIR");
        ASSERT_NE(sourceRoot, nullptr) << "set by CTest";
        const auto shared = juce::File(sourceRoot).getChildFile("resources");
        auto& folders = PluginProperties::getInstance();
        ASSERT_TRUE(shared.getChildFile("Traces").copyDirectoryTo(folders.getTracesFolder().toJuceFile()));
        ASSERT_TRUE(shared.getChildFile("Cabinets").copyDirectoryTo(folders.getCabinetsFolder()));
        HostedViewsTest::SetUp();
    }
};

TEST_F(HostedEditorPictureTest, TheEditorMatchesItsReferencesAtEachPluginSize)
{
    const struct
    {
        const char* name;
        int sizeItem, view;
    } pictures[] = {
        { "Editor_small_tuner", SidebarComponent::smallSizeId, BrevantMainEditor::tunerIndex },
        { "Editor_medium_amp", SidebarComponent::mediumSizeId, BrevantMainEditor::ampIndex },
        { "Editor_large_amp", SidebarComponent::largeSizeId, BrevantMainEditor::ampIndex },
    };
    // The pack browser the first opening shows is closed, as with its close button, so the device views show whole.
    editor->hidePackBrowser();
    for (const auto& picture : pictures)
    {
        editor->getSidebar().handleSettingsMenuResult(picture.sizeItem);
        editor->showDeviceView(picture.view);
        tick(30);
        const auto image = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
        EXPECT_TRUE(Ferrox::test::matchesReference(image, picture.name));
    }
}
} // namespace
