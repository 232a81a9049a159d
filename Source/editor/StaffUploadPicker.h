#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <string>

namespace Ferrox
{

/** The staff's form for a single trace upload, shown inside the upload dialog: the user to upload in the name of,
    and whether the trace is kept out of the public lists. @messageThread */
class StaffUploadPicker : public juce::Component
{
public:
    /** The picked user's id; none when no user is picked. */
    [[nodiscard]] virtual std::optional<std::string> getSelectedUserId() const = 0;
    [[nodiscard]] virtual bool isHideTraceSelected() const = 0;
    virtual void setHideTraceVisible(bool visible) = 0;
};

} // namespace Ferrox
