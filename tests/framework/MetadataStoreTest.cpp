#include "framework/MetadataStore.h"

#include "support/CollidingNames.h"

#include <gtest/gtest.h>

namespace
{
using Ferrox::String;
using Ferrox::Variant;

// Keys from a restored state that share a bucket under a fixed hash (here std::hash, 1,000 keys in the 2,048
// buckets the store grows to) spread over the buckets, and keep their order.
TEST(MetadataStoreTest, KeysOfOneFixedHashBucketSpreadAndKeepTheirOrder)
{
    const auto keys = Ferrox::testing::namesOfFewStdHashSlots(1000, 11);
    Ferrox::juce_ext::MetadataStore store;
    for (std::size_t i = 0; i < keys.size(); ++i)
        store.put(String(keys[i].c_str()), Variant(static_cast<int>(i)));

    EXPECT_EQ(store.size(), 1000);
    EXPECT_LE(store.getLongestChain(), 12);
    const auto object = store.toObject();
    ASSERT_EQ(object.getObjectReference().size(), 1000);
    EXPECT_EQ(object.getObjectReference().getReference(999).name, String(keys.back().c_str()));
    EXPECT_EQ(store.get(String(keys[7].c_str())).getInt(), 7);
}
} // namespace
