#include "views/library/TracesManagerComponent.h"
#include "views/library/UserPresetsManagerComponent.h"

#include "editor/EditorFixtures.h"
#include "views/library/FakeLibraryProcessor.h"

#include <gtest/gtest.h>

namespace
{
using namespace Ferrox::test;

TEST(UserPresetsManagerTitles, AreTheFourteenMyPresetsColumns)
{
    EXPECT_EQ(UserPresetsManagerComponent::getTitles().size(), 14);
    EXPECT_EQ(TracesManagerComponent::getTitles().size(), 11);
}
} // namespace
