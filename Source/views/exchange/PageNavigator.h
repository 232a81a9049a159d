#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Ferrox
{

/** The row of page buttons under the paged item lists: "<", the first three pages, the pages around the current
    one, the last three, "..." for each gap (it jumps to the gap's middle) and ">". It only reports the chosen
    page (1-based) through its callback; the list loads and scrolls. @messageThread */
class PageNavigator : public juce::Component
{
public:
    /** The row is divided into at least this many equal slots, one per button, centred. */
    static constexpr int minimumSlots = 25;

    PageNavigator(std::function<void(int)> pageCallback, const std::string& name);
    ~PageNavigator() override;

    /** Rebuilds the buttons for the current page of numPages (both 1-based; 0 pages gives "<" and ">" only). */
    void setNewPageValues(int currentPage, int numPages);

    [[nodiscard]] const std::vector<std::unique_ptr<juce::TextButton>>& getButtons() const noexcept { return mButtons; }

    void resized() override;

private:
    juce::TextButton& addButton(const juce::String& text, std::function<void()> action);

    std::function<void(int)> mPageCallback;
    std::vector<std::unique_ptr<juce::TextButton>> mButtons;
};

} // namespace Ferrox
