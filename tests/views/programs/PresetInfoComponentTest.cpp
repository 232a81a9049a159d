/*
 * Exercises the info panel that describes the current preset or trace in six columns. The fixture
 * fills a fake processor before the panel is built; tests then change the processor's state, call
 * refreshAll and compare the label texts, which values() joins into one string. Clicks are
 * delivered through the message loop, so those tests pump messages until a recorder has received
 * the expected number.
 */
#include "views/programs/PresetInfoComponent.h"
#include "support/SetUpBanks.h"

#include "FakeProgramViewsProcessor.h"

#include "editor/BrevantLookAndFeel.h"
#include "editor/BrowserNavigation.h"
#include "editor/EditorFixtures.h"
#include "support/ModalAlertDriver.h"

#include <gtest/gtest.h>

namespace
{
using Ferrox::test::FakeProgramViewsProcessor;
using Ferrox::test::makeViewsBank;
using Ferrox::test::makeViewsProgram;

// Keeps the panel's action messages in order of arrival, so a test can compare the whole sequence.
struct RecordingListener : juce::ActionListener
{
    void actionListenerCallback(const juce::String& message) override { messages.add(message); }
    juce::StringArray messages;
};

// Plays the editor around the panel. The panel is given no pointer to it, only added as its child,
// and the two toggle calls are recorded as text.
struct RecordingEditor : juce::Component, BrowserNavigation, TraceBrowserNavigation
{
    void togglePackBrowser() override { calls.add("pack"); }
    void showLibraryTab(int) override {}
    void updateForCurrentProgram() override {}
    void saveCurrentProgramToMyPresets(const juce::String&) override {}
    void toggleTraceBrowser(int target, bool reset) override
    {
        calls.add("trace " + juce::String(target) + (reset ? " reset" : ""));
    }
    juce::StringArray calls;
};

class PresetInfoComponentTest : public ::testing::Test
{
protected:
    /** Runs before the panel is built, so its first refresh already sees the pack preset. */
    bool setUpProcessor()
    {
        // The current user program names its pack preset; its keys exist so the test can change them.
        Ferrox::testing::setUpBanks(processor.application)
            ->addOrReplaceProgramBank(
                makeViewsBank(
                    "Rock", { makeViewsProgram("Current", { { "ProfilePack", "Alpha" }, { "ProfileName", "lead" } }) }),
                true);
        auto& bank = *Ferrox::testing::setUpBanks(processor.application)->getCurrentProgramBank();
        // The program is selected by name, so its place in the bank does not matter.
        bank.setCurrentProgramIndex(bank.indexOfProgram(Ferrox::String("Current")));
        // The values carry mixed quotes, stray spaces, a blank and both spellings of NA. The
        // preset is "Lead" while the program refers to "lead", so finding it must ignore case.
        processor.addPack("Alpha", { makeViewsProgram("Lead", { { "TraceAmplifier", "\"  Twin Reverb '" },
                                                                { "TraceCabinet", "'2x12'" },
                                                                { "TraceMicrophone", "  " },
                                                                { "TracePedals", "NA" },
                                                                { "TraceNotes", "na" } }) });
        // The return value exists so that the call can initialise a member ahead of the panel.
        return true;
    }

    // Changes only the processor; the labels keep their text until the panel is refreshed.
    void setCurrent(const juce::String& pack, const juce::String& name)
    {
        auto* program =
            Ferrox::testing::setUpBanks(processor.application)->getCurrentProgramBank()->getCurrentProgram();
        program->setMetadata(Ferrox::String("ProfilePack"), Ferrox::Variant(Ferrox::String(pack)));
        program->setMetadata(Ferrox::String("ProfileName"), Ferrox::Variant(Ferrox::String(name)));
    }

    // The first part is title 0, which holds the pack or author name; the rest are the value
    // labels, starting with the preset name. Six columns therefore give seven parts.
    juce::String values()
    {
        juce::StringArray texts;
        texts.add(panel.getTitleLabel(0).getText());
        for (int i = 0; i < PresetInfoComponent::numColumns; ++i)
            texts.add(panel.getValueLabel(i).getText());
        return texts.joinIntoString("|");
    }

    bool buttonsVisible()
    {
        return panel.getPreviousButton().isVisible() && panel.getNextButton().isVisible() &&
               panel.getBrowserButton().isVisible();
    }

    void addTrace(const juce::String& author)
    {
        processor.traceBanks.addOrReplaceProgramBank(
            makeViewsBank("Captures", { makeViewsProgram("Head", { { "TraceUuid", "id-1" },
                                                                   { "TraceUserName", author },
                                                                   { "TraceAmplifier", "Bassman" },
                                                                   { "TraceNotes", "'NA'" } }) }),
            true);
        auto& bank = *processor.traceBanks.getCurrentProgramBank();
        bank.setCurrentProgramIndex(bank.indexOfProgram(Ferrox::String("Head")));
        // Amplifier mode 3 makes the panel describe the trace instead of the pack preset.
        processor.ampMode = 3;
    }

    FakeProgramViewsProcessor processor;
    // Members are initialised in the order they are declared, so this must stay between processor
    // and panel. Moved below the panel, it would let the first refresh run on an empty processor.
    const bool processorReady = setUpProcessor();
    PresetInfoComponent panel { processor, "PresetInfoComponent" };
};

TEST_F(PresetInfoComponentTest, PresetDescriptionsAreCleanedAndNaReadsNone)
{
    // The opening double quote, the spaces and the closing single quote are all removed from the
    // amplifier. The blank microphone and the NA pedals and notes read None, and "lead" keeps the
    // program's own spelling.
    EXPECT_EQ(values(), "Alpha|lead|Twin Reverb|2x12|None|None|None");
    EXPECT_EQ(panel.getShownKind(), "BrevantAmp");
    EXPECT_TRUE(buttonsVisible());
    EXPECT_EQ(panel.getValueLabel(1).getTooltip(), "Twin Reverb");
    EXPECT_EQ(panel.getTitleLabel(1).getText(), "Amplifier");
    EXPECT_EQ(panel.getTitleLabel(5).getText(), "Notes");
}

TEST_F(PresetInfoComponentTest, SamePresetIsNotRedrawnUntilReset)
{
    const int lookups = processor.packBankLookups;
    // The text is planted as a marker: if it survives a refresh, the labels were not rewritten.
    // The unchanged lookup count shows that the pack was not searched again either.
    panel.getValueLabel(1).setText("stale", juce::dontSendNotification);
    panel.refreshAll();
    EXPECT_EQ(processor.packBankLookups, lookups);
    EXPECT_EQ(panel.getValueLabel(1).getText(), "stale");

    // Forgets which preset is shown, so the next refresh fills the labels although nothing changed
    // in the processor.
    panel.resetDisplayedProgram();
    panel.refreshAll();
    EXPECT_EQ(panel.getValueLabel(1).getText(), "Twin Reverb");
}

TEST_F(PresetInfoComponentTest, UnknownPackReadsNaAndHidesTheButtons)
{
    setCurrent("Missing", "Lead");
    panel.refreshAll();
    // NA means that the preset was not found, while None means that it was found but has no value
    // for that field.
    EXPECT_EQ(values(), "Missing|Lead|NA|NA|NA|NA|NA");
    EXPECT_FALSE(panel.getPreviousButton().isVisible());
    EXPECT_FALSE(panel.getNextButton().isVisible());

    // Here the pack exists and only the preset is missing, which reads the same as an unknown
    // pack.
    setCurrent("Alpha", "Nope");
    panel.refreshAll();
    EXPECT_EQ(values(), "Alpha|Nope|NA|NA|NA|NA|NA");
}

TEST_F(PresetInfoComponentTest, DefaultProgramReadsDefaultEverywhere)
{
    setCurrent("Default", "Default");
    panel.refreshAll();
    EXPECT_EQ(values(), "Default|Default|Default|Default|Default|Default|Default");
    EXPECT_FALSE(buttonsVisible());
}

TEST_F(PresetInfoComponentTest, TraceShowsItsProgramOnceRegisteredElseTheSession)
{
    // The empty author leads to "Unknown Username" once the program itself is shown.
    addTrace("");
    auto& app = processor.application;
    (void)app.setSessionMetadata(Ferrox::String("CurrentlyLoadedNeuralTraceUuid"),
                                 Ferrox::Variant(Ferrox::String("s-1")));
    (void)app.setSessionMetadata(Ferrox::String("CurrentlyLoadedNeuralTraceUserName"),
                                 Ferrox::Variant(Ferrox::String("Sam")));
    (void)app.setSessionMetadata(Ferrox::String("CurrentlyLoadedTraceProgramName"),
                                 Ferrox::Variant(Ferrox::String("Session Amp")));
    (void)app.setSessionMetadata(Ferrox::String("CurrentlyLoadedNeuralTraceCab"),
                                 Ferrox::Variant(Ferrox::String("\" 4x12 \"")));

    // Until the traces are registered, the panel has only the session's record of the loaded trace
    // to go by.
    processor.tracesRegistered = false;
    panel.refreshAll();
    EXPECT_EQ(panel.getShownKind(), "TracerAmp");
    // Session values are cleaned like preset values, so the quoted and padded cabinet becomes
    // 4x12, and fields the session does not name read None.
    EXPECT_EQ(values(), "Sam|Session Amp|None|4x12|None|None|None");

    processor.tracesRegistered = true;
    panel.refreshAll();
    // The program replaces the session completely: it has no cabinet, so that column reads None
    // instead of keeping 4x12. Its quoted 'NA' notes also read None, because the quotes come off
    // before the comparison.
    EXPECT_EQ(values(), "Unknown Username|Head|Bassman|None|None|None|None");
    EXPECT_TRUE(buttonsVisible());
}

TEST_F(PresetInfoComponentTest, StepButtonsSendThePathsMessages)
{
    RecordingListener listener;
    panel.addActionListener(&listener);
    panel.getNextButton().triggerClick();
    panel.getPreviousButton().triggerClick();
    // triggerClick posts the click instead of running it at once, so the messages arrive only
    // while the loop is pumped.
    Ferrox::test::pumpMessagesUntil([&] { return listener.messages.size() == 2; }, 2000);
    // No refreshAll call follows, yet the next clicks must already send the trace messages.
    addTrace("Ann");
    panel.getNextButton().triggerClick();
    panel.getPreviousButton().triggerClick();
    Ferrox::test::pumpMessagesUntil([&] { return listener.messages.size() == 4; }, 2000);
    // The listener is a local and the panel outlives it, so it has to be removed before the test
    // returns.
    panel.removeActionListener(&listener);
    EXPECT_EQ(listener.messages.joinIntoString(","),
              "NextProfile,PreviousProfile,NextNeuralAmpTrace,PreviousNeuralAmpTrace");
}

TEST_F(PresetInfoComponentTest, BrowserButtonTogglesTheBrowserOfTheShownKind)
{
    RecordingEditor editor;
    // Being a child of the editor is what lets the panel's button reach the navigation calls.
    editor.addAndMakeVisible(panel);
    panel.getBrowserButton().triggerClick();
    Ferrox::test::pumpMessagesUntil([&] { return editor.calls.size() == 1; }, 2000);
    addTrace("Ann");
    panel.getBrowserButton().triggerClick();
    Ferrox::test::pumpMessagesUntil([&] { return editor.calls.size() == 2; }, 2000);
    // For a trace the call carries target 5 and asks for a reset; for a pack preset it is a plain
    // toggle.
    EXPECT_EQ(editor.calls.joinIntoString(","), "pack,trace 5 reset");
    // The panel belongs to the fixture and outlives this local editor, so it is detached first.
    editor.removeChildComponent(&panel);
}

TEST_F(PresetInfoComponentTest, LayoutCentresLabelsOnColumnsAndRows)
{
    ASSERT_EQ(panel.getBounds(), juce::Rectangle<int>(0, 0, 865, 62));
    for (int i = 0; i < PresetInfoComponent::numColumns; ++i)
    {
        // Columns are 144 apart with the first centre at 72, so column 5 is centred at 72 + 720 =
        // 792. Titles sit in the upper half and values in the lower.
        EXPECT_EQ(panel.getTitleLabel(i).getBounds().getCentre(), juce::Point<int>(72 + 144 * i, 15)) << i;
        EXPECT_EQ(panel.getValueLabel(i).getBounds().getCentre(), juce::Point<int>(72 + 144 * i, 45)) << i;
        EXPECT_EQ(panel.getTitleLabel(i).getWidth(), 129);
    }
    EXPECT_EQ(panel.getPreviousButton().getBounds().getCentre(), juce::Point<int>(6, 37));
    EXPECT_EQ(panel.getNextButton().getBounds().getCentre(), juce::Point<int>(137, 37));
    // The button spans both rows of the first column, between the two step buttons at its edges.
    EXPECT_EQ(panel.getBrowserButton().getBounds(), juce::Rectangle<int>(8, 0, 129, 62));

    panel.setSize(1730, 124);
    // At twice the size each coordinate doubles: the left edge is 2 * 728 = 1456 and the width
    // 258.
    EXPECT_EQ(panel.getValueLabel(5).getBounds(), juce::Rectangle<int>(2 * (792 - 64), 2 * 30, 2 * 129, 2 * 31));
}

TEST_F(PresetInfoComponentTest, ThePackNameFitsWholeAtEverySize)
{
    setCurrent("Brevant Core Vol 01", "lead");
    panel.refreshAll();
    auto& label = panel.getTitleLabel(0);
    ASSERT_EQ(label.getText(), "Brevant Core Vol 01");
    for (const float scale : { 0.75f, 0.93f, 1.0f, 1.25f, 1.5f })
    {
        // Width and height are rounded separately, so 0.93 gives 804 by 58.
        panel.setSize(juce::roundToInt(865 * scale), juce::roundToInt(62 * scale));
        // The label's border takes part of its width, so the text is measured against what
        // remains.
        const float room = (float)(label.getWidth() - label.getBorderSize().getLeftAndRight());
        EXPECT_LE(juce::GlyphArrangement::getStringWidth(label.getFont(), label.getText()), room) << "scale " << scale;
    }
}

/** The panel over a pack preset and over a trace in both themes, for a look. */
TEST_F(PresetInfoComponentTest, ScreenshotsOfPresetAndTraceInBothThemes)
{
    Ferrox::test::installTestArchive();
    auto& laf = BrevantLookAndFeel::getInstance();
    for (const bool trace : { false, true })
    {
        // The preset pass has to come first, because adding the trace switches the processor over
        // and nothing switches it back.
        if (trace)
            addTrace("Ann Example");
        panel.refreshAll();
        for (const int theme : { 0, 1 })
        {
            laf.setThemeMode(theme, false);
            // The panel is already built, so it is told to take up the new theme before it is
            // painted.
            panel.updateTheme();
            juce::Component backdrop;
            backdrop.setSize(865, 62);
            backdrop.addAndMakeVisible(panel);
            const auto image = Ferrox::test::paintComponent(panel);
            // Detached before the backdrop goes out of scope, since the same panel is used again
            // in the next pass.
            backdrop.removeChildComponent(&panel);
            juce::Image framed(juce::Image::ARGB, image.getWidth(), image.getHeight(), true);
            {
                // The inner block ends the drawing context before the image is encoded.
                juce::Graphics g(framed);
                // The panel's picture is laid over the theme's panel colour, so its transparent
                // parts look as they do in the editor.
                g.fillAll(laf.getPanelColour());
                g.drawImageAt(image, 0, 0);
            }
            const auto name =
                juce::String("PresetInfo_") + (trace ? "trace" : "preset") + "_" + (theme == 0 ? "dark" : "light");
            const auto file = juce::File(BREVANT_SCREENSHOT_DIR).getChildFile(name + ".png");
            file.getParentDirectory().createDirectory();
            // A JUCE file stream continues at the end of an existing file, so an old picture must
            // be removed before writing.
            file.deleteFile();
            juce::FileOutputStream out(file);
            ASSERT_TRUE(out.openedOk());
            ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(framed, out));
        }
    }
    // The theme lives in the shared look and feel and would otherwise stay at 1 for later tests.
    laf.setThemeMode(0, false);
}
} // namespace
