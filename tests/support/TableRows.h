#pragma once

#include <ostream>
#include <string>

// Helpers for table-driven tests whose rows are structs with a `name` member. They live in the
// translation unit's unnamed namespace, where the row types are declared, so that GoogleTest
// finds PrintTo by argument-dependent lookup.
namespace
{
/** Row name for INSTANTIATE_TEST_SUITE_P, so that CTest lists rows readably. */
constexpr auto rowName = [](const auto& info) { return std::string(info.param.name); };

/** A table row: a struct whose `name` is the row's name in test listings. */
template <typename Row>
concept NamedRow = requires(const Row& row)
{
    row.name;
};

/** Prints a table row as its name in failure messages. */
template <NamedRow Row>
void PrintTo(const Row& row, std::ostream* stream)
{
    *stream << row.name;
}
} // namespace
