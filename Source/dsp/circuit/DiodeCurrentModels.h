#pragma once

namespace Ferrox
{

/** Shockley parameters of a diode or diode pair. */
struct DiodeParameters
{
    /** Saturation current Is, in amperes. */
    double saturationCurrent;
    /** Exponent factor k = 1 / (n Vt), in 1/V. */
    double exponentFactor;
    /** Parallel (leakage) conductance G, in siemens. */
    double parallelConductance;
};

/** A two-terminal current model with its derivatives, for Newton iteration.

    Every operation takes the voltages of the first (a) and second (b) terminal; the element sees v = b - a and
    the current I is positive when b is the higher. dI/da is always -dI/db. The models hold constants only and
    may be called from any thread. Large |v| overflows the exponential to infinity: callers bound the voltages.
*/
class DiodeCurrentModel
{
public:
    constexpr virtual ~DiodeCurrentModel() = default;

    [[nodiscard]] virtual const DiodeParameters& getParameters() const noexcept = 0;
    [[nodiscard]] virtual double current(double a, double b) const noexcept = 0;
    [[nodiscard]] virtual double derivativeByFirst(double a, double b) const noexcept = 0;
    [[nodiscard]] virtual double derivativeBySecond(double a, double b) const noexcept = 0;
    /** All three at once, from a single exponential. @realtime */
    virtual void currentAndDerivatives(double a, double b, double* I, double* dIda, double* dIdb) const noexcept = 0;
};

/** A pair of antiparallel diodes seen both as a symmetric and as an asymmetric pair. */
class AntiparallelDiodesCurrentModel
{
public:
    constexpr virtual ~AntiparallelDiodesCurrentModel() = default;

    [[nodiscard]] virtual const DiodeParameters& getParameters() const noexcept = 0;
    virtual void symmetricCurrentAndDerivatives(double a, double b, double* I, double* dIda,
                                                double* dIdb) const noexcept = 0;
    virtual void asymmetricCurrentAndDerivatives(double a, double b, double* I, double* dIda,
                                                 double* dIdb) const noexcept = 0;
};

/** One diode: I = Is (e^(k v) - 1) + G v. */
class ShockleyDiodeCurrentModel : public DiodeCurrentModel
{
public:
    constexpr explicit ShockleyDiodeCurrentModel(const DiodeParameters& parameters) noexcept
        : params(parameters)
    {
    }

    [[nodiscard]] const DiodeParameters& getParameters() const noexcept override { return params; }
    [[nodiscard]] double current(double a, double b) const noexcept override;
    [[nodiscard]] double derivativeByFirst(double a, double b) const noexcept override;
    [[nodiscard]] double derivativeBySecond(double a, double b) const noexcept override;
    void currentAndDerivatives(double a, double b, double* I, double* dIda, double* dIdb) const noexcept override;

private:
    DiodeParameters params;
};

/** Two equal diodes back to back: I = 2 (Is sinh(k v) + G v), odd in v. */
class ShockleySymmetricAntiparallelDiodesCurrentModel : public DiodeCurrentModel
{
public:
    constexpr explicit ShockleySymmetricAntiparallelDiodesCurrentModel(const DiodeParameters& parameters) noexcept
        : params(parameters)
    {
    }

    [[nodiscard]] const DiodeParameters& getParameters() const noexcept override { return params; }
    [[nodiscard]] double current(double a, double b) const noexcept override;
    [[nodiscard]] double derivativeByFirst(double a, double b) const noexcept override;
    [[nodiscard]] double derivativeBySecond(double a, double b) const noexcept override;
    void currentAndDerivatives(double a, double b, double* I, double* dIda, double* dIdb) const noexcept override;

    /** The combined evaluation as a plain function, shared with the pair container. @realtime */
    static void evaluate(const DiodeParameters& p, double a, double b, double* I, double* dIda, double* dIdb) noexcept;

private:
    DiodeParameters params;
};

/** Two diodes back to back, the reverse one weaker: I = Is (e^(k v) - e^(-k2 v)) + G2 v.

    The combined evaluation takes e^(k v) as the square of e^(k2 v), so it relies on k = 2 k2, which the
    pair container guarantees.
*/
class ShockleyAsymmetricAntiparallelDiodesCurrentModel : public DiodeCurrentModel
{
public:
    constexpr ShockleyAsymmetricAntiparallelDiodesCurrentModel(const DiodeParameters& parameters,
                                                               double reverseExponentFactor,
                                                               double reverseConductance) noexcept
        : params(parameters)
        , k2(reverseExponentFactor)
        , g2(reverseConductance)
    {
    }

    [[nodiscard]] const DiodeParameters& getParameters() const noexcept override { return params; }
    [[nodiscard]] double getReverseExponentFactor() const noexcept { return k2; }
    [[nodiscard]] double getReverseConductance() const noexcept { return g2; }

    [[nodiscard]] double current(double a, double b) const noexcept override;
    [[nodiscard]] double derivativeByFirst(double a, double b) const noexcept override;
    [[nodiscard]] double derivativeBySecond(double a, double b) const noexcept override;
    void currentAndDerivatives(double a, double b, double* I, double* dIda, double* dIdb) const noexcept override;

    /** The combined evaluation as a plain function, shared with the pair container. @realtime */
    static void evaluate(const DiodeParameters& p, double k2, double g2, double a, double b, double* I, double* dIda,
                         double* dIdb) noexcept;

private:
    DiodeParameters params;
    double k2;
    double g2;
};

/** A symmetric and an asymmetric pair built from one parameter set (the asymmetric one with k2 = k / 2 and
    G2 = 1.5 G). Evaluations run the members' formulas directly, with the same results as their own operations. */
class ShockleyAntiparallelDiodesCurrentModel : public AntiparallelDiodesCurrentModel
{
public:
    constexpr explicit ShockleyAntiparallelDiodesCurrentModel(const DiodeParameters& parameters) noexcept
        : symmetric(parameters)
        , asymmetric(parameters, parameters.exponentFactor * 0.5, parameters.parallelConductance * 1.5)
    {
    }

    /** The symmetric member's parameters. */
    [[nodiscard]] const DiodeParameters& getParameters() const noexcept override { return symmetric.getParameters(); }
    void symmetricCurrentAndDerivatives(double a, double b, double* I, double* dIda,
                                        double* dIdb) const noexcept override;
    void asymmetricCurrentAndDerivatives(double a, double b, double* I, double* dIda,
                                         double* dIdb) const noexcept override;

    [[nodiscard]] const ShockleySymmetricAntiparallelDiodesCurrentModel& getSymmetric() const noexcept
    {
        return symmetric;
    }
    [[nodiscard]] const ShockleyAsymmetricAntiparallelDiodesCurrentModel& getAsymmetric() const noexcept
    {
        return asymmetric;
    }

private:
    ShockleySymmetricAntiparallelDiodesCurrentModel symmetric;
    ShockleyAsymmetricAntiparallelDiodesCurrentModel asymmetric;
};

/** The diode models built at start-up and shared read-only: two antiparallel pairs (index 0 or 1; others are
    clamped to that range) with Is = 2.02768384e-8 A, k = 17.691988579516337 1/V and G = 1.92e-7 S. @anyThread */
[[nodiscard]] const ShockleyAntiparallelDiodesCurrentModel& startUpDiodePair(int index) noexcept;

/** The single diode built at start-up: Is = 2.23e-8 A, k = 8.846 1/V, G = 0. @anyThread */
[[nodiscard]] const ShockleyDiodeCurrentModel& startUpDiode() noexcept;

} // namespace Ferrox
