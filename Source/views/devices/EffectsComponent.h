#pragma once

#include "editor/AutoResizableLabel.h"
#include "editor/FilmStripButtons.h"
#include "framework/AudioApplicationEditor.h"
#include "views/devices/PedalChorusComponent.h"
#include "views/devices/PedalDelayComponent.h"
#include "views/devices/PedalReverbComponent.h"
#include "views/devices/PedalTremoloComponent.h"
#include "views/devices/SimpleEffectPedals.h"

#include <cstdint>

class BrevantProcessorInterface;

/** The effects rack ("EffectsView"): the eight post-amp effect pedals, an options menu with the effects tail
    spill-over (host parameter 150) and, in the standalone application only, the tempo field and its tap button,
    which write the program metadata "TempoBpm" (undoable). The tempo shown is re-read from the metadata at each
    refresh unless the field is being edited. Base size 1089 x 927, opaque. Message thread only: a tap click posts
    its time to the message thread, where one detector serves every rack of the process. */
class EffectsComponent : public Ferrox::juce_ext::AudioApplicationEditor
{
public:
    static constexpr int baseWidth = 1089;
    static constexpr int baseHeight = 927;
    static constexpr int spilloverParameter = 150;

    EffectsComponent(BrevantProcessorInterface& processor, const juce::String& componentName);
    ~EffectsComponent() override;

    /** Rounds to one decimal, limits to 2 .. 960 BPM and stores it as "TempoBpm" (one undo step). */
    void setTempo(double bpm);

    /** What closing the tempo field's editor does: a number is passed to setTempo(); an empty or unparsable
        entry changes nothing and the stored tempo shows again. */
    void commitTempoText(const juce::String& text);

    /** One tap at the given wall-clock time (ms); a valid series of the process-wide detector sets the tempo. */
    void handleTap(std::int64_t timeMs);

    /** The options menu ("FX Tail Spillover", ticked while parameter 150 is at 0.5 or more). */
    [[nodiscard]] juce::PopupMenu buildOptionsMenu() const;
    /** What a choice of the options menu does; `wasTicked` is the tick when the menu opened. */
    void applyOptionsChoice(int result, bool wasTicked);
    void showOptionsMenu();

    [[nodiscard]] bool hasTempoControls() const noexcept { return standalone; }

    void refreshAll() override;
    void onResized() override;
    void paint(juce::Graphics&) override;

    PedalDelayComponent delay;
    PedalReverbComponent reverb;
    PedalChorusComponent chorus;
    PedalFlangerComponent flanger;
    PedalPhaserComponent phaser;
    PedalTremoloComponent tremolo;
    PedalRirodivizComponent spaceReverb;
    PedalDoublerComponent doubler;
    juce::DrawableButton buttonOptions;
    AutoResizableLabel tempoCaption;
    AutoResizableLabel tempoField;
    TextButtonMidiAware tapButton;

private:
    [[nodiscard]] juce::String storedTempoText() const;

    BrevantProcessorInterface& processor;
    bool standalone;
};
