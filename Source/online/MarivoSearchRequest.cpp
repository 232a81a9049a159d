/*
 * Turns one preset query into two wire forms: an ordered list of text pairs and a JSON object.
 * Both write the product type and the three flags unconditionally and leave out an optional that
 * is unset, so a missing value is not sent as empty text or zero. They differ in the order of the
 * keys, in the spelling of the page size key, and in value types: the pairs hold text, the object
 * keeps bools and ints.
 */
#include "online/MarivoSearchRequest.h"

namespace Ferrox
{
namespace
{
juce::String boolText(bool value)
{
    return value ? "true" : "false";
}
} // namespace

std::vector<std::pair<juce::String, juce::String>> MarivoPresetQuery::toQueryParameters() const
{
    std::vector<std::pair<juce::String, juce::String>> parameters;
    parameters.emplace_back("product_type", productType);
    parameters.emplace_back("group_folders", boolText(groupFolders));
    // Tests presence, not value: a page holding 0 is still sent, as "0".
    if (page)
        parameters.emplace_back("page", juce::String(*page));
    if (pageSize)
        parameters.emplace_back("page-size", juce::String(*pageSize));
    parameters.emplace_back("from_followed_users", boolText(fromFollowedUsers));
    parameters.emplace_back("featured", boolText(featured));
    if (sort)
        parameters.emplace_back("sort", *sort);
    if (search)
        parameters.emplace_back("search", *search);
    if (userName)
        parameters.emplace_back("user_name", *userName);
    if (entityType)
        parameters.emplace_back("entity_type", *entityType);
    return parameters;
}

juce::var MarivoPresetQuery::toVar() const
{
    // The object is reference counted, and the var built from it at the end keeps it alive, so
    // nothing here deletes it.
    auto* object = new juce::DynamicObject();
    object->setProperty("product_type", productType);
    if (entityType)
        object->setProperty("entity_type", *entityType);
    if (userName)
        object->setProperty("user_name", *userName);
    if (search)
        object->setProperty("search", *search);
    object->setProperty("group_folders", groupFolders);
    object->setProperty("from_followed_users", fromFollowedUsers);
    object->setProperty("featured", featured);
    if (sort)
        object->setProperty("sort", *sort);
    if (page)
        object->setProperty("page", *page);
    if (pageSize)
        object->setProperty("page_size", *pageSize);
    return juce::var(object);
}

} // namespace Ferrox
