/*
 * Shows one cabinet's microphone from the front and from the side, and turns mouse drags on the
 * two pictures into parameter writes. The mouse handlers move no picture themselves: they write
 * parameters, and refreshAll reads these back to set the knobs and place the pictures. Positions
 * are worked out in base pixels and handed to the resize helper, so nothing is placed until it
 * exists. mouseDown picks one kind of drag and keeps the start values, mouseDrag works from these,
 * and mouseUp clears the flags.
 */
#include "views/devices/CabinetV1View.h"

#include "editor/CabinetWidgets.h"
#include "editor/ThemeImageSource.h"
#include "framework/AudioApplication.h"
#include "framework/GenericParameter.h"
#include "processor/BrevantProcessorInterface.h"
#include "views/devices/CentredPlacement.h"

#include <algorithm>

namespace
{
// One row per knob. The row number is also the index into knobs and labels, so the rows must keep
// the order of the Knob enum.
struct KnobSpec
{
    int parameter;
    // Range, unit and decimals go only to the text mapper of the value label; refreshAll hands the
    // knob the plain parameter value.
    float start, end;
    const char* unit;
    int decimals;
    int x, y, labelX, labelY;
};

// Distance, angle, resonance, high-pass, low-pass.
constexpr KnobSpec knobSpecs[CabinetV1View::numKnobs] = {
    { 43, 0.0f, 100.0f, "%", 0, 759, 451, 759, 417 },   { 44, 0.0f, 45.0f, "\xc2\xb0", 0, 693, 451, 693, 417 },
    { 45, 0.0f, 100.0f, "%", 0, 726, 580, 726, 546 },   { 46, 10.0f, 400.0f, "Hz", 0, 693, 516, 693, 482 },
    { 47, 6.0f, 22.05f, "KHz", 1, 759, 516, 759, 482 },
};

// The pad's middle is the point where onResized centres the speaker: 109 + 332 / 2 = 275 and 424 +
// 332 / 2 = 590. Change both together.
constexpr double padLeft = 109.0, padTop = 424.0, padSize = 332.0;
constexpr double sideLeft = 814.0, sideWidth = 140.0, sideTop = 537.0, sideTravel = 71.0;

/** v(d, r): a drag distance as -0.5 .. 0.5 of the travel 2r. */
double travel(double d, double r)
{
    // With r = 71, d = 71 gives 0.5, d = -71 gives -0.5, and longer drags stay there. Callers
    // double the result, so a drag of r covers the whole range from 0 to 1.
    return (std::clamp(d, -r, r) + r) / (2.0 * r) - 0.5;
}
} // namespace

CabinetV1View::CabinetV1View(BrevantProcessorInterface& p)
    : AudioApplicationEditor(p.getAudioApplication(), "CabinetV1View")
    , processor(p)
    , sideMicrophone(ThemeImageSource::getImage("KnobMicrophone.png"), 16, true, juce::String())
    , pointer(ThemeImageSource::getImage("KnobMicrophonePointer.png"), 45, false, juce::String())
{
    const auto strip = ThemeImageSource::getImage("KnobCabV2.png");
    auto& listener = processor.getMidiLearnListener();
    for (int i = 0; i < numKnobs; ++i)
    {
        const auto& knob = knobSpecs[i];
        knobs[(size_t)i] = std::make_unique<FilmStripKnob>(strip, 111, false, juce::String());
        labels[(size_t)i] = std::make_unique<KnobListeningValueLabel>();
        addMakeVisibleAndBind(knobs[(size_t)i].get(), knob.parameter);
        knobs[(size_t)i]->setValueLabelAndMapper(
            labels[(size_t)i].get(), std::make_unique<Ferrox::ParameterTextToValueMapper>(
                                         knob.start, knob.end, 0, knob.decimals, Ferrox::String(knob.unit)));
        addChildComponent(*labels[(size_t)i]);
        MidiLearnTarget target;
        target.parameterIndex = knob.parameter;
        knobs[(size_t)i]->bindMidiLearn(&listener, target, nullptr);
    }

    speaker.setImage(ThemeImageSource::getImage("CabSpeakerFull.png"));
    for (auto* c : { (juce::Component*)&speaker, (juce::Component*)&sideMicrophone, (juce::Component*)&pointer })
    {
        // The pictures let clicks through, so the view itself gets the mouse events, in its own
        // coordinates, and mouseDown finds which picture was hit.
        c->setInterceptsMouseClicks(false, false);
        addAndMakeVisible(*c);
    }
    setOpaque(false);
    enableResizeHelper(baseWidth, baseHeight);
}

CabinetV1View::~CabinetV1View() = default;

float CabinetV1View::value(int index) const
{
    return parameterValueOf(processor.getAudioApplication(), index);
}

juce::Point<double> CabinetV1View::pointerCentre(double x, double y)
{
    // Y = 0.62 is drawn at 0.62 * 332 + 424 = 629.84, still above the view's bottom edge at 637; Y
    // = 1 would be at 756.
    y = std::clamp(y, 0.0, 0.62);
    clampToUnitCircle(x, y);
    return { x * padSize + padLeft, y * padSize + padTop };
}

void CabinetV1View::placeMicrophones()
{
    auto* helper = getResizeHelper();
    if (helper == nullptr)
        return;
    const double d = value(distanceParameter);
    const auto centre = pointerCentre(value(xParameter), value(yParameter));
    CentredPlacement::setScaledPosition(*helper, pointer, (int)std::lround(centre.x), (int)std::lround(centre.y));
    // Takes X back out of the drawn centre, so both pictures show the same limited X: a centre of
    // 275 gives 0.5 * 140 + 814 = 884. Distance 0 to 1 runs from 537 down to 608.
    CentredPlacement::setScaledPosition(*helper, sideMicrophone,
                                        (int)std::lround((centre.x - padLeft) / padSize * sideWidth + sideLeft),
                                        (int)std::lround(d * sideTravel + sideTop));
}

void CabinetV1View::refreshAll()
{
    for (int i = 0; i < numKnobs; ++i)
        knobs[(size_t)i]->setValue(value(knobSpecs[i].parameter), juce::dontSendNotification);

    const double d = value(distanceParameter);
    const double a = value(angleParameter);
    // The scale only changes with the distance, and a new distance places the pointer again below, through the new
    // transform. Its centre is never read back from its (rounded, transformed) bounds, which would drift.
    pointer.setTransform(juce::AffineTransform::scale((float)(0.4 + 0.18 * d)));
    pointer.setValue(a, juce::dontSendNotification);
    sideMicrophone.setValue(a, juce::dontSendNotification);

    // Limited as in pointerCentre, so values drawn at the same spot compare equal. The last values
    // start at -1, which Y cannot reach here, so the first call places the pictures.
    double x = value(xParameter), y = std::clamp((double)value(yParameter), 0.0, 0.62);
    clampToUnitCircle(x, y);
    if (x != lastX || y != lastY || d != lastDistance)
    {
        placeMicrophones();
        lastX = x;
        lastY = y;
        lastDistance = d;
    }
}

void CabinetV1View::onResized()
{
    auto* helper = getResizeHelper();
    if (helper == nullptr)
        return;
    const auto image = speaker.getImage();
    if (image.isValid())
        helper->setRecordedSize(speaker, (int)(image.getWidth() * 0.37), (int)(image.getHeight() * 0.37));
    CentredPlacement::setScaledBounds(*helper, speaker, 275, 590);
    for (int i = 0; i < numKnobs; ++i)
    {
        knobs[(size_t)i]->setTransform(juce::AffineTransform::scale(0.36f));
        CentredPlacement::setScaledBounds(*helper, *knobs[(size_t)i], knobSpecs[i].x, knobSpecs[i].y);
        CentredPlacement::setScaledPosition(*helper, *labels[(size_t)i], knobSpecs[i].labelX, knobSpecs[i].labelY);
    }
    sideMicrophone.setTransform(juce::AffineTransform::scale(0.5f));
    CentredPlacement::setScaledBounds(*helper, sideMicrophone, 814, 537);
    pointer.setTransform(juce::AffineTransform::scale((float)(0.4 + 0.18 * value(distanceParameter))));
    // The pad's middle is only a starting point; placeMicrophones then moves both pictures to the
    // stored position.
    CentredPlacement::setScaledBounds(*helper, pointer, 275, 590);
    placeMicrophones();
}

void CabinetV1View::mouseDown(const juce::MouseEvent& e)
{
    const auto at = e.getMouseDownPosition();
    const bool onPointer = pointer.getBoundsInParent().contains(at);
    const bool onSide = !onPointer && sideMicrophone.getBoundsInParent().contains(at);
    if (!onPointer && !onSide)
        return;
    startX = value(xParameter);
    startY = value(yParameter);
    startDistance = value(distanceParameter);
    startAngle = value(angleParameter);
    // The right button decides before the picture does, so a right drag on either one changes the
    // angle.
    if (e.mods.isRightButtonDown())
        angleDrag = true;
    else if (onPointer)
        padDrag = true;
    else
        sideDrag = true;
}

void CabinetV1View::mouseDrag(const juce::MouseEvent& e)
{
    auto& app = processor.getAudioApplication();
    const double f = getResizeHelper() != nullptr ? getResizeHelper()->getScaleFactor() : 1.0;
    if (padDrag)
    {
        const double px = (e.getMouseDownX() + e.getDistanceFromDragStartX()) / f;
        // The bottom edge limits Y to (637 - 424) / 332 = 0.64, slightly past the 0.62 where the
        // drawing stops.
        const double py = std::clamp((e.getMouseDownY() + e.getDistanceFromDragStartY()) / f, 0.0, (double)baseHeight);
        double x = px < padLeft ? 0.0 : (px > padLeft + padSize ? 1.0 : (px - padLeft) / padSize);
        double y = py < padTop ? 0.0 : (py > padTop + padSize ? 1.0 : (py - padTop) / padSize);
        clampToUnitCircle(x, y);
        setParameterInGesture(app, xParameter, (float)x);
        setParameterInGesture(app, yParameter, (float)y);
    }
    else if (sideDrag)
    {
        const double d =
            std::clamp(startDistance + 2.0 * travel(e.getDistanceFromDragStartY(), sideTravel * f), 0.0, 1.0);
        setParameterInGesture(app, distanceParameter, (float)d);
        const double x = std::clamp(startX + 2.0 * travel(e.getDistanceFromDragStartX(), sideWidth * f), 0.0, 1.0);
        // The start Y is held while X moves. With startY = 0.62, u is 0.24, so X = 1 gives 0.0576
        // + 1 > 1 and is not written; the distance has been written all the same.
        const double u = (startY - 0.5) * 2.0, v = (x - 0.5) * 2.0;
        if (u * u + v * v <= 1.0)
            setParameterInGesture(app, xParameter, (float)x);
    }
    else if (angleDrag)
    {
        const double a = std::clamp(startAngle - 2.0 * travel(e.getDistanceFromDragStartY(), sideTravel * f), 0.0, 1.0);
        setParameterInGesture(app, angleParameter, (float)a);
        angleDragged = true;
    }
}

void CabinetV1View::mouseUp(const juce::MouseEvent& e)
{
    // JUCE still reports the released button in a mouse-up event. A right drag has set
    // angleDragged, so only a right click without movement gets the menu.
    if (!angleDragged && e.mods.isRightButtonDown() && pointer.getBoundsInParent().contains(e.getPosition()))
        showPadMenu();
    sideDrag = padDrag = angleDrag = angleDragged = false;
}

void CabinetV1View::mouseDoubleClick(const juce::MouseEvent& e)
{
    const auto at = e.getPosition();
    if (!pointer.getBoundsInParent().contains(at) && !sideMicrophone.getBoundsInParent().contains(at))
        return;
    auto& app = processor.getAudioApplication();
    setParameterInGesture(app, xParameter, 0.5f);
    setParameterInGesture(app, yParameter, 0.5f);
    setParameterInGesture(app, distanceParameter, 0.0f);
    setParameterInGesture(app, angleParameter, 0.0f);
}

void CabinetV1View::showPadMenu()
{
    // The menu answers later, when the view may be gone; the SafePointer is null then and the
    // choice is dropped.
    juce::Component::SafePointer<CabinetV1View> safe(this);
    CabinetPadMenu::make().showMenuAsync(juce::PopupMenu::Options().withMousePosition(),
                                         [safe](int result)
                                         {
                                             if (safe != nullptr)
                                                 CabinetPadMenu::apply(safe->processor.getAudioApplication(), result,
                                                                       xParameter, yParameter);
                                         });
}
