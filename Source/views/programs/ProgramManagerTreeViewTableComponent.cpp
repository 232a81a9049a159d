/*
 * Shows one bank's programs as a sorted table inside the folder tree, acting as the table's model,
 * as a mouse listener on it and as a receiver of panel broadcasts. Row data is an XML list filled
 * by the data interface and then sorted by name, so a table row number is not a program index and
 * has to be translated back through the program's name. Clicks and selection changes go out to the
 * listeners as bank and program indices. Selection changes coming in from the panel are applied
 * under a guard flag, which stops them from being reported back.
 */
#include "views/programs/ProgramManagerTreeViewTableComponent.h"

#include "editor/BrevantLookAndFeel.h"
#include "editor/IconStripSlider.h"
#include "editor/ThemeImageSource.h"
#include "views/programs/BrowserRowSort.h"
#include "views/programs/PresetBrowserUtils.h"

#include <cmath>

namespace
{
// Fraction of the component's width left free on both the left and the right of the table;
// resized() applies it.
constexpr float tableMargin = 0.022501323f;

int columnWidthForTitle(const juce::String& title)
{
    if (title == "Gain Level")
        return 110;
    if (title == "Rating")
        return 80;
    if (title == "Favourite")
        return 20;
    return 150;
}
} // namespace

// The data interface is read already in the initialiser list, so it must not be null, whereas the
// broadcaster may be. The columns have to exist before the closing refreshRows(), because filling
// the table makes it ask for cells by column id.
ProgramManagerTreeViewTableComponent::ProgramManagerTreeViewTableComponent(
    juce::ActionBroadcaster* actionBroadcaster, ProgramManagerTreeViewTableItemDataInterface* data, int bank)
    : table({}, this)
    , columnTitles(data->getColumnTitles())
    , nameColumnId(data->getNameColumnId())
    , broadcaster(actionBroadcaster)
    , dataInterface(data)
    , bankIndex(bank)
{
    const auto& laf = BrevantLookAndFeel::getInstance();
    evenRowColour = laf.getPanelColour(true).withAlpha(0.1f);
    oddRowColour = laf.getPanelColour(true).withAlpha(0.05f);

    if (broadcaster != nullptr)
        broadcaster->addActionListener(this);
    table.setMultipleSelectionEnabled(false);
    table.setOutlineThickness(ProgramManagerTreeViewTableItem::tableOutlineThickness);
    table.setColour(juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    table.setColour(juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
    table.setRowHeight(ProgramManagerTreeViewTableItem::tableRowHeight);
    table.setHeaderHeight(20);
    // Passing true also delivers events from nested cells and row components, which hover tracking
    // needs because the pointer is usually over one of those and not over the table itself.
    table.addMouseListener(this, true);

    auto& header = table.getHeader();
    header.setColour(juce::TableHeaderComponent::outlineColourId, laf.getBackgroundColour(true));
    header.setColour(juce::TableHeaderComponent::highlightColourId, juce::Colours::transparentBlack);
    header.setColour(juce::TableHeaderComponent::backgroundColourId, laf.getPanelColour(true));
    header.setColour(juce::TableHeaderComponent::textColourId, laf.getTextColour(true));
    header.setPopupMenuActive(false);

    for (int i = 0; i < columnTitles.size(); ++i)
    {
        const auto& title = columnTitles[i];
        const bool fixed = title == "Gain Level" || title == "Rating" || title == "Favourite";
        const int flags = fixed ? juce::TableHeaderComponent::visible
                                : (juce::TableHeaderComponent::visible | juce::TableHeaderComponent::resizable);
        // Column ids are the title index plus one, so id 0 stays free to mean "no such column".
        // The favourite column gets a blank header text but is still recognised through
        // columnTitles. The 20 is the minimum width and -1 sets no maximum.
        header.addColumn(title == "Favourite" ? juce::String() : title, i + 1, columnWidthForTitle(title), 20, -1,
                         flags);
    }

    addAndMakeVisible(table);
    refreshRows();
}

ProgramManagerTreeViewTableComponent::~ProgramManagerTreeViewTableComponent()
{
    if (broadcaster != nullptr)
        broadcaster->removeActionListener(this);
    // The table is a member and outlives this destructor body, so it is detached from its model
    // here to keep it from calling into a half-destroyed object.
    table.setModel(nullptr);
    listeners.clear();
}

// Turns a column title into the XML attribute that holds its value. A title that is already a
// valid name is kept, otherwise spaces and slashes are dropped: "Gain Level" becomes "GainLevel",
// which is why the cell code compares against that spelling. fillRows() must write its attributes
// under the same names.
juce::String ProgramManagerTreeViewTableComponent::attributeNameForTitle(const juce::String& title)
{
    if (juce::XmlElement::isValidXmlName(title))
        return title;
    return title.removeCharacters(" /");
}

// Rounds the value to the nearest whole step, halves upwards: "6.4" gives 6 and "6.5" gives 7.
// Empty or "Unknown" gives no value, which makes paintCell() draw the text instead of a bar.
std::optional<int> ProgramManagerTreeViewTableComponent::gainLevelSteps(const juce::String& value)
{
    if (value.isEmpty() || value.equalsIgnoreCase("Unknown"))
        return std::nullopt;
    return (int)std::floor(value.getDoubleValue() + 0.5);
}

// Replaces the whole row list, so element pointers obtained from rowElement() earlier are dangling
// afterwards. The table caches its row count and must be told through updateContent() once the new
// list is in place.
void ProgramManagerTreeViewTableComponent::refreshRows()
{
    rows = std::make_unique<juce::XmlElement>("data");
    dataInterface->fillRows(bankIndex, *rows);
    if (rows->getNumChildElements() >= 2)
    {
        // Column ids start at 1 while the title array starts at 0, hence the subtraction.
        const auto key = attributeNameForTitle(columnTitles[nameColumnId - 1]);
        sortBrowserRows(*rows, key, key, 1);
    }
    table.updateContent();
    repaint();
}

// Gives null for a negative row, a row past the end or a list not yet filled, so callers can pass
// on whatever row number the table hands them after a null check.
juce::XmlElement* ProgramManagerTreeViewTableComponent::rowElement(int row) const
{
    return rows != nullptr && row >= 0 ? rows->getChildElement(row) : nullptr;
}

// Looks the program up by name in the bank as it is now, because sorting has detached row order
// from bank order. The result is -1 when the row does not exist or when its name is no longer in
// the bank.
int ProgramManagerTreeViewTableComponent::getProgramIndexForRow(int row) const
{
    auto* element = rowElement(row);
    if (element == nullptr)
        return -1;
    const auto name = element->getStringAttribute(attributeNameForTitle(columnTitles[nameColumnId - 1]));
    return dataInterface->getProgramIndex(bankIndex, name);
}

// Compares bank and program by name, not by index, so the highlight does not depend on the sort
// order.
bool ProgramManagerTreeViewTableComponent::isCurrentProgramRow(int row) const
{
    auto* element = rowElement(row);
    if (element == nullptr)
        return false;
    const auto name = element->getStringAttribute(attributeNameForTitle(columnTitles[nameColumnId - 1]));
    return dataInterface->getBankName(bankIndex) == dataInterface->getCurrentBankName() &&
           dataInterface->getCurrentProgramName() == name;
}

juce::Colour ProgramManagerTreeViewTableComponent::rowColour(int row) const
{
    const auto& laf = BrevantLookAndFeel::getInstance();
    return isCurrentProgramRow(row) ? laf.getAccentColour(true) : laf.getTextColour(true);
}

int ProgramManagerTreeViewTableComponent::getNumRows()
{
    return rows != nullptr ? rows->getNumChildElements() : 0;
}

void ProgramManagerTreeViewTableComponent::paintRowBackground(juce::Graphics& g, int row, int, int, bool rowIsSelected)
{
    if (rowIsSelected)
        g.fillAll(BrevantLookAndFeel::getInstance().getHighlightColour(true));
    else
        g.fillAll(row % 2 == 0 ? evenRowColour : oddRowColour);
}

void ProgramManagerTreeViewTableComponent::paintCell(juce::Graphics& g, int row, int columnId, int width, int height,
                                                     bool rowIsSelected)
{
    const auto w = (float)width;
    const auto h = (float)height;
    if (auto* element = rowElement(row); element != nullptr && columnId >= 1 && columnId <= columnTitles.size())
    {
        const auto c = rowColour(row);
        const auto attribute = attributeNameForTitle(columnTitles[columnId - 1]);
        const auto value = element->getStringAttribute(attribute);
        const auto steps = attribute == "GainLevel" ? gainLevelSteps(value) : std::nullopt;
        if (steps.has_value())
        {
            // The bar keeps a margin of 7% at the sides and 10% above and below. In a cell 110
            // wide, x0 is 7.7 and the track is 94.6 wide; a value of 7 gives f = 0.7 and fills
            // about 66.2 of it.
            const auto x0 = 0.07f * w;
            const auto y0 = 0.1f * h;
            const auto bw = w - 2.0f * x0;
            const auto bh = h - 2.0f * y0;
            g.setColour(c.withAlpha(0.2f));
            g.fillRect(x0, y0, bw, bh);
            const auto f = (float)*steps * 0.1f;
            if (f > 0.0f)
            {
                g.setColour(c);
                g.fillRect(x0, y0, bw * f, bh);
            }
            const auto background = rowIsSelected ? BrevantLookAndFeel::getInstance().getHighlightColour(true)
                                                  : (row % 2 == 0 ? evenRowColour : oddRowColour);
            g.setColour(background);
            juce::Path wedge;
            wedge.addTriangle(x0, y0, x0, y0 + bh - 1.0f, x0 + bw, y0);
            g.fillPath(wedge);
            g.drawLine(x0, y0, x0, y0 + bh, 1.0f);
            g.drawLine(x0, y0, x0 + bw, y0, 1.0f);
            // Nine lines at tenths of the track divide it into ten segments, one per gain step.
            for (int i = 1; i <= 9; ++i)
            {
                const auto x = x0 + (float)i * bw * 0.1f;
                g.drawLine(x, 0.0f, x, h - 1.0f, 2.0f);
            }
        }
        else
        {
            g.setColour(c);
            g.setFont(juce::Font(juce::FontOptions(14.0f)));
            g.drawText(value, juce::Rectangle<float>(2.0f, 0.0f, w - 4.0f, h), juce::Justification::centredLeft, true);
        }
    }
    g.setColour(evenRowColour);
    g.drawLine(w - 1.0f, 0.0f, w - 1.0f, h - 1.0f, 1.0f);
}

// The table hands over ownership of the existing component, so every path must either return it or
// delete it. It may have served another row before, so its type is checked by cast and its value
// and colours are set again on each call.
juce::Component* ProgramManagerTreeViewTableComponent::refreshComponentForCell(int row, int columnId, bool,
                                                                               juce::Component* existing)
{
    auto* element = rowElement(row);
    if (element == nullptr || columnId < 1 || columnId > columnTitles.size())
    {
        delete existing;
        return nullptr;
    }
    const auto attribute = attributeNameForTitle(columnTitles[columnId - 1]);
    const auto value = element->getStringAttribute(attribute);
    const auto c = rowColour(row);

    if (attribute == "Rating" && value.isNotEmpty())
    {
        auto* stars = dynamic_cast<IconStripSlider*>(existing);
        if (stars == nullptr)
        {
            delete existing;
            auto icon = ThemeImageSource::getDrawable("IconStar.svg");
            // The slider's constructor takes the icon by reference, so a missing image is replaced
            // with an empty path instead of dereferencing null.
            if (icon == nullptr)
                icon = std::make_unique<juce::DrawablePath>();
            stars = new IconStripSlider(*icon, juce::Colours::black, 5, nullptr, juce::Colours::transparentBlack,
                                        juce::String());
            stars->setRange(0.0, 5.0, 1.0);
            // Lets clicks on the stars fall through to the row, so they select it and do not edit
            // the rating.
            stars->setInterceptsMouseClicks(false, false);
        }
        // Sent without notification because this only displays stored data. The text is read as an
        // integer, so "4" lights four of the five stars.
        stars->setValue((double)value.getIntValue(), juce::dontSendNotification);
        stars->setColour(IconStripSlider::activeIconColourId, c);
        stars->setColour(IconStripSlider::inactiveIconColourId,
                         c.withMultipliedAlpha(BrevantLookAndFeel::getInactiveIconAlpha()));
        return stars;
    }

    if (attribute == "Favourite")
    {
        auto* heart = dynamic_cast<PresetBrowserUtils::FavouriteColumnComponent*>(existing);
        if (heart == nullptr)
        {
            delete existing;
            heart = new PresetBrowserUtils::FavouriteColumnComponent(*dataInterface);
        }
        const auto name = element->getStringAttribute(attributeNameForTitle(columnTitles[nameColumnId - 1]));
        heart->configure(-1, dataInterface->getBankName(bankIndex), name, isCurrentProgramRow(row), true);
        return heart;
    }

    delete existing;
    return nullptr;
}

// The false tells the listener that the click was not on menu dots, which table rows do not have.
void ProgramManagerTreeViewTableComponent::cellClicked(int row, int, const juce::MouseEvent& event)
{
    const int program = getProgramIndexForRow(row);
    if (program == -1)
    {
        // The row outlived its program (renamed or deleted meanwhile): show the bank as it is now instead of
        // offering the folder's menu.
        refreshRows();
        return;
    }
    listeners.call([&](ProgramManagerTreeViewItem::Listener& l) { l.itemClicked(bankIndex, program, event, false); });
}

void ProgramManagerTreeViewTableComponent::cellDoubleClicked(int row, int, const juce::MouseEvent& event)
{
    const int program = getProgramIndexForRow(row);
    // As with a single click, a row whose program is gone reloads the list and reports nothing;
    // passing -1 on would address the bank's folder.
    if (program == -1)
    {
        refreshRows();
        return;
    }
    listeners.call([&](ProgramManagerTreeViewItem::Listener& l) { l.itemDoubleClicked(bankIndex, program, &event); });
    showFavouriteOfHoveredRow(true);
}

void ProgramManagerTreeViewTableComponent::returnKeyPressed(int lastRowSelected)
{
    const int program = getProgramIndexForRow(lastRowSelected);
    listeners.call([&](ProgramManagerTreeViewItem::Listener& l) { l.itemDoubleClicked(bankIndex, program, nullptr); });
    showFavouriteOfHoveredRow(true);
}

void ProgramManagerTreeViewTableComponent::selectedRowsChanged(int lastRowSelected)
{
    showFavouriteOfHoveredRow(true);
    // Stays silent while a selection is being mirrored from outside, and when the selection was
    // merely cleared, which arrives as a negative row.
    if (selectionGuard || lastRowSelected < 0)
        return;
    const int program = getProgramIndexForRow(lastRowSelected);
    listeners.call([&](ProgramManagerTreeViewItem::Listener& l) { l.itemSelectionChanged(bankIndex, program, true); });
}

void ProgramManagerTreeViewTableComponent::listWasScrolled()
{
    showFavouriteOfHoveredRow(true);
}

// Returns the 1-based column id, or 0 when the panel supplies no such column; the hover code then
// does nothing.
int ProgramManagerTreeViewTableComponent::favouriteColumnId() const
{
    const int index = columnTitles.indexOf("Favourite");
    return index >= 0 ? index + 1 : 0;
}

// Acts on whichever row hoveredRow currently names. It is called again after selection changes and
// scrolling because the table may by then have given that row a different cell component. The cast
// also covers a null result for a row that has no component at the moment.
void ProgramManagerTreeViewTableComponent::showFavouriteOfHoveredRow(bool show)
{
    const int column = favouriteColumnId();
    if (hoveredRow < 0 || column == 0)
        return;
    if (auto* heart =
            dynamic_cast<PresetBrowserUtils::FavouriteColumnComponent*>(table.getCellComponent(column, hoveredRow)))
        heart->setHovered(show);
}

void ProgramManagerTreeViewTableComponent::mouseMove(const juce::MouseEvent& event)
{
    if (favouriteColumnId() == 0)
        return;
    // Events arrive from various nested components, each with its own coordinates, so the position
    // is converted to the table's before the row is looked up.
    const int row =
        table.getRowContainingPosition(event.getEventRelativeTo(&table).x, event.getEventRelativeTo(&table).y);
    if (row == hoveredRow)
        return;
    // The old row must be switched off before hoveredRow changes, since the helper reads that
    // field to find its cell.
    showFavouriteOfHoveredRow(false);
    hoveredRow = row;
    if (row != -1)
        showFavouriteOfHoveredRow(true);
}

void ProgramManagerTreeViewTableComponent::mouseExit(const juce::MouseEvent&)
{
    if (favouriteColumnId() == 0)
        return;
    showFavouriteOfHoveredRow(false);
    hoveredRow = -1;
}

// At a width of 800 the margin comes to about 18.001, so the table starts at 18 and is 763 wide
// after truncation.
void ProgramManagerTreeViewTableComponent::resized()
{
    const auto w = (float)getWidth();
    table.setBounds((int)(tableMargin * w), 0, (int)(w - 2.0f * tableMargin * w), getHeight());
}

// Clears the selection first, even when the target belongs to another bank. When several tables
// receive the same target, those of other banks therefore end up with nothing selected. Rows are
// searched by translated program index, and no match leaves the table unselected.
void ProgramManagerTreeViewTableComponent::selectMatchingRow(int bank, int program)
{
    table.deselectAllRows();
    if (bank < 0 || program < 0 || bank != bankIndex)
        return;
    for (int r = 0; r < getNumRows(); ++r)
        if (getProgramIndexForRow(r) == program)
        {
            table.selectRow(r, false, true);
            return;
        }
}

// Without notify, the guard is up while the table calls selectedRowsChanged(), so listeners hear
// nothing. The earlier guard value is restored afterwards, not simply cleared, so a call made
// while the guard is already set leaves it set.
void ProgramManagerTreeViewTableComponent::selectProgramRow(int bank, int program, bool notify)
{
    const auto previous = selectionGuard;
    selectionGuard = !notify;
    selectMatchingRow(bank, program);
    selectionGuard = previous;
}

void ProgramManagerTreeViewTableComponent::actionListenerCallback(const juce::String& message)
{
    if (message == selectionChangedMessage)
    {
        // The panel already knows this selection; reporting it back would echo its own change to
        // it.
        selectionGuard = true;
        selectMatchingRow(dataInterface->getSelectedProgramBankIndex(), dataInterface->getSelectedProgramIndex());
        selectionGuard = false;
    }
    else if (message == parentVisibleMessage)
    {
        // Refreshes cells and colours, for example after the current program has changed, without
        // reading the bank's rows again.
        table.updateContent();
        repaint();
    }
}
