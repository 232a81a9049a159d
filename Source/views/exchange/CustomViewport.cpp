#include "views/exchange/CustomViewport.h"

namespace Ferrox
{

CustomViewport::CustomViewport(Owner& owner, const juce::String& name)
    : juce::Viewport(name)
    , mOwner(owner)
{
}

void CustomViewport::visibleAreaChanged(const juce::Rectangle<int>& area)
{
    if (!mPagingEnabled)
        return;

    const int header = mOwner.showsProfileHeader() ? profileHeaderHeight : 0;
    // Negative, so that the truncating divisions below count a position inside the header as page 1.
    const int pageHeight = (int)((double)mOwner.getListWidth() / designWidth * -designPageHeight);
    if (pageHeight == 0)
        return; // a list without width has no pages to show
    const int top = juce::jmax(0, 1 - (area.getY() - header) / pageHeight);
    const int bottom = juce::jmax(0, 1 - (area.getY() + area.getHeight() - header) / pageHeight);
    const int numPages = mOwner.getNumPages();

    mOwner.getPageNavigator().setNewPageValues(top, numPages);

    auto neverRequested = [&](int page) { return page >= 1 && page <= numPages && mOwner.getPageLoadState(page) == 0; };
    if (neverRequested(bottom))
        mOwner.requestItemsUpdate(bottom);
    else if (neverRequested(top))
        mOwner.requestItemsUpdate(top);
}

} // namespace Ferrox
