#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace Ferrox::online
{

/** A text of at most Capacity bytes stored inline, so a report can be copied on the audio thread without
    allocating. Longer texts are cut at a UTF-8 character boundary. */
template <size_t Capacity>
class FixedText
{
public:
    FixedText() = default;
    FixedText(std::string_view text) noexcept { assign(text); } // NOLINT: implicit from texts by design

    FixedText& operator=(std::string_view text) noexcept
    {
        assign(text);
        return *this;
    }

    void assign(std::string_view text) noexcept
    {
        size_t size = std::min(text.size(), Capacity);
        // Never end inside a multi-byte character.
        while (size > 0 && size < text.size() && (static_cast<unsigned char>(text[size]) & 0xc0) == 0x80)
            --size;
        std::memcpy(bytes.data(), text.data(), size);
        length = (std::uint16_t)size;
    }

    [[nodiscard]] std::string_view view() const noexcept { return { bytes.data(), length }; }
    [[nodiscard]] std::string str() const { return std::string(view()); }
    [[nodiscard]] bool empty() const noexcept { return length == 0; }

private:
    std::array<char, Capacity> bytes {};
    std::uint16_t length = 0;
};

/** One content item in use during a block. */
struct UsageEntity
{
    FixedText<64> mId;
    bool mIsAmpPack = false;
    bool mIsMainEntity = false;
    bool mIsExchangeEntity = false;
};

/** One processed block, as the processor reports it (copied by value into the report queue).

    Texts and the entity list are inline: copying a report never allocates. At most maxEntities entities are
    carried; a block using more reports the first maxEntities.
*/
struct ExtendedPluginProcReport
{
    static constexpr int maxEntities = 8;

    std::int64_t mTimestampMs = 0;
    std::int32_t mSampleRate = 0;
    std::int32_t mNumSamples = 0;
    std::int32_t mPluginInstanceId = 0;
    /** True while the processor's editor exists. */
    bool mEditorOpen = false;
    /** Filled by the handler's pushReport from its e-mail slot. */
    FixedText<128> mUserEmail;
    std::int32_t mSystemInformationWrapperType = 0;
    std::int32_t mSystemInformationOsType = 0;
    std::int32_t mSystemInformationHostType = 0;
    /** Content bits: 14 a trace sounds (or the preview), 15 no trace or an own one, 16 somebody else's trace,
        18 the amp slot holds an amp trace, 19 the main entity is a preset of an installed pack. */
    std::int32_t mContentFlags = 0;
    std::array<UsageEntity, maxEntities> mUsageEntities {};
    int mNumUsageEntities = 0;

    /** Appends an entity; false (and nothing) when the list is full. @realtime */
    bool addEntity(const UsageEntity& entity) noexcept
    {
        if (mNumUsageEntities >= maxEntities)
            return false;
        mUsageEntities[size_t(mNumUsageEntities++)] = entity;
        return true;
    }
};

/** What a processor sees of the usage report handler. */
class IExtendedPluginProcReportHandler
{
public:
    virtual ~IExtendedPluginProcReportHandler() = default;

    /** Queues one report; never blocks, allocates or locks. Dropped when the queue is full or the sample rate is
        not positive. @realtime */
    virtual void pushReport(const ExtendedPluginProcReport& report) noexcept = 0;

    /** The next processor instance number (distinct for every call, from any thread). */
    virtual std::int32_t nextPluginInstanceId() noexcept = 0;
};

} // namespace Ferrox::online
