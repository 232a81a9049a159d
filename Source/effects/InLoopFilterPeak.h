#pragma once

#include "dsp/filters/VicanekFilter.h"

#include <array>
#include <atomic>
#include <utility>

namespace Ferrox
{

/**
    The peak magnitude of a cascade of in-loop filters, worked out away from the audio thread.

    An engine keeps here a copy of the settings of its in-loop filters (one channel's, when every channel
    takes the same), changes it on the thread that sets parameters whenever it posts a filter change to the
    audio thread, and calls update(). The peak search (about a thousand magnitude evaluations) runs there; the
    audio thread only reads the result when it applies the change. The copy is built and changed exactly like
    the filters it shadows, so the peak is the same number.

    Threads: sections and update() belong to the one thread that sets parameters and rates (@anyThread, not
    the audio thread); getPeak() is @realtime.
*/
template <int NumSections>
class InLoopFilterPeak
{
public:
    /** Every section built as VicanekFilter<double>(constructionRate). */
    explicit InLoopFilterPeak(float constructionRate)
        : sections(make(constructionRate, std::make_index_sequence<NumSections>()))
    {
        update();
    }

    /** Section i, in the order the loop runs them. */
    [[nodiscard]] VicanekFilter<double>& getSection(int i) noexcept { return sections[std::size_t(i)]; }

    void setSampleRate(float rate)
    {
        for (auto& section : sections)
            section.setSampleRate(rate);
        update();
    }

    /** Searches the cascade's peak and publishes it. */
    void update() noexcept
    {
        std::array<const VicanekFilter<double>*, NumSections> pointers {};
        for (std::size_t i = 0; i < pointers.size(); ++i)
            pointers[i] = &sections[i];
        peak.store(VicanekFilter<double>::getPeakMagnitude(pointers.data(), NumSections), std::memory_order_release);
    }

    /** @realtime The peak published last. */
    [[nodiscard]] double getPeak() const noexcept { return peak.load(std::memory_order_acquire); }

private:
    template <std::size_t... I>
    static std::array<VicanekFilter<double>, NumSections> make(float rate, std::index_sequence<I...>)
    {
        return { ((void)I, VicanekFilter<double>(rate))... };
    }

    std::array<VicanekFilter<double>, NumSections> sections;
    std::atomic<double> peak { 1.0 };
};

} // namespace Ferrox
