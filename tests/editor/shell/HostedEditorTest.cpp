// The product as a host makes it: the processor from createPluginFilter() and its editor from createEditor(), with
// nothing installed by the test beyond the installer's theme archive (this executable compiles the deliverables'
// editor installation, and no fixture puts a look-and-feel in place).
#include "content/BrevantProfilesManager.h"
#include "content/NeuralTraceManager.h"
#include "content/PackFixtures.h"
#include "content/ProfileTemplate.h"
#include "editor/AutoScalingMixin.h"
#include "editor/BrevantLookAndFeel.h"
#include "editor/CabinetWidgets.h"
#include "editor/ExchangeLookAndFeels.h"
#include "editor/shell/BrevantMainEditor.h"
#include "framework/GlobalIntegerSettings.h"
#include "framework/PluginGlobalSettings.h"
#include "framework/PluginProperties.h"
#include "neural_tracer/identifiers/TracerIds.h"
#include "processor/BrevantProfilerAudioProcessor.h"
#include "support/MessagePump.h"
#include "support/TemporaryFolder.h"
#include "views/devices/AmplifierComponent.h"
#include "views/devices/EffectsComponent.h"
#include "views/exchange/ArtistPackItems.h"
#include "views/programs/PackBrowserComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

namespace
{
using Ferrox::String;
using Ferrox::Variant;

/** The theme archive where the installer puts it, the shared resources folder, before anything asks for an image
    (the resource loader reads the folder once). */
class InstalledThemeArchive : public testing::Environment
{
public:
    // Runs before the first test. The folder may exist already, and copyFileTo replaces an archive
    // that is there. A missing or unreadable source fails here, before any view asks for an image.
    void SetUp() override
    {
        const auto folder = PluginProperties::getInstance().getResourcesFolder().toJuceFile();
        ASSERT_TRUE(folder.createDirectory());
        ASSERT_TRUE(juce::File(BREVANT_TEST_ARCHIVE).copyFileTo(folder.getChildFile("Brevant.rsc")));
    }
};
// The initialiser registers the environment during static initialisation, ahead of the test run.
// Googletest takes ownership of the object, so nothing deletes it here, and the variable exists
// just to make the call happen.
[[maybe_unused]] const auto* const installedArchive = testing::AddGlobalTestEnvironment(new InstalledThemeArchive);

/** A host's processor and, once opened, its editor; the editor goes first, as a host closes it. */
class HostedEditorTest : public testing::Test
{
protected:
    // createPluginFilter() hands over a raw pointer that the caller owns. The cast gives the tests
    // the product's own interface to the same object.
    void SetUp() override
    {
        hosted.reset(createPluginFilter());
        processor = dynamic_cast<BrevantProfilerAudioProcessor*>(hosted.get());
        ASSERT_NE(processor, nullptr);
    }

    // The order matters: the processor forgets the editor, the editor is deleted, and then the
    // processor goes. The editor refers to the processor, so it cannot be left for later.
    void TearDown() override
    {
        if (auto* editor = hosted->getActiveEditor())
        {
            hosted->editorBeingDeleted(editor);
            delete editor;
        }
        hosted.reset();
    }

    // Returns a reference, so there is no null to hand back and ASSERT cannot be used in a
    // function that is not void. It throws instead, and googletest reports the exception as a
    // failure of the running test.
    BrevantMainEditor& openEditor()
    {
        auto* editor = dynamic_cast<BrevantMainEditor*>(hosted->createEditorIfNeeded());
        if (editor == nullptr)
            throw std::runtime_error("the host did not get the main editor");
        return *editor;
    }

    // Owns the processor; the pointer below is a typed view of the same object and is invalid once
    // this is reset.
    std::unique_ptr<juce::AudioProcessor> hosted;
    BrevantProfilerAudioProcessor* processor = nullptr;
};

// Uses no fixture, because the theme has to be stored before the processor is made.
TEST(HostedProcessorTest, PutsTheProductLookAndFeelInPlaceInTheStoredTheme)
{
    auto* theme = PluginGlobalSettings::getInstance().getGuiTheme();
    ASSERT_NE(theme, nullptr);
    // Both values are tried, so a look-and-feel that ignores the setting fails one of the rounds.
    // Value 1 is the light theme, and the loop ends with 0 saved.
    for (const int stored : { 1, 0 })
    {
        theme->setValue(stored);
        ASSERT_TRUE(theme->save().ok);
        // A new processor for each round, destroyed at its end. The default look-and-feel is
        // global to JUCE, so it is read while this round's processor is alive.
        std::unique_ptr<juce::AudioProcessor> hosted(createPluginFilter());
        auto* lookAndFeel = dynamic_cast<BrevantLookAndFeel*>(&juce::LookAndFeel::getDefaultLookAndFeel());
        ASSERT_NE(lookAndFeel, nullptr) << "JUCE's own look-and-feel stays the default";
        EXPECT_EQ(lookAndFeel->isLightTheme(), stored == 1);
        // Goes beyond the type and the flag: a popup menu must really take its background from the
        // theme's panel colour.
        EXPECT_EQ(lookAndFeel->findColour(juce::PopupMenu::backgroundColourId), lookAndFeel->getPanelColour(false));
    }
}

TEST_F(HostedEditorTest, TheTunerBindingOpensAndClosesTheTunerOnTheInstalledEditor)
{
    auto& editor = openEditor();
    // A view other than the tuner, so that the second toggle has something to return to.
    editor.showDeviceView(3);
    processor->toggleTunerView();
    EXPECT_EQ(editor.getCurrentDeviceView(), BrevantProfilerAudioProcessor::tunerView);
    processor->toggleTunerView();
    EXPECT_EQ(editor.getCurrentDeviceView(), 3) << "the remembered view comes back";

    editor.showDeviceView(2);
    // The view is kept by the processor, so the answer is read there and not from the editor.
    EXPECT_TRUE(processor->rememberDeviceView());
    EXPECT_EQ(processor->getLastDeviceView(), 2);
}

// The tail is measured on the reverb itself, outside processBlock, so no other stage of the chain
// can hide or add to it. The load goes through the processor as usual.
TEST_F(HostedEditorTest, AProgramLoadWithoutSpilloverSilencesTheSpaceReverbTail)
{
    processor->setPlayConfigDetails(2, 2, 48000.0, 256);
    processor->prepareToPlay(48000.0, 256);
    juce::AudioBuffer<float> buffer(2, 256);
    juce::MidiBuffer midi;
    // Sends one block through the whole chain. The buffer is cleared first because processBlock
    // writes its output into it, and the last output would otherwise become the next input.
    const auto run = [&](bool impulse)
    {
        buffer.clear();
        if (impulse)
            buffer.setSample(0, 0, 1.0f), buffer.setSample(1, 0, 1.0f);
        processor->processBlock(buffer, midi);
    };
    run(false);
    auto& reverb = processor->getSignalChain().spaceReverb;
    reverb.setParameterValue(Ferrox::SpaceReverbV1::statusParameter, 1.0f);
    run(false);

    // Ring the reverb up directly, then load a program with the spill-over off.
    std::vector<float> left(256, 0.0f), right(256, 0.0f);
    left[0] = right[0] = 1.0f;
    // Forty blocks of 256 samples are 10240 samples, about 213 ms at 48 kHz. The impulse is in the
    // first block alone: input and output share the arrays, so they are zeroed after each pass to
    // keep the reverb's output from being fed back in.
    for (int i = 0; i < 40; ++i)
    {
        reverb.processStereo(left.data(), right.data(), left.data(), right.data(), 256);
        std::fill(left.begin(), left.end(), 0.0f);
        std::fill(right.begin(), right.end(), 0.0f);
    }
    // Feeds silence, so whatever comes out is the reverb's own tail, and returns the largest
    // magnitude of either channel. Each call also moves the reverb on by one block.
    const auto tailPeak = [&]
    {
        std::fill(left.begin(), left.end(), 0.0f);
        std::fill(right.begin(), right.end(), 0.0f);
        reverb.processStereo(left.data(), right.data(), left.data(), right.data(), 256);
        float peak = 0.0f;
        for (int i = 0; i < 256; ++i)
            peak = juce::jmax(peak, std::abs(left[size_t(i)]), std::abs(right[size_t(i)]));
        return peak;
    };
    // Guards the final check, since a reverb that never rang would give zero there too. The
    // threshold of 1.0e-4 is 80 dB below full scale.
    ASSERT_GT(tailPeak(), 1.0e-4f) << "the reverb rings";

    // Another precondition: the spill-over parameter must read as off, or the tail would be
    // allowed to continue.
    ASSERT_LT(processor->getHostValue(ProgramParameters::effectsTailSpillover), 0.5f);
    Ferrox::Result result = Ferrox::Result::success();
    processor->loadProgram(result, Ferrox::Program(String("Preset"), ProfileTemplate::makeTemplateProgram()), false,
                           true);
    // Gives the chain one block after the load before the tail is measured.
    run(false);
    // Exactly zero and not merely quiet: anything left in the reverb's memory would show up here.
    EXPECT_EQ(tailPeak(), 0.0f);
}

TEST_F(HostedEditorTest, PresetAndTraceSettingsAreCopiedIntoSeparateClipboards)
{
    // Both objects are used through the same base class, so the same calls run on each and any
    // difference comes from the clipboard each one supplies.
    ProgramManager& presets = *processor;
    ProgramManager& traces = processor->getTraceManager();
    ASSERT_NE(&presets.getSettingsClipboard(), &traces.getSettingsClipboard());
    // Both start out empty, so the filled one below can have got its content from nothing but
    // copySettings. The preset clipboard is emptied again at the end.
    presets.getSettingsClipboard().reset();
    traces.getSettingsClipboard().reset();
    presets.copySettings(presets.getSettingsClipboard());
    EXPECT_TRUE(ProgramManager::hasCopiedSettings(presets.getSettingsClipboard()));
    EXPECT_FALSE(ProgramManager::hasCopiedSettings(traces.getSettingsClipboard()));
    presets.getSettingsClipboard().reset();
}

TEST_F(HostedEditorTest, APresetChosenInTheOnlineViewsBringsTheOpenEditorInLine)
{
    Ferrox::test::TemporaryFolder folder;
    // Two presets, and the second one is chosen below, so landing on the first by default would
    // not pass.
    const auto pack = Ferrox::test::writePack(juce::File(folder.path().string()), "Hosted Pack",
                                              Ferrox::test::packBankJson("Hosted Pack", { "Clean", "Lead" }));
    Ferrox::test::addLoadedPack(processor->getProfilesManager(), pack);
    auto& editor = openEditor();
    // Puts the browser in the mode that shows all packs; the selection must then move it to the
    // single pack, which would go unnoticed had it started there.
    editor.getPackBrowserView().showAllPacks();
    ASSERT_EQ(editor.getPackBrowserView().getMode(), PackBrowserComponent::BrowserMode::AllPacks);

    // The call goes through the interface the online views use, not through the processor's own
    // loading methods.
    Ferrox::MarivoPluginInterface::PluginProcessorInterface& online = *processor;
    online.selectPackPreset("Hosted Pack", "Lead", 0);
    EXPECT_EQ(processor->getProgramMetadata(String("ProfileName")).getString(), String("Lead"));
    EXPECT_EQ(editor.getPackBrowserView().getMode(), PackBrowserComponent::BrowserMode::SinglePack);
}

/** What a user must not see on a multi-model pedal under the new program's model (which uses no assignable): an
    assignable knob left visible, or a visible control on the pedal's left edge, where unplaced ones end up. */
juce::StringArray strayControls(MultiModelPedal& pedal, std::initializer_list<int> assignables)
{
    juce::StringArray stray;
    for (const int row : assignables)
        if (pedal.getKnob(row)->isVisible())
            stray.add(pedal.getName() + ": assignable row " + juce::String(row) + " visible");
    for (auto* child : pedal.getChildren())
    {
        // Placed at the origin: centred on the left edge; never placed: its top-left corner at the origin.
        const auto b = child->getBoundsInParent();
        // Two cases. A 40 by 40 knob centred on the origin has its left at -20 and its centre at
        // 0, so the first test catches it. One whose corner sits at the origin has its centre at
        // 20 and is caught by the second. A control at (0, 30) of the same size passes both. Empty
        // bounds are skipped because nothing would be drawn.
        if (child->isVisible() && !b.isEmpty() && (b.getCentreX() <= 0 || (b.getX() <= 0 && b.getY() <= 0)))
            stray.add(pedal.getName() + ": a visible control at " + b.toString());
    }
    return stray;
}

TEST_F(HostedEditorTest, TheEffectsPedalsShowOnlyTheirModelsKnobsFromTheFirstPicture)
{
    auto& editor = openEditor();
    // JUCE counts a component as showing when it and its parents are visible and the top one has a
    // native window, so the isShowing() check below needs the editor on the desktop.
    editor.addToDesktop(0);
    editor.setVisible(true);
    auto& effects = editor.getEffectsView();
    // Collects the strays of all three pedals before testing, so one failure message names them
    // all together with the moment they were seen.
    const auto check = [&](const char* when)
    {
        juce::StringArray stray;
        stray.addArray(
            strayControls(effects.delay, { PedalDelayComponent::assignable1, PedalDelayComponent::assignable2,
                                           PedalDelayComponent::assignable3 }));
        stray.addArray(
            strayControls(effects.chorus, { PedalChorusComponent::assignable1, PedalChorusComponent::assignable2,
                                            PedalChorusComponent::assignable3 }));
        stray.addArray(
            strayControls(effects.tremolo, { PedalTremoloComponent::assignable1, PedalTremoloComponent::assignable2,
                                             PedalTremoloComponent::assignable3 }));
        EXPECT_TRUE(stray.isEmpty()) << when << ": " << stray.joinIntoString("; ");
    };

    editor.showDeviceView(BrevantMainEditor::effectsIndex);
    ASSERT_TRUE(effects.isShowing());
    // Taken before any refresh is called by the test, because the very first picture must already
    // be right.
    check("before the first refresh");

    editor.refreshAll();
    // The refresh can leave a model change pending on a pedal, so messages are pumped until none
    // of the three has one. Checking sooner could catch a pedal halfway.
    ASSERT_TRUE(Ferrox::test::pumpUntil(
        [&]
        {
            return !effects.delay.isModelChangePending() && !effects.chorus.isModelChangePending() &&
                   !effects.tremolo.isModelChangePending();
        }));
    EXPECT_EQ(effects.delay.getModelComboBox().getText(), "Digital");
    check("after the refresh");
}

/** A view scaled by its own helper (no component transform), holding a text box drawn by the exchange's look. */
class ScaledView : public AutoScalingMixin<juce::Component>
{
};

TEST(HostedExchangeLookTest, TextBoxesTakeTheirScaleFromTheNearestAutoScalingView)
{
    // The scale is known to this helper alone and is not a component transform, so the look must
    // find it by going up from the box to this parent.
    ScaledView view;
    view.setBaseSize(200, 100);
    view.setScale(2.0);
    juce::TextEditor box;
    Ferrox::PelivoUserProfileLookAndFeel look;
    box.setLookAndFeel(&look);
    // An opaque fill and invisible outlines: the alpha of a pixel then tells whether the
    // background was painted there.
    box.setColour(juce::TextEditor::backgroundColourId, juce::Colours::white);
    box.setColour(juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    box.setColour(juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    view.addAndMakeVisible(box);
    box.setBounds(0, 0, 100, 40);

    // Starts fully transparent and uses the software image type, so pixels can be read back
    // directly.
    juce::Image image(juce::Image::ARGB, 100, 40, true, juce::SoftwareImageType());
    {
        // For a rounded corner the arithmetic is this: pixel (3, 3) has its middle about 7.8 px
        // from the centre of a 9 px arc, hence inside, but about 20.5 px from the centre of an 18
        // px arc, hence outside.
        juce::Graphics g(image);
        look.fillTextEditorBackground(g, 100, 40, box);
    }
    // A corner of 9 px leaves (3, 3) filled; the helper's scale of 2 makes it 18 px, leaving it clear.
    EXPECT_LT(image.getPixelAt(3, 3).getAlpha(), 64);
    // The middle of the box must be solid, otherwise a background that was not painted at all
    // would pass the corner check.
    EXPECT_EQ(image.getPixelAt(50, 20).getAlpha(), 255);
    // Locals are destroyed in reverse order, so the look goes before the box. The box has to let
    // go of it first.
    box.setLookAndFeel(nullptr);
}

TEST_F(HostedEditorTest, TheTraceManagerUsesTheSessionsAccount)
{
    EXPECT_EQ(processor->getTraceManager().getAccount(), processor->getOnlineManager().getAccount());
}

TEST_F(HostedEditorTest, AmpPacksAreServedToDiscoverAsAmpExpansions)
{
    Ferrox::test::TemporaryFolder folder;
    // The two packs are written alike except for their names, their presets and the word after the
    // author, amp here and artist below. That word is what the classification is tested on.
    const auto amp = Ferrox::test::writePack(juce::File(folder.path().string()), "Hosted Amps",
                                             Ferrox::test::packBankJson("Hosted Amps", { "Plexi" }), true,
                                             "Jane;;amp\r\n;;2021-01-01;;100");
    const auto artist = Ferrox::test::writePack(juce::File(folder.path().string()), "Hosted Artist",
                                                Ferrox::test::packBankJson("Hosted Artist", { "Solo" }), true,
                                                "Jane;;artist\r\n;;2021-01-01;;100");
    auto& profiles = processor->getProfilesManager();
    Ferrox::test::addLoadedPack(profiles, amp);
    Ferrox::test::addLoadedPack(profiles, artist);

    const auto services = EditorServices::forProcessor(*processor);
    // The service is a callable that may be unset, so it is tested before it is called.
    ASSERT_TRUE(services.allPacks);
    // Other packs in the list are passed over. The count proves that both were really met, and a
    // pack listed twice would push it past 2.
    int seen = 0;
    for (auto* pack : services.allPacks())
    {
        if (pack->getName() == "Hosted Amps")
        {
            EXPECT_TRUE(Ferrox::isAmpExpansionPack(*pack));
            ++seen;
        }
        if (pack->getName() == "Hosted Artist")
        {
            EXPECT_FALSE(Ferrox::isAmpExpansionPack(*pack));
            ++seen;
        }
    }
    EXPECT_EQ(seen, 2);
}
TEST_F(HostedEditorTest, TheAmpViewEnablesTheToneKnobsTheTraceToneStackHas)
{
    auto& editor = openEditor();
    auto* amp = dynamic_cast<AmplifierComponent*>(editor.getDeviceView(BrevantMainEditor::ampIndex));
    ASSERT_NE(amp, nullptr);
    // Puts the program on the trace amp, so that the knobs follow the trace's tone stack.
    ASSERT_TRUE(processor->setProgramMetadata("AmpType", Variant("TracerAmp")).ok);

    int checked = 0;
    for (const int controls : { 0, 1, 2 })
    {
        const auto& models = Ferrox::TracerIds::getTonestackModels();
        // Takes the first model in the table with this number of tone controls; a number that no
        // model has is skipped.
        const auto row = std::find_if(models.begin(), models.end(),
                                      [&](const auto& model) { return model.toneControls == controls; });
        if (row == models.end())
            continue;
        // A stored trace carries the player's program, tone stack included, under "TracerAmpTrace".
        Ferrox::Program player(processor->getTraceManager().getTraceTemplate());
        player.setMetadata("TonestackModel", Variant(row->traceValue.toRawUTF8()));
        Variant embedded;
        player.writeToJSON(embedded);
        Ferrox::Program trace("Hosted Trace", 0, "Trace");
        trace.addMetadata("TraceType", Variant("Amp"));
        trace.addMetadata("TraceUuid", Variant("hosted-uuid"));
        trace.addMetadata("TracerAmpTrace", embedded);
        processor->loadTrace(trace, 4, false, true);
        amp->refreshAll();
        // Zero controls leave both knobs disabled, one enables bass alone, two enable bass and
        // middle.
        EXPECT_EQ(amp->getKnob(AmplifierComponent::bass)->isEnabled(), controls >= 1) << row->traceValue;
        EXPECT_EQ(amp->getKnob(AmplifierComponent::middle)->isEnabled(), controls == 2) << row->traceValue;
        ++checked;
    }
    // Keeps the skips from emptying the test: at least two of the three numbers must have been
    // found and checked.
    EXPECT_GE(checked, 2) << "the table holds one- and two-control stacks";
}
/** The first start after the shared-data install: the core pack and the cabinets where the product reads them. */
class HostedFirstStartTest : public HostedEditorTest
{
protected:
    // The files are copied first and the base SetUp() runs last, because that is where the
    // processor is created.
    void SetUp() override
    {
        const char* source = std::getenv("BREVANT_TEST_SOURCE_DIR");
        ASSERT_NE(source, nullptr);
        const auto resources = juce::File(source).getChildFile("resources");
        ASSERT_TRUE(resources.getChildFile("Traces").copyDirectoryTo(
            PluginProperties::getInstance().getTracesFolder().toJuceFile()));
        ASSERT_TRUE(
            resources.getChildFile("Cabinets").copyDirectoryTo(PluginProperties::getInstance().getCabinetsFolder()));
        HostedEditorTest::SetUp();
    }

    /** Every leaf of a menu, named by its path of submenu texts ("4x12", "Brit 1960A", "Dyn 57"). */
    static void collectLeaves(const juce::PopupMenu& menu, const juce::StringArray& path, juce::StringArray& leaves)
    {
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        {
            const auto& item = it.getItem();
            // A copy for each item, so siblings start from the same parent path and a submenu's
            // texts do not leak into the next entry.
            auto here = path;
            here.add(item.text);
            // Submenus are followed, and entries without a positive id, such as separators, are
            // dropped. A leaf is joined from three levels: "4x12", "Brit 1960A" and "Dyn 57" give
            // "4x12 Brit 1960A - Dyn 57". On a shorter path JUCE's string array yields empty text
            // for the missing levels.
            if (item.subMenu != nullptr)
                collectLeaves(*item.subMenu, here, leaves);
            else if (item.itemID > 0)
                leaves.add(here[0] + " " + here[1] + " - " + here[2]);
        }
    }
};

TEST_F(HostedFirstStartTest, TheCabinetMenuOfTheInstalledEditorListsTheGeneratedCabinets)
{
    auto& editor = openEditor();
    std::vector<InternalCabIRComboBox*> boxes;
    // Held in a std::function because the lambda calls itself by name, which it could not do with
    // an auto variable. It goes through the whole tree below each view.
    std::function<void(juce::Component&)> find = [&](juce::Component& component)
    {
        if (auto* box = dynamic_cast<InternalCabIRComboBox*>(&component))
            boxes.push_back(box);
        for (auto* child : component.getChildren())
            find(*child);
    };
    // Covers the device views below the tuner's index and skips an index that has no view.
    for (int view = 0; view < BrevantMainEditor::tunerIndex; ++view)
        if (auto* device = editor.getDeviceView(view))
            find(*device);
    // Without this an editor with no cabinet boxes would pass, as the loop below would have
    // nothing to check.
    ASSERT_FALSE(boxes.empty()) << "the amp view's cabinets hold the internal cabinet boxes";
    for (auto* box : boxes)
    {
        // The list is refilled before the menu is built from it, so the menu reflects the cabinets
        // installed now.
        box->refillCabinetList();
        juce::StringArray leaves;
        collectLeaves(box->buildPopupMenu(20), {}, leaves);
        for (const auto* name : { "4x12 Brit 1960A - Dyn 57", "4x12 Brit 1960A - Rib 121" })
            EXPECT_TRUE(leaves.contains(name)) << name << " in " << leaves.joinIntoString(", ");
    }
}
} // namespace
