#pragma once

#include "framework/AudioComponent.h"
#include "framework/AudioProcessor.h"
#include "framework/BaseSpecializedAudioProcessor.h"
#include "framework/SpecializedAudioProcessor.h"

#include <cstdint>
#include <memory>

namespace FerroxLib
{

/** The element root of the pedal library is the main library's, unchanged. */
using AudioComponent = Ferrox::AudioComponent;

/** A per-input-channel record of the pedal library's processors. Nothing on the pedal's path reads or writes
    the records after construction. */
struct InputChannelRecord
{
    std::int64_t word = 0;
    std::int32_t integer = -1;
    float value = -1.0f;
    bool flag = false;
};

/** The pedal library's processor layer over a processor class of the main library: the same state machine,
    entries, transitions and scratch handling (they are the main library's code), plus one InputChannelRecord per
    input channel, made by the constructor, and one reserved hook.

    Each processor class of the pedal library is its main-library namesake under this layer, so
    `FerroxLib::SpecializedAudioProcessor<double>` is a `Ferrox::SpecializedAudioProcessor<double>` (and through
    it a `Ferrox::BaseSpecializedAudioProcessor<double>` and a `Ferrox::AudioProcessor`) with the records. Code
    that needs one type for every pedal processor takes the main-library base.
*/
template <typename Processor>
class WithInputChannelRecords : public Processor
{
public:
    /** Allocates the records (none for a count below 1); throws std::bad_alloc when that fails. */
    WithInputChannelRecords(int numInputChannels, int numOutputChannels, float sampleRate)
        : Processor(numInputChannels, numOutputChannels, sampleRate)
        , numRecords(numInputChannels > 0 ? numInputChannels : 0)
        , records(numRecords > 0 ? std::make_unique<InputChannelRecord[]>(std::size_t(numRecords)) : nullptr)
    {
    }

    ~WithInputChannelRecords() override = default;

    /** The record of an input channel; valid for 0 <= index < the number of input channels, null outside.
        @anyThread */
    [[nodiscard]] virtual InputChannelRecord* getInputChannelRecord(int index) noexcept
    {
        return index >= 0 && index < numRecords ? &records[std::size_t(index)] : nullptr;
    }

    [[nodiscard]] int getNumInputChannelRecords() const noexcept { return numRecords; }

protected:
    /** Reserved for the pedal library's processors: empty, and never called by the base. */
    virtual void onReservedHook() noexcept {}

private:
    int numRecords;
    std::unique_ptr<InputChannelRecord[]> records;
};

/** The pedal library's processor base: Ferrox::AudioProcessor with the input-channel records. */
class AudioProcessor : public WithInputChannelRecords<Ferrox::AudioProcessor>
{
public:
    using WithInputChannelRecords::WithInputChannelRecords;
};

/** Ferrox::BaseSpecializedAudioProcessor<T> with the input-channel records. */
template <typename T>
class BaseSpecializedAudioProcessor : public WithInputChannelRecords<Ferrox::BaseSpecializedAudioProcessor<T>>
{
public:
    using WithInputChannelRecords<Ferrox::BaseSpecializedAudioProcessor<T>>::WithInputChannelRecords;
};

/** Ferrox::SpecializedAudioProcessor<T> with the input-channel records: the base of the pedal's processors. */
template <typename T>
class SpecializedAudioProcessor : public WithInputChannelRecords<Ferrox::SpecializedAudioProcessor<T>>
{
public:
    using WithInputChannelRecords<Ferrox::SpecializedAudioProcessor<T>>::WithInputChannelRecords;
};

} // namespace FerroxLib
