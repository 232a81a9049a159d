/*
 * Checks the wizard's pages, mostly without the view around them: a test builds one page on the
 * fake host and reads its labels, buttons, colours and bounds. Showing a page loads the host's
 * state into its controls, so the host is usually set up before setVisible or before the page goes
 * on the desktop. Pages report outward through a broadcast message or the requestMatch callback.
 * An import runs in steps: the page asks for a chooser, the host keeps it pending, and the test
 * answers it and checks the page.
 */
#include "TracerViewFixture.h"

#include "editor/BrevantLookAndFeel.h"
#include "neural_tracer/view/NeuralTracerGraphicComponent.h"
#include "neural_tracer/view/NeuralTracerPageSetupComponent.h"
#include "neural_tracer/view/NeuralTracerPageTypeComponent.h"
#include "neural_tracer/view/NeuralTracerPageWelcomeComponent.h"

namespace Ferrox::test
{
namespace
{
// Asked from the shared look and feel at the time of use instead of kept in a constant, since a
// test here switches the theme of that instance.
const juce::Colour accent()
{
    return BrevantLookAndFeel::getInstance().getAccentColour(true);
}
const juce::Colour white()
{
    return juce::Colours::white;
}

// paintEntireComponent draws the child components as well, unlike a plain call of paint, so labels
// are part of the image. Passing true ignores the alpha level of the component itself.
juce::Image paintPage(juce::Component& page)
{
    juce::Image image(juce::Image::ARGB, page.getWidth(), page.getHeight(), true);
    juce::Graphics g(image);
    page.paintEntireComponent(g, true);
    return image;
}

// Keeps the received messages in order. Broadcasts are delivered through the message loop, so a
// test has to pump before it reads them.
class MessageCounter : public juce::ActionListener
{
public:
    void actionListenerCallback(const juce::String& message) override { messages.add(message); }
    juce::StringArray messages;
};

using PageTest = TracerViewFixture;

//==============================================================================
TEST_F(PageTest, PagesLayOutInTheirBaseSizeAndScaleWithTheWidth)
{
    NeuralTracerPageWelcomeComponent page(processor, host, 0);
    EXPECT_EQ(page.getWidth(), 1089);
    EXPECT_EQ(page.getHeight(), 517);
    auto& single = page.getModeButton(0);
    EXPECT_EQ(single.getBounds().getCentre(), juce::Point<int>(544 - 55, 200));
    EXPECT_EQ(single.getWidth(), 65);

    // At twice the base size everything doubles, positions as well as sizes: the 65 pixel button
    // becomes 130 wide, and its centre moves from (489, 200) to (978, 400).
    page.setSize(2 * 1089, 2 * 517);
    EXPECT_EQ(single.getWidth(), 130);
    EXPECT_EQ(single.getHeight(), 130);
    EXPECT_EQ(single.getBounds().getCentre(), juce::Point<int>(2 * (544 - 55), 400));
    EXPECT_EQ(page.getDescription().getWidth(), 1160);
    EXPECT_EQ(page.getDescription().getBounds().getCentre(), juce::Point<int>(2 * 544, 660));
}

TEST_F(PageTest, TheLightThemeLeavesThePageColoursDark)
{
    auto& laf = BrevantLookAndFeel::getInstance();
    // Set before the page is built, so that both construction and painting happen under the light
    // theme.
    laf.setThemeMode(1, false);
    NeuralTracerPageWelcomeComponent page(processor, host, 0);
    const auto image = paintPage(page);
    // The instance is shared with other tests, so the theme is put back as soon as the image is
    // taken. The checks below need nothing but the image.
    laf.setThemeMode(0, false);
    EXPECT_EQ(image.getPixelAt(10, 10), juce::Colours::black);                     // outside the panels
    EXPECT_EQ(image.getPixelAt(544, 5), juce::Colour(47, 47, 47));                 // first panel (0 .. 0.175)
    EXPECT_EQ(image.getPixelAt(544, (int)(0.95 * 517)), juce::Colour(47, 47, 47)); // second panel
    // Row 98 lies just below the first panel, which ends at 0.175 * 517, about row 90.
    EXPECT_EQ(image.getPixelAt(544, (int)(0.19 * 517)), juce::Colours::black);     // the gap between them
}

TEST_F(PageTest, AlertsOfAPageOutsideTheEditorStillShow)
{
    // Without the tone file an import stops with an error before any chooser opens, which is a
    // simple way to raise an alert from this page.
    host.tracerTone = juce::File();
    NeuralTracerPageSetupComponent page(processor, host, 0);
    putOnDesktop(page, 1089, 517);
    // The page has no editor above it, so there is no anchor for the alert, and the box has to
    // appear all the same.
    EXPECT_EQ(NeuralTracerAlerts::findAnchor(page), nullptr);
    page.importProcessedFile();
    const auto alert = waitForModalAlert();
    ASSERT_TRUE(alert.has_value());
    EXPECT_EQ(alert->title, "Error");
    EXPECT_EQ(alert->message, "TracerTone.wav does not exist. Please reinstall Brevant.");
    EXPECT_TRUE(alert->buttons == juce::StringArray({ "OK" }));
    EXPECT_TRUE(answerModalAlert(0));
    EXPECT_FALSE(static_cast<bool>(host.pendingChooser));
}

//==============================================================================
TEST_F(PageTest, WelcomeStartsEmptyUntilShown)
{
    NeuralTracerPageWelcomeComponent page(processor, host, 0);
    // The page is never shown in this test, so these are the values left by its construction.
    // Selection and text arrive when it becomes visible, as the next test shows.
    EXPECT_TRUE(page.getDescription().getText().isEmpty());
    EXPECT_FALSE(page.getModeButton(0).getToggleState());
    EXPECT_FALSE(page.getModeButton(1).getToggleState());
    EXPECT_TRUE(page.canProceed());
    EXPECT_EQ(page.getModeButton(0).getName(), "buttonsTraceQuantityModeSingle");
    EXPECT_EQ(page.getModeButton(1).getName(), "buttonsTraceQuantityModeBatch");
}

TEST_F(PageTest, WelcomeShowsTheManagersMode)
{
    host.quantityMode = 1;
    NeuralTracerPageWelcomeComponent page(processor, host, 0);
    page.setVisible(true);
    EXPECT_TRUE(page.getModeButton(1).getToggleState());
    EXPECT_FALSE(page.getModeButton(0).getToggleState());
    EXPECT_EQ(page.getModeLabel(1).findColour(juce::Label::textColourId), accent());
    EXPECT_EQ(page.getModeLabel(0).findColour(juce::Label::textColourId), white());
    EXPECT_EQ(page.getDescription().getText(), NeuralTracerPageWelcomeComponent::descriptionFor(1));
    EXPECT_TRUE(page.getDescription().getText().startsWith("Create multiple Traces."));
}

TEST_F(PageTest, WelcomeClickSetsTheModeAndBroadcastsEveryTime)
{
    NeuralTracerPageWelcomeComponent page(processor, host, 0);
    MessageCounter counter;
    page.addActionListener(&counter);
    page.setVisible(true);

    page.getModeButton(1).triggerClick();
    pumpMessagesFor(50);
    EXPECT_EQ(host.quantityMode, 1);
    EXPECT_EQ(page.getModeLabel(1).findColour(juce::Label::textColourId), accent());
    page.getModeButton(0).triggerClick();
    page.getModeButton(0).triggerClick(); // already on: stays on, tells the view again
    // Three clicks have to give three messages, although the last one does not change the mode. A
    // listener may therefore get a message without a new value behind it.
    ASSERT_TRUE(pumpMessagesUntil([&] { return counter.messages.size() == 3; }));
    EXPECT_EQ(host.quantityMode, 0);
    EXPECT_TRUE(page.getModeButton(0).getToggleState());
    EXPECT_EQ(counter.messages[2], "ActionMessageQuantityModeChanged");
    EXPECT_TRUE(page.getDescription().getText().startsWith("Create a single Trace."));
    // The counter is declared after the page and so is destroyed before it. Removing it here keeps
    // the page from holding a dead listener.
    page.removeActionListener(&counter);
}

//==============================================================================
struct TypeCase
{
    int index;
    const char* label;
    // The text stored for the trace, which can differ from the label: the button labelled Rig
    // stores "Stomp + Amp + Cab".
    const char* traceType;
    const char* tonestack;
    // Whether a click asks for a match once a compensation spectrum is stored. It is false for
    // Stomp alone.
    bool matches;
};

class TypePageTest : public TracerViewFixture, public ::testing::WithParamInterface<TypeCase>
{
};

TEST_P(TypePageTest, ClickStoresTypeAndToneStackAndMatchesOnlyWithASpectrum)
{
    const auto& row = GetParam();
    NeuralTracerPageTypeComponent page(processor, host, 0);
    juce::StringArray requests;
    // Records the requests instead of running them, so the page can be tested without a view or a
    // job.
    page.requestMatch = [&](const juce::String& title) { requests.add(title); };
    page.setVisible(true);
    EXPECT_EQ(page.getTypeLabel(row.index).getText(), row.label);

    page.getTypeButton(row.index).triggerClick();
    pumpMessagesFor(20);
    EXPECT_EQ(host.getTraceText("TraceType"), row.traceType);
    EXPECT_EQ(host.getTraceText("TonestackModel"), row.tonestack);
    EXPECT_TRUE(requests.isEmpty()); // no compensation yet
    EXPECT_EQ(page.getTypeLabel(row.index).findColour(juce::Label::textColourId), accent());
    EXPECT_TRUE(page.getDescription().getText().isNotEmpty());
    EXPECT_TRUE(page.getExampleButton().isVisible());
    EXPECT_TRUE(page.canProceed());

    // The same click as before, now with a spectrum in place. The request list was empty until
    // here, so an entry in it can come from this second click alone.
    host.traceTexts["CompensationSpectrum"] = "spectrum";
    page.getTypeButton(row.index).triggerClick(); // already on: stays on and stores again
    pumpMessagesFor(20);
    EXPECT_TRUE(page.getTypeButton(row.index).getToggleState());
    EXPECT_EQ(requests,
              row.matches ? juce::StringArray("Configuring Trace type - please wait...") : juce::StringArray());
}

// The test names are built from the index because the labels contain spaces and plus signs, which
// are not allowed there.
INSTANTIATE_TEST_SUITE_P(
    Types, TypePageTest,
    ::testing::Values(TypeCase { 0, "Amp", "Amp", "TonestackModelGenericAmp", true },
                      TypeCase { 1, "Amp + Cab", "Amp + Cab", "TonestackModelGenericAmp", true },
                      TypeCase { 2, "Stomp", "Stomp", "TonestackModelGenericStomp", false },
                      TypeCase { 3, "Stomp + Amp", "Stomp + Amp", "TonestackModelGenericAmp", true },
                      TypeCase { 4, "Rig", "Stomp + Amp + Cab", "TonestackModelGenericAmp", true }),
    [](const auto& row) { return "Index" + std::to_string(row.param.index); });

TEST_F(PageTest, TypePageWithoutMatchCallbackDoesNotMatch)
{
    NeuralTracerPageTypeComponent page(processor, host, 0);
    // With a spectrum stored and type 0 clicked, the page has cause to ask for a match, but
    // requestMatch is left empty. The page has to skip the call and still store the type.
    host.traceTexts["CompensationSpectrum"] = "spectrum";
    page.setVisible(true);
    page.getTypeButton(0).triggerClick();
    pumpMessagesFor(20);
    EXPECT_EQ(host.getTraceText("TraceType"), "Amp");
}

TEST_F(PageTest, TypePageWithAnUnknownTypeSelectsNothingButMayProceed)
{
    host.traceTexts["TraceType"] = "Merged Amp";
    NeuralTracerPageTypeComponent page(processor, host, 0);
    page.setVisible(true);
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(page.getTypeButton(i).getToggleState());
    EXPECT_TRUE(page.getDescription().getText().isEmpty());
    EXPECT_FALSE(page.getExampleButton().isVisible());
    // A stored text is enough to proceed, even if it is none of the five types. This keeps a trace
    // with such a type from being stuck on the page.
    EXPECT_TRUE(page.canProceed());
    // With no type selected there is no diagram to show, so the call has to leave the popup
    // hidden.
    page.showHardwareSetupExample();
    EXPECT_FALSE(page.getRoutingDiagram().isVisible());
}

TEST_F(PageTest, TypePageReloadsTheStoredTypeAndHidesTheExampleWhenEditing)
{
    host.traceTexts["TraceType"] = "Stomp + Amp";
    // The last argument is 1, where the tests above pass 0: it puts the page in editing mode,
    // which hides the example button even though a known type is selected.
    NeuralTracerPageTypeComponent page(processor, host, 1);
    page.setVisible(true);
    EXPECT_TRUE(page.getTypeButton(3).getToggleState());
    EXPECT_TRUE(page.getDescription().getText().startsWith("Model one or more stomp boxes connected to an amp head"));
    EXPECT_FALSE(page.getExampleButton().isVisible());
}

TEST_F(PageTest, TypePageDescriptionMixesFontsAndColours)
{
    host.traceTexts["TraceType"] = "Amp";
    NeuralTracerPageTypeComponent page(processor, host, 0);
    page.setVisible(true);
    const auto text = page.getDescription().getText();
    EXPECT_EQ(text, "Model an amp head, or the amp section of a combo, only.\n\nThis type of Trace will be loaded by "
                    "the Brevant Tracing Amp providing controls for the amp parameters, as well as providing a "
                    "cabinet simulator.");
    // The text alone says nothing about its styling, so the description is painted and searched
    // for pixels of exactly each colour. Smoothed glyph edges have blended colours, so a match
    // comes from a fully covered pixel.
    const auto image = paintPage(page.getDescription());
    bool sawAccent = false, sawWhite = false;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto pixel = image.getPixelAt(x, y);
            sawAccent = sawAccent || pixel == accent();
            sawWhite = sawWhite || pixel == white();
        }
    EXPECT_TRUE(sawAccent);
    EXPECT_TRUE(sawWhite);
}

TEST_F(PageTest, TypeRowsLayOutOutOfIndexOrder)
{
    NeuralTracerPageTypeComponent page(processor, host, 0);
    // Listed by index, not by position. From left to right the buttons are 1, 4, 0, 3 and 2, at x
    // 324, 434, 544, 654 and 764.
    const int expectedX[] = { 544, 544 - 220, 544 + 220, 544 + 110, 544 - 110 };
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(page.getTypeButton(i).getBounds().getCentre(), juce::Point<int>(expectedX[i], 135)) << i;
        EXPECT_EQ(page.getTypeLabel(i).getBounds().getCentre(), juce::Point<int>(expectedX[i], 180)) << i;
    }
    EXPECT_EQ(page.getTypeButton(4).getName(), "buttonTraceTypeStompAmpCab");
}

TEST_F(PageTest, ExampleButtonShowsTheDiagramOfTheTypeOverTheView)
{
    auto& tracer = makeShownView();
    tracer.showPage(1);
    auto* page = dynamic_cast<NeuralTracerPageTypeComponent*>(tracer.getPage(1));
    ASSERT_NE(page, nullptr);
    // Stored after page 1 was shown, so the title checked below proves that the click reads the
    // type from the host at that moment.
    host.traceTexts["TraceType"] = "Stomp + Amp + Cab";
    page->getExampleButton().triggerClick();
    pumpMessagesFor(20);
    auto& popup = page->getRoutingDiagram();
    EXPECT_TRUE(popup.isVisible());
    EXPECT_EQ(popup.getName(), "routingDiagramPopup");
    EXPECT_EQ(popup.getTitleLabel().getText(), "Rig Routing Diagram");
    // The dimmer is added to the view and not to the page, so it also covers the steps and the
    // shared buttons.
    EXPECT_EQ(popup.getDimmer().getParentComponent(), &tracer);
    EXPECT_EQ(popup.getDimmer().getBounds(), tracer.getLocalBounds());
}

//==============================================================================
TEST_F(PageTest, RoutingPopupAddsTheDimmerOncePerShowingAndRemovesItOnHide)
{
    juce::Component target;
    target.setSize(400, 300);
    // Declared after the target and so destroyed before it, while its parent still exists.
    NeuralTracerGraphicComponent popup(processor, "routingDiagramPopup");
    target.addChildComponent(popup);
    EXPECT_FALSE(popup.isVisible());

    popup.showDiagram({}, "Amp Routing Diagram", &target);
    EXPECT_EQ(popup.getDimmer().getParentComponent(), &target);
    EXPECT_EQ(popup.getDimmer().getBounds(), juce::Rectangle<int>(0, 0, 400, 300));
    // Taken with the dimmer already added. The second showing changes the title but must not add
    // another child, or the dimming would build up.
    const int children = target.getNumChildComponents();
    popup.showDiagram({}, "Stomp Routing Diagram", &target);
    EXPECT_EQ(target.getNumChildComponents(), children);
    EXPECT_EQ(popup.getTitleLabel().getText(), "Stomp Routing Diagram");

    popup.getCloseButton().triggerClick();
    pumpMessagesFor(20);
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(popup.getDimmer().getParentComponent(), nullptr);

    // Without a target the popup still shows, but there is nothing to dim, so the dimmer stays
    // without a parent.
    popup.showDiagram({}, "Amp Routing Diagram", nullptr);
    EXPECT_TRUE(popup.isVisible());
    EXPECT_EQ(popup.getDimmer().getParentComponent(), nullptr);
}

TEST_F(PageTest, RoutingPopupLaysOutTitleAndCloseButtonAndDimsAtHalfBlack)
{
    NeuralTracerGraphicComponent popup(processor, "routingDiagramPopup");
    EXPECT_EQ(popup.getTitleLabel().getBounds().getCentre(), juce::Point<int>(544, 20));
    EXPECT_EQ(popup.getCloseButton().getBounds(), juce::Rectangle<int>(947, 8, 24, 24));
    EXPECT_EQ(popup.getCloseButton().getName(), "Close Diagram");

    NeuralTracerGraphicComponent::BackgroundDimmer dimmer;
    dimmer.setSize(4, 4);
    // The image starts fully transparent, so the alpha read back is that of the dimmer alone.
    juce::Image image(juce::Image::ARGB, 4, 4, true);
    juce::Graphics g(image);
    dimmer.paint(g);
    EXPECT_NEAR(image.getPixelAt(1, 1).getFloatAlpha(), 0.5f, 0.01f);
}

//==============================================================================
TEST_F(PageTest, SetupWithoutAFileShowsNoneAndBlocksProceed)
{
    NeuralTracerPageSetupComponent page(processor, host, 0);
    page.setVisible(true);
    EXPECT_EQ(page.getStatusLine().getText(), "Imported file: None");
    EXPECT_TRUE(page.getCheckMessage().getText().isEmpty());
    EXPECT_FALSE(page.getStatusIcon().isVisible());
    // No file is imported yet, which blocks the wizard without an error text: the check message
    // stays empty.
    EXPECT_FALSE(page.canProceed());
}

struct LevelCase
{
    int levelStatus;
    // How far the centre of the icon lies to the left of the page's middle at 544. An offset of 77
    // puts it at x 467, and 280 puts it at 264.
    int offset;
};

class SetupIconTest : public TracerViewFixture, public ::testing::WithParamInterface<LevelCase>
{
};

TEST_P(SetupIconTest, ImportedFileShowsPathIconAndMessage)
{
    NeuralTracerPageSetupComponent page(processor, host, 0);
    page.setVisible(true);
    const auto recording = writeFile("recording.wav");
    // The file is left empty here. The path that the status line shows later is the one handed to
    // answerChooser.
    host.nextImport = { {}, GetParam().levelStatus, "Levels checked" };
    page.getImportButton().triggerClick();
    pumpMessagesFor(20);
    // The click has done no more than open the chooser. The import itself happens when the chooser
    // is answered below.
    EXPECT_EQ(host.chooserTitle, "Open the processed Tracer WAV audio file...");
    EXPECT_EQ(host.chooserPattern, "*.wav");
    ASSERT_TRUE(host.answerChooser(recording));

    EXPECT_EQ(page.getStatusLine().getText(), "Imported file: " + recording.getFullPathName());
    EXPECT_EQ(page.getCheckMessage().getText(), "Levels checked");
    EXPECT_EQ(page.getCheckMessage().findColour(juce::Label::textColourId), white());
    EXPECT_TRUE(page.getStatusIcon().isVisible());
    EXPECT_EQ(page.getStatusIcon().getBounds().getCentre(), juce::Point<int>(544 - GetParam().offset, 473));
    // Status 0 gets the check mark, while 1 and 2 get the warning icon. A warning does not block
    // the wizard, as the last line shows for all three.
    EXPECT_TRUE(host.drawableRequests.contains(GetParam().levelStatus == 0 ? "checked.svg" : "IconWarning.svg"));
    EXPECT_TRUE(page.canProceed());
}

INSTANTIATE_TEST_SUITE_P(Levels, SetupIconTest,
                         ::testing::Values(LevelCase { 0, 77 }, LevelCase { 1, 280 }, LevelCase { 2, 100 }),
                         [](const auto& row) { return "Level" + std::to_string(row.param.levelStatus); });

TEST_F(PageTest, SetupShowsAFailedCheckInRedAfterError)
{
    NeuralTracerPageSetupComponent page(processor, host, 0);
    page.setVisible(true);
    host.nextImport = { {}, 0, "The file is too short" };
    // The level status of 0 would give a check mark, so this flag has to win over it: red text, no
    // icon and no way to proceed.
    host.nextImportValid = false;
    page.importProcessedFile();
    ASSERT_TRUE(host.answerChooser(writeFile("short.wav")));
    EXPECT_EQ(page.getCheckMessage().getText(), "Error: The file is too short");
    EXPECT_EQ(page.getCheckMessage().findColour(juce::Label::textColourId), juce::Colour(255, 0, 0));
    EXPECT_FALSE(page.getStatusIcon().isVisible());
    EXPECT_FALSE(page.canProceed());
}

TEST_F(PageTest, SetupCancelledChooserChangesNothing)
{
    NeuralTracerPageSetupComponent page(processor, host, 0);
    page.setVisible(true);
    page.importProcessedFile();
    // An empty file is how a cancelled chooser answers. It must not be taken for an import.
    ASSERT_TRUE(host.answerChooser(juce::File()));
    EXPECT_TRUE(host.files.empty());
    EXPECT_EQ(page.getStatusLine().getText(), "Imported file: None");
}

/** A transparent child over a whole page that gathers the areas painted since it was last reset. */
class PaintedAreaProbe : public juce::Component
{
public:
    PaintedAreaProbe()
    {
        // Lets clicks through to the page below. Not being opaque makes the page paint itself
        // under the probe as usual.
        setInterceptsMouseClicks(false, false);
        setOpaque(false);
    }
    // The clip bounds are the part being painted now. The union is a single rectangle around all
    // parts so far, so two separate areas also count the gap between them.
    void paint(juce::Graphics& g) override { painted = painted.getUnion(g.getClipBounds()); }
    juce::Rectangle<int> painted;
};

TEST_F(PageTest, SetupPaintsTheWholePageAgainWhenTheChooserCloses)
{
    NeuralTracerPageSetupComponent page(processor, host, 0);
    putOnDesktop(page, 1089, 517);
    PaintedAreaProbe probe;
    page.addAndMakeVisible(probe);
    probe.setBounds(page.getLocalBounds());
    // Waits for the first full painting, which could otherwise arrive late and pass for the one
    // under test.
    ASSERT_TRUE(pumpMessagesUntil([&] { return probe.painted == probe.getLocalBounds(); }));

    // The chooser's window covered the page: whatever it answers, the page is drawn again under it.
    for (const auto& chosen : { juce::File(), writeFile("processed.wav") })
    {
        page.importProcessedFile();
        // Cleared after the chooser is open and before it is answered, so that painting done
        // earlier does not count.
        probe.painted = {};
        ASSERT_TRUE(host.answerChooser(chosen));
        EXPECT_TRUE(pumpMessagesUntil([&] { return probe.painted == probe.getLocalBounds(); }, 2000))
            << (chosen == juce::File() ? "cancelled" : "chosen") << ": painted " << probe.painted.toString();
    }
}

TEST_F(PageTest, SetupAsksBeforeDroppingATrainedModel)
{
    NeuralTracerPageSetupComponent page(processor, host, 0);
    putOnDesktop(page, 1089, 517);
    // A held model is what makes the import ask first; the next test shows that without one the
    // chooser opens at once.
    host.model = true;
    page.importProcessedFile();
    auto alert = waitForModalAlert();
    ASSERT_TRUE(alert.has_value());
    EXPECT_EQ(alert->title, "Warning");
    EXPECT_EQ(alert->message, "Importing a new file will reset the current Tracing progress. Do you wish to continue?");
    // 0 is Cancel: no chooser opens, and the model is kept. Further down, 1 stands for OK and
    // opens the chooser.
    EXPECT_TRUE(answerModalAlert(0));
    EXPECT_FALSE(static_cast<bool>(host.pendingChooser));
    EXPECT_TRUE(host.model);

    page.importProcessedFile();
    ASSERT_TRUE(waitForModalAlert().has_value());
    EXPECT_TRUE(answerModalAlert(1));
    EXPECT_TRUE(static_cast<bool>(host.pendingChooser));
}

TEST_F(PageTest, SetupWithoutAModelOpensTheChooserAtOnce)
{
    NeuralTracerPageSetupComponent page(processor, host, 0);
    putOnDesktop(page, 1089, 517);
    page.importProcessedFile();
    EXPECT_TRUE(static_cast<bool>(host.pendingChooser));
    EXPECT_EQ(findModalAlert(), nullptr);
}

TEST_F(PageTest, SetupShowsNoneForAFileDeletedAfterImport)
{
    const auto recording = writeFile("gone.wav");
    host.files = { { recording, 0, "Levels checked" } };
    host.allFilesValid = true;
    // Deleted after the host has listed it. The status line goes by whether the file still exists,
    // while the check message repeats the stored result, so the two can differ.
    recording.deleteFile();
    NeuralTracerPageSetupComponent page(processor, host, 0);
    page.setVisible(true);
    EXPECT_EQ(page.getStatusLine().getText(), "Imported file: None");
    EXPECT_EQ(page.getCheckMessage().getText(), "Levels checked");
}

TEST_F(PageTest, SetupLocateRevealsTheTracerTone)
{
    NeuralTracerPageSetupComponent page(processor, host, 0);
    putOnDesktop(page, 1089, 517);
    page.getLocateButton().triggerClick();
    pumpMessagesFor(20);
    EXPECT_EQ(host.revealed, juce::StringArray(host.tracerTone.getFullPathName()));
    // Waits a moment instead of looking once, so that a box raised late would still be noticed.
    EXPECT_FALSE(waitForModalAlert(50).has_value());
    EXPECT_TRUE(NeuralTracerPageSetupComponent::locateText().contains("'TracerTone.wav'"));
    EXPECT_TRUE(NeuralTracerPageSetupComponent::locateText().contains(" new Explorer window."));
}

TEST_F(PageTest, SetupLocateSaysWhereAnInstalledToneIsAndThatAMissingOneIsMissing)
{
    NeuralTracerPageSetupComponent page(processor, host, 0);
    putOnDesktop(page, 1089, 517);
    // No program shows the installed file: the box says where it is. Then the file is gone: it says to reinstall,
    // and nothing is asked of the system for a missing file.
    const auto installed = host.tracerTone;
    // The path is copied first because the second pass clears host.tracerTone, and the message of
    // the first pass contains it.
    ASSERT_TRUE(installed.existsAsFile());
    for (const bool missing : { false, true })
    {
        host.fileManagerShowsFiles = false;
        if (missing)
            host.tracerTone = juce::File();
        // Cleared so that the count below belongs to this pass: 1 when the file exists but could
        // not be shown, 0 when it is missing.
        host.revealed.clear();
        page.getLocateButton().triggerClick();
        const auto alert = waitForModalAlert();
        ASSERT_TRUE(alert.has_value()) << "missing " << missing;
        EXPECT_EQ(alert->title, "Error");
        EXPECT_EQ(alert->message, missing
                                      ? juce::String("TracerTone.wav does not exist. Please reinstall Brevant.")
                                      : "No file manager could be opened to show \"TracerTone.wav\". It is here:\n" +
                                            installed.getFullPathName());
        EXPECT_TRUE(answerModalAlert(0));
        EXPECT_EQ(host.revealed.size(), missing ? 0 : 1);
    }
}
} // namespace
} // namespace Ferrox::test
