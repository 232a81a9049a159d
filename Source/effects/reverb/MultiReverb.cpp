/*
 * Turns normalised parameters into settings for three reverb engines and renders the selected one
 * inside a shared frame, which is also given the wet and dry levels. Changes take two routes.
 * Pre-delay and time go to the tank pair at once, which can fade between its two tanks; what
 * concerns the other engines, the frame, the levels and the algorithm is posted to a queue. Each
 * render method empties that queue before it calls the frame, so these values stay fixed for the
 * whole call.
 */
#include "effects/reverb/MultiReverb.h"

#include "effects/EffectParameterTables.h"

#include <algorithm>
#include <cmath>

namespace Ferrox
{
namespace
{
using effects::linear;

// The engines are built at this rate whatever sampleRate the constructor receives;
// onSampleRateChanged moves them to another one.
constexpr float constructionRate = 44100.0f;

using Tank = DattorroReverb<double>;

ParameterRange slowStart(float start, float end)
{
    return ParameterRange { start, end, ParameterRange::SlowStart, 9.0f, 0.0f, true, true };
}

} // namespace

MultiReverb::MultiReverb(const String& name, float sampleRate)
    : TailSpilloverReverb(name, numParameters, tailSpilloverParameter, sampleRate)
    , tankPair(std::make_unique<Tank>(constructionRate), std::make_unique<Tank>(constructionRate),
               int(std::ceil(crossfadeMs * constructionRate / 1000.0)), crossfadeCurve)
    , plateEngine(constructionRate)
    , hallEngine(constructionRate)
{
    startTransition(tailMs, Bypassed, false);

    // The third argument is the normalised default, not a value in units: 1.0 for the LPF stands
    // for 22050 Hz and 0.0 for the HPF for 20 Hz.
    addParameter(statusParameter, "Status", 1.0f, linear(0.0f, 1.0f));
    addParameter(algorithmParameter, "Algorithm", 0.0f, linear(0.0f, 1.0f));
    addParameter(dryLevelParameter, "Dry Level", 1.0f, linear(0.0f, 1.0f));
    addParameter(wetLevelParameter, "Wet Level", 0.5f, linear(0.0f, 1.0f));
    addParameter(preDelayParameter, "Pre Delay", 0.0f, linear(0.0f, 200.0f));
    addParameter(timeParameter, "Time", 1.0f, linear(0.1f, 1.0f));
    addParameter(hpfFrequencyParameter, "HPF Frequency", 0.0f, slowStart(20.0f, 1000.0f));
    addParameter(lpfFrequencyParameter, "LPF Frequency", 1.0f, slowStart(4000.0f, 22050.0f));
    addParameter(modulationRateParameter, "Modulation Rate", 0.0f, linear(0.1f, 10.0f));
    addParameter(modulationDepthParameter, "Modulation Depth", 0.0f, linear(0.0f, 1.0f));
    addParameter(tailSpilloverParameter, "Tail Spillover", 0.0f, linear(0.0f, 1.0f));

    // Creates the change entries for the two types that onParameterValueChanged sets on the pair,
    // ahead of the first such call.
    tankPair.getOrAddParameterChange(Tank::preDelayType);
    tankPair.getOrAddParameterChange(Tank::sizeType);
    // The engines deliver wet signal only. The frame receives dryLevel itself, so a dry share from
    // an engine would be added on top of it.
    tankPair.setParameter(Tank::dryLevelType, 0.0);
    tankPair.setParameter(Tank::wetLevelType, 1.0);
    plateEngine.setParameter(PlateReverb<double>::dryLevelType, 0.0);
    plateEngine.setParameter(PlateReverb<double>::wetLevelType, 1.0);
    hallEngine.setParameter(GriesingerHallReverb<double>::dryLevelType, 0.0);
    // Twice the wet level given to the other two engines.
    hallEngine.setParameter(GriesingerHallReverb<double>::wetLevelType, 2.0);

    // The defaults reach both tanks directly: nothing is heard yet, so there is nothing to fade.
    tankPair.setCrossfadeOnChange(false);
    notifyAll();
    tankPair.setCrossfadeOnChange(true);
    // The notifications above only queue the values meant for the plate, the hall, the frame and
    // the levels, so the queue is emptied here to have the defaults in place before the first
    // block.
    applyPendingParameters();
}

MultiReverb::~MultiReverb() = default;

int MultiReverb::algorithmFor(float normalised) noexcept
{
    // Splits 0 to 1 into thirds by truncation: 0.3 gives 0.9 and so 0, 0.5 gives 1.5 and so 1.
    // Exactly 1.0 would give 3, which the clamp brings back to 2.
    return std::clamp(int(3.0f * normalised), 0, 2);
}

void MultiReverb::onParameterValueChanged(int index, float value)
{
    switch (index)
    {
        case statusParameter:
            applyStatus(value);
            break;
        case preDelayParameter:
            // The pair takes the value in units now, while the queue carries the normalised value
            // for the plate and the hall. Both steps are needed, as applyParameter does not touch
            // the pair.
            tankPair.setParameter(Tank::preDelayType, double(getParameterValueInUnits(index)));
            pending.post(index, value);
            break;
        case timeParameter:
            tankPair.setParameter(Tank::sizeType, double(getParameterValueInUnits(index)));
            pending.post(index, value);
            break;
        // Nothing to pass on: the base class was given this parameter's index at construction.
        case tailSpilloverParameter:
            break;
        default:
            // Keeps indices outside the parameter list out of the queue, since applyParameter
            // looks up a range by index.
            if (index > statusParameter && index < numParameters)
                pending.post(index, value);
            break;
    }
}

void MultiReverb::applyPendingParameters() noexcept
{
    pending.applyPending([this](int index, float value) { applyParameter(index, value); });
}

void MultiReverb::applyParameter(int index, float x) noexcept
{
    // v is in the parameter's units and x is normalised. The levels can use x because their range
    // is 0 to 1; the modulation settings also hand over x, whereas the filters get v in Hz.
    const float v = getParameterRange(index).fromNormalised(x);
    switch (index)
    {
        case algorithmParameter:
            algorithm = algorithmFor(x);
            break;
        case dryLevelParameter:
            dryLevel = double(x);
            break;
        case wetLevelParameter:
            wetLevel = double(x);
            break;
        case preDelayParameter:
            plateEngine.setParameter(PlateReverb<double>::preDelayType, double(v));
            hallEngine.setParameter(GriesingerHallReverb<double>::preDelayType, double(v));
            break;
        case timeParameter:
            // At x = 0.5 the plate gets size 0.55 and the hall multiplier 2.2. The hall holds its
            // multiplier at 3.0, so from x of about 0.83 upwards its decay no longer grows.
            plateEngine.setParameter(PlateReverb<double>::sizeType, double(v));
            // The hall takes the normalised value: 1 .. 3.4.
            hallEngine.setParameter(GriesingerHallReverb<double>::decayMultiplierType, 1.0 + 2.4 * double(x));
            break;
        case modulationDepthParameter:
            frame.setModulationDepth(x);
            break;
        case modulationRateParameter:
            frame.setModulationRate(x);
            break;
        case hpfFrequencyParameter:
            frame.setHighPassFrequency(v);
            break;
        case lpfFrequencyParameter:
            frame.setLowPassFrequency(v);
            break;
        default:
            break;
    }
}

void MultiReverb::onSampleRateChanged(float newRate)
{
    // All three engines follow the rate, not just the selected one, because the next render may
    // select another.
    tankPair.setSampleRate(newRate);
    plateEngine.setSampleRate(newRate);
    hallEngine.setSampleRate(newRate);
    frame.setSampleRate(newRate);
}

void MultiReverb::onMaximumBlockSizeChanged(int newSize)
{
    tankPair.setMaximumBlockSize(newSize);
    frame.setMaximumBlockSize(newSize);
}

void MultiReverb::onReset()
{
    // Settled, not only cleared: a fade between the tank's engines would replay a change heard long ago.
    tankPair.settle();
    // An engine that is not selected is not run and keeps what its lines hold, so clearing only
    // the current one would let an old tail sound after a later switch.
    plateEngine.reset();
    hallEngine.reset();
    frame.reset();
}

//==============================================================================
void MultiReverb::renderMono(const double* in, double* out, int numSamples) noexcept
{
    // Comes before the frame call because wetLevel and dryLevel are passed as arguments there and
    // algorithm is read inside the callback.
    applyPendingParameters();
    frame.renderMono(ReverbFrame::DryTap::input, in, out, numSamples, wetLevel, dryLevel,
                     [this](double* x, int n) noexcept
                     {
                         switch (algorithm)
                         {
                             case longPlate:
                                 // The engine works in place: x is both its input and its output.
                                 tankPair.processMono(x, x, n);
                                 break;
                             case plate:
                                 plateEngine.processMono(x, x, n);
                                 break;
                             default:
                                 hallEngine.processMono(x, x, n);
                                 break;
                         }
                     });
}

void MultiReverb::renderMonoToStereo(const double* in, double* outL, double* outR, int numSamples) noexcept
{
    applyPendingParameters();
    frame.renderMonoToStereo(ReverbFrame::DryTap::input, in, outL, outR, numSamples, wetLevel, dryLevel,
                             [this](double* l, double* r, int n) noexcept
                             {
                                 switch (algorithm)
                                 {
                                     case longPlate:
                                         // l carries the mono input in and the left output back; r
                                         // is only written.
                                         tankPair.processMonoToStereo(l, l, r, n);
                                         break;
                                     case plate:
                                         plateEngine.processMonoToStereo(l, l, r, n);
                                         break;
                                     default:
                                         hallEngine.processMonoToStereo(l, l, r, n);
                                         break;
                                 }
                             });
}

void MultiReverb::renderStereo(const double* inL, const double* inR, double* outL, double* outR,
                               int numSamples) noexcept
{
    applyPendingParameters();
    frame.renderStereo(ReverbFrame::DryTap::input, inL, inR, outL, outR, numSamples, wetLevel, dryLevel,
                       [this](double* l, double* r, int n) noexcept
                       {
                           switch (algorithm)
                           {
                               case longPlate:
                                   tankPair.processStereo(l, r, l, r, n);
                                   break;
                               case plate:
                                   // The plate has no two-channel form: its one-to-two form runs on the mean of
                                   // both sides.
                                   for (int i = 0; i < n; ++i)
                                       l[i] = 0.5 * (l[i] + r[i]);
                                   // l now holds the mean, and the plate then overwrites both
                                   // channels. Sides of 0.6 and 0.2 feed it 0.4; equal sides of
                                   // opposite sign cancel and feed it silence.
                                   plateEngine.processMonoToStereo(l, l, r, n);
                                   break;
                               default:
                                   hallEngine.processStereo(l, r, l, r, n);
                                   break;
                           }
                       });
}

} // namespace Ferrox
