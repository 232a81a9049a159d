/*
 * Builds the page that takes the user from the tracer tone to an imported recording and shows how
 * that recording fared. Both buttons arrive in buttonClicked, and either action stops early when
 * the tracer tone check fails. An import passes through a possible warning and the file chooser to
 * the host, which holds the file and its check results. updateImportedFileStatus reads them back
 * after an import and when the page becomes visible, so the page keeps no state of its own beyond
 * what its controls show. Dialog and chooser callbacks hold a SafePointer because the page may be
 * deleted before they run.
 */
#include "neural_tracer/view/NeuralTracerPageSetupComponent.h"

#include "editor/BrevantFonts.h"
#include "editor/BrevantVariantLookAndFeels.h"
#include "editor/FileOpener.h"

namespace
{
const juce::String tracerToneName { "TracerTone.wav" };

juce::String fileManagerName()
{
    // JUCE's macOS version values all carry the MacOSX bit, so the mask matches whichever version
    // is running. Every other system gets "Explorer".
    return (juce::SystemStats::getOperatingSystemType() & juce::SystemStats::MacOSX) != 0 ? "Finder" : "Explorer";
}
} // namespace

NeuralTracerPageSetupComponent::NeuralTracerPageSetupComponent(
    Ferrox::juce_ext::AudioApplication& application, NeuralTracerHost& tracerHost,
    NeuralTracerComponentCommons::DisplayMode::Value displayMode)
    : NeuralTracerPageBase(application, tracerHost, displayMode)
{
    const auto centred = juce::Justification::centred;
    const auto top = juce::Justification::centredTop;
    const auto bold = getInterBoldTypeface();
    const auto regular = getInterRegularTypeface();
    setUpLabel(title, "Setup", bold, 24.0f, 400, 30, centred);
    setUpLabel(step1Heading, "1. Locate the Tracer Tone", bold, 18.0f, 400, 30, centred);
    setUpLabel(locateLabel, locateText(), regular, 14.0f, 580, 120, top);
    setUpLabel(step2Heading, "2. Create the processed audio file", bold, 18.0f, 400, 30, centred);
    setUpLabel(recordingLabel, recordingText(), regular, 14.0f, 580, 120, top);
    setUpLabel(step3Heading, "3. Import the processed audio file", bold, 18.0f, 400, 30, centred);
    setUpLabel(importLabel,
               "1. Import the processed Tracer audio file by clicking on the 'Import' button below.\n2. Click on the "
               "'Proceed' button below to begin the Tracing process.",
               regular, 14.0f, 580, 60, top);
    // These two labels start empty; updateImportedFileStatus fills them from the host.
    setUpLabel(statusLine, {}, regular, 14.0f, 580, 60, top);
    setUpLabel(checkMessage, {}, regular, 14.0f, 580, 60, top);

    for (auto* button : { &locateButton, &importButton })
    {
        button->setSize(90, 36);
        button->setLookAndFeel(&BrevantBoldTextButtonLookAndFeel::getInstance());
        addMakeVisibleAndListen(button);
    }
    locateButton.setButtonText(juce::translate("Locate"));
    importButton.setButtonText(juce::translate("Import"));

    statusIcon.setSize(16, 16);
    statusIcon.setEdgeIndent(0);
    // Added without being made visible: the icon appears only once the host reports the files as
    // valid.
    addChildComponent(statusIcon);

    // An opaque component makes JUCE skip whatever lies behind it, so paint has to cover the whole
    // bounds.
    setOpaque(true);
    enableResizeHelper(baseWidth, baseHeight);
}

NeuralTracerPageSetupComponent::~NeuralTracerPageSetupComponent()
{
    // The look-and-feel is a shared instance that the buttons do not own, so they let go of it
    // before they are destroyed.
    locateButton.setLookAndFeel(nullptr);
    importButton.setLookAndFeel(nullptr);
}

int NeuralTracerPageSetupComponent::iconOffsetFor(int levelStatus) noexcept
{
    // The result is subtracted from the page's centre, so a larger number moves the icon further
    // left: status 1 puts it at centreX - 280, status 0 at centreX - 77.
    if (levelStatus == 0)
        return 77;
    return levelStatus == 1 ? 280 : 100;
}

juce::String NeuralTracerPageSetupComponent::locateText()
{
    return "Locate the '" + tracerToneName +
           "' audio file by clicking on the 'Locate' button below which will show the file selected in a new " +
           fileManagerName() + " window. Import this file into your DAW.";
}

juce::String NeuralTracerPageSetupComponent::recordingText()
{
    return "Run the '" + tracerToneName +
           "' audio file from your DAW through the signal chain that you want to Trace, recording the result to a "
           "48kHz (or above) WAV audio file. Avoid digital clipping - do not exceed 0 dBFS, aiming for a target "
           "level of around -5 dBFS at the loudest peaks. WARNING: If tracing hardware equipment, you may need to "
           "use a reamp box and a load box to prevent potential damage to your equipment and to produce the best "
           "results. Please consult your hardware's documentation.";
}

void NeuralTracerPageSetupComponent::buttonClicked(juce::Button* button)
{
    if (button == &locateButton)
        locateTracerTone();
    else if (button == &importButton)
        importProcessedFile();
}

void NeuralTracerPageSetupComponent::locateTracerTone()
{
    if (!checkTracerToneExists())
        return;
    // An installed tone that no file manager shows is no reason to reinstall: the box says where it is.
    juce::Component::SafePointer<NeuralTracerPageSetupComponent> safe(this);
    // The callback gets its own copy of the path and tests it again when it runs, so a tone that
    // vanished after the first check is reported as missing rather than as not shown.
    const auto tone = host.getTracerToneFile();
    host.revealFile(tone,
                    [safe, tone]
                    {
                        if (safe != nullptr)
                            NeuralTracerAlerts::showError(*safe, tone.existsAsFile() ? FileOpener::notShownMessage(tone)
                                                                                     : missingTracerToneMessage);
                    });
}

void NeuralTracerPageSetupComponent::importProcessedFile()
{
    if (!checkTracerToneExists())
        return;
    // A model already held by the host would be lost with a new file, so the chooser opens only
    // from the confirmation callback; declining leaves everything as it was.
    if (host.hasModel())
    {
        juce::Component::SafePointer<NeuralTracerPageSetupComponent> safe(this);
        NeuralTracerAlerts::askWarning(
            *this, "Importing a new file will reset the current Tracing progress. Do you wish to continue?",
            [safe]
            {
                if (safe != nullptr)
                    safe->chooseFile();
            });
        // Without this return the chooser would open at once, before the question is answered.
        return;
    }
    chooseFile();
}

void NeuralTracerPageSetupComponent::chooseFile()
{
    juce::Component::SafePointer<NeuralTracerPageSetupComponent> safe(this);
    host.chooseFile(juce::translate("Open the processed Tracer WAV audio file..."), "*.wav",
                    [safe](const juce::File& file)
                    {
                        if (safe == nullptr)
                            return;
                        // The chooser's window lay over the editor: everything under it is drawn again.
                        if (auto* editor = safe->getTopLevelComponent())
                            editor->repaint();
                        // A cancelled chooser gives no file: the previous file, model and status stay.
                        if (file == juce::File())
                            return;
                        // The host must have the new file before the status is refreshed, because
                        // the refresh reads path, message and level from the host and not from
                        // this callback's argument.
                        safe->host.setProcessedFile(file.getFullPathName());
                        safe->updateImportedFileStatus();
                    });
}

void NeuralTracerPageSetupComponent::updateImportedFileStatus()
{
    const auto first = host.getNumFiles() > 0 ? host.getFile(0) : juce::File();
    // The path is shown only while the file is still on disk; one deleted or moved since its
    // import reads "None", just like no import at all.
    const bool exists = first != juce::File() && first.exists();
    statusLine.setText(juce::translate("Imported file: ") +
                           (exists ? first.getFullPathName() : juce::translate("None")),
                       juce::dontSendNotification);

    const auto message = host.getNumFiles() > 0 ? host.getFileMessage(0) : juce::String();
    if (host.areAllFilesValid())
    {
        // A file can pass the check and still have a level status other than 0; it then gets the
        // yellow warning icon instead of the tick, and its message stays in the normal text
        // colour.
        const int level = host.getFileLevelStatus(0);
        auto icon = level != 0 ? makeIcon("IconWarning.svg", juce::Colour(255, 255, 0))
                               : makeIcon("checked.svg", NeuralTracerColours::accent());
        // DrawableButton makes its own copies of the images, so the local icon may be destroyed at
        // the end of this block.
        statusIcon.setImages(icon.get());
        // The icon's horizontal position depends on the level status, which may differ from the
        // previous file's, so the layout is redone before the icon is shown.
        onResized();
        checkMessage.setText(message, juce::dontSendNotification);
        checkMessage.setColour(juce::Label::textColourId, NeuralTracerColours::text());
        statusIcon.setVisible(true);
    }
    else
    {
        // An empty message, as before the first import, leaves the label blank instead of showing
        // a bare "Error: ".
        checkMessage.setText(message.isEmpty() ? juce::String() : juce::translate("Error: ") + message,
                             juce::dontSendNotification);
        checkMessage.setColour(juce::Label::textColourId, juce::Colour(255, 0, 0));
        statusIcon.setVisible(false);
    }
}

void NeuralTracerPageSetupComponent::onVisibilityChanged()
{
    if (isVisible())
        updateImportedFileStatus();
}

void NeuralTracerPageSetupComponent::onResized()
{
    const int cx = centreX;
    placeCentred(title, cx, 13);
    placeCentred(step1Heading, cx, 60);
    placeCentred(locateLabel, cx, 135);
    // Label and button share the centre 135. The label is 120 high with its text at the top, so
    // the button lies over the lower part of the label's box.
    placeCentred(locateButton, cx, 135);
    placeCentred(step2Heading, cx, 192);
    placeCentred(recordingLabel, cx, 265);
    placeCentred(step3Heading, cx, 311);
    placeCentred(importLabel, cx, 363);
    placeCentred(importButton, cx, 395);
    placeCentred(statusLine, cx, 455);
    // File 0 is queried only if there is one; otherwise level 0 picks the offset of 77 for the
    // still hidden icon.
    const int level = host.getNumFiles() > 0 ? host.getFileLevelStatus(0) : 0;
    placeCentred(statusIcon, cx - iconOffsetFor(level), 473);
    placeCentred(checkMessage, cx, 495);
}

void NeuralTracerPageSetupComponent::paint(juce::Graphics& g)
{
    // Each pair is a top and a height as fractions of the page. The second panel runs from 0.085
    // to 0.32 and the next starts at 0.345, leaving a gap of 0.025; the last one ends at 0.575 +
    // 0.425 = 1.
    paintPanels(g, getLocalBounds(), { { 0.0f, 0.06f }, { 0.085f, 0.235f }, { 0.345f, 0.205f }, { 0.575f, 0.425f } });
}
