/*
 * Edits the descriptive texts of a trace and passes each one to the host as soon as it is entered.
 * Text editors are committed when they lose the focus and boxes when their selection changes,
 * while onVisibilityChanged fills everything from the host without notifications, so loading never
 * counts as an edit. The folder box decides whether the new-folder editor is shown and which of
 * the two supplies the batch name. updateFieldVisibility and onResized both choose the gear rows
 * by trace type, one showing and one placing them, so their cases must be kept in step. Editors,
 * boxes and labels are addressed by index throughout, which makes the order of their creation
 * significant.
 */
#include "neural_tracer/view/NeuralTracerPageSaveComponent.h"

#include "editor/BrevantFonts.h"
#include "editor/BrevantLookAndFeel.h"
#include "editor/ItemNames.h"
#include "neural_tracer/identifiers/TracerIds.h"

namespace
{
namespace Ids = Ferrox::TracerIds::Trace;

// Always item 1 of the folder box. Code below recognises the choice by that id and not by this
// text, which is translated.
const juce::String createNewText { "Create new..." };

/** The metadata key of each of editors 2..6. */
const juce::String& metadataKeyOf(int editor)
{
    // Listed in the order of the Editor enum from notesEditor on: editor 2 gives Notes and editor
    // 6 gives Stomp. The index is not checked, so the name and new-folder editors must never be
    // passed in.
    static const juce::String* keys[] = { &Ids::Notes, &Ids::Amplifier, &Ids::Cabinet, &Ids::Microphone, &Ids::Stomp };
    return *keys[editor - 2];
}

juce::String guidanceText()
{
    return "For the metadata below:\n\n1. Please include the brand name followed by the product name,\ncorrectly "
           "capitalized and formatted as per the product's website.\n2. If entering multiple products, please "
           "separate each product with a comma.\n\nThis ensures that your Trace will be optimally integrated into "
           "the Brevant Trace Browser.";
}
} // namespace

juce::String NeuralTracerPageSaveComponent::trimName(const juce::String& text)
{
    return ::trimItemName(text);
}

juce::Result NeuralTracerPageSaveComponent::checkItemName(const juce::String& what, const juce::String& name)
{
    // Control characters are those below 32, which include line breaks and tabs, and 127.
    bool control = false;
    for (auto c : name)
        control = control || c < 32 || c == 127;
    // A name holding a separator is refused anyway by the character test, so the segments matter
    // for a name that is nothing but "." or "..". Dots within a name are fine: "a..b" is one
    // segment and passes. An empty name passes as well.
    juce::StringArray segments;
    segments.addTokens(name, "/\\", {});
    if (control || name.containsAnyOf("/\\<>:\"|?*") || segments.contains("..") || segments.contains("."))
        return juce::Result::fail(juce::translate("The " + what + " name '" + name +
                                                  "' cannot be used. Please do not use / \\ < > : \" | ? * or "
                                                  "line breaks in it."));
    return juce::Result::ok();
}

NeuralTracerPageSaveComponent::NeuralTracerPageSaveComponent(Ferrox::juce_ext::AudioApplication& application,
                                                             NeuralTracerHost& tracerHost,
                                                             NeuralTracerComponentCommons::DisplayMode::Value mode)
    : NeuralTracerPageBase(application, tracerHost, mode)
{
    const auto bold = getInterBoldTypeface();
    const auto regular = getInterRegularTypeface();
    setUpLabel(title, "Save", bold, 24.0f, 400, 30, juce::Justification::centred);
    setUpLabel(guidance, guidanceText(), regular, 14.0f, 600, 100, juce::Justification::centredTop);

    // The position in this list is the label's index. Labels 5 to 8 name the gear and belong to
    // editors 3 to 6, hence the "label - 2" used further down.
    const char* labelTexts[] = { "Trace Name:", "Folder:",  "Instrument:", "Gain Type:", "Notes:",
                                 "Amplifer:",   "Cabinet:", "Microphone:", "Stomp:" };
    for (const auto* text : labelTexts)
        setUpLabel(*labels.add(std::make_unique<AutoResizableLabel>()), text, bold, 18.0f, 200, 30,
                   juce::Justification::centred);

    const auto highlight = NeuralTracerColours::panel().brighter(0.4f);
    auto clearIcon = host.getDrawable("IconReset.svg");
    // Creates the editors in the order of the Editor enum; the index is captured for
    // commitTextEditor.
    for (int i = 0; i < 7; ++i)
    {
        auto* editor = editors.add(std::make_unique<IconTextEditor>());
        // The notes editor spans both columns: 574 wide around 544 it reaches from 257 to 831,
        // while two fields of 250 around 381 and 707 reach from 256 to 832. The new-folder editor
        // is narrow because it shares its place with the folder box.
        editor->setSize(i == newFolderEditor ? 120 : (i == notesEditor ? 574 : 250), 25);
        editor->setFont(makeFont(regular, 15.0f));
        editor->setFontHeightProportion(0.6f);
        editor->setClearButton(clearIcon.get(), NeuralTracerColours::black());
        editor->setClearButtonAlwaysVisible(false);
        editor->setBorder({ 0, 2, 0, 0 });
        editor->setColour(juce::TextEditor::backgroundColourId,
                          BrevantLookAndFeel::getInstance().getBackgroundColour(true));
        editor->setColour(juce::TextEditor::textColourId, NeuralTracerColours::text());
        editor->applyColourToAllText(NeuralTracerColours::text());
        editor->setColour(juce::TextEditor::highlightedTextColourId, NeuralTracerColours::text());
        editor->setColour(juce::TextEditor::highlightColourId, highlight);
        editor->setColour(juce::TextEditor::focusedOutlineColourId, highlight);
        editor->setColour(juce::CaretComponent::caretColourId, NeuralTracerColours::accent().withAlpha(0.5f));
        editor->setColour(IconTextEditor::clearButtonColourId, NeuralTracerColours::text());
        // Return stores nothing itself: giving the focus away triggers onFocusLost, which commits
        // the text.
        editor->onReturnKey = [editor] { editor->giveAwayKeyboardFocus(); };
        editor->onEscapeKey = [editor]
        {
            // Escape empties the field and does not restore the earlier text. The loss of focus
            // that follows commits the empty text to the host.
            editor->setText({}, true);
            editor->giveAwayKeyboardFocus();
        };
        editor->onFocusLost = [this, i] { commitTextEditor(i); };
        addAndMakeVisible(*editor);
    }

    // Created in the order of the Box enum, which the indices below rely on.
    for (int i = 0; i < 3; ++i)
    {
        auto* box = boxes.add(std::make_unique<juce::ComboBox>());
        box->setSize(250, 25);
        box->setColour(juce::ComboBox::backgroundColourId, BrevantLookAndFeel::getInstance().getBackgroundColour(true));
        box->setColour(juce::ComboBox::textColourId, NeuralTracerColours::text());
        box->setColour(juce::ComboBox::arrowColourId, NeuralTracerColours::text());
        box->setColour(juce::ComboBox::outlineColourId, NeuralTracerColours::transparent());
        box->setColour(juce::ComboBox::focusedOutlineColourId, NeuralTracerColours::text());
        addAndMakeVisible(*box);
    }
    // Ids start at 1 because a ComboBox uses 0 for "nothing selected".
    boxes[instrumentBox]->addItem(juce::translate(Ids::Guitar), 1);
    boxes[instrumentBox]->addItem(juce::translate(Ids::Bass), 2);
    int id = 1;
    for (const auto* gain : { &Ids::Clean, &Ids::LowGain, &Ids::MidGain, &Ids::HighGain })
        boxes[gainTypeBox]->addItem(juce::translate(*gain), id++);
    boxes[folderBox]->onChange = [this] { folderChanged(); };
    boxes[instrumentBox]->onChange = [this]
    { host.setTraceText(Ids::InstrumentType, boxes[instrumentBox]->getText(), false); };
    boxes[gainTypeBox]->onChange = [this] { host.setTraceText(Ids::GainType, boxes[gainTypeBox]->getText(), false); };

    setOpaque(true);
    enableResizeHelper(baseWidth, baseHeight);
}

NeuralTracerPageSaveComponent::~NeuralTracerPageSaveComponent()
{
    // An editor may lose the focus while the page is being taken down. Without its callback it can
    // no longer run commitTextEditor on a page that is being destroyed.
    for (auto* editor : editors)
        editor->onFocusLost = nullptr;
}

void NeuralTracerPageSaveComponent::resetPage()
{
    // Only the widgets are emptied. The host keeps its texts, and the next onVisibilityChanged
    // fills the page from them again.
    for (auto* editor : editors)
        editor->setText({}, false);
    for (auto* box : boxes)
        box->setText({}, juce::dontSendNotification);
}

void NeuralTracerPageSaveComponent::commitTextEditor(int index)
{
    auto& editor = *editors[index];
    // The two editors whose text names an item also lose leading dots: " .My Trace" becomes "My
    // Trace". Notes and gear are only trimmed, so a note starting with ".5" keeps its dot.
    const auto text = index <= newFolderEditor ? trimName(editor.getText()) : editor.getText().trim();
    editor.setText(text, false);
    if (index == nameEditor)
    {
        host.setTraceName(text);
    }
    else if (index == newFolderEditor)
    {
        // The batch name is the folder in use, which choosing an existing folder overwrites. The
        // new folder name is kept separately so that onVisibilityChanged can refill this editor.
        host.setBatchName(text);
        host.setNewFolderName(text);
    }
    else
    {
        host.setTraceText(metadataKeyOf(index), text, false);
    }
    // An empty selection at the start also moves the caret there, so a long text shows its
    // beginning again.
    editor.setHighlightedRegion({ 0, 0 });
}

void NeuralTracerPageSaveComponent::folderChanged()
{
    // The layout comes first because it shows or hides the new-folder editor and changes the width
    // of the box according to the selection.
    resized();
    auto& box = *boxes[folderBox];
    // Ids 0 and 1 mean no selection and "Create new...", so the name comes from the editor;
    // existing folders start at 2.
    if (box.getSelectedId() < 2)
        host.setBatchName(editors[newFolderEditor]->getText());
    else
        host.setBatchName(box.getText());
}

void NeuralTracerPageSaveComponent::refreshFolderList()
{
    const auto kept = host.getBatchName();
    auto& box = *boxes[folderBox];
    // The change message arrives only after this method has returned, so folderChanged then sees
    // the rebuilt list and the restored selection, not the empty box.
    box.clear(juce::sendNotificationAsync);
    box.addItem(juce::translate(createNewText), 1);
    box.addSeparator();
    const auto names = host.getFolderNames();
    for (int i = 0; i < names.size(); ++i)
        box.addItem(names[i], i + 2);
    // ComboBox selects the item whose text matches. With the folders "Blues" and "Jam", a kept
    // "Jam" gets id 3. A name that is not in the list leaves id 0, and the next step then falls
    // back to "Create new...".
    box.setText(kept, juce::dontSendNotification);
    if (box.getSelectedId() == 0)
        box.setSelectedId(1, juce::dontSendNotification);
    // The selection was restored silently, so folderChanged has not updated the layout.
    resized();
}

// Hides all four gear rows and then shows those of the trace type, so an unknown type leaves none.
// Editing several traces shows all of them whatever the type.
void NeuralTracerPageSaveComponent::updateFieldVisibility()
{
    for (int i = 5; i <= 8; ++i)
        labels[i]->setVisible(false);
    for (int i = amplifierEditor; i <= stompEditor; ++i)
        editors[i]->setVisible(false);
    auto show = [this](std::initializer_list<int> rows)
    {
        // Label 5 goes with editor 3, and so on.
        for (int label : rows)
        {
            labels[label]->setVisible(true);
            editors[label - 2]->setVisible(true);
        }
    };
    const auto type = host.getTraceText(Ids::TraceType);
    if (getDisplayMode() == NeuralTracerComponentCommons::DisplayMode::EditSeveralTraces ||
        type == Ids::TypeStompAmpCab)
        show({ 5, 6, 7, 8 });
    else if (type == Ids::TypeAmp)
        show({ 5 });
    else if (type == Ids::TypeAmpCab)
        show({ 5, 6, 7 });
    else if (type == Ids::TypeStomp)
        show({ 8 });
    else if (type == Ids::TypeStompAmp)
        show({ 5, 8 });
    resized();
}

void NeuralTracerPageSaveComponent::onVisibilityChanged()
{
    if (!isVisible())
        return;
    // The folder list must be rebuilt before the user sees the page, as its selection decides
    // whether the new-folder editor is visible.
    updateFieldVisibility();
    refreshFolderList();

    using namespace NeuralTracerComponentCommons::DisplayMode;
    const int mode = getDisplayMode();
    if (mode == NewTrace)
        title.setText(juce::translate("Save"), juce::dontSendNotification);
    else if (mode == EditTrace || mode == EditMergedTrace)
        title.setText(juce::translate("Info"), juce::dontSendNotification);
    else if (mode == EditSeveralTraces)
        title.setText(juce::translate("Batch Info"), juce::dontSendNotification);

    const bool several = mode == EditSeveralTraces;
    for (auto* editor : { editors[nameEditor], editors[newFolderEditor] })
    {
        editor->setEnabled(!several);
        editor->setInterceptsMouseClicks(!several, !several);
        // This also becomes the editor's current text colour, so the texts loaded further down are
        // dimmed or restored as well.
        editor->applyColourToAllText(NeuralTracerColours::text().withAlpha(several ? 0.2f : 1.0f));
    }
    boxes[folderBox]->setEnabled(!several);
    labels[0]->setEnabled(!several);
    labels[1]->setEnabled(!several);

    editors[nameEditor]->setText(host.getTraceName(), false);
    editors[newFolderEditor]->setText(host.getNewFolderName(), false);
    for (int i = notesEditor; i <= stompEditor; ++i)
        editors[i]->setText(host.getTraceText(metadataKeyOf(i)), false);
    // Set silently, or onChange would write the value straight back to the trace.
    boxes[instrumentBox]->setText(host.getTraceText(Ids::InstrumentType), juce::dontSendNotification);
    boxes[gainTypeBox]->setText(host.getTraceText(Ids::GainType), juce::dontSendNotification);
    // Brings the start of each text into view, since setting a long text may leave its end
    // showing.
    for (auto* editor : editors)
        editor->moveCaretToTop(false);
}

void NeuralTracerPageSaveComponent::onResized()
{
    auto* helper = getResizeHelper();
    // Left, middle and right column centres; the outer two lie 163 on either side of 544.
    const int cl = 381, cm = 544, cr = 707;
    placeCentred(title, cm, 17);
    placeCentred(*labels[0], cl, 60);
    placeCentred(*editors[nameEditor], cl, 90);
    placeCentred(*labels[1], cr, 60);
    auto& folder = *boxes[folderBox];
    // With "Create new..." the box shrinks to 120 around 644, covering 584 to 704, and the editor
    // around 770 covers 710 to 830. Together they fill nearly the same place as the single box of
    // 250 around 707.
    const bool createNew = folder.getSelectedId() == 1;
    if (helper != nullptr)
        helper->setRecordedSize(folder, createNew ? 120 : 250, 25);
    placeCentred(folder, createNew ? 644 : cr, 90);
    editors[newFolderEditor]->setVisible(createNew);
    placeCentred(*editors[newFolderEditor], 770, 90);
    placeCentred(*labels[2], cl, 130);
    placeCentred(*boxes[instrumentBox], cl, 160);
    placeCentred(*labels[3], cr, 130);
    placeCentred(*boxes[gainTypeBox], cr, 160);
    placeCentred(*labels[4], cm, 200);
    placeCentred(*editors[notesEditor], cm, 230);
    placeCentred(guidance, cm, 310);

    // A gear field sits 30 below its label.
    auto row = [this](int label, int x, int y)
    {
        placeCentred(*labels[label], x, y);
        placeCentred(*editors[label - 2], x, y + 30);
    };
    // The same cases as in updateFieldVisibility. A type added there needs its rows placed here
    // too, or they would show at an outdated position.
    const auto type = host.getTraceText(Ids::TraceType);
    if (type == Ids::TypeStompAmpCab ||
        getDisplayMode() == NeuralTracerComponentCommons::DisplayMode::EditSeveralTraces)
    {
        row(5, cl, 390);
        row(6, cr, 390);
        row(7, cl, 460);
        row(8, cr, 460);
    }
    else if (type == Ids::TypeAmp)
    {
        row(5, cm, 390);
    }
    else if (type == Ids::TypeAmpCab)
    {
        row(5, cm, 390);
        row(6, cl, 460);
        row(7, cr, 460);
    }
    else if (type == Ids::TypeStomp)
    {
        row(8, cm, 390);
    }
    else if (type == Ids::TypeStompAmp)
    {
        row(5, cm, 390);
        row(8, cm, 460);
    }
}

void NeuralTracerPageSaveComponent::paint(juce::Graphics& g)
{
    // A single panel over the full height, which keeps the promise made by setOpaque.
    paintPanels(g, getLocalBounds(), { { 0.0f, 1.0f } });
}
