#pragma once

#include "views/exchange/MarivoItemBase.h"
#include "views/exchange/PopupMixins.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Ferrox
{

/** What the trace and trace-pack details popups share: the opening item as linked item (so bookmarks and
    downloads made here reach it), a read-only details text under a heading, the creator's picture, and the
    layout in 850-unit design coordinates. The base size is 425 wide; the height follows the text.
    @messageThread */
class ItemDetailsPopup : public AdvancedPopupMixin<MarivoItemBase>
{
public:
    static constexpr int baseWidth = 425;

    ItemDetailsPopup(MarivoItemBase* openedFrom, MarivoMainComponent& main, const MarivoEntity& entity,
                     MarivoManager& manager);
    ~ItemDetailsPopup() override;

    /** Leaves the modal state with 0, which deletes the popup. */
    void closeView() override;
    void onActionFinished() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    juce::TextEditor mDetailsEditor;
    juce::Label mHeadingLabel;

protected:
    /** Units of the details editor's height in the layout. */
    virtual int getDetailsHeightUnits() const = 0;
};

/** The details popup of a trace pack ("folder_type"): its traces, sorted ignoring case. */
class TracePackDetailsView : public ItemDetailsPopup
{
public:
    TracePackDetailsView(MarivoItemBase* openedFrom, MarivoMainComponent& main, const MarivoEntity& entity,
                         MarivoManager& manager);

    /** The base height for n traces: the list grows 35 units a trace up to 10 traces, then scrolls. */
    [[nodiscard]] static int baseHeightFor(int numItems);

    int mItemCount = 0;

protected:
    int getDetailsHeightUnits() const override { return 350; }
};

/** The details popup of a single trace: its information text without the keys that have no value. */
class MarivoItemDetailsView : public ItemDetailsPopup
{
public:
    MarivoItemDetailsView(MarivoItemBase* openedFrom, MarivoMainComponent& main, const MarivoEntity& entity,
                          MarivoManager& manager);

    /** Ends the text with a line break and drops every "key: " line without a value. */
    [[nodiscard]] static juce::String cleanInfoText(const juce::String& text);
    /** 0 for an empty text, else its lines (a final line break does not start one). */
    [[nodiscard]] static int countLines(const juce::String& text);

protected:
    int getDetailsHeightUnits() const override { return 259; }
};

/** Makes a trace-pack details popup and presents it near the mouse; openedFrom (may be null) is the item the
    popup follows. Returns the popup, owned by the modal manager. */
TracePackDetailsView* showTracePackDetails(juce::Component* openedFrom, const MarivoEntity& entity,
                                           MarivoMainComponent& main, MarivoManager& manager);
/** The same for a single trace. */
MarivoItemDetailsView* showMarivoItemDetails(juce::Component* openedFrom, const MarivoEntity& entity,
                                             MarivoMainComponent& main, MarivoManager& manager);

} // namespace Ferrox
