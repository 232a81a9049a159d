#pragma once

#include "views/exchange/PageNavigator.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Ferrox
{

/** The viewport of the paged item lists: as it scrolls it keeps the page navigator on the page at the top of the
    view and asks its owner for the first page that comes into view and was never requested. Pages are
    912 pixels high at a list width of 1092, scaled with the width, below an optional 166-pixel profile header.
    @messageThread */
class CustomViewport : public juce::Viewport
{
public:
    /** What the viewport reads of and asks from the list that holds it. */
    class Owner
    {
    public:
        virtual ~Owner() = default;
        [[nodiscard]] virtual int getListWidth() const = 0;
        [[nodiscard]] virtual bool showsProfileHeader() const = 0;
        [[nodiscard]] virtual PageNavigator& getPageNavigator() = 0;
        [[nodiscard]] virtual int getNumPages() const = 0;
        /** Load state of a page (1-based, within 1 … getNumPages()); 0 means never requested. */
        [[nodiscard]] virtual int getPageLoadState(int page) const = 0;
        /** Marks the page requested at once and loads it. */
        virtual void requestItemsUpdate(int page) = 0;
    };

    static constexpr int designWidth = 1092;
    static constexpr int designPageHeight = 912;
    static constexpr int profileHeaderHeight = 166;

    explicit CustomViewport(Owner& owner, const juce::String& name = {});

    void setPagingEnabled(bool enabled) noexcept { mPagingEnabled = enabled; }
    [[nodiscard]] bool isPagingEnabled() const noexcept { return mPagingEnabled; }

    void visibleAreaChanged(const juce::Rectangle<int>& area) override;

private:
    Owner& mOwner;
    bool mPagingEnabled = false;
};

} // namespace Ferrox
