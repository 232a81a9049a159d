#include "processor/TracerCallbacks.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
/** The tracing manager as the processor sees it: built with the two callbacks, it calls them when the
    tracer's settings change. */
class TracingManagerDouble
{
public:
    TracingManagerDouble(TracerCallbacks::ParameterCallback onParameter, TracerCallbacks::MetadataCallback onMetadata)
        : parameterCallback(std::move(onParameter))
        , metadataCallback(std::move(onMetadata))
    {
    }

    void changeSetting(int index, float value) { parameterCallback(index, value); }
    void changeMetadata(const Ferrox::String& key, const Ferrox::Variant& value) { metadataCallback(key, value); }

private:
    TracerCallbacks::ParameterCallback parameterCallback;
    TracerCallbacks::MetadataCallback metadataCallback;
};

class TracerChain : public Ferrox::ProgrammableComponent
{
public:
    TracerChain()
        : ProgrammableComponent("Tracer", 3)
    {
        addParameter(0, "Input", 0.5f, { 0.0f, 1.0f });
        addParameter(1, "Output", 0.5f, { 0.0f, 1.0f });
        addParameter(2, "Mix", 0.5f, { 0.0f, 1.0f });
    }

    std::vector<std::pair<int, float>> changes;

protected:
    void onParameterValueChanged(int index, float value) override { changes.emplace_back(index, value); }
};

struct TracerCallbacksTest : testing::Test
{
    TracerCallbacksTest()
    {
        // Source 120 drives chain parameter 2 and source 121 drives parameter 0. Neither pair
        // shares a number, so an index passed on without mapping would show.
        binder.bind(120, 2);
        binder.bind(121, 0);
    }

    // Declaration order matters: the callbacks are built from the binder and the chain, and the
    // manager from the callbacks, so each has to be initialised before the next.
    Ferrox::ParameterBinder binder;
    TracerChain chain;
    std::vector<std::pair<Ferrox::String, Ferrox::Variant>> metadata;
    TracerCallbacks callbacks { binder, chain, [this](const Ferrox::String& key, const Ferrox::Variant& value)
                                { metadata.emplace_back(key, value); } };
    TracingManagerDouble manager { callbacks.parameter, callbacks.metadata };
};

TEST_F(TracerCallbacksTest, BoundIndexSetsTheChainParameterItMapsTo)
{
    manager.changeSetting(120, 0.25f);
    manager.changeSetting(121, 0.75f);

    EXPECT_FLOAT_EQ(chain.getParameterValue(2), 0.25f);
    EXPECT_FLOAT_EQ(chain.getParameterValue(0), 0.75f);
    ASSERT_EQ(chain.changes.size(), 2u);
    EXPECT_EQ(chain.changes[0].first, 2);
}

TEST_F(TracerCallbacksTest, IndexTheBinderDoesNotHoldChangesNothing)
{
    manager.changeSetting(2, 0.1f); // a chain index, but not a bound source
    manager.changeSetting(-1, 0.1f);

    // Checked after both calls: the chain logged nothing, and "Mix" still has the 0.5 default
    // given in its constructor.
    EXPECT_TRUE(chain.changes.empty());
    EXPECT_FLOAT_EQ(chain.getParameterValue(2), 0.5f);
}

TEST_F(TracerCallbacksTest, MetadataReachesTheSetterUnchanged)
{
    manager.changeMetadata("TracerAmpTrace", Ferrox::Variant(Ferrox::String("abc")));

    ASSERT_EQ(metadata.size(), 1u);
    EXPECT_EQ(metadata[0].first, Ferrox::String("TracerAmpTrace"));
    EXPECT_EQ(metadata[0].second.toString(), Ferrox::String("abc"));
}
} // namespace
