/*
 * Drives TracerCallbacks against a real BrevantTracer and reads the effect back from the chain. A
 * parameter call is translated by the binder from a source index to a chain index, and the chain
 * passes the value on to its cores, input gain or cabinet. A metadata call goes through the
 * fixture's lambda to the chain's setMetadata, whose results are kept in call order.
 */
#include "processor/TracerCallbacks.h"

#include "dsp/cabinet/BrevantIRPostProcessorV2.h"
#include "models/chains/BrevantCore.h"
#include "models/chains/BrevantTracer.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Ferrox;

namespace
{
// The callbacks on the processor's real tracer chain: the tracing manager's settings land in the chain's
// members, and its metadata goes through the chain's validation.
struct TracerCallbacksChainTest : testing::Test
{
    TracerCallbacksChainTest()
    {
        binder.bind(180, tracer::preampGainIndex);
        binder.bind(181, tracer::directInputLevelIndex);
        binder.bind(182, tracer::cabsBalanceIndex);
    }

    // The binder and chain must stay declared above the callbacks, which are constructed from
    // them; members are initialised in declaration order.
    ParameterBinder binder;
    BrevantTracer chain { "Brevant Tracer", 44100.0f };
    std::vector<Result> metadataResults;
    TracerCallbacks callbacks { binder, chain, [this](const String& key, const Variant& value) {
                                   metadataResults.push_back(chain.setMetadata(key, value));
                               } };
};

TEST_F(TracerCallbacksChainTest, BoundSettingsReachTheChainsMembers)
{
    callbacks.parameter(180, 0.75f);
    callbacks.parameter(181, 0.25f);
    callbacks.parameter(182, 0.125f);

    EXPECT_FLOAT_EQ(chain.getParameterValue(tracer::preampGainIndex), 0.75f);
    // One setting fans out to both cores, at their own index 61.
    EXPECT_FLOAT_EQ(chain.getCore(0).getParameterValue(61), 0.75f);
    EXPECT_FLOAT_EQ(chain.getCore(1).getParameterValue(61), 0.75f);
    // The gain is derived from the setting, not copied: 0.25 gives 0.5.
    EXPECT_DOUBLE_EQ(chain.getDirectInputGain(), 0.5);
    EXPECT_FLOAT_EQ(chain.getExternalCabinet(1).getMix(), 0.125f);
}

TEST_F(TracerCallbacksChainTest, UnboundSettingsChangeNothing)
{
    // If unbound indexes were passed straight through, this 0.9 would replace the 0.5 the chain
    // starts with.
    callbacks.parameter(tracer::preampGainIndex, 0.9f); // a chain index, but not a bound source
    callbacks.parameter(-1, 0.9f);
    EXPECT_FLOAT_EQ(chain.getParameterValue(tracer::preampGainIndex), 0.5f);
    EXPECT_FLOAT_EQ(chain.getCore(0).getParameterValue(61), 0.5f);
}

TEST_F(TracerCallbacksChainTest, MetadataGoesThroughTheChainsValidation)
{
    callbacks.metadata(String(tracer::Keys::outputMode), Variant("LoopDirect"));
    callbacks.metadata(String(tracer::Keys::audioReference), Variant("/no/such/take.wav"));
    callbacks.metadata(String("NotATracerKey"), Variant("x"));

    // An assertion that stops the test, because the lines below index the vector. The unknown key
    // counts too: it reaches the chain and is refused there.
    ASSERT_EQ(metadataResults.size(), 3u);
    EXPECT_TRUE(metadataResults[0].ok);
    EXPECT_EQ(chain.getOutputMode(), BrevantTracer::loopDirectOutput);
    EXPECT_EQ(metadataResults[1].message, String("Error loading the file"));
    EXPECT_EQ(chain.getMetadata(String(tracer::Keys::audioReference)).getStringReference(), String(""));
    EXPECT_FALSE(metadataResults[2].ok);
}
} // namespace
