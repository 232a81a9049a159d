#include "framework/MidiLearnHandler.h"

#include "core/JSON.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using Ferrox::MidiBinding;
using Ferrox::MidiLearnHandler;
using Ferrox::String;
using Ferrox::Variant;

Variant bindingsWithMinimum(double minimum)
{
    const auto text = "{ \"CC\" : [ { \"1\" : \"Gain\", \"Min\" : " + std::to_string(minimum) +
                      ", \"Max\" : 1 }, { \"2\" : \"Bass\", \"Min\" : " + std::to_string(minimum) +
                      ", \"Max\" : 1 } ] }";
    Variant json;
    EXPECT_TRUE(Ferrox::JSON::parse(String(text), json).ok);
    return json;
}

float minimumOn(const Ferrox::MidiBindingTable& table, int number)
{
    const auto* set = table.getEffectiveBindings(MidiBinding::controlChange, number);
    return set != nullptr && !set->isEmpty() ? set->getReference(0).min : -1.0f;
}

// The audio thread reads published tables while the message thread replaces the program scope: every table it
// sees is whole (both numbers carry the minimum of the same edit), and replaced tables are freed only once it
// has left them (ThreadSanitizer and AddressSanitizer watch the frees).
TEST(MidiBindingTableThreadTest, ReadersSeeOnlyWholeTablesWhileEditsArePublished)
{
    Ferrox::test::TemporaryFolder folder;
    Ferrox::Program program("Default", 2, "Amp");
    program.addParameter(0, "Gain", 0.5f, Ferrox::ParameterRange {});
    program.addParameter(1, "Bass", 0.5f, Ferrox::ParameterRange {});
    MidiLearnHandler handler(program, Ferrox::File(String(folder.child("none.bvmb"))));

    const Variant first = bindingsWithMinimum(0.25);
    const Variant second = bindingsWithMinimum(0.75);
    ASSERT_TRUE(handler.loadProgramBindings(first).ok);

    std::atomic<bool> writing { true };
    std::atomic<int> torn { 0 };
    std::atomic<int> reads { 0 };

    std::thread audio(
        [&]
        {
            do
            {
                const MidiLearnHandler::ReadScope table(handler);
                const auto a = minimumOn(*table, 1);
                const auto b = minimumOn(*table, 2);

                if (a != b || (a != 0.25f && a != 0.75f))
                    torn.fetch_add(1);

                reads.fetch_add(1);
            } while (writing.load());
        });

    // Edits start once the reader runs, so the two overlap.
    while (reads.load() == 0)
        std::this_thread::yield();

    for (int i = 0; i < 2000; ++i)
    {
        ASSERT_TRUE(handler.loadProgramBindings(i % 2 == 0 ? second : first).ok);
        handler.collectRetiredTables();
    }

    writing.store(false);
    audio.join();

    EXPECT_EQ(torn.load(), 0);
    EXPECT_GT(reads.load(), 0);
}
} // namespace
