/*
 * Shows the bindings held by the MidiLearnHandler as sortable tables whose cells are live
 * controls. A shared base asks the handler for its bindings as JSON, turns them into row entries,
 * sorts them and lets the table rebuild its cells; the two derived tables choose which bindings to
 * keep, the columns and the cell components. Edits go the other way, straight to the handler: a
 * button click rebinds or removes and then reloads the rows, while a slider writes its value when
 * the drag ends. The rows are therefore only a snapshot, and the handler holds the real state.
 * Scope 1 addresses the global bindings and scope 0 those of the program.
 */
#include "views/devices/MidiSettingsTables.h"

#include "core/Singleton.h"
#include "editor/BrevantLookAndFeel.h"
#include "editor/BrevantVariantLookAndFeels.h"
#include "framework/AudioApplication.h"
#include "framework/MidiLearnHandler.h"
#include "processor/BrevantProcessorInterface.h"

namespace MidiSettingsTableCommons
{
// Kind 0 with number 7 gives "CC # 007". The zero padding matters for sorting as well as looks: as
// plain text "CC # 7" would come after "CC # 64", while "007" comes before "064".
juce::String DataEntry::getMessageText() const
{
    // MIDI data values end at 127, so a higher number marks a row without a usable message. This
    // test comes before the kind is looked at.
    if (messageNumber >= 128)
        return "None";
    juce::String kind;
    switch (messageKind)
    {
        case 0:
            kind = "CC";
            break;
        case 1:
            kind = "PC";
            break;
        case 2:
            kind = "EXP";
            break;
        // Kind 3 has no prefix, so a number below 128 would read " # 005".
        case 3:
            break;
        default:
            kind = "N.A.";
            break;
    }
    return kind + " # " + juce::String::formatted("%03u", (unsigned)messageNumber);
}

int MidiBindingsParameterNameComparator::compare(const DataEntry& a, const DataEntry& b) const
{
    return a.name.compare(b.name, 0);
}

const MidiBindingsParameterNameComparator& MidiBindingsParameterNameComparator::getInstance()
{
    return Ferrox::Singleton<MidiBindingsParameterNameComparator>::getInstance();
}

// Sorts by the text the user sees, so rows group by prefix first and then by padded number.
int MidiBindingsMidiMessageComparator::compare(const DataEntry& a, const DataEntry& b) const
{
    return Ferrox::String(a.getMessageText()).compare(Ferrox::String(b.getMessageText()), 0);
}

const MidiBindingsMidiMessageComparator& MidiBindingsMidiMessageComparator::getInstance()
{
    return Ferrox::Singleton<MidiBindingsMidiMessageComparator>::getInstance();
}

// Takes the binding's identity from the entry when the cell is built, so a removal needs no lookup
// in the rows. Action 0 means rebind; any other value means remove.
MidiBindingActionButton::MidiBindingActionButton(const juce::String& text, int rowIndex, const DataEntry& entry,
                                                 int buttonAction)
    : juce::TextButton(text)
    , row(rowIndex)
    , target(entry.target)
    , messageKind(entry.messageKind)
    , messageNumber(entry.messageNumber)
    , action(buttonAction)
    , data(entry.data)
    , tap(entry.tap)
{
}

// An end of 0 edits the binding's minimum, any other value its maximum. The range is 0 to 1 in
// steps of 0.01.
MidiValueSlider::MidiValueSlider(int rowIndex, int targetIndex, int whichEnd)
    : row(rowIndex)
    , target(targetIndex)
    , end(whichEnd)
{
    setRange(0.0, 1.0, 0.01);
}
} // namespace MidiSettingsTableCommons

using namespace MidiSettingsTableCommons;

namespace
{
BrevantAltTextButtonLookAndFeel& altButtonLookAndFeel()
{
    static BrevantAltTextButtonLookAndFeel instance;
    return instance;
}

const juce::Colour rowColour = juce::Colours::black.withAlpha(0.09f);

// Names the fixed fields of a binding object. A string field with any other name is taken as the
// pair of message number and target name.
bool isBindingMember(const Ferrox::String& name)
{
    return name == Ferrox::String("Min") || name == Ferrox::String("Max") || name == Ferrox::String("Data") ||
           name == Ferrox::String("Tap");
}

// A whole number in the JSON can arrive as an int, so both number types are accepted.
double numberOf(const Ferrox::Variant& v)
{
    return v.isInt() ? (double)v.getInt() : v.getDouble();
}
} // namespace

//==============================================================================
MidiSettingsTableBase::MidiSettingsTableBase(BrevantProcessorInterface& p, int scopeIn, int width, int height,
                                             const juce::String& name)
    : juce::TableListBox(name, nullptr)
    , processor(p)
    , scope(scopeIn)
    , resizeHelper(*this, width, height)
    , comparator(&MidiBindingsParameterNameComparator::getInstance())
{
    setModel(this);
    setRowHeight(22);
    setColour(juce::ListBox::backgroundColourId, rowColour);
    auto& header = getHeader();
    header.setColour(juce::TableHeaderComponent::textColourId, juce::Colours::white);
    header.setColour(juce::TableHeaderComponent::backgroundColourId, juce::Colour(47, 47, 47));
    header.setColour(juce::TableHeaderComponent::outlineColourId, juce::Colours::black);
    header.setColour(juce::TableHeaderComponent::highlightColourId, juce::Colour(111, 101, 123));
    // Turns off the header's popup menu, through which columns could be hidden.
    header.setPopupMenuActive(false);
    getVerticalScrollBar().setColour(juce::ScrollBar::thumbColourId, juce::Colour(149, 149, 149));
    getHorizontalScrollBar().setColour(juce::ScrollBar::thumbColourId, juce::Colour(149, 149, 149));
    getViewport()->setScrollBarsShown(true, false);
    setOpaque(true);
    // Triggers resized while the header still has no columns, so no widths are set yet; the
    // derived constructors call resized again once the columns exist.
    setSize(width, height);
}

MidiSettingsTableBase::~MidiSettingsTableBase()
{
    // The table is its own model, so the link is cut before the object comes apart.
    setModel(nullptr);
}

// Rebuilds the rows from the handler, keeping only special features or only plain parameters.
// Without a handler it returns before clearing, so the old rows stay. The result is unsorted.
void MidiSettingsTableBase::collectRows(bool special)
{
    auto* handler = processor.getMidiLearnHandler();
    if (handler == nullptr)
        return;
    rows.clear();
    Ferrox::Variant json;
    handler->writeBindingsToJSON(json, scope == 0);
    // The references below point into json, which must stay alive until the loop ends.
    const auto& program = handler->getProgram();
    const auto& members = json.getObjectReference();
    // The loop index doubles as the entry's message kind: 0 for "CC", 1 for "PC". A list that is
    // missing or not an array is skipped.
    for (int kind = 0; kind < 2; ++kind)
    {
        const auto& list = members.getValue(Ferrox::String(kind == 0 ? "CC" : "PC"));
        if (!list.isArray())
            continue;
        for (const auto& item : list.getArrayReference())
        {
            if (!item.isObject())
                continue;
            const auto& fields = item.getObjectReference();
            DataEntry entry;
            bool named = false;
            // The message number is the field's name and the target is its value: { "7": "Gain",
            // "Min": 0, "Max": 1 } gives number 7 and name "Gain". If several fields qualify, the
            // last one wins.
            for (const auto& field : fields)
                if (!isBindingMember(field.name) && field.value.isString())
                {
                    const int number = field.name.toJuceString().getIntValue();
                    // Clamped before the cast, which would otherwise wrap: 300 becomes 255 and
                    // shows as "None", where a bare cast would turn it into 44.
                    entry.messageNumber = (unsigned char)juce::jlimit(0, 255, number);
                    entry.name = field.value.toString();
                    named = true;
                }
            if (!named)
                continue;
            // Special names are tried first and parameters of the current program second. A name
            // found in neither has a negative target and is dropped.
            const int specialTarget = Ferrox::MidiLearnHandler::getSpecialBindingTarget(entry.name);
            entry.target = specialTarget >= 0 ? specialTarget : program.indexOfParameter(entry.name);
            if (entry.target < 0 || (specialTarget >= 0) != special)
                continue;
            // Has to follow the target lookup, which needs the stored name rather than the display
            // text.
            if (special)
                entry.name = Ferrox::String(MidiSettingsSpecialBindingsTableListBox::featureName(entry.target));
            entry.messageKind = kind;
            entry.minimum = (float)numberOf(fields.getValue(Ferrox::String("Min")));
            entry.maximum = (float)numberOf(fields.getValue(Ferrox::String("Max")));
            entry.tap = fields.getValue(Ferrox::String("Tap")).getBool();
            if (special)
                entry.data = fields.getValue(Ferrox::String("Data"));
            rows.add(entry);
        }
    }
}

void MidiSettingsTableBase::sortRows()
{
    // With no rows the last index would be -1, and a single row needs no sorting.
    if (rows.size() >= 2)
        rows.quickSort(*comparator, 0, rows.size() - 1, ascending);
}

// The rows must be ready before updateContent, which makes the table ask its model for them and
// rebuild the cells.
void MidiSettingsTableBase::refreshContent()
{
    reloadRows();
    updateContent();
}

// Ignores the selected flag, so a selected row has the same background as the others.
void MidiSettingsTableBase::paintRowBackground(juce::Graphics& g, int, int, int, bool)
{
    g.fillAll(rowColour);
}

// Both tables use column 1 for the name and 2 for the message. Another id keeps the current
// comparator and changes only the direction.
void MidiSettingsTableBase::sortOrderChanged(int columnId, bool forwards)
{
    if (columnId == 1)
        comparator = &MidiBindingsParameterNameComparator::getInstance();
    else if (columnId == 2)
        comparator = &MidiBindingsMidiMessageComparator::getInstance();
    ascending = forwards;
    refreshContent();
}

// Handles both button kinds. The handler is checked here, before rebind is called, and rebind
// relies on that.
void MidiSettingsTableBase::buttonClicked(juce::Button* b)
{
    auto* button = dynamic_cast<MidiBindingActionButton*>(b);
    auto* handler = processor.getMidiLearnHandler();
    if (button == nullptr || handler == nullptr)
        return;
    if (button->action == 0)
        rebind(*button);
    else
    {
        Ferrox::MidiLearnEvent message;
        message.kind = button->messageKind;
        message.number = button->messageNumber;
        if (scope == 1)
            (void)handler->removeGlobalBinding(button->target, message);
        else
            (void)handler->removeProgramBinding(button->target, message);
    }
    // Stays last: rebuilding the cells can delete the very button that was clicked, so it must not
    // be used after this.
    refreshContent();
}

// Spreads the columns over the new width. Passing false counts hidden columns too, so index and id
// stay matched across the whole header.
void MidiSettingsTableBase::resized()
{
    juce::TableListBox::resized();
    auto& header = getHeader();
    for (int i = 0; i < header.getNumColumns(false); ++i)
    {
        const int id = header.getColumnIdOfIndex(i, false);
        header.setColumnWidth(id, getColumnAutoSizeWidth(id));
    }
}

// Catches up with changes made while the table was hidden, for instance when its tab is opened.
void MidiSettingsTableBase::visibilityChanged()
{
    juce::TableListBox::visibilityChanged();
    if (isVisible())
        refreshContent();
}

juce::Component* MidiSettingsTableBase::makeLabel(const juce::String& text) const
{
    auto* label = new juce::Label({}, text);
    // The theme's text colour: white would read at under 3:1 on the light theme's rows. The editor rebuilds the
    // cells when the theme changes.
    label->setColour(juce::Label::textColourId, BrevantLookAndFeel::getInstance().getTextColour());
    // Lets clicks pass through the label to the table row beneath it.
    label->setInterceptsMouseClicks(false, false);
    return label;
}

// The row must be valid, which the callers check. The table owns the returned button and hands it
// back as `existing` at the next refresh.
juce::Component* MidiSettingsTableBase::makeMessageButton(int row)
{
    const auto& entry = rows[row];
    auto* button = new MidiBindingActionButton(entry.getMessageText(), row, entry, 0);
    button->setTooltip("Click to bind a different MIDI message");
    button->setLookAndFeel(&altButtonLookAndFeel());
    button->addListener(this);
    return button;
}

juce::Component* MidiSettingsTableBase::makeRemoveButton(int row)
{
    const auto& entry = rows[row];
    auto* button = new MidiBindingActionButton("Remove", row, entry, 1);
    button->setLookAndFeel(&altButtonLookAndFeel());
    button->addListener(this);
    // A row whose message reads "None" keeps its button, but greyed out and without effect.
    if (entry.messageNumber >= 128)
    {
        button->setEnabled(false);
        button->setAlpha(0.5f);
    }
    return button;
}

//==============================================================================
MidiSettingsTableListBox::MidiSettingsTableListBox(BrevantProcessorInterface& p, int scopeIn, int width, int height)
    : MidiSettingsTableBase(p, scopeIn, width, height, "MidiSettingsTableListBox")
{
    using Flags = juce::TableHeaderComponent::ColumnPropertyFlags;
    const int fixed = Flags::visible;
    auto& header = getHeader();
    // The arguments after the id are the initial, minimum and maximum width, with -1 for no
    // maximum. The flags leave out resizing and dragging, so users can sort by the first two
    // columns but not rearrange them.
    header.addColumn("Parameter", 1, 200, 40, -1, fixed | Flags::sortable);
    header.addColumn("Message", 2, 80, 40, -1, fixed | Flags::sortable);
    header.addColumn("Min", 3, 160, 60, -1, fixed);
    header.addColumn("Max", 4, 160, 60, -1, fixed);
    header.addColumn("Action", 5, 54, 40, -1, fixed);
    reloadRows();
    updateContent();
    // Replaces the initial widths above with the proportional ones.
    resized();
}

void MidiSettingsTableListBox::reloadRows()
{
    collectRows(false);
    sortRows();
}

// Builds a new component at each call instead of updating the old one, because the row may now
// stand for another binding. The old component belongs to this method and is deleted on every
// path.
juce::Component* MidiSettingsTableListBox::refreshComponentForCell(int row, int columnId, bool,
                                                                   juce::Component* existing)
{
    delete existing;
    // The table can ask for rows past the end of the data; those cells stay empty.
    if (row < 0 || row >= rows.size())
        return nullptr;
    const auto& entry = rows[row];
    switch (columnId)
    {
        case 1:
            return makeLabel(entry.name.toJuceString() + (entry.tap ? " [TAP]" : ""));
        case 2:
            return makeMessageButton(row);
        case 3:
        case 4:
        {
            // A tap binding has no range to edit, so both range columns show a dash.
            if (entry.tap || Ferrox::MidiBinding::isSpecialTarget(entry.target))
                return makeLabel("-");
            // Column 3 gives end 0 (minimum) and column 4 gives end 1 (maximum).
            auto* slider = new MidiValueSlider(row, entry.target, columnId - 3);
            slider->setSliderStyle(juce::Slider::LinearHorizontal);
            slider->setTextBoxStyle(juce::Slider::TextBoxRight, false, 40, 16);
            slider->setSize(160, 16);
            // Set silently and before the listener is added, so filling a cell never writes to the
            // handler, even where the value snaps to a 0.01 step.
            slider->setValue(columnId == 3 ? entry.minimum : entry.maximum, juce::dontSendNotification);
            slider->addListener(this);
            return slider;
        }
        case 5:
            return makeRemoveButton(row);
        default:
            return nullptr;
    }
}

float MidiSettingsTableListBox::columnProportion(int columnId) const
{
    switch (columnId)
    {
        case 1:
            return 0.3f;
        case 2:
        case 3:
        case 4:
            return 0.2f;
        case 5:
            return 0.1f;
        default:
            return 0.0f;
    }
}

// The proportions add up to 1. For a table 1023 wide, 1015 is shared out as 304, three times 203,
// and 101, which makes 1014 after truncation.
int MidiSettingsTableListBox::getColumnAutoSizeWidth(int columnId)
{
    return (int)(columnProportion(columnId) * (float)(getWidth() - 8));
}

// Starts learning a new message for an existing binding and passes along the old message it
// replaces. The range comes from the handler and not from the row, since a slider drag updates the
// handler without reloading the rows.
void MidiSettingsTableListBox::rebind(const MidiBindingActionButton& button)
{
    auto* handler = processor.getMidiLearnHandler();
    const int kind = rows.size() > button.row && button.row >= 0 ? rows[button.row].messageKind : button.messageKind;
    const auto* binding = handler->findBinding(scope, kind, button.target, button.messageNumber);
    // The binding may have gone since the cell was built; then there is nothing to replace.
    if (binding == nullptr)
        return;
    Ferrox::MidiLearnEvent replaced;
    replaced.kind = kind;
    replaced.number = binding->number;
    processor.getAudioApplication().startMidiLearn(scope, binding->target, binding->min, binding->max, binding->data,
                                                   binding->tap, &replaced);
}

// Writes once per drag, when it ends, so intermediate positions do not reach the handler.
void MidiSettingsTableListBox::sliderDragEnded(juce::Slider* s)
{
    auto* slider = dynamic_cast<MidiValueSlider*>(s);
    auto* handler = processor.getMidiLearnHandler();
    if (slider == nullptr || handler == nullptr)
        return;
    const auto v = (float)slider->getValue();
    if (scope == 1)
        slider->end == 0 ? handler->setGlobalBindingMinimum(slider->target, v)
                         : handler->setGlobalBindingMaximum(slider->target, v);
    else
        slider->end == 0 ? handler->setProgramBindingMinimum(slider->target, v)
                         : handler->setProgramBindingMaximum(slider->target, v);
}

//==============================================================================
MidiSettingsSpecialBindingsTableListBox::MidiSettingsSpecialBindingsTableListBox(BrevantProcessorInterface& p,
                                                                                 int scopeIn, int width, int height)
    : MidiSettingsTableBase(p, scopeIn, width, height, "MidiSettingsSpecialBindingsTableListBox")
{
    using Flags = juce::TableHeaderComponent::ColumnPropertyFlags;
    const int fixed = Flags::visible;
    auto& header = getHeader();
    header.addColumn("Feature", 1, 200, 40, -1, fixed | Flags::sortable);
    header.addColumn("Message", 2, 80, 40, -1, fixed | Flags::sortable);
    header.addColumn("Content", 3, 320, 120, -1, fixed);
    header.addColumn("Action", 4, 54, 40, -1, fixed);
    reloadRows();
    updateContent();
    resized();
}

// Supplies the display name for bound and unbound rows alike. An unknown target gives an empty
// string.
juce::String MidiSettingsSpecialBindingsTableListBox::featureName(int target)
{
    switch (target)
    {
        case Ferrox::MidiBinding::presetNext:
            return "Preset - Next";
        case Ferrox::MidiBinding::presetPrevious:
            return "Preset - Previous";
        case Ferrox::MidiBinding::presetUserSelected:
            return "Preset - User selected";
        case Ferrox::MidiBinding::tunerShowHide:
            return "Tuner - Show/Hide";
        case Ferrox::MidiBinding::tapTempo:
            return "Tap Tempo";
        default:
            return {};
    }
}

// Describes the preset a binding points to. Both "Bank" and "Preset" must be present, otherwise
// the cell shows a dash. Each stored "Default" is swapped for a readable name, so Default and
// Default give "User Presets 1 : User Preset 1".
juce::String MidiSettingsSpecialBindingsTableListBox::contentText(const Ferrox::Variant& data)
{
    if (!data.isObject())
        return " -";
    const auto& members = data.getObjectReference();
    const Ferrox::String bankKey("Bank"), presetKey("Preset");
    if (!members.contains(bankKey) || !members.contains(presetKey))
        return " -";
    auto bank = members.getValue(bankKey).toString().toJuceString();
    auto preset = members.getValue(presetKey).toString().toJuceString();
    if (bank == "Default")
        bank = "User Presets 1";
    if (preset == "Default")
        preset = "User Preset 1";
    return bank + " : " + preset;
}

// Adds rows for next and previous preset to the global table even when they are unbound, so that
// there is a message button to bind them with. The preset's scope gets no such rows.
void MidiSettingsSpecialBindingsTableListBox::reloadRows()
{
    if (processor.getMidiLearnHandler() == nullptr)
        return;
    collectRows(true);
    if (scope == 1)
        for (int target : { (int)Ferrox::MidiBinding::presetNext, (int)Ferrox::MidiBinding::presetPrevious })
        {
            DataEntry unbound;
            unbound.target = target;
            // At this point the probe carries only its target; name and message are filled in
            // after the search.
            if (rows.indexOf(unbound) >= 0)
                continue;
            unbound.name = Ferrox::String(featureName(target));
            unbound.messageKind = 3;
            // Any number from 128 up would do: the message then reads "None" and Remove is
            // disabled.
            unbound.messageNumber = 255;
            rows.add(unbound);
        }
    // Sorted after the extra rows are added, so they take their place among the bound ones.
    sortRows();
}

juce::Component* MidiSettingsSpecialBindingsTableListBox::refreshComponentForCell(int row, int columnId, bool,
                                                                                  juce::Component* existing)
{
    // Deleted first, so that the early return for a row out of range does not leak it.
    delete existing;
    if (row < 0 || row >= rows.size())
        return nullptr;
    switch (columnId)
    {
        case 1:
            return makeLabel(rows[row].name.toJuceString());
        case 2:
            return makeMessageButton(row);
        case 3:
            return makeLabel(contentText(rows[row].data));
        case 4:
            return makeRemoveButton(row);
        default:
            return nullptr;
    }
}

float MidiSettingsSpecialBindingsTableListBox::columnProportion(int columnId) const
{
    switch (columnId)
    {
        case 1:
            return 0.3f;
        case 2:
            return 0.2f;
        case 3:
            return 0.4f;
        case 4:
            return 0.1f;
        default:
            return 0.0f;
    }
}

// At a width of 1023 this gives 304, 203, 406 and 101, together 1014 of the 1015 shared out.
int MidiSettingsSpecialBindingsTableListBox::getColumnAutoSizeWidth(int columnId)
{
    return (int)(columnProportion(columnId) * (float)(getWidth() - 8));
}

// Works from the button alone, without asking the handler for a binding, because an unbound row
// has none to find. Such a row passes kind 3 and number 255 as the replaced message. The range is
// fixed at 0 to 1, as this table offers no sliders.
void MidiSettingsSpecialBindingsTableListBox::rebind(const MidiBindingActionButton& button)
{
    Ferrox::MidiLearnEvent replaced;
    replaced.kind = button.messageKind;
    replaced.number = button.messageNumber;
    processor.getAudioApplication().startMidiLearn(scope, button.target, 0.0f, 1.0f, button.data, button.tap,
                                                   &replaced);
}
