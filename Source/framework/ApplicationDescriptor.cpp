/*
 * Holds an application's identity and converts its version between one integer and dotted text.
 * The setters for version, name and company rebuild the derived texts at once, so the getters only
 * return stored strings.
 */
#include "framework/ApplicationDescriptor.h"

#include "core/NumberParsing.h"
#include "core/StringTokenizer.h"

namespace Ferrox
{
namespace
{
// The separator is added only to text that is not empty: 2, 7, 4 grows as "2", "2.7", "2.7.4".
String joinedParts(std::initializer_list<int> parts)
{
    String text("");
    for (const int part : parts)
        text = (text.isEmpty() ? text : text + ".") + String(part, "%i");
    return text;
}
} // namespace

// No texts are built here: the initial version number 100 reads "0.1.0" in both schemes, which
// matches the members' initial values.
ApplicationDescriptor::ApplicationDescriptor(int scheme)
    : versionScheme(scheme)
{
}

bool ApplicationDescriptor::equals(const ApplicationDescriptor& other) const
{
    return getId() == other.getId() && getName() == other.getName();
}

String ApplicationDescriptor::getDisplayName() const
{
    return shortName.isEmpty() ? name : shortName;
}

void ApplicationDescriptor::setVersionNumber(int newVersionNumber)
{
    versionNumber = newVersionNumber;
    // Must run first, since the full version text is put together from versionText.
    updateVersionTexts();
    updateFullVersionText();
}

void ApplicationDescriptor::setName(const String& newName)
{
    name = newName;
    updateBundleId();
    updateFullVersionText();
}

void ApplicationDescriptor::setCompany(const String& newCompany)
{
    company = newCompany;
    updateBundleId();
}

void ApplicationDescriptor::setVersionString(const String& text)
{
    setVersionNumber(parseVersionString(text, versionScheme));
}

// Sums weighted parts: "2.7.4" gives 20000 + 700 + 4 = 20704 in scheme 1 and 2000 + 700 + 40 =
// 2740 in scheme 0. A part must fit its digits, or it carries into the part before it.
int ApplicationDescriptor::parseVersionString(const String& text, int scheme)
{
    static constexpr int scheme0Weights[] = { 1000, 100, 10, 1 };
    int number = 0;
    int index = 0;
    for (StringTokenizer parts(text, '.'); parts.hasMoreTokens(); ++index)
    {
        const int part = parseIntValue(parts.nextToken().toUTF8());
        if (scheme == 1)
            number += part * (index == 0 ? 10000 : index == 1 ? 100 : 1);
        else if (index < 4)
            number += part * scheme0Weights[index];
    }
    return number;
}

void ApplicationDescriptor::updateVersionTexts()
{
    const int n = versionNumber;
    if (versionScheme == 1)
    {
        versionText = joinedParts({ n / 10000, (n % 10000) / 100, n % 100 });
        versionText4 = versionText + "." + String(0, "%i");
    }
    else
    {
        versionText = joinedParts({ n / 1000, (n % 1000) / 100, (n % 100) / 10 });
        versionText4 = versionText + "." + String(n % 10, "%i");
    }
}

void ApplicationDescriptor::updateFullVersionText()
{
    fullVersionText = name + " v" + versionText + " " + architecture;
}

void ApplicationDescriptor::updateBundleId()
{
    bundleId = (String("com.") + company + "." + name).replace(String(" "), String("")).toLowerCase();
}

} // namespace Ferrox
