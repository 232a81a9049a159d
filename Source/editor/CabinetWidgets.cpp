/*
 * Lets the user step through or pick from a list of cabinets, and carries pad positions and menu
 * choices over to application parameters. The cabinet combo box keeps a flat item list that
 * supplies the ids, while its popup is rebuilt from the name lists at each opening and finds those
 * ids by item text. refillCabinetList() must therefore run before the popup is shown, or its
 * entries have nothing to select. The arrow buttons and the popup both finish by changing the
 * combo box selection with a synchronous notification.
 */
#include "editor/CabinetWidgets.h"

#include "content/NeuralTraceCabinetManager.h"
#include "editor/BrevantLookAndFeel.h"
#include "editor/BrevantVariantLookAndFeels.h"
#include "editor/ThemeImageSource.h"
#include "framework/AudioApplication.h"

#include <cmath>

// Works on coordinates from 0 to 1, where the circle has its centre at (0.5, 0.5) and a radius of
// 0.5. Points inside or on it stay untouched; others move to the rim at the same angle. For
// example (1, 1) becomes u = v = 1 with length 1.41, and at 45 degrees both results are about
// 0.854.
void clampToUnitCircle(double& x, double& y) noexcept
{
    const double u = (x - 0.5) * 2.0;
    const double v = (y - 0.5) * 2.0;
    if (std::sqrt(u * u + v * v) <= 1.0)
        return;
    const double theta = std::atan2(v, u);
    x = (std::cos(theta) + 1.0) / 2.0;
    y = (std::sin(theta) + 1.0) / 2.0;
}

namespace
{
BrevantAltTextButtonLookAndFeel& altButtonLookAndFeel()
{
    // Built on first use and shared by the cycle buttons until program exit, which is the case the
    // ThemeFollowingLookAndFeel destructor allows for.
    static BrevantAltTextButtonLookAndFeel instance;
    return instance;
}
} // namespace

//==============================================================================
ComboBoxCycleButtons::ComboBoxCycleButtons(juce::ComboBox& box)
    : buttonPrevious("buttonPrevious", juce::DrawableButton::ImageOnButtonBackground)
    , buttonNext("buttonNext", juce::DrawableButton::ImageOnButtonBackground)
    , comboBox(box)
{
    for (auto* button : { &buttonPrevious, &buttonNext })
    {
        button->setEdgeIndent(0);
        button->setLookAndFeel(&altButtonLookAndFeel());
        button->addListener(this);
        addAndMakeVisible(*button);
    }
    // Marks the edges where the two buttons meet; drawOutlinedBackground() reads these flags to
    // shape them as one joined pair.
    buttonPrevious.setConnectedEdges(juce::Button::ConnectedOnRight);
    buttonNext.setConnectedEdges(juce::Button::ConnectedOnLeft);
    // Setting the size calls resized(), which places both buttons.
    setSize(40, 20);
    updateIcons();
}

ComboBoxCycleButtons::~ComboBoxCycleButtons()
{
    // Buttons do not own their look-and-feel, so they let go of the shared instance before they
    // are destroyed.
    buttonPrevious.setLookAndFeel(nullptr);
    buttonNext.setLookAndFeel(nullptr);
}

// Icon and colours are stored in the buttons, so a theme change becomes visible only after another
// call.
void ComboBoxCycleButtons::updateIcons()
{
    auto& laf = BrevantLookAndFeel::getInstance();
    const auto text = laf.getTextColour();
    const auto setIcon = [&](juce::DrawableButton& button, const char* name)
    {
        // If the image cannot be found, the button keeps its previous one but still takes the new
        // colours.
        if (auto icon = ThemeImageSource::getDrawable(name))
        {
            // Only parts that are exactly black are recoloured. setImages() makes its own copy, so
            // the local drawable may go afterwards.
            icon->replaceColour(juce::Colours::black, text);
            button.setImages(icon.get());
        }
        // Set on the button itself, so it wins over the black that the shared look-and-feel
        // supplies.
        button.setColour(juce::TextButton::buttonColourId, laf.getBackgroundColour());
        button.setColour(juce::ComboBox::outlineColourId, text.withAlpha(0.5f));
    };
    setIcon(buttonPrevious, "IconArrowLeft.svg");
    setIcon(buttonNext, "IconArrowRight.svg");
}

// first and last are inclusive limits, with -1 meaning no limit, and stepping past one wraps to
// the other. With 5 items and no limits, forwards from 4 gives 0 and backwards from 0 gives 4;
// with limits 2 and 3, forwards from 3 gives 2. The limits are not checked against n, so callers
// must keep them within the list.
int ComboBoxCycleButtons::stepIndex(int current, int n, int first, int last, bool forwards) noexcept
{
    // With one item or none there is nowhere to step, and buttonClicked() takes -1 as leave the
    // selection alone.
    if (n <= 1)
        return -1;
    if (!forwards)
    {
        const int j = current - 1;
        if (j < (first == -1 ? 0 : first))
            return last == -1 ? n - 1 : last;
        return j;
    }
    const int j = current + 1;
    if (last == -1 ? j >= n : j > last)
        return first == -1 ? 0 : first;
    return j;
}

void ComboBoxCycleButtons::buttonClicked(juce::Button* button)
{
    // Any button other than buttonNext counts as a step backwards.
    const int j = stepIndex(comboBox.getSelectedItemIndex(), comboBox.getNumItems(), firstIndex, lastIndex,
                            button == &buttonNext);
    if (j >= 0)
        comboBox.setSelectedItemIndex(j, juce::sendNotificationSync);
}

void ComboBoxCycleButtons::resized()
{
    buttonPrevious.setBounds(0, 0, getWidth() / 2, getHeight());
    // Takes what the rounded-down half leaves, so odd widths have no gap: 41 splits into 20 and
    // 21.
    buttonNext.setBounds(getWidth() / 2, 0, getWidth() - getWidth() / 2, getHeight());
}

//==============================================================================
PopupMenuResizableHeader::PopupMenuResizableHeader(const juce::String& titleText, int idealHeight)
    : juce::PopupMenu::CustomComponent(false)
    , title(titleText)
    , height(idealHeight)
{
}

void PopupMenuResizableHeader::getIdealSize(int& idealWidth, int& idealHeight)
{
    // Asking for no width leaves the menu's width to its other entries.
    idealWidth = 0;
    idealHeight = height;
}

void PopupMenuResizableHeader::paint(juce::Graphics& g)
{
    auto& laf = getLookAndFeel();
    g.setColour(findColour(juce::PopupMenu::headerTextColourId));
    auto font = laf.getPopupMenuFont();
    // A header 28 pixels high gets a font height of 26 / 1.3 = 20 and an indent of 10.
    font.setHeight(((float)getHeight() - 2.0f) / 1.3f);
    g.setFont(font);
    const int indent = juce::roundToInt(font.getHeight()) / 2;
    g.drawFittedText(title, getLocalBounds().withTrimmedLeft(indent), juce::Justification::centredLeft, 1);
}

//==============================================================================
InternalCabIRComboBox::InternalCabIRComboBox(BrevantProcessorInterface& p, CabinetNames cabinetNames)
    : processor(p)
    , names(std::move(cabinetNames))
{
    juce::ignoreUnused(processor);
}

void InternalCabIRComboBox::refillCabinetList()
{
    // Clearing also drops the selection of a non-editable box, and silently, so the caller has to
    // select again.
    clear(juce::dontSendNotification);
    // Ids start at 1 because a combo box uses 0 for no selection. They run on across both lists: 3
    // guitar and 2 bass names get 1 to 3 and 4 to 5. A name function that is not set is skipped.
    int id = 1;
    for (const auto* list : { &names.guitar, &names.bass })
        if (*list)
            for (const auto& name : (*list)())
                addItem(name, id++);
}

// Groups the names by size, then model, then mic, each in order of first appearance and without
// repeats.
void InternalCabIRComboBox::addCabinetSubMenus(const juce::StringArray& cabinetNames, juce::PopupMenu& menu)
{
    const auto current = getText();
    const auto currentSize = NeuralTraceCabinetManager::getCabinetSizeName(current);
    const auto currentModel = NeuralTraceCabinetManager::getCabinetModelName(current);

    juce::StringArray sizes;
    for (const auto& name : cabinetNames)
        sizes.addIfNotAlreadyThere(NeuralTraceCabinetManager::getCabinetSizeName(name));

    for (const auto& size : sizes)
    {
        juce::StringArray models;
        for (const auto& name : cabinetNames)
            if (NeuralTraceCabinetManager::getCabinetSizeName(name) == size)
                models.addIfNotAlreadyThere(NeuralTraceCabinetManager::getCabinetModelName(name));

        juce::PopupMenu sizeMenu;
        for (const auto& model : models)
        {
            juce::StringArray mics;
            for (const auto& name : cabinetNames)
                if (NeuralTraceCabinetManager::getCabinetSizeName(name) == size &&
                    NeuralTraceCabinetManager::getCabinetModelName(name) == model)
                    mics.addIfNotAlreadyThere(NeuralTraceCabinetManager::getCabinetMicName(name));

            juce::PopupMenu modelMenu;
            for (const auto& mic : mics)
            {
                // The rebuilt text must equal the item text character for character: size A, model
                // B and mic C are looked up as "A B - C". The first match supplies the id; without
                // one it stays 0, which popupClosed() ignores.
                const auto full = size + " " + model + " - " + mic;
                int id = 0;
                for (int i = 0; i < getNumItems(); ++i)
                    if (getItemText(i) == full)
                    {
                        id = getItemId(i);
                        break;
                    }
                modelMenu.addItem(id, mic, true, full == current);
            }
            // Size is compared as well as model, since the same model name can occur under several
            // sizes and only the current branch should be ticked.
            sizeMenu.addSubMenu(model, modelMenu, true, nullptr, size == currentSize && model == currentModel);
        }
        menu.addSubMenu(size, sizeMenu, true, nullptr, size == currentSize);
    }
}

juce::PopupMenu InternalCabIRComboBox::buildPopupMenu(int headerHeight)
{
    juce::PopupMenu menu;
    menu.setLookAndFeel(&getLookAndFeel());
    // The id is negative because 0 stands for no choice and positive values are cabinet ids;
    // popupClosed() acts on positive results only.
    menu.addCustomItem(-1, std::make_unique<PopupMenuResizableHeader>("Guitar Cabinets", headerHeight), nullptr);
    addCabinetSubMenus(names.guitar ? names.guitar() : juce::StringArray(), menu);
    menu.addSeparator();
    menu.addCustomItem(-1, std::make_unique<PopupMenuResizableHeader>("Bass Cabinets", headerHeight), nullptr);
    addCabinetSubMenus(names.bass ? names.bass() : juce::StringArray(), menu);
    return menu;
}

void InternalCabIRComboBox::showPopup()
{
    // Never shown: it exists so that the look-and-feel can size it. With
    // BrevantBoldComboBoxLookAndFeel a 24-pixel box gives a height of 22, which becomes the header
    // height.
    juce::Label scratch;
    getLookAndFeel().positionComboBoxText(*this, scratch);
    auto menu = buildPopupMenu(scratch.getHeight());
    // The menu is asynchronous, so the box may be deleted while it is open; the callback then
    // finds a null pointer and does nothing.
    juce::Component::SafePointer<InternalCabIRComboBox> safe(this);
    menu.showMenuAsync(getLookAndFeel().getOptionsForComboBoxPopupMenu(*this, scratch),
                       [safe](int result)
                       {
                           if (safe != nullptr)
                               safe->popupClosed(result);
                       });
}

void InternalCabIRComboBox::popupClosed(int result)
{
    // Resets the base class's record of an open menu, even when nothing was chosen; otherwise the
    // next click would not open the popup.
    hidePopup();
    if (result > 0)
        setSelectedId(result, juce::sendNotificationSync);
}

//==============================================================================
juce::PopupMenu CabinetPadMenu::make()
{
    // The ids are a contract with apply(): 1 and 2 belong to X, 3 and 4 to Y, and the even ones
    // are global.
    juce::PopupMenu menu;
    menu.addItem(1, "X Position MIDI Learn - Preset");
    menu.addItem(2, "X Position MIDI Learn - Global");
    menu.addSeparator();
    menu.addItem(3, "Y Position MIDI Learn - Preset");
    menu.addItem(4, "Y Position MIDI Learn - Global");
    return menu;
}

void CabinetPadMenu::apply(Ferrox::juce_ext::AudioApplication& application, int result, int xParameter, int yParameter)
{
    // A dismissed menu returns 0 and ends here.
    if (result < 1 || result > 4)
        return;
    // Result 3, for example, gives scope 0 with yParameter, and result 2 gives scope 1 with
    // xParameter.
    const int scope = (result == 2 || result == 4) ? 1 : 0;
    const int target = result <= 2 ? xParameter : yParameter;
    application.startMidiLearn(scope, target, 0.0f, 1.0f, Ferrox::Variant(), false, nullptr);
}

// Wraps the change in its own begin and end pair, so the host sees each call as one complete edit.
// The value is the normalised one, from 0 to 1, and an index outside the list is ignored.
void setParameterInGesture(Ferrox::juce_ext::AudioApplication& application, int index, float value)
{
    auto& parameters = application.getParameters();
    if (index < 0 || index >= parameters.size())
        return;
    auto* parameter = parameters[index];
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost(value);
    parameter->endChangeGesture();
}

// An invalid index gives 0, which callers cannot tell from a parameter that really is at 0.
float parameterValueOf(Ferrox::juce_ext::AudioApplication& application, int index)
{
    auto& parameters = application.getParameters();
    return index >= 0 && index < parameters.size() ? parameters[index]->getValue() : 0.0f;
}
