/*
 * The tests build Variants directly or through arrayOf and objectOf, then check what they hold,
 * how they compare and what survives an assignment. Equality carries much of the weight: a null
 * Variant equals nothing, not even itself, so null results are checked with isNull or by address.
 * Several tests assign a value from inside itself, which works only if the source is copied before
 * the target lets go of its old payload. Lookups that find nothing, and getters of the wrong type,
 * yield neutral values instead of errors.
 */
#include "core/Variant.h"

#include "support/VariantBuilders.h"

#include <gtest/gtest.h>

#include <limits>

using Ferrox::Array;
using Ferrox::NamedVariant;
using Ferrox::String;
using Ferrox::Variant;

namespace
{

using Ferrox::testing::arrayOf;
using Ferrox::testing::objectOf;

TEST(VariantTest, TypeDefaults)
{
    EXPECT_TRUE(Variant().isNull());
    EXPECT_EQ(Variant().toString(), String("<var::null>"));

    const Variant text(Variant::Type::string);
    EXPECT_TRUE(text.isString());
    // Asking for the string type alone gives a Variant that is a string but whose text is null, so
    // isString and a null text go together here.
    EXPECT_TRUE(text.getString().isNull());
    EXPECT_TRUE(text.toString().isNull());

    EXPECT_EQ(Variant(Variant::Type::object).getObjectReference().getCapacity(), 0);
    EXPECT_EQ(Variant(Variant::Type::array).getArrayReference().getCapacity(), 16);
    EXPECT_FALSE(Variant(Variant::Type::boolean).getBool());
    EXPECT_TRUE(Variant(Variant::Type::floatingPoint).isNumber());
    EXPECT_TRUE(Variant::null.isNull());
}

TEST(VariantTest, TextForm)
{
    EXPECT_EQ(Variant(0.0).toString(), String("0"));
    // Negative zero prints without its sign, in line with the equality test, where 0.0 and -0.0
    // compare equal.
    EXPECT_EQ(Variant(-0.0).toString(), String("0"));
    EXPECT_EQ(Variant(0.25).toString(), String("0.250000"));
    EXPECT_EQ(Variant(-3).toString(), String("-3"));
    EXPECT_EQ(Variant(true).toString(), String("true"));
    EXPECT_EQ(Variant("h\xc3\xa9").toString(), String("h\xc3\xa9"));
    EXPECT_EQ(objectOf({}).toString(), String("<var::Object>"));
    EXPECT_EQ(arrayOf({}).toString(), String("<var::Array>"));
}

TEST(VariantTest, Equality)
{
    const Variant none;
    // Null differs even from the very same object, so a shortcut that compares addresses first
    // would break this rule.
    EXPECT_FALSE(none == none);
    EXPECT_FALSE(Variant() == Variant());
    // The type is part of the value: an int 1 and a double 1.0 differ, although the numbers are
    // equal.
    EXPECT_NE(Variant(1), Variant(1.0));
    EXPECT_EQ(Variant(true), Variant(true));
    EXPECT_EQ(Variant("a"), Variant(String("a")));
    // Both hold a null String, and null text is unequal to null text, just as for null Variants.
    EXPECT_NE(Variant(Variant::Type::string), Variant(Variant::Type::string));
    EXPECT_EQ(Variant(0.0), Variant(-0.0));
    EXPECT_NE(Variant(std::numeric_limits<double>::quiet_NaN()), Variant(std::numeric_limits<double>::quiet_NaN()));

    const auto ab = objectOf({ { "a", 1 }, { "b", 2 } });
    EXPECT_EQ(ab, ab);
    EXPECT_EQ(ab, objectOf({ { "a", 1 }, { "b", 2 } }));
    // Members are compared in order, so the same two pairs in another order make a different
    // object.
    EXPECT_NE(ab, objectOf({ { "b", 2 }, { "a", 1 } }));

    EXPECT_EQ(arrayOf({ 1, "x" }), arrayOf({ 1, "x" }));
    const auto withNull = arrayOf({ 1, Variant() });
    // One null element makes the array unequal to itself, because the comparison goes down to the
    // elements.
    EXPECT_NE(withNull, withNull);
}

TEST(VariantTest, WrongTypeAccessGivesNeutralValues)
{
    const Variant number(2.5);
    EXPECT_EQ(number.getInt(), 0);
    EXPECT_FALSE(number.getBool());
    EXPECT_TRUE(number.getString().isNull());
    EXPECT_EQ(number.getObject().size(), 0);
    EXPECT_TRUE(number.getStringReference().isNull());
    EXPECT_EQ(number.getArrayReference().size(), 0);
    EXPECT_EQ(Variant(3).getDouble(), 0.0);

    Variant mutableNumber(1);
    // The Variant holds an int, so this write must neither turn it into an object nor show up in a
    // later call: the size read afterwards is still 0.
    mutableNumber.getObjectReference().setValue("x", 1);
    EXPECT_TRUE(mutableNumber.isInt());
    EXPECT_EQ(mutableNumber.getObjectReference().size(), 0);
}

TEST(VariantTest, SetValueKeepsTheFirstPosition)
{
    Array<NamedVariant> entries;
    entries.setValue("x", 1);
    entries.setValue("y", 2);
    // A repeated name replaces the value in its slot and adds no entry: x stays at index 0 and now
    // holds 3, and the size stays 2.
    entries.setValue("x", 3);

    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].name, String("x"));
    EXPECT_EQ(entries.getValueAt(0), Variant(3));
    EXPECT_EQ(entries[1].name, String("y"));
    EXPECT_TRUE(entries.contains("y"));
    EXPECT_FALSE(entries.contains("z"));
    EXPECT_FALSE(entries.contains(String()));
    // Comparing addresses shows that a miss returns the shared null object. Comparing values could
    // not, as null never equals null.
    EXPECT_EQ(&entries.getValue("missing"), &Variant::null);
    EXPECT_EQ(&entries.getValueAt(7), &Variant::null);
}

TEST(VariantTest, CopiesAreDeep)
{
    auto original = objectOf({ { "list", arrayOf({ 1, 2 }) }, { "name", "a" } });
    auto copy = original;

    copy.getObjectReference().setValue("name", "b");
    // getValue hands out a const reference, so the cast is needed to change the nested list in
    // place. The original's list must keep its 2 elements while the copy's grows to 3.
    const_cast<Variant&>(copy.getObjectReference().getValue("list")).getArrayReference().add(3);

    EXPECT_EQ(original.getObjectReference().getValue("name"), Variant("a"));
    EXPECT_EQ(original.getObjectReference().getValue("list").getArrayReference().size(), 2);
    EXPECT_EQ(copy.getObjectReference().getValue("list").getArrayReference().size(), 3);

    // Text blocks are the only thing shared.
    EXPECT_EQ(original.getObjectReference().getValue("name").getStringReference().getCharPointer(),
              objectOf({ { "n", original.getObjectReference().getValue("name") } })
                  .getObjectReference()
                  .getValue("n")
                  .getStringReference()
                  .getCharPointer());
}

TEST(VariantTest, ArrayAssignmentReusesHeldStorage)
{
    Array<Variant> elements;
    elements.add(1);
    elements.add("two");

    Variant array(Variant::Type::array);
    const auto* held = &array.getArrayReference();
    array = elements;
    EXPECT_EQ(&array.getArrayReference(), held);
    EXPECT_EQ(array.getArrayReference().size(), 2);

    // Source and target are the same array here, so clearing the target before copying would leave
    // it empty.
    array = array.getArrayReference();
    EXPECT_EQ(array.getArrayReference().size(), 2);

    Variant number(5);
    number = elements;
    EXPECT_TRUE(number.isArray());
    EXPECT_EQ(number, array);

    Variant object(1);
    object = objectOf({ { "a", 1 } }).getObjectReference();
    EXPECT_TRUE(object.isObject());
    object = object.getObjectReference();
    EXPECT_EQ(object.getObjectReference().size(), 1);
}

// Assigning a Variant one of its own branches is a common way to descend into a document; the branch must be
// copied before the old payload goes (the sanitizer build reports any use after free).
TEST(VariantTest, AssigningOwnBranchesIsSafe)
{
    auto document = objectOf({ { "data", objectOf({ { "items", arrayOf({ "first", arrayOf({ 7 }) }) } }) } });

    document = document.getObjectReference().getValue("data");
    ASSERT_TRUE(document.isObject());

    // The source lies one level down in the payload being replaced. After this step the document
    // is the two-element items array.
    document = document.getObjectReference().getValue("items").getArrayReference();
    ASSERT_TRUE(document.isArray());
    EXPECT_EQ(document.getArrayReference().size(), 2);

    document = document.getArrayReference()[0].getStringReference();
    EXPECT_EQ(document, Variant("first"));

    auto nested = arrayOf({ arrayOf({ arrayOf({ 1 }) }) });
    // Of three nested arrays the outermost is dropped: nested becomes the middle one, whose single
    // element is the array holding 1.
    nested = nested.getArrayReference()[0].getArrayReference();
    EXPECT_EQ(nested.toString(), String("<var::Array>"));
    ASSERT_EQ(nested.getArrayReference().size(), 1);
    EXPECT_EQ(nested.getArrayReference()[0].getArrayReference()[0], Variant(1));

    auto holder = objectOf({ { "a", arrayOf({ 1, 2 }) } });
    holder.getObjectReference().setValue("b", holder.getObjectReference().getValue("a"));
    // The object is stored inside itself under an existing name, so the value has to be a copy
    // taken before the slot changes. The member count stays 2, for a and b.
    holder.getObjectReference().setValue("a", holder);
    EXPECT_EQ(holder.getObjectReference().size(), 2);

    Array<Variant> list;
    list.add(arrayOf({ 1 }));
    // The same rule for a plain Array: its new contents come from an element that the assignment
    // destroys.
    list = list[0].getArrayReference();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0], Variant(1));
}

TEST(VariantTest, NamedVariantEquality)
{
    EXPECT_EQ(NamedVariant("a", 1), NamedVariant("a", 1));
    // Equal values are not enough: a null name makes two named values unequal.
    EXPECT_FALSE(NamedVariant(String(), 1) == NamedVariant(String(), 1));
    EXPECT_FALSE(NamedVariant("a", 1) == NamedVariant("a", 1.0));

    NamedVariant member("a", 1);
    member = member;
    member = NamedVariant("b", "x");
    EXPECT_EQ(member.name, String("b"));
    EXPECT_EQ(member.getValue(), Variant("x"));
}

} // namespace
