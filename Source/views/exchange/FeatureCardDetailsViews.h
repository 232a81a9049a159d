#pragma once

#include "views/exchange/FeatureCardBase.h"
#include "views/exchange/PopupMixins.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Ferrox
{

/** What the trace and trace-pack details popups of a feature card share: the opening card as linked card (so
    that bookmarks and downloads made here reach it), the creator and name, a read-only details text under a
    heading, the item's picture, and the layout in 850-unit design coordinates. The base size is 425 wide; the
    height follows the text. A completed save download closes the popup. @messageThread */
class FeatureCardDetailsPopup : public AdvancedPopupMixin<FeatureCardBase>
{
public:
    static constexpr int baseWidth = 425;

    FeatureCardDetailsPopup(FeatureCardBase* openedFrom, MarivoMainComponent& main, const DiscoverItemEntity& item,
                            MarivoManager& manager, int detailsHeightUnits);
    ~FeatureCardDetailsPopup() override;

    /** Leaves the modal state with 0, which deletes the popup. */
    void closeView() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    juce::TextEditor mDetailsEditor;
    juce::Label mHeadingLabel;

private:
    /** Units of the details editor's height in the layout. */
    int mDetailsHeightUnits;
};

/** The details popup of a single trace: its information text without the keys that have no value. */
class FeatureCardTraceDetailsView : public FeatureCardDetailsPopup
{
public:
    FeatureCardTraceDetailsView(FeatureCardBase* openedFrom, MarivoMainComponent& main,
                                const DiscoverItemEntity& item, MarivoManager& manager);
    ~FeatureCardTraceDetailsView() override;
};

/** The details popup of a trace pack: its traces, sorted ignoring case; the list grows 35 units a trace up to
    10 traces, then scrolls. */
class FeatureCardTracePackDetailsView : public FeatureCardDetailsPopup
{
public:
    FeatureCardTracePackDetailsView(FeatureCardBase* openedFrom, MarivoMainComponent& main,
                                    const DiscoverItemEntity& item, MarivoManager& manager);
    ~FeatureCardTracePackDetailsView() override;

    int mItemCount = 0;
};

/** Makes a trace details popup and presents it near the mouse over the Discover page; openedFrom (may be null or
    not a feature card) is the card the popup follows. Returns the popup, owned by the modal manager. */
FeatureCardTraceDetailsView* showFeatureCardTraceDetails(juce::Component* openedFrom, MarivoMainComponent& main,
                                                         const DiscoverItemEntity& item, MarivoManager& manager);
/** The same for a trace pack. */
FeatureCardTracePackDetailsView* showFeatureCardTracePackDetails(juce::Component* openedFrom,
                                                                 MarivoMainComponent& main,
                                                                 const DiscoverItemEntity& item,
                                                                 MarivoManager& manager);

} // namespace Ferrox
