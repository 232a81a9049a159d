/*
 * Rebuilds, sorts, selects and draws the distinct texts of one filterable column. A rebuild runs
 * beginValueUpdate, then addValue per cell, then endValueUpdate; all three need the same `force`,
 * and the selection is carried across as texts because row numbers shift. Row changes from mouse,
 * keys, rebuild or reset meet in selectedRowsChanged, which refreshes the selected texts, tells
 * the listeners and shows or hides the header's reset button. User actions are reported separately
 * through notifyTouched.
 */
#include "views/programs/BrowserFilterListComponent.h"

#include "editor/BrevantFonts.h"
#include "editor/BrevantLookAndFeel.h"
#include "editor/InterfaceConstants.h"
#include "editor/ThemeImageSource.h"

namespace
{
constexpr int edgeWidth = 5;
constexpr int resetButtonSize = (int)(0.6 * BrowserFilterListComponent::HeaderComponent::height);
constexpr int resetButtonInset = (int)(0.2 * BrowserFilterListComponent::HeaderComponent::height);
constexpr int lastJumpCode = 126;
} // namespace

//==============================================================================
BrowserFilterListComponent::HeaderComponent::HeaderComponent(BrowserFilterListComponent& owner,
                                                             const juce::String& titleText)
    : list(owner)
    , title(titleText)
{
    resetButton.setComponentID("buttonReset");
    resetButton.setTooltip("Reset list selection");
    resetButton.onClick = [this] { list.clearSelection(true); };
    // Added hidden; selectedRowsChanged shows it while something is selected.
    addChildComponent(resetButton);
    // This calls resized() before the button has its size, which works because resized() positions
    // by the constant and not by the button's width.
    setSize(BrowserFilterListComponent::defaultWidth, height);
    resetButton.setSize(resetButtonSize, resetButtonSize);
}

juce::Font BrowserFilterListComponent::HeaderComponent::getTitleFont()
{
    return makeFont(getInterBoldTypeface(), 0.75f * (float)height);
}

void BrowserFilterListComponent::HeaderComponent::updateResetIcon()
{
    auto icon = ThemeImageSource::getDrawable("IconReset.svg");
    if (icon == nullptr)
        return;
    auto& laf = BrevantLookAndFeel::getInstance();
    icon->replaceColour(juce::Colours::black,
                        laf.isLightTheme() ? laf.getAccentColour() : BrevantLookAndFeel::getSliderThumbColour());
    resetButton.setImages(icon.get());
}

// Keeps the resize cursor during a drag even when the pointer leaves the edge and mouseExit clears
// nearEdge.
void BrowserFilterListComponent::HeaderComponent::setResizing(bool isResizing)
{
    resizing = isResizing;
    updateCursor();
}

void BrowserFilterListComponent::HeaderComponent::paint(juce::Graphics& g)
{
    auto& laf = BrevantLookAndFeel::getInstance();
    g.fillAll(laf.getPanelColour());
    g.setColour(laf.getBackgroundColour());
    g.drawLine(0.0f, (float)getHeight() - 1.0f, (float)getWidth() - 1.0f, (float)getHeight() - 1.0f, 1.0f);
    g.setColour(laf.getTextColour());
    g.setFont(makeFont(getInterBoldTypeface(), 0.75f * (float)getHeight()));
    g.drawText(title, juce::Rectangle<int>(4, 0, juce::jmax(0, getWidth() - 8), getHeight()),
               juce::Justification::centredLeft, true);
}

void BrowserFilterListComponent::HeaderComponent::resized()
{
    const int inset = (int)(0.2 * getHeight());
    // At the default 150 x 20 the inset is 4 and the button 12 wide, so its left edge lies at 150
    // - 12 - 4 = 134.
    resetButton.setTopLeftPosition(getWidth() - resetButtonSize - inset, inset);
}

void BrowserFilterListComponent::HeaderComponent::mouseMove(const juce::MouseEvent& event)
{
    // At width 150 this holds from x = 145 on.
    nearEdge = event.x >= getWidth() - edgeWidth;
    updateCursor();
}

void BrowserFilterListComponent::HeaderComponent::mouseExit(const juce::MouseEvent&)
{
    nearEdge = false;
    updateCursor();
}

void BrowserFilterListComponent::HeaderComponent::updateCursor()
{
    setMouseCursor(nearEdge || resizing ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::NormalCursor);
}

//==============================================================================
BrowserFilterListComponent::BrowserFilterListComponent(int id, const juce::String& title,
                                                       const juce::String& namePrefix)
    : listBox(namePrefix + "ListBox" + title, this)
    , columnId(id)
{
    auto ownedHeader = std::make_unique<HeaderComponent>(*this, title);
    // Keep the raw pointer before ownership moves to the list box; updateColours() below already
    // dereferences it.
    header = ownedHeader.get();
    listBox.setHeaderComponent(std::move(ownedHeader));
    listBox.setMultipleSelectionEnabled(true);
    listBox.addKeyListener(this);
    addAndMakeVisible(listBox);
    updateColours();
}

BrowserFilterListComponent::~BrowserFilterListComponent()
{
    // Detach first: listBox is declared before the value arrays, so it is destroyed after them and
    // must no longer call this model.
    listBox.removeKeyListener(this);
    listBox.setModel(nullptr);
}

juce::Font BrowserFilterListComponent::getValueFont()
{
    return juce::Font(juce::FontOptions(14.0f));
}

// True when a rebuild must leave this list alone, so the list the user last filtered by keeps its
// full choice of values. The answer holds for a whole rebuild: once beginValueUpdate has emptied
// the list no row is selected, so the later calls are not guarded either.
bool BrowserFilterListComponent::isGuarded(bool force) const
{
    return lastChanged && !force && listBox.getNumSelectedRows() > 0;
}

// Example: adding "Keys" to Bass, Lead, Pad tests Lead (high = 1), then Bass (low = 1), and
// inserts at 1. Natural order puts "Take 2" before "Take 10".
void BrowserFilterListComponent::insertValue(const juce::String& value)
{
    // Sorted insert by the natural, case-sensitive order; a value comparing equal to a present one is dropped.
    int low = 0;
    int high = values.size();
    while (low < high)
    {
        const int mid = (low + high) / 2;
        const int c = values[mid].compareNatural(value, true);
        if (c == 0)
            return;
        if (c < 0)
            low = mid + 1;
        else
            high = mid;
    }
    values.insert(low, value);
}

void BrowserFilterListComponent::beginValueUpdate(bool force, bool dropSelections)
{
    if (isGuarded(force))
        return;
    // Save the texts before the values go. With no rows left, updateContent() drops the selection
    // and calls selectedRowsChanged, so listeners see an empty selection in the middle of a
    // rebuild.
    rememberedSelection.clear();
    if (!dropSelections)
    {
        const auto rows = listBox.getSelectedRows();
        for (int i = 0; i < rows.size(); ++i)
            if (juce::isPositiveAndBelow(rows[i], values.size()))
                rememberedSelection.add(values[rows[i]]);
    }
    values.clear();
    listBox.updateContent();
}

void BrowserFilterListComponent::addValue(const juce::String& text, bool force, bool split)
{
    if (isGuarded(force))
        return;
    const auto pieces = split ? InterfaceConstants::splitList(text) : juce::StringArray(text);
    for (auto piece : pieces)
    {
        // Trim before the checks, so that " n/a " is recognised as excluded. With `split`, "Bass,
        // n/a, ,Lead" adds Bass and Lead.
        piece = piece.trim();
        if (piece.isEmpty() || excludedValues.contains(piece, true))
            continue;
        insertValue(piece);
    }
}

void BrowserFilterListComponent::endValueUpdate(bool force, bool dropSelections)
{
    if (isGuarded(force))
        return;
    // Put remembered values back even if no cell supplied them this time; otherwise a selected
    // value could vanish from the list along with its selection.
    if (!dropSelections)
        for (const auto& remembered : rememberedSelection)
            insertValue(remembered);
    // The list box must know the new row count before rows are selected, since it discards rows
    // beyond its count.
    listBox.updateContent();
    if (dropSelections || rememberedSelection.isEmpty())
        return;

    // Find the remembered texts at their new rows: if Lead was row 1 and Keys now sorts before it,
    // row 2 is selected. Ranges are half-open, so { i, i + 1 } is one row.
    juce::SparseSet<int> rows;
    for (int i = 0; i < values.size(); ++i)
        if (rememberedSelection.contains(values[i], false))
            rows.addRange({ i, i + 1 });
    // Notifying runs selectedRowsChanged, which refills selectedValues and tells the listeners of
    // the restored selection.
    listBox.setSelectedRows(rows, juce::sendNotification);
}

void BrowserFilterListComponent::addExcludedValue(const juce::String& text)
{
    excludedValues.add(text);
}

// `notify` governs listTouched alone. If rows were selected, deselectAllRows() still leads to
// selectionChanged, and that arrives before listTouched.
void BrowserFilterListComponent::clearSelection(bool notify)
{
    selectedValues.clear();
    listBox.deselectAllRows();
    if (notify)
        notifyTouched();
}

void BrowserFilterListComponent::setListWidth(int newWidth, bool resizeNow)
{
    // The width is stored even without resizeNow, so a caller can lay out later. A request for 30
    // becomes 50.
    width = juce::jlimit(minimumWidth, maximumWidth, newWidth);
    if (resizeNow)
        setSize(width, getHeight());
}

void BrowserFilterListComponent::setShown(bool shouldBeShown, bool applyNow)
{
    shown = shouldBeShown;
    if (applyNow)
        setVisible(shown);
}

// The widest of the title and all values, each with its allowance. With a title 60 wide, a longest
// value of 100 and a scrollbar of 10, the result is max(84, 118) = 118. It is not clamped here;
// setListWidth does that.
int BrowserFilterListComponent::getIdealWidth() const
{
    int ideal = juce::GlyphArrangement::getStringWidthInt(HeaderComponent::getTitleFont(), header->getTitle()) + 24;
    const auto font = getValueFont();
    const int extra = getLookAndFeel().getDefaultScrollbarWidth() + 8;
    for (const auto& value : values)
        ideal = juce::jmax(ideal, juce::GlyphArrangement::getStringWidthInt(font, value) + extra);
    return ideal;
}

void BrowserFilterListComponent::updateColours()
{
    // The colour is stored in the list box, so this must run again after a theme change.
    listBox.setColour(juce::ListBox::backgroundColourId,
                      BrevantLookAndFeel::getInstance().getPanelColour().withAlpha(0.05f));
    header->updateResetIcon();
    repaint();
}

void BrowserFilterListComponent::notifyTouched()
{
    listeners.call([this](Listener& l) { l.listTouched(columnId); });
}

//==============================================================================
int BrowserFilterListComponent::getNumRows()
{
    return values.size();
}

void BrowserFilterListComponent::paintListBoxItem(int rowNumber, juce::Graphics& g, int rowWidth, int rowHeight,
                                                  bool rowIsSelected)
{
    if (!juce::isPositiveAndBelow(rowNumber, values.size()))
        return;
    auto& laf = BrevantLookAndFeel::getInstance();
    if (rowIsSelected)
        g.fillAll(laf.getHighlightColour());
    g.setColour(laf.getTextColour());
    g.setFont(getValueFont());
    g.drawText(values[rowNumber], juce::Rectangle<int>(4, 0, juce::jmax(0, rowWidth - 4), rowHeight),
               juce::Justification::centredLeft, true);
}

void BrowserFilterListComponent::listBoxItemClicked(int, const juce::MouseEvent&)
{
    // Reported even when the click leaves the selection as it was.
    notifyTouched();
}

void BrowserFilterListComponent::selectedRowsChanged(int)
{
    selectedValues.clear();
    const auto rows = listBox.getSelectedRows();
    for (int i = 0; i < rows.size(); ++i)
        if (juce::isPositiveAndBelow(rows[i], values.size()))
            selectedValues.add(values[rows[i]]);
    // Pass a copy, because a listener may clear or rebuild this list and so change selectedValues
    // during the call. The button below reads the member again and follows such a change.
    const auto selected = selectedValues;
    listeners.call([this, &selected](Listener& l) { l.selectionChanged(columnId, selected); });
    header->getResetButton().setVisible(!selectedValues.isEmpty());
}

bool BrowserFilterListComponent::keyPressed(const juce::KeyPress& key, juce::Component* originatingComponent)
{
    if (originatingComponent != &listBox)
        return false;
    if (key == juce::KeyPress::spaceKey)
        return false;
    if (key.isKeyCode(juce::KeyPress::upKey) || key.isKeyCode(juce::KeyPress::downKey))
    {
        // Forward the key directly so the selection moves before listTouched goes out; returning
        // true then keeps the list box from handling it a second time.
        listBox.keyPressed(key);
        notifyTouched();
        return true;
    }

    const auto character = key.getTextCharacter();
    // Keys without a printable character, such as return or escape, stay available to other
    // handlers.
    if (character < ' ' || character == 127)
        return false;

    // Jump to the first value starting with the typed letter, else with the next code that has one. Letters
    // whose upper-case form lies beyond the printable ASCII range jump nowhere but are still consumed.
    for (int code = (int)juce::CharacterFunctions::toUpperCase(character); code <= lastJumpCode; ++code)
    {
        for (int row = 0; row < values.size(); ++row)
        {
            if (values[row].isNotEmpty() && (int)values[row][0] == code)
            {
                // Replaces the current selection.
                listBox.selectRow(row);
                notifyTouched();
                return true;
            }
        }
    }
    return true;
}

void BrowserFilterListComponent::resized()
{
    listBox.setBounds(getLocalBounds());
}

void BrowserFilterListComponent::paintOverChildren(juce::Graphics& g)
{
    g.setColour(BrevantLookAndFeel::getInstance().getBackgroundColour());
    // The line is centred on x = 0, so half of its 3 pixels fall inside the component. Drawn after
    // the children, it is not covered by the list box.
    g.drawLine(0.0f, 0.0f, 0.0f, (float)getHeight(), 3.0f);
}
