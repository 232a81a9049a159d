#pragma once

namespace FerroxLib
{

/** A bipolar transistor current (base or collector) as a function of its three terminal voltages, with the
    partial derivatives a Newton Jacobian needs. Voltages in volts, currents in amperes, derivatives in siemens.
    The models hold constants only and may be called from any thread at once. */
class BJTCurrentModel
{
public:
    virtual ~BJTCurrentModel() = default;

    [[nodiscard]] virtual double current(double vb, double ve, double vc) const noexcept = 0;
    [[nodiscard]] virtual double derivativeByCollector(double vb, double ve, double vc) const noexcept = 0;
    [[nodiscard]] virtual double derivativeByBase(double vb, double ve, double vc) const noexcept = 0;
    [[nodiscard]] virtual double derivativeByEmitter(double vb, double ve, double vc) const noexcept = 0;

    /** The current and its derivatives by vb, ve and vc, with the same values as the single operations.
        @realtime */
    virtual void currentAndDerivatives(double vb, double ve, double vc, double* current, double* dvb, double* dve,
                                       double* dvc) const noexcept;
};

/** The current flowing into the device at the base. */
class BJTBaseCurrentModel : public BJTCurrentModel
{
};

/** The current flowing into the device at the collector. */
class BJTCollectorCurrentModel : public BJTCurrentModel
{
};

/** Ebers-Moll parameters of one transistor current. */
struct EbersMollParameters
{
    /** Saturation current Is, in amperes. */
    double saturationCurrent;
    /** k = 1 / (n Vt), in 1/V. */
    double exponentFactor;
    /** Early voltage VA in volts (collector current only). */
    double earlyVoltage;
    double forwardGain;
    double reverseGain;
};

/** Ebers-Moll base current, transport form: Ib = Is ((E - 1) / bF + (F - 1) / bR), with E = exp(k Vbe) and
    F = exp(k Vbc). The exponentials are not limited. */
class EbersMollBJTBaseCurrentModel : public BJTBaseCurrentModel
{
public:
    /** earlyVoltage is not used by the base current. */
    explicit EbersMollBJTBaseCurrentModel(const EbersMollParameters& parameters) noexcept
        : params(parameters)
    {
    }

    [[nodiscard]] const EbersMollParameters& getParameters() const noexcept { return params; }

    [[nodiscard]] double current(double vb, double ve, double vc) const noexcept override;
    [[nodiscard]] double derivativeByCollector(double vb, double ve, double vc) const noexcept override;
    [[nodiscard]] double derivativeByBase(double vb, double ve, double vc) const noexcept override;
    [[nodiscard]] double derivativeByEmitter(double vb, double ve, double vc) const noexcept override;
    /** Two exponentials for all four results. */
    void currentAndDerivatives(double vb, double ve, double vc, double* current, double* dvb, double* dve,
                               double* dvc) const noexcept override;

private:
    EbersMollParameters params;
};

/** Ebers-Moll collector current with the Early effect: Ic = Is ((1 - Vbc / VA) (E - F) - (F - 1) / bR).
    The forward gain is kept with the set but not used. */
class EbersMollBJTCollectorCurrentModel : public BJTCollectorCurrentModel
{
public:
    explicit EbersMollBJTCollectorCurrentModel(const EbersMollParameters& parameters) noexcept
        : params(parameters)
    {
    }

    [[nodiscard]] const EbersMollParameters& getParameters() const noexcept { return params; }

    [[nodiscard]] double current(double vb, double ve, double vc) const noexcept override;
    [[nodiscard]] double derivativeByCollector(double vb, double ve, double vc) const noexcept override;
    [[nodiscard]] double derivativeByBase(double vb, double ve, double vc) const noexcept override;
    [[nodiscard]] double derivativeByEmitter(double vb, double ve, double vc) const noexcept override;
    /** Two exponentials for all four results. */
    void currentAndDerivatives(double vb, double ve, double vc, double* current, double* dvb, double* dve,
                               double* dvc) const noexcept override;

private:
    EbersMollParameters params;
};

/** The two current models of one transistor; neither is owned. */
struct BJTCurrentModels
{
    const BJTCollectorCurrentModel* collector;
    const BJTBaseCurrentModel* base;
};

/** The base and collector parameters of a transistor set: 1 is the product's (the fuzz circuit's bias point
    is the solution for it), 2 to 4 are alternatives, any other number the default set. */
struct EbersMollTransistorSet
{
    EbersMollParameters base;
    EbersMollParameters collector;
};

[[nodiscard]] EbersMollTransistorSet getEbersMollTransistorSet(int set) noexcept;

/** The transistor set the library-wide models are built from. */
inline constexpr int transistorSet = 1;

/** The library-wide transistor models of set transistorSet, made on first use and shared read-only by every
    fuzz circuit. @anyThread */
[[nodiscard]] const BJTCurrentModels& fuzzTransistorModels() noexcept;

} // namespace FerroxLib
