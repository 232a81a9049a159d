/*
 * Shows the playing preset or trace in six columns of two labels each. On every refresh the amp
 * mode picks one of two paths; the path reads the current names or ids, compares them with the
 * remembered shown values and returns early when nothing differs. Otherwise it stores the new
 * values first, then writes all variable texts and shows or hides the three buttons together.
 * Clicks never write labels themselves: they send a message or toggle a browser, and a later
 * refresh picks up whatever changed. Clearing the remembered values is the way to force a redraw.
 */
#include "views/programs/PresetInfoComponent.h"

#include "editor/BrevantFonts.h"
#include "editor/BrevantLookAndFeel.h"
#include "editor/BrevantVariantLookAndFeels.h"
#include "editor/BrowserNavigation.h"
#include "editor/InterfaceConstants.h"
#include "framework/AudioApplication.h"
#include "framework/ComponentResizeHelper.h"
#include "framework/ImpulseResponseFileCheck.h"
#include "framework/MetadataKeys.h"
#include "framework/Program.h"
#include "framework/ProgramBank.h"
#include "framework/ProgramBankAggregator.h"
#include "framework/StateIds.h"
#include "views/programs/ProgramViewsProcessor.h"

#include <functional>

namespace
{
// These two mark which path wrote the labels last. Without them, going from a preset to a trace
// and back to the same preset would find its names unchanged and leave the trace's texts standing.
const juce::String presetKind { "BrevantAmp" };
const juce::String traceKind { "TracerAmp" };

/** The metadata value as text; an absent (null) value reads as empty text. */
juce::String variantText(const Ferrox::Variant& value)
{
    return value.isNull() ? juce::String() : value.toString().toJuceString();
}

/** The text a string value holds; empty for any other value. */
juce::String heldString(const Ferrox::Variant& value)
{
    return value.isString() ? value.getStringReference().toJuceString() : juce::String();
}

juce::String withoutQuotes(juce::String text)
{
    // Each end is checked on its own and loses at most one quote, so the two need not match:
    // 'Lead" gives Lead. Text that is a single quote is empty after the first step, which is why
    // emptiness is tested again before the second.
    const auto isQuote = [](juce::juce_wchar c) { return c == '"' || c == '\''; };
    if (text.isNotEmpty() && isQuote(text[0]))
        text = text.substring(1);
    if (text.isNotEmpty() && isQuote(text.getLastCharacter()))
        text = text.dropLastCharacters(1);
    return text;
}

/** What the two cabinet slots play: for each slot that is on (parameter 50, 60), an internal slot's cabinet
    ("4x12 Brit 1960A") and microphone ("Rib 121") from its cabinet name, an external slot's impulse-response file
    name when `plays` (slot, path) says that file can play; distinct texts in slot order joined by " / ", empty
    when no slot plays. */
std::pair<juce::String, juce::String> slotCabinetTexts(Ferrox::juce_ext::AudioApplication& application,
                                                       const std::function<bool(int, const juce::String&)>& plays)
{
    // The keys are held by reference, so the table copies no strings; it lives only for this call.
    struct SlotKeys
    {
        int statusParameter;
        const Ferrox::String& mode;
        const Ferrox::String& internal;
        const Ferrox::String& external;
    };
    const SlotKeys slots[] = {
        { 50, StateIds::TracerAmpCabIRMode1, StateIds::TracerAmpInternalCabIR1, StateIds::TracerAmpExternalCabIR1 },
        { 60, StateIds::TracerAmpCabIRMode2, StateIds::TracerAmpInternalCabIR2, StateIds::TracerAmpExternalCabIR2 },
    };
    juce::StringArray cabinets, microphones;
    auto& parameters = application.getParameters();
    for (int index = 0; index < 2; ++index)
    {
        const auto& slot = slots[index];
        // The size test must come first, since it guards the index into the parameter list. A
        // value below 0.5 counts as off.
        if (slot.statusParameter >= parameters.size() || parameters[slot.statusParameter]->getValue() < 0.5f)
            continue;
        // A slot whose mode is not the internal one is treated as external, and it then adds a
        // cabinet text but no microphone.
        if (heldString(application.getProgramMetadata(slot.mode)) == StateIds::TracerAmpCabIRModeInternal.toJuceString())
        {
            // size + " " + model + " - " + microphone
            const auto name = heldString(application.getProgramMetadata(slot.internal));
            // Splitting at the last dash leaves a dash in the model name with the cabinet. In
            // "4x12 Brit 1960A - Rib 121" the dash is at index 16, giving "4x12 Brit 1960A" and
            // "Rib 121" once trimmed. With no dash the whole name is the cabinet and no microphone
            // is added.
            const int dash = name.lastIndexOfChar('-');
            cabinets.addIfNotAlreadyThere((dash < 0 ? name : name.substring(0, dash)).trim());
            if (dash >= 0)
                microphones.addIfNotAlreadyThere(name.substring(dash + 1).trim());
        }
        else if (const auto path = heldString(application.getProgramMetadata(slot.external));
                 path.isNotEmpty() && plays(index, path))
        {
            // The path comes from stored metadata and is used here just for its file name, so the
            // File is made without the checks the normal constructor does on a path.
            cabinets.addIfNotAlreadyThere(juce::File::createFileWithoutCheckingPath(path).getFileNameWithoutExtension());
        }
    }
    // An internal slot with an empty name has added an empty text above. Left in, it would join as
    // " / 4x12 Brit 1960A" with a stray separator.
    cabinets.removeEmptyStrings();
    microphones.removeEmptyStrings();
    return { cabinets.joinIntoString(" / "), microphones.joinIntoString(" / ") };
}

/** The resize helper places by top-left corner; this layout is given by centres. */
void placeCentred(Ferrox::juce_ext::ComponentResizeHelper& helper, juce::Component& component, int centreX, int centreY,
                  int width, int height)
{
    helper.setScaledBounds(component, centreX - width / 2, centreY - height / 2, width, height);
}

void applyStepButtonColours(juce::TextButton& button)
{
    // The colours are copied into the button, so they do not follow a theme change by themselves;
    // updateTheme() has to run again.
    const auto& laf = BrevantLookAndFeel::getInstance();
    button.setColour(juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);
    button.setColour(juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
    button.setColour(juce::TextButton::textColourOnId, laf.getTextColour());
    button.setColour(juce::TextButton::textColourOffId, laf.getTextColour());
    button.setColour(juce::TextButton::buttonColourId, laf.getTransparentColour());
}

void applyBrowserButtonColours(juce::TextButton& button)
{
    // Text and outline are transparent too, yet the button stays a visible component and so still
    // receives clicks. The cast gives the ComboBox id the same type as the others, which a braced
    // list in a range loop requires.
    for (const auto id :
         { juce::TextButton::buttonOnColourId, juce::TextButton::textColourOnId, juce::TextButton::textColourOffId,
           (juce::TextButton::ColourIds)juce::ComboBox::outlineColourId })
        button.setColour(id, juce::Colours::transparentBlack);
    button.setColour(juce::TextButton::buttonColourId, BrevantLookAndFeel::getInstance().getTransparentColour());
}
} // namespace

bool PresetInfoComponent::impulseResponsePlays(int slot, const juce::String& path)
{
    // The binding is a reference into the cache, so the assignments below update the slot's entry.
    // Refreshes ask for the same path again and again, and the check is made only when the path
    // differs from the last one asked for in that slot.
    auto& [checkedPath, plays] = checkedImpulseResponses[(size_t)slot];
    if (path != checkedPath)
    {
        checkedPath = path;
        plays = whyImpulseResponseCannotPlay(path).isEmpty();
    }
    return plays;
}

PresetInfoComponent::PresetInfoComponent(ProgramViewsProcessor& p, const juce::String& componentName)
    : AudioApplicationEditor(p.getAudioApplication(), componentName)
    , processor(p)
{
    setFullRefreshDivider(4);

    static const char* const fixedTitles[numColumns] = { "", "Amplifier", "Cabinet", "Microphone", "Stomp", "Notes" };
    const auto boldFont = juce::Font(juce::FontOptions(getInterBoldTypeface()));
    const auto regularFont = juce::Font(juce::FontOptions(getInterRegularTypeface()));
    for (int i = 0; i < numColumns; ++i)
    {
        auto& upper = titleLabels[(size_t)i];
        upper.setText(fixedTitles[i], juce::dontSendNotification);
        upper.setFontAndHeightProportion(boldFont, 0.48f);
        upper.setJustificationType(juce::Justification::bottomLeft);
        // A scale of 1 forbids squeezing the letters sideways to make them fit.
        upper.setMinimumHorizontalScale(1.0f);
        // The pack name is shown whole at every size: smaller rather than cut.
        upper.setShrinkToFitWidth(i == 0);
        auto& lower = valueLabels[(size_t)i];
        lower.setFontAndHeightProportion(regularFont, 0.45f);
        lower.setJustificationType(juce::Justification::topLeft);
        lower.setMinimumHorizontalScale(1.0f);
    }

    previousButton.setLookAndFeel(&BrevantBoldAltTextButtonLookAndFeel::getInstance());
    nextButton.setLookAndFeel(&BrevantBoldAltTextButtonLookAndFeel::getInstance());
    browserButton.setLookAndFeel(&BrevantAltTextButtonLookAndFeel::getInstance());
    updateTheme();

    previousButton.onClick = [this] { stepClicked(false); };
    nextButton.onClick = [this] { stepClicked(true); };
    browserButton.onClick = [this] { browserClicked(); };

    for (int i = 0; i < numColumns; ++i)
    {
        addAndMakeVisible(titleLabels[(size_t)i]);
        addAndMakeVisible(valueLabels[(size_t)i]);
    }
    // Later children lie in front. The browser button has to cover the first column's labels to
    // catch clicks there, and the step buttons have to come after it, because they overlap its
    // left and right edges and would otherwise lose clicks in the overlap.
    addAndMakeVisible(browserButton);
    addAndMakeVisible(previousButton);
    addAndMakeVisible(nextButton);

    // Nothing is remembered yet, so this first refresh writes the texts in either path. Layout
    // follows only with the resize helper, which onResized() needs.
    refreshAll();
    enableResizeHelper(baseWidth, baseHeight);
}

PresetInfoComponent::~PresetInfoComponent()
{
    // The look-and-feels are shared instances that the buttons do not own. JUCE asserts in debug
    // builds when a look-and-feel is destroyed while components still refer to it, so the buttons
    // let go here.
    previousButton.setLookAndFeel(nullptr);
    nextButton.setLookAndFeel(nullptr);
    browserButton.setLookAndFeel(nullptr);
}

juce::String PresetInfoComponent::cleanText(const juce::String& text)
{
    // Quotes go first so that space inside them is trimmed as well: "\" Clean \"" becomes "Clean".
    return withoutQuotes(text).trim();
}

juce::String PresetInfoComponent::displayText(const juce::String& cleaned)
{
    return cleaned.isEmpty() || cleaned.equalsIgnoreCase(InterfaceConstants::NotAvailableText)
               ? InterfaceConstants::NoneText
               : cleaned;
}

void PresetInfoComponent::refreshAll()
{
    // Modes below 2 show the pack preset and mode 3 the trace. In mode 2 neither path runs and the
    // labels keep their last texts.
    const int ampMode = processor.getAmpMode();
    if (ampMode < 2)
        refreshPresetPath();
    else if (ampMode == 3)
        refreshTracePath();
}

void PresetInfoComponent::refreshPresetPath()
{
    auto& application = processor.getAudioApplication();
    const auto& packValue = application.getProgramMetadata(Ferrox::String(Ferrox::MetadataKeys::profilePack));
    const auto rawPack = variantText(packValue);
    const auto rawName = variantText(application.getProgramMetadata(Ferrox::String(Ferrox::MetadataKeys::profileName)));
    const auto pack = withoutQuotes(rawPack);
    const auto name = withoutQuotes(rawName);
    if (pack == shownPack && name == shownProgram && shownKind == presetKind)
        return;

    // Remembered before the lookup, so a preset that is not found is not searched for on every
    // refresh. If its bank turns up later under the same names, resetDisplayedProgram() is needed
    // for the texts to appear.
    shownPack = pack;
    shownProgram = name;
    shownKind = presetKind;

    if (rawPack == "Default" && rawName == "Default")
    {
        setVariableTexts(pack, name, { "Default", "Default", "Default", "Default", "Default" });
        setButtonsVisible(false);
        return;
    }

    const Ferrox::Program* preset = nullptr;
    // The bank is looked up with the pack text as stored, quotes included, and a value that is not
    // a string gives an empty name. The preset inside it is looked up by the name without quotes.
    if (const auto* bank = processor.findPackBank(heldString(packValue)))
    {
        const int index = bank->indexOfProgram(Ferrox::String(shownProgram));
        if (index >= 0)
            preset = bank->getProgram(index);
    }
    if (preset == nullptr)
    {
        // Written without displayText(), which would turn this text into "None". The strip thus
        // tells a preset that was not found from one whose descriptions are empty.
        const auto& na = InterfaceConstants::NotAvailableText;
        setVariableTexts(pack, name, { na, na, na, na, na });
        setButtonsVisible(false);
        return;
    }

    std::array<juce::String, 5> descriptions;
    // The order is that of columns 1 to 5, as setVariableTexts() places the texts by index.
    const char* const keys[] = { Ferrox::MetadataKeys::traceAmplifier, Ferrox::MetadataKeys::traceCabinet,
                                 Ferrox::MetadataKeys::traceMicrophone, Ferrox::MetadataKeys::tracePedals,
                                 Ferrox::MetadataKeys::traceNotes };
    for (size_t i = 0; i < descriptions.size(); ++i)
        descriptions[i] = displayText(cleanText(variantText(preset->getMetadata(Ferrox::String(keys[i])))));
    setVariableTexts(pack, name, descriptions);
    setButtonsVisible(true);
}

void PresetInfoComponent::refreshTracePath()
{
    // The current program of the current trace bank is the source when user traces are registered
    // and it is not the "Default" one. In every other case source stays null and all texts come
    // from the session metadata instead.
    const Ferrox::Program* source = nullptr;
    if (processor.areUserTracesRegistered())
        if (const auto* bank = processor.getTraceBanks().getCurrentProgramBank())
            if (const auto* current = bank->getCurrentProgram(); current != nullptr && current->getName() != "Default")
                source = current;

    auto& application = processor.getAudioApplication();
    // Each text has two keys, one for a program and one for the session. Choosing between them
    // here keeps all fields of one refresh from the same origin.
    const auto value = [&](const char* programKey, const char* sessionKey)
    {
        return source != nullptr ? heldString(source->getMetadata(Ferrox::String(programKey)))
                                 : heldString(application.getSessionMetadata(Ferrox::String(sessionKey)));
    };

    const auto traceId = value(Ferrox::MetadataKeys::traceUuid, Ferrox::MetadataKeys::currentlyLoadedNeuralTraceUuid);
    // A trace without a cabinet of its own plays through the cabinet slots: those name what plays.
    const auto slotTexts = processor.ampTraceIncludesAmp()
                               ? slotCabinetTexts(application, [this](int slot, const juce::String& path)
                                                  { return impulseResponsePlays(slot, path); })
                               : std::pair<juce::String, juce::String>();
    // The slot texts are worked out on every refresh, before the comparison, because a cabinet
    // slot can change while the trace id stays the same. The line break keeps the halves apart, so
    // "A" with "BC" differs from "AB" with "C". When slots are not used the key is just the line
    // break.
    const auto slotKey = slotTexts.first + "\n" + slotTexts.second;
    if (traceId == shownTraceId && slotKey == shownSlotCabinets && shownKind == traceKind)
        return;
    shownTraceId = traceId;
    shownSlotCabinets = slotKey;
    shownKind = traceKind;

    auto author = value(Ferrox::MetadataKeys::traceUserName, Ferrox::MetadataKeys::currentlyLoadedNeuralTraceUserName);
    if (author.isEmpty())
        author = "Unknown Username";
    const auto traceName = source != nullptr ? source->getName().toJuceString()
                                             : heldString(application.getSessionMetadata(Ferrox::String(
                                                   Ferrox::MetadataKeys::currentlyLoadedTraceProgramName)));

    const std::array<std::pair<const char*, const char*>, 5> keys { {
        { Ferrox::MetadataKeys::traceAmplifier, Ferrox::MetadataKeys::currentlyLoadedNeuralTraceAmp },
        { Ferrox::MetadataKeys::traceCabinet, Ferrox::MetadataKeys::currentlyLoadedNeuralTraceCab },
        { Ferrox::MetadataKeys::traceMicrophone, Ferrox::MetadataKeys::currentlyLoadedNeuralTraceMic },
        { Ferrox::MetadataKeys::traceStomp, Ferrox::MetadataKeys::currentlyLoadedNeuralTraceStomp },
        { Ferrox::MetadataKeys::traceNotes, Ferrox::MetadataKeys::currentlyLoadedNeuralTraceNotes },
    } };
    std::array<juce::String, 5> descriptions;
    for (size_t i = 0; i < keys.size(); ++i)
        descriptions[i] = displayText(cleanText(value(keys[i].first, keys[i].second)));
    // Runs after the loop to replace the cabinet and microphone texts (columns 2 and 3) with those
    // of the slots. They are already trimmed, so only displayText() is applied, which gives "None"
    // when no slot plays.
    if (processor.ampTraceIncludesAmp())
    {
        descriptions[1] = displayText(slotTexts.first);
        descriptions[2] = displayText(slotTexts.second);
    }
    setVariableTexts(author, traceName, descriptions);
    setButtonsVisible(true);
}

void PresetInfoComponent::setVariableTexts(const juce::String& upper, const juce::String& lower,
                                           const std::array<juce::String, 5>& descriptions)
{
    titleLabels[0].setText(upper, juce::dontSendNotification);
    // The tooltip repeats the whole text, so it can still be read where the label has no room for
    // it.
    titleLabels[0].setTooltip(upper);
    valueLabels[0].setText(lower, juce::dontSendNotification);
    valueLabels[0].setTooltip(lower);
    for (size_t i = 0; i < descriptions.size(); ++i)
    {
        // Description 0 belongs to column 1, as column 0 holds the two names. The titles of
        // columns 1 to 5 are set once in the constructor and stay untouched here.
        valueLabels[i + 1].setText(descriptions[i], juce::dontSendNotification);
        valueLabels[i + 1].setTooltip(descriptions[i]);
    }
}

void PresetInfoComponent::setButtonsVisible(bool visible)
{
    previousButton.setVisible(visible);
    nextButton.setVisible(visible);
    browserButton.setVisible(visible);
}

void PresetInfoComponent::resetDisplayedProgram()
{
    shownPack.clear();
    shownTraceId.clear();
    shownSlotCabinets.clear();
    // Both paths compare the kind, and neither kind is empty, so clearing it is enough to make the
    // next refresh of either path redraw.
    shownKind.clear();
}

void PresetInfoComponent::updateTheme()
{
    applyStepButtonColours(previousButton);
    applyStepButtonColours(nextButton);
    applyBrowserButtonColours(browserButton);
}

void PresetInfoComponent::stepClicked(bool next)
{
    // JUCE delivers action messages later from the message loop, so the step has not happened when
    // this returns. Any mode other than 3 steps through pack presets.
    const bool trace = processor.getAmpMode() == 3;
    if (trace)
        sendActionMessage(next ? InterfaceConstants::NextNeuralAmpTrace : InterfaceConstants::PreviousNeuralAmpTrace);
    else
        sendActionMessage(next ? InterfaceConstants::NextProfile : InterfaceConstants::PreviousProfile);
}

void PresetInfoComponent::browserClicked()
{
    if (processor.getAmpMode() == 3)
    {
        // The browser is reached through whichever parent implements the matching interface.
        // Without such a parent the click does nothing, and mode 3 does not fall back to the pack
        // browser.
        if (auto* navigation = findParentComponentOfClass<TraceBrowserNavigation>())
            navigation->toggleTraceBrowser(5, true);
    }
    else if (auto* navigation = findParentComponentOfClass<BrowserNavigation>())
    {
        navigation->togglePackBrowser();
    }
}

void PresetInfoComponent::onResized()
{
    auto* helper = getResizeHelper();
    // There is no helper until the constructor's last call, so a resize before that has nothing to
    // place.
    if (helper == nullptr)
        return;
    // Whole-number division gives columns of 144 (865 / 6), labels 129 wide and 31 high. The title
    // of column 1 is centred at 216, 15 and so gets its corner at 152, 0; its value label is
    // centred at 45 and starts at 30.
    const int column = baseWidth / numColumns;
    const int half = column / 2;
    const int labelWidth = int(column * 0.9);
    const int labelHeight = baseHeight / 2;
    for (int i = 0; i < numColumns; ++i)
    {
        placeCentred(*helper, titleLabels[(size_t)i], half + i * column, baseHeight / 4, labelWidth, labelHeight);
        placeCentred(*helper, valueLabels[(size_t)i], half + i * column, (baseHeight / 4) * 3, labelWidth, labelHeight);
    }
    placeCentred(*helper, previousButton, 6, 37, 20, 28);
    placeCentred(*helper, nextButton, column - 7, 37, 20, 28);
    placeCentred(*helper, browserButton, half, baseHeight / 2, labelWidth, baseHeight);
}

void PresetInfoComponent::paint(juce::Graphics&)
{
    const auto colour = BrevantLookAndFeel::getInstance().getTextColour();
    for (int i = 0; i < numColumns; ++i)
    {
        // Labels take the theme colour here and not in updateTheme(), so a theme change reaches
        // them with the next repaint. JUCE's setColour() reacts only when the colour differs, so
        // setting it on each paint does not cause endless repainting.
        titleLabels[(size_t)i].setColour(juce::Label::textColourId, colour);
        valueLabels[(size_t)i].setColour(juce::Label::textColourId, colour);
    }
}
