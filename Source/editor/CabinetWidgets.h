#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class BrevantProcessorInterface;

/** Keeps a microphone pad position (X, Y in 0..1) inside the circle of radius 0.5 around the pad's centre: a
    point outside moves onto the circle along its own direction; points on or inside stay. */
void clampToUnitCircle(double& x, double& y) noexcept;

/** A previous / next button pair that steps a combo box's selection, wrapping within an optional cycle range of
    item indices (-1 = no limit on that end). Selecting notifies the combo box's listeners synchronously.
    @messageThread */
class ComboBoxCycleButtons : public juce::Component, public juce::Button::Listener
{
public:
    explicit ComboBoxCycleButtons(juce::ComboBox& comboBox);
    ~ComboBoxCycleButtons() override;

    /** Arrow icons recoloured to the theme's text colour, button colours from the theme. */
    void updateIcons();

    void buttonClicked(juce::Button*) override;
    void resized() override;

    /** The cycle range (item indices); -1 leaves that end open. */
    void setCycleRange(int first, int last) noexcept
    {
        firstIndex = first;
        lastIndex = last;
    }
    [[nodiscard]] int getFirstIndex() const noexcept { return firstIndex; }
    [[nodiscard]] int getLastIndex() const noexcept { return lastIndex; }

    /** The index a step from `current` reaches among n items in [first, last], or -1 when n <= 1. */
    [[nodiscard]] static int stepIndex(int current, int n, int first, int last, bool forwards) noexcept;

    juce::DrawableButton buttonPrevious;
    juce::DrawableButton buttonNext;

private:
    juce::ComboBox& comboBox;
    int firstIndex = -1;
    int lastIndex = -1;
};

/** A popup-menu section title: never triggers a selection; its ideal height is given, its width left to the
    menu. */
class PopupMenuResizableHeader : public juce::PopupMenu::CustomComponent
{
public:
    PopupMenuResizableHeader(const juce::String& title, int idealHeight);

    void getIdealSize(int& idealWidth, int& idealHeight) override;
    void paint(juce::Graphics&) override;

    [[nodiscard]] const juce::String& getTitle() const noexcept { return title; }

private:
    juce::String title;
    int height;
};

/** The internal-cabinet chooser: every cabinet name (guitar cabinets, then bass cabinets; ids from 1), picked
    through a popup grouped by size, model and microphone. @messageThread */
class InternalCabIRComboBox : public juce::ComboBox
{
public:
    /** Where the cabinet names come from (each list already sorted); empty functions give no names. */
    struct CabinetNames
    {
        std::function<juce::StringArray()> guitar;
        std::function<juce::StringArray()> bass;
    };

    InternalCabIRComboBox(BrevantProcessorInterface& processor, CabinetNames names);

    /** Clears the items without notification and adds the guitar then the bass names. */
    void refillCabinetList();

    /** The grouped popup, shown asynchronously; a chosen item is selected with notification. */
    void showPopup() override;

    /** The grouped menu showPopup() shows (headers of the given height). */
    [[nodiscard]] juce::PopupMenu buildPopupMenu(int headerHeight);

    /** Adds one submenu per size, holding one per model, holding one item per microphone; items carry the
        id of the combo item with that full name (0 when none) and the current text is ticked with its model
        and size. */
    void addCabinetSubMenus(const juce::StringArray& names, juce::PopupMenu& menu);

    /** What the popup's close does: a positive result selects that id with notification. */
    void popupClosed(int result);

private:
    BrevantProcessorInterface& processor;
    CabinetNames names;
};

namespace Ferrox::juce_ext
{
class AudioApplication;
}

/** The microphone pad's MIDI-learn menu: ids 1 / 2 learn X (preset / global), 3 / 4 learn Y. */
namespace CabinetPadMenu
{
[[nodiscard]] juce::PopupMenu make();

/** Starts the learn that a menu result asks for (0, a dismissal, does nothing). */
void apply(Ferrox::juce_ext::AudioApplication& application, int result, int xParameter, int yParameter);
} // namespace CabinetPadMenu

/** Sets a host parameter inside its own change gesture, notifying the host; nothing for an unknown index. */
void setParameterInGesture(Ferrox::juce_ext::AudioApplication& application, int index, float value);

/** A host parameter's normalised value (0 for an unknown index). */
[[nodiscard]] float parameterValueOf(Ferrox::juce_ext::AudioApplication& application, int index);
