#include "framework/SvgSubsetReader.h"

#include "core/Unicode.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

namespace Ferrox::SvgSubsetReader
{
namespace
{
/** Why the text is refused; thrown inside this file only and caught by read(). */
struct Refusal
{
    const char* reason;
};

[[noreturn]] void refuse(const char* reason)
{
    throw Refusal { reason };
}

constexpr std::size_t maxElements = 10000;
constexpr std::size_t maxAttributes = 32;
constexpr std::size_t maxNumberCharacters = 40;
/** The smallest side of the size or viewBox: anything smaller is not artwork. */
constexpr double minViewSide = 1.0e-3;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

struct Attribute
{
    std::string_view name;
    std::string value;
};

struct Element
{
    std::string_view name;
    std::vector<Attribute> attributes;
    std::vector<Element> children;

    const std::string* find(std::string_view attributeName) const
    {
        for (const auto& attribute : attributes)
            if (attribute.name == attributeName)
                return &attribute.value;
        return nullptr;
    }
};

/** The XML the subset needs, read by index into the text: every step checks the end first. */
class XmlReader
{
public:
    explicit XmlReader(std::string_view source)
        : text(source)
    {
    }

    Element readDocument()
    {
        if (text.substr(0, 3) == "\xef\xbb\xbf")
            pos = 3;
        if (startsWith("<?xml") && pos + 5 < text.size() && isSpace(text[pos + 5]))
        {
            const auto end = text.find("?>", pos);
            if (end == std::string_view::npos)
                refuse("unterminated XML declaration");
            pos = end + 2;
        }
        skipSpaceAndComments();
        if (!startsWith("<") || startsWith("<!") || startsWith("<?"))
            refuse("SVG without a root element, or with a declaration or instruction before it");
        auto root = readElement(1);
        skipSpaceAndComments();
        if (pos != text.size())
            refuse("content after the root element");
        return root;
    }

private:
    std::string_view text;
    std::size_t pos = 0;
    std::size_t numElements = 0;

    bool startsWith(std::string_view what) const { return text.substr(pos, what.size()) == what; }
    bool atEnd() const { return pos >= text.size(); }
    void skipSpace()
    {
        while (!atEnd() && isSpace(text[pos]))
            ++pos;
    }
    void expect(char c, const char* reason)
    {
        if (atEnd() || text[pos] != c)
            refuse(reason);
        ++pos;
    }

    void skipSpaceAndComments()
    {
        for (;;)
        {
            skipSpace();
            if (!startsWith("<!--"))
                return;
            const auto end = text.find("-->", pos + 4);
            if (end == std::string_view::npos)
                refuse("unterminated comment");
            pos = end + 3;
        }
    }

    std::string_view readName()
    {
        const auto start = pos;
        while (!atEnd())
        {
            const char c = text[pos];
            const bool first = pos == start;
            if (!(isLetter(c) || c == '_' || c == ':' || (!first && (isDigit(c) || c == '-' || c == '.'))))
                break;
            ++pos;
        }
        if (pos == start)
            refuse("malformed XML name");
        return text.substr(start, pos - start);
    }

    /** One of the five predefined entities at '&'; character references and declared entities are refused. */
    char readEntity()
    {
        struct Known
        {
            std::string_view name;
            char character;
        };
        static constexpr Known known[] = {
            { "&amp;", '&' }, { "&lt;", '<' }, { "&gt;", '>' }, { "&quot;", '"' }, { "&apos;", '\'' },
        };
        for (const auto& entity : known)
            if (startsWith(entity.name))
            {
                pos += entity.name.size();
                return entity.character;
            }
        refuse("SVG with an entity other than the predefined five");
    }

    Attribute readAttribute()
    {
        Attribute attribute;
        attribute.name = readName();
        skipSpace();
        expect('=', "attribute without a value");
        skipSpace();
        if (atEnd() || (text[pos] != '"' && text[pos] != '\''))
            refuse("unquoted attribute value");
        const char quote = text[pos++];
        for (;;)
        {
            if (atEnd())
                refuse("unterminated attribute value");
            const char c = text[pos];
            if (c == quote)
                break;
            if (c == '<')
                refuse("'<' in an attribute value");
            if (c == '&')
                attribute.value += readEntity();
            else
            {
                // Attribute values are normalised: each white-space character reads as a space.
                attribute.value += isSpace(c) ? ' ' : c;
                ++pos;
            }
        }
        ++pos;
        return attribute;
    }

    Element readElement(int depth)
    {
        if (depth > maxDepth)
            refuse("SVG elements nested too deeply");
        if (++numElements > maxElements)
            refuse("SVG with too many elements");
        expect('<', "malformed element");
        Element element;
        element.name = readName();
        for (;;)
        {
            const bool spaced = !atEnd() && isSpace(text[pos]);
            skipSpace();
            if (startsWith("/>"))
            {
                pos += 2;
                return element;
            }
            if (startsWith(">"))
            {
                ++pos;
                break;
            }
            if (!spaced)
                refuse("malformed start tag");
            auto attribute = readAttribute();
            if (element.find(attribute.name) != nullptr)
                refuse("repeated attribute");
            if (element.attributes.size() == maxAttributes)
                refuse("element with too many attributes");
            element.attributes.push_back(std::move(attribute));
        }

        // Only a title or description holds text; it draws nothing and is skipped.
        const bool holdsText = element.name == "title" || element.name == "desc";
        for (;;)
        {
            if (atEnd())
                refuse("unterminated element");
            const char c = text[pos];
            if (startsWith("<!--"))
                skipSpaceAndComments();
            else if (startsWith("</"))
            {
                pos += 2;
                if (readName() != element.name)
                    refuse("mismatched end tag");
                skipSpace();
                expect('>', "malformed end tag");
                return element;
            }
            else if (startsWith("<!") || startsWith("<?"))
                refuse("SVG with a declaration, CDATA or instruction inside an element");
            else if (c == '<')
            {
                if (holdsText)
                    refuse("markup inside a title or description");
                element.children.push_back(readElement(depth + 1));
            }
            else if (!isSpace(c) && !holdsText)
                refuse("SVG with text outside a title or description");
            else if (c == '&')
                (void)readEntity();
            else
                ++pos;
        }
    }
};

//==============================================================================
/** An SVG number at `i` (sign, digits with an optional fraction, an optional exponent); false with `i` unmoved
    when none starts there. A number beyond maxCoordinate refuses the text. */
bool readNumber(std::string_view s, std::size_t& i, double& value)
{
    std::size_t j = i;
    if (j < s.size() && (s[j] == '+' || s[j] == '-'))
        ++j;
    std::size_t digits = 0;
    for (; j < s.size() && isDigit(s[j]); ++j)
        ++digits;
    if (j < s.size() && s[j] == '.')
        for (++j; j < s.size() && isDigit(s[j]); ++j)
            ++digits;
    if (digits == 0)
        return false;
    if (j < s.size() && (s[j] == 'e' || s[j] == 'E'))
    {
        std::size_t k = j + 1;
        if (k < s.size() && (s[k] == '+' || s[k] == '-'))
            ++k;
        if (k < s.size() && isDigit(s[k]))
        {
            while (k < s.size() && isDigit(s[k]))
                ++k;
            j = k;
        }
    }
    if (j - i > maxNumberCharacters)
        refuse("SVG number too long");
    const char* first = s.data() + i + (s[i] == '+' ? 1 : 0); // from_chars takes no '+'
    double parsed = 0.0;
    const auto [end, error] = std::from_chars(first, s.data() + j, parsed);
    if (error != std::errc() || end != s.data() + j || !std::isfinite(parsed) || std::abs(parsed) > maxCoordinate)
        refuse("SVG number out of range");
    value = parsed;
    i = j;
    return true;
}

void skipSpace(std::string_view s, std::size_t& i)
{
    while (i < s.size() && isSpace(s[i]))
        ++i;
}

/** White space with at most one comma, as SVG separates the numbers of a list. */
void skipSeparator(std::string_view s, std::size_t& i)
{
    skipSpace(s, i);
    if (i < s.size() && s[i] == ',')
    {
        ++i;
        skipSpace(s, i);
    }
}

/** An attribute that holds one number and nothing else. */
double numberOf(const std::string& value)
{
    std::size_t i = 0;
    skipSpace(value, i);
    double number = 0.0;
    if (!readNumber(value, i, number))
        refuse("SVG attribute that is not a plain number");
    skipSpace(value, i);
    if (i != value.size())
        refuse("SVG attribute that is not a plain number");
    return number;
}

/** Path data, built into a juce::Path as JUCE's own SVG reader builds it (a path ending where its last sub-path
    began is closed, as JUCE does), so drawings keep their look. */
class PathDataReader
{
public:
    explicit PathDataReader(std::string_view source)
        : d(source)
    {
    }

    juce::Path read()
    {
        skipSpace(d, i);
        if (i >= d.size() || (d[i] != 'M' && d[i] != 'm'))
            refuse("path data that does not start with a move");
        while (skipSpace(d, i), i < d.size())
        {
            const char command = d[i];
            if (std::string_view("MmLlHhVvCcSsQqTtAaZz").find(command) == std::string_view::npos)
                refuse("malformed path data");
            ++i;
            relative = command >= 'a';
            char kind = static_cast<char>(command & ~0x20);
            if (kind == 'Z')
            {
                path.closeSubPath();
                last = previousControl = subPathStart;
                previous = kind;
                continue;
            }
            do
            {
                segment(kind);
                previous = kind;
                if (kind == 'M')
                    kind = 'L'; // further pairs after a move are lines
            } while (numberFollows());
        }
        if (path.getCurrentPosition() == subPathStart)
            path.closeSubPath();
        return path;
    }

private:
    std::string_view d;
    std::size_t i = 0;
    juce::Path path;
    juce::Point<float> last, previousControl, subPathStart;
    char previous = 0;
    bool relative = false;

    bool numberFollows()
    {
        skipSeparator(d, i);
        return i < d.size() && (isDigit(d[i]) || d[i] == '-' || d[i] == '+' || d[i] == '.');
    }
    float number()
    {
        skipSeparator(d, i);
        double value = 0.0;
        if (!readNumber(d, i, value))
            refuse("path data missing a number");
        return static_cast<float>(value);
    }
    juce::Point<float> point()
    {
        const float x = number();
        const float y = number();
        const juce::Point<float> p(x, y);
        return relative ? p + last : p;
    }
    bool flag()
    {
        skipSeparator(d, i);
        if (i >= d.size() || (d[i] != '0' && d[i] != '1'))
            refuse("malformed arc flag");
        return d[i++] == '1';
    }
    juce::Point<float> reflectedControl(const char* curveKinds) const
    {
        return std::string_view(curveKinds).find(previous) != std::string_view::npos ? last + (last - previousControl)
                                                                                     : last;
    }

    void segment(char kind)
    {
        switch (kind)
        {
            case 'M':
                last = previousControl = subPathStart = point();
                path.startNewSubPath(last);
                break;
            case 'L':
                last = previousControl = point();
                path.lineTo(last);
                break;
            case 'H':
            {
                const float x = number();
                last.x = relative ? x + last.x : x;
                path.lineTo(last);
                previousControl = last;
                break;
            }
            case 'V':
            {
                const float y = number();
                last.y = relative ? y + last.y : y;
                path.lineTo(last);
                previousControl = last;
                break;
            }
            case 'C':
            {
                const auto c1 = point();
                const auto c2 = point();
                const auto end = point();
                path.cubicTo(c1, c2, end);
                previousControl = c2;
                last = end;
                break;
            }
            case 'S':
            {
                const auto c2 = point();
                const auto end = point();
                path.cubicTo(reflectedControl("CS"), c2, end);
                previousControl = c2;
                last = end;
                break;
            }
            case 'Q':
            {
                const auto control = point();
                const auto end = point();
                path.quadraticTo(control, end);
                previousControl = control;
                last = end;
                break;
            }
            case 'T':
            {
                const auto control = reflectedControl("QT");
                const auto end = point();
                path.quadraticTo(control, end);
                previousControl = control;
                last = end;
                break;
            }
            case 'A':
            {
                const float radiusX = number();
                const float radiusY = number();
                const float angle = juce::degreesToRadians(number());
                const bool largeArc = flag();
                const bool sweep = flag();
                const auto end = point();
                if (end != last)
                {
                    if (radiusX == 0.0f || radiusY == 0.0f)
                        path.lineTo(end); // a flat ellipse is a straight line
                    else
                        addArc(end, std::abs(radiusX), std::abs(radiusY), angle, largeArc, sweep);
                }
                previousControl = last;
                last = end;
                break;
            }
            default:
                refuse("malformed path data");
        }
    }

    /** The elliptical arc from `last` to `end`, converted from end points to centre and angles (SVG's
        implementation notes, "conversion from endpoint to center parameterization"). */
    void addArc(juce::Point<float> end, double rx, double ry, float angle, bool largeArc, bool sweep)
    {
        const double cosAngle = std::cos(static_cast<double>(angle));
        const double sinAngle = std::sin(static_cast<double>(angle));
        const double halfX = (static_cast<double>(last.x) - end.x) * 0.5;
        const double halfY = (static_cast<double>(last.y) - end.y) * 0.5;
        // The start point in the ellipse's own axes, relative to the chord's middle.
        const double x1 = cosAngle * halfX + sinAngle * halfY;
        const double y1 = cosAngle * halfY - sinAngle * halfX;
        const double rx2 = rx * rx;
        const double ry2 = ry * ry;
        const double reach = (x1 * x1) / rx2 + (y1 * y1) / ry2;
        double centreScale = 0.0;
        if (reach <= 1.0)
        {
            centreScale = std::sqrt(
                std::max(0.0, (rx2 * ry2 - rx2 * (y1 * y1) - ry2 * (x1 * x1)) / (rx2 * (y1 * y1) + ry2 * (x1 * x1))));
            if (largeArc == sweep)
                centreScale = -centreScale;
        }
        else
        {
            // Radii too small to span the chord grow until they just do; the centre is then its middle.
            rx *= std::sqrt(reach);
            ry *= std::sqrt(reach);
        }
        const double cx1 = ((rx * y1) / ry) * centreScale;
        const double cy1 = ((-ry * x1) / rx) * centreScale;
        const double centreX = (static_cast<double>(last.x) + end.x) * 0.5 + cosAngle * cx1 - sinAngle * cy1;
        const double centreY = (static_cast<double>(last.y) + end.y) * 0.5 + sinAngle * cx1 + cosAngle * cy1;

        const auto angleBetween = [](double ux, double uy, double vx, double vy)
        {
            const double cosine = (ux * vx + uy * vy) / (std::hypot(ux, uy) * std::hypot(vx, vy));
            const double between = std::acos(juce::jlimit(-1.0, 1.0, cosine));
            return ux * vy - uy * vx < 0.0 ? -between : between;
        };
        const double ux = (x1 - cx1) / rx;
        const double uy = (y1 - cy1) / ry;
        const double start = angleBetween(1.0, 0.0, ux, uy);
        double delta = angleBetween(ux, uy, (-x1 - cx1) / rx, (-y1 - cy1) / ry);
        constexpr double twoPi = juce::MathConstants<double>::twoPi;
        if (sweep && delta < 0.0)
            delta += twoPi;
        else if (!sweep && delta > 0.0)
            delta -= twoPi;
        delta = std::fmod(delta, twoPi);

        // juce::Path measures angles clockwise from 12 o'clock, SVG from the x axis.
        const double from = start + juce::MathConstants<double>::halfPi;
        path.addCentredArc(static_cast<float>(centreX), static_cast<float>(centreY), static_cast<float>(rx),
                           static_cast<float>(ry), angle, static_cast<float>(from), static_cast<float>(from + delta),
                           false);
        path.lineTo(end);
    }
};

/** A transform list: each function applies before the ones to its left. */
juce::AffineTransform transformOf(const std::string& value)
{
    juce::AffineTransform result;
    std::size_t i = 0;
    skipSpace(value, i);
    while (i < value.size())
    {
        const auto nameStart = i;
        while (i < value.size() && isLetter(value[i]))
            ++i;
        const std::string_view name(value.data() + nameStart, i - nameStart);
        skipSpace(value, i);
        if (i >= value.size() || value[i] != '(')
            refuse("malformed transform");
        ++i;
        float numbers[6] = {};
        std::size_t count = 0;
        for (double number = 0.0; skipSeparator(value, i), readNumber(value, i, number);)
        {
            if (count == 6)
                refuse("malformed transform");
            numbers[count++] = static_cast<float>(number);
        }
        if (i >= value.size() || value[i] != ')')
            refuse("malformed transform");
        ++i;

        const auto takes = [&](std::size_t a, std::size_t b = 0)
        {
            if (count != a && count != b)
                refuse("transform with the wrong number of values");
        };
        juce::AffineTransform step;
        if (name == "matrix")
        {
            takes(6);
            step = juce::AffineTransform(numbers[0], numbers[2], numbers[4], numbers[1], numbers[3], numbers[5]);
        }
        else if (name == "translate")
        {
            takes(1, 2);
            step = juce::AffineTransform::translation(numbers[0], numbers[1]);
        }
        else if (name == "scale")
        {
            takes(1, 2);
            step = juce::AffineTransform::scale(numbers[0], numbers[count > 1 ? 1 : 0]);
        }
        else if (name == "rotate")
        {
            takes(1, 3);
            step = juce::AffineTransform::rotation(juce::degreesToRadians(numbers[0]), numbers[1], numbers[2]);
        }
        else if (name == "skewX" || name == "skewY")
        {
            takes(1);
            const float shear = std::tan(juce::degreesToRadians(numbers[0]));
            step =
                name == "skewX" ? juce::AffineTransform::shear(shear, 0.0f) : juce::AffineTransform::shear(0.0f, shear);
        }
        else
            refuse("transform outside the supported set");
        result = step.followedBy(result);
        skipSeparator(value, i);
    }
    return result;
}

/** `#rgb`, `#rrggbb`, black or white. */
juce::Colour colourOf(const std::string& value)
{
    if (value == "black")
        return juce::Colours::black;
    if (value == "white")
        return juce::Colours::white;
    const auto digits = value.size() - 1;
    if (value.empty() || value[0] != '#' || (digits != 3 && digits != 6))
        refuse("colour outside the supported set");
    std::uint8_t channels[3] = {};
    for (std::size_t c = 0; c < 3; ++c)
    {
        const auto digit = [&](std::size_t index)
        {
            const int v = juce::CharacterFunctions::getHexDigitValue(static_cast<juce::juce_wchar>(value[index]));
            if (v < 0)
                refuse("colour outside the supported set");
            return v;
        };
        channels[c] =
            static_cast<std::uint8_t>(digits == 3 ? digit(1 + c) * 0x11 : digit(1 + 2 * c) * 16 + digit(2 + 2 * c));
    }
    return juce::Colour(channels[0], channels[1], channels[2]);
}

//==============================================================================
/** An element with the elements around it, whose presentation attributes it inherits. */
struct Scope
{
    const Element& element;
    const Scope* parent;

    const std::string* inherited(std::string_view name) const
    {
        for (const Scope* scope = this; scope != nullptr; scope = scope->parent)
            if (const auto* value = scope->element.find(name))
                return value;
        return nullptr;
    }
};

constexpr std::string_view presentationAttributes[] = {
    "fill",         "fill-opacity",   "fill-rule",       "stroke",  "stroke-opacity",
    "stroke-width", "stroke-linecap", "stroke-linejoin", "opacity",
};

/** Refuses an element holding an attribute other than id, its `own` ones and the presentation attributes (and,
    on the root, namespace declarations and the version). */
void checkAttributes(const Element& element, std::initializer_list<std::string_view> own, bool isRoot = false)
{
    for (const auto& attribute : element.attributes)
    {
        const auto& name = attribute.name;
        if (name == "id" || std::find(own.begin(), own.end(), name) != own.end() ||
            (isRoot && (name.substr(0, 5) == "xmlns" || name == "version")) ||
            std::find(std::begin(presentationAttributes), std::end(presentationAttributes), name) !=
                std::end(presentationAttributes))
            continue;
        refuse("SVG attribute outside the supported set");
    }
}

class DrawableBuilder
{
public:
    std::unique_ptr<juce::Drawable> build(const Element& root)
    {
        if (root.name != "svg")
            refuse("root element is not <svg>");
        checkAttributes(root, { "width", "height", "viewBox" }, true);

        const auto side = [&](const char* name)
        {
            const auto* value = root.find(name);
            const double length = value != nullptr ? numberOf(*value) : 512.0; // JUCE's size for an unsized SVG
            if (!(length >= minViewSide))
                refuse("SVG without a positive size");
            return static_cast<float>(length);
        };
        contentArea = { 0.0f, 0.0f, side("width"), side("height") };
        if (const auto* viewBox = root.find("viewBox"))
        {
            double numbers[4] = {};
            std::size_t i = 0;
            for (auto& number : numbers)
            {
                skipSeparator(*viewBox, i);
                if (!readNumber(*viewBox, i, number))
                    refuse("malformed viewBox");
            }
            skipSpace(*viewBox, i);
            if (i != viewBox->size() || numbers[2] < minViewSide || numbers[3] < minViewSide)
                refuse("malformed viewBox");
            contentArea = juce::Rectangle<double>(numbers[0], numbers[1], numbers[2], numbers[3]).toFloat();
        }
        // Shapes may reach beyond the content area, but not by more than its larger side.
        reach = contentArea.expanded(std::max(contentArea.getWidth(), contentArea.getHeight()));

        auto drawable = std::make_unique<juce::DrawableComposite>();
        nameAfter(*drawable, root);
        const Scope scope { root, nullptr };
        addChildren(*drawable, scope, {});
        drawable->setContentArea(contentArea);
        drawable->resetBoundingBoxToContentArea();
        return drawable;
    }

private:
    juce::Rectangle<float> contentArea, reach;

    static void nameAfter(juce::Drawable& drawable, const Element& element)
    {
        if (const auto* id = element.find("id"))
        {
            drawable.setName(juce::String::fromUTF8(id->data(), static_cast<int>(id->size())));
            drawable.setComponentID(drawable.getName());
        }
    }

    void addChildren(juce::DrawableComposite& parent, const Scope& scope, const juce::AffineTransform& transform)
    {
        for (const auto& child : scope.element.children)
        {
            const Scope childScope { child, &scope };
            if (auto drawable = buildElement(childScope, transform))
            {
                parent.addChildComponent(drawable.get());
                drawable.release()->setVisible(true);
            }
        }
    }

    std::unique_ptr<juce::Drawable> buildElement(const Scope& scope, juce::AffineTransform transform)
    {
        const auto& element = scope.element;
        if (element.name == "title" || element.name == "desc")
        {
            checkAttributes(element, {});
            return nullptr;
        }
        if (const auto* value = element.find("transform"))
            transform = transformOf(*value).followedBy(transform);
        if (element.name == "g")
        {
            checkAttributes(element, { "transform" });
            auto group = std::make_unique<juce::DrawableComposite>();
            nameAfter(*group, element);
            addChildren(*group, scope, transform);
            group->resetContentAreaAndBoundingBoxToFitChildren();
            return group;
        }
        return buildShape(scope, transform);
    }

    static float attribute(const Element& element, const char* name)
    {
        const auto* value = element.find(name);
        return value != nullptr ? static_cast<float>(numberOf(*value)) : 0.0f;
    }
    static float size(const Element& element, const char* name)
    {
        const float value = attribute(element, name);
        if (value < 0.0f)
            refuse("negative SVG size");
        return value;
    }

    static juce::Path shapeOf(const Element& element)
    {
        juce::Path path;
        const auto& name = element.name;
        if (name == "path")
        {
            checkAttributes(element, { "transform", "d" });
            const auto* data = element.find("d");
            if (data == nullptr)
                refuse("path without data");
            path = PathDataReader(*data).read();
        }
        else if (name == "rect")
        {
            checkAttributes(element, { "transform", "x", "y", "width", "height", "rx", "ry" });
            const float x = attribute(element, "x");
            const float y = attribute(element, "y");
            const float width = size(element, "width");
            const float height = size(element, "height");
            const bool hasRx = element.find("rx") != nullptr;
            const bool hasRy = element.find("ry") != nullptr;
            if (hasRx || hasRy)
            {
                const float rx = hasRx ? size(element, "rx") : size(element, "ry");
                const float ry = hasRy ? size(element, "ry") : rx;
                path.addRoundedRectangle(x, y, width, height, rx, ry);
            }
            else
                path.addRectangle(x, y, width, height);
        }
        else if (name == "circle")
        {
            checkAttributes(element, { "transform", "cx", "cy", "r" });
            const float cx = attribute(element, "cx");
            const float cy = attribute(element, "cy");
            const float r = size(element, "r");
            path.addEllipse(cx - r, cy - r, r * 2.0f, r * 2.0f);
        }
        else if (name == "ellipse")
        {
            checkAttributes(element, { "transform", "cx", "cy", "rx", "ry" });
            const float cx = attribute(element, "cx");
            const float cy = attribute(element, "cy");
            const float rx = size(element, "rx");
            const float ry = size(element, "ry");
            path.addEllipse(cx - rx, cy - ry, rx * 2.0f, ry * 2.0f);
        }
        else if (name == "line")
        {
            checkAttributes(element, { "transform", "x1", "y1", "x2", "y2" });
            path.startNewSubPath(attribute(element, "x1"), attribute(element, "y1"));
            path.lineTo(attribute(element, "x2"), attribute(element, "y2"));
        }
        else
            refuse("SVG element outside the supported set");
        return path;
    }

    static float opacityOf(const Scope& scope, const char* name)
    {
        const auto* value = scope.inherited(name);
        return value != nullptr ? juce::jlimit(0.0f, 1.0f, static_cast<float>(numberOf(*value))) : 1.0f;
    }

    std::unique_ptr<juce::Drawable> buildShape(const Scope& scope, const juce::AffineTransform& transform)
    {
        const auto& element = scope.element;
        auto path = shapeOf(element);
        if (const auto* rule = scope.inherited("fill-rule"))
        {
            if (*rule != "evenodd" && *rule != "nonzero")
                refuse("fill rule outside the supported set");
            // As in JUCE's reader, only path elements take the rule.
            if (element.name == "path" && *rule == "evenodd")
                path.setUsingNonZeroWinding(false);
        }
        path.applyTransform(transform);
        // The bounds skip a NaN, so every point is looked at.
        for (juce::Path::Iterator it(path); it.next();)
            for (const float v : { it.x1, it.y1, it.x2, it.y2, it.x3, it.y3 })
                if (!std::isfinite(v))
                    refuse("SVG shape beyond the drawing's range");
        if (!reach.contains(path.getBounds()))
            refuse("SVG shape beyond the drawing's range");

        auto drawable = std::make_unique<juce::DrawablePath>();
        nameAfter(*drawable, element);
        drawable->setPath(path);

        const float opacity = opacityOf(scope, "opacity");
        const auto* fill = scope.inherited("fill");
        bool closed = false;
        for (juce::Path::Iterator it(path); !closed && it.next();)
            closed = it.elementType == juce::Path::Iterator::closePath;
        // Unfilled shapes default to black when they close, as in JUCE's reader.
        if (fill != nullptr && *fill == "none")
            drawable->setFill(juce::Colours::transparentBlack);
        else
            drawable->setFill((fill != nullptr ? colourOf(*fill)
                               : closed        ? juce::Colours::black
                                               : juce::Colours::transparentBlack)
                                  .withMultipliedAlpha(opacity * opacityOf(scope, "fill-opacity")));

        if (const auto* stroke = scope.inherited("stroke"); stroke != nullptr && *stroke != "none")
        {
            drawable->setStrokeFill(
                colourOf(*stroke).withMultipliedAlpha(opacity * opacityOf(scope, "stroke-opacity")));
            const auto* widthValue = scope.inherited("stroke-width");
            const float width = widthValue != nullptr ? static_cast<float>(numberOf(*widthValue)) : 1.0f;
            const float scaledWidth = std::sqrt(std::abs(transform.getDeterminant())) * width;
            if (width < 0.0f || !(scaledWidth <= std::max(contentArea.getWidth(), contentArea.getHeight())))
                refuse("SVG stroke width out of range");
            drawable->setStrokeType(juce::PathStrokeType(scaledWidth, jointOf(scope.inherited("stroke-linejoin")),
                                                         capOf(scope.inherited("stroke-linecap"))));
        }
        return drawable;
    }

    static juce::PathStrokeType::JointStyle jointOf(const std::string* value)
    {
        if (value == nullptr || *value == "miter")
            return juce::PathStrokeType::mitered;
        if (*value == "round")
            return juce::PathStrokeType::curved;
        if (*value == "bevel")
            return juce::PathStrokeType::beveled;
        refuse("line join outside the supported set");
    }
    static juce::PathStrokeType::EndCapStyle capOf(const std::string* value)
    {
        if (value == nullptr || *value == "butt")
            return juce::PathStrokeType::butt;
        if (*value == "round")
            return juce::PathStrokeType::rounded;
        if (*value == "square")
            return juce::PathStrokeType::square;
        refuse("line cap outside the supported set");
    }
};
} // namespace

std::unique_ptr<juce::Drawable> read(std::string_view text, juce::String& reason)
{
    if (text.size() > maxTextBytes)
    {
        reason = "SVG text too long";
        return nullptr;
    }
    if (!isStrictUtf8(text.data(), text.size()))
    {
        reason = "SVG text that is not UTF-8";
        return nullptr;
    }
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 && !isSpace(c))
        {
            reason = "SVG with control characters";
            return nullptr;
        }
    try
    {
        const auto root = XmlReader(text).readDocument();
        return DrawableBuilder().build(root);
    }
    catch (const Refusal& refusal)
    {
        reason = refusal.reason;
    }
    catch (const std::bad_alloc&)
    {
        reason = "SVG too large to read";
    }
    return nullptr;
}

} // namespace Ferrox::SvgSubsetReader
