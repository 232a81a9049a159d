/*
 * Turns the pack, preview and slot state into a list of usage entities and a bit mask. build()
 * computes both, buildRecord() runs it on a cleared record after filling in the identity, and
 * stampBlock() later adds the values of one block. The pack or product entity goes in first and
 * the slots' entities follow, which lets the amp slot see whether a main entity exists.
 */
#include "processor/UsageReportBuilder.h"

#include "neural_tracer/identifiers/TracerIds.h"

namespace UsageReportBuilder
{

Ferrox::online::UsageEntity productEntity()
{
    Ferrox::online::UsageEntity entity;
    entity.mId = productReportId;
    return entity;
}

void build(const Inputs& inputs, Ferrox::online::ExtendedPluginProcReport& report)
{
    using Ferrox::online::UsageEntity;

    report.mNumUsageEntities = 0;
    std::int32_t flags = 0;

    if (inputs.packInstalled && !inputs.preview)
    {
        UsageEntity entity;
        entity.mId = inputs.packReportId + packIdSeparator + inputs.presetName;
        entity.mIsAmpPack = inputs.ampPack;
        entity.mIsMainEntity = true;
        (void)report.addEntity(entity);
        flags |= 1 << bitInstalledPack;
    }
    else
        (void)report.addEntity(productEntity());

    // Provisional: the bit stays when no slot is in use and is worked out again below when one is.
    flags |= 1 << bitOwnOrNoTrace;

    if (inputs.preview)
    {
        // While the preview plays the slots are not looked at; stampBlock() writes the same two
        // bits.
        report.mContentFlags = flags | (1 << bitTraceInUse);
        return;
    }

    bool anyInUse = false;
    bool anyOwn = false;
    bool anyOthers = false;
    for (size_t k = 0; k < inputs.slots.size(); ++k)
    {
        const auto& slot = inputs.slots[k];
        if (!slot.inUse)
            continue;
        anyInUse = true;
        // A trace without a user id counts as the user's own.
        const bool own = slot.userId.empty() || slot.userId == inputs.loggedUserId;
        anyOwn = anyOwn || own;
        anyOthers = anyOthers || !own;

        if (k == 0)
        {
            // A stomp trace in the amp slot has already counted as in use, but adds no amp bit and
            // no entity.
            if (slot.traceType == Ferrox::TracerIds::Trace::TypeStomp.toRawUTF8())
                continue;
            flags |= 1 << bitAmpTrace;
            if (slot.exchangeId.empty())
                continue;
            // A pack entity added above is the main one, so the amp trace then joins as a
            // secondary entity.
            bool mainTaken = false;
            for (int e = 0; e < report.mNumUsageEntities; ++e)
                mainTaken = mainTaken || report.mUsageEntities[size_t(e)].mIsMainEntity;
            UsageEntity entity;
            entity.mId = slot.exchangeId;
            entity.mIsMainEntity = !mainTaken;
            entity.mIsExchangeEntity = true;
            (void)report.addEntity(entity);
        }
        else if (!slot.exchangeId.empty())
        {
            UsageEntity entity;
            entity.mId = slot.exchangeId;
            entity.mIsExchangeEntity = true;
            (void)report.addEntity(entity);
        }
    }

    if (anyInUse)
    {
        flags |= 1 << bitTraceInUse;
        // One slot in use with another user's trace ends with bits 14 and 16; a second slot with
        // an own trace brings bit 15 back.
        flags &= ~(1 << bitOwnOrNoTrace);
        if (anyOwn)
            flags |= 1 << bitOwnOrNoTrace;
        if (anyOthers)
            flags |= 1 << bitOthersTrace;
    }
    report.mContentFlags = flags;
}

void buildRecord(const Inputs& inputs, const Identity& identity, bool editorOpen, const std::string& userEmail,
                 Ferrox::online::ExtendedPluginProcReport& record)
{
    record = {};
    record.mPluginInstanceId = identity.instanceId;
    record.mEditorOpen = editorOpen;
    record.mUserEmail = userEmail;
    record.mSystemInformationWrapperType = identity.wrapperType;
    record.mSystemInformationOsType = identity.osType;
    record.mSystemInformationHostType = identity.hostType;
    build(inputs, record);
}

void stampBlock(Ferrox::online::ExtendedPluginProcReport& record, std::int64_t timestampMs, std::int32_t sampleRate,
                int numSamples, bool preview, const Ferrox::online::UsageEntity& product) noexcept
{
    record.mTimestampMs = timestampMs;
    record.mSampleRate = sampleRate;
    record.mNumSamples = numSamples;
    if (!preview)
        return;
    // Overwrites the first entry; the count of 1 hides whatever the record held after it.
    record.mUsageEntities[0] = product;
    record.mNumUsageEntities = 1;
    record.mContentFlags = (1 << bitTraceInUse) | (1 << bitOwnOrNoTrace);
}

} // namespace UsageReportBuilder
