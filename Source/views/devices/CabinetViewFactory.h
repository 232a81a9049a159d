#pragma once

#include "editor/CabinetWidgets.h"
#include "framework/AudioApplicationEditor.h"

#include <functional>
#include <memory>

class BrevantProcessorInterface;

/** The two cabinet views the amp view hosts: the single-cabinet view and the two-slot view, with the two-slot
    view's theme update. */
struct CabinetViews
{
    std::unique_ptr<Ferrox::juce_ext::AudioApplicationEditor> single;
    std::unique_ptr<Ferrox::juce_ext::AudioApplicationEditor> dual;
    std::function<void()> updateDualTheme;
};

/** Builds the cabinet views on the processor. */
using CabinetViewFactory = std::function<CabinetViews(BrevantProcessorInterface&)>;

/** The single-cabinet view and the two-slot view, the internal cabinets listed from `names`. */
[[nodiscard]] CabinetViews makeCabinetViews(BrevantProcessorInterface& processor,
                                            InternalCabIRComboBox::CabinetNames names = {});
