#!/usr/bin/env python3
"""Symbolic nodal analysis of the passive tone-stack networks.

Each network is a list of resistors and capacitors between named nodes, driven by an ideal voltage source at
node "src" against "gnd". The transfer function V(out) / V(src) is Cramer's rule on the nodal admittance
matrix; multiplying numerator and denominator determinants by the product of every resistance turns both into
polynomials in the resistances (the determinant is multilinear in the branch admittances), so a resistance of
0 ohm (a source resistance of 0, say) gives the limit form instead of a division by zero, and no factor of the
network is cancelled. The coefficients of s^k are written out as C++ sums of products of the pot legs (and the
component values where a stack has variants), with every fixed value folded into the constants.

Run as  python3 tools/tonestack_networks.py --out-dir DIR ; writes DIR/Source/models/tonestacks/
TonestackNetworks.h. Before writing, it checks the reference rows (all knobs at 0.5 and a few other settings)
to six significant figures.
"""

import argparse
import multiprocessing
import os
import sys

import sympy as sp
from sympy.polys.matrices import DomainMatrix

s = sp.Symbol("s")
OUTPUT = "Source/models/tonestacks/TonestackNetworks.h"


def exact(value):
    """Exact rational of a decimal literal or an expression (kept symbolic)."""
    if isinstance(value, str):
        return sp.Rational(value)
    if isinstance(value, int):
        return sp.Integer(value)
    return value


def R(a, b, value):
    return ("R", a, b, exact(value))


def C(a, b, value):
    return ("C", a, b, exact(value))


def transfer(elements, out="out"):
    """(numerator, denominator) as polynomials in s and the symbols of the element values.

    The determinants are taken over the polynomial ring in s, one conductance per resistor of symbolic value
    and the symbolic capacitances (fraction-free, exact). Both are multilinear in the conductances, so the
    product of every resistance turns each term g_i ... g_j into the product of the other resistances."""
    nodes = sorted({n for e in elements for n in e[1:3]} - {"gnd", "src"})
    index = {n: i for i, n in enumerate(nodes)}
    size = len(nodes)
    conductances = []  # one symbol per resistor of symbolic value
    resistances = []  # that resistor's value
    scale = sp.Integer(1)  # the product of the numeric resistances
    admittances = []
    for kind, a, b, value in elements:
        if kind == "R" and value.is_number:
            admittances.append((a, b, 1 / value))
            scale *= value
        elif kind == "R":
            conductances.append(sp.Dummy("g"))
            resistances.append(value)
            admittances.append((a, b, conductances[-1]))
        else:
            admittances.append((a, b, s * value))
    capacitances = sorted({v for kind, _, _, v in elements if kind == "C" and not v.is_number}, key=str)
    ring = sp.QQ[tuple([s] + conductances + capacitances)]

    Y = [[ring.zero] * size for _ in range(size)]
    rhs = [ring.zero] * size
    for a, b, y in admittances:
        y = ring.from_sympy(y)
        for p, q in ((a, b), (b, a)):
            if p in index:
                Y[index[p]][index[p]] += y
                if q in index:
                    Y[index[p]][index[q]] -= y
                elif q == "src":
                    rhs[index[p]] += y
    Yout = [row[:index[out]] + [rhs[i]] + row[index[out] + 1:] for i, row in enumerate(Y)]

    def scaled(matrix):
        # The constant term of the characteristic polynomial (Berkowitz, division-free) is (-1)^n det.
        det = DomainMatrix(matrix, (size, size), ring).charpoly()[-1] * (-1) ** size
        terms = {}
        for exponents, coefficient in det.terms():
            g = exponents[1:1 + len(conductances)]
            if any(e > 1 for e in g):
                raise RuntimeError("a determinant that is not multilinear in the conductances")
            term = s ** exponents[0]
            for e, c in zip(exponents[1 + len(g):], capacitances):
                term *= c ** e
            for e, r in zip(g, resistances):
                if not e:
                    term *= r
            terms.setdefault(term, []).append(coefficient)
        return sp.Add(*[sp.Rational(sum(c, ring.domain.zero)) * scale * term for term, c in terms.items()])

    return sp.expand(scaled(Yout)), sp.expand(scaled(Y))


def coefficients(poly_expr, order):
    p = sp.Poly(poly_expr, s)
    coeffs = [sp.Integer(0)] * (order + 1)
    for (k,), c in p.terms():
        if k > order:
            raise RuntimeError("degree %d above order %d" % (k, order))
        coeffs[k] = sp.expand(c)
    return coeffs


def cpp_number(value):
    text = "%.17g" % float(value)
    if "e" not in text and "." not in text:
        text += ".0"
    return text


def monomial_name(variables, exponents):
    return "_".join(str(v) for v, e in zip(variables, exponents) for _ in range(e))


def polynomial_terms(expr, variables):
    """(exponents, coefficient) pairs of a polynomial, in a fixed order (degree, then variable order)."""
    expr = sp.expand(expr)
    if expr == 0:
        return []
    terms = sp.Poly(expr, *variables).terms()
    return sorted(terms, key=lambda t: (sum(t[0]), tuple(-e for e in t[0])))


def cpp_sum(terms, variables):
    """A C++ sum of coefficient x monomial; every monomial of degree 2 or more is a product computed once."""
    if not terms:
        return "0.0"
    parts = []
    for exponents, c in terms:
        name = monomial_name(variables, exponents)
        parts.append(cpp_number(c) if not name else "%s * %s" % (cpp_number(c), name))
    return "\n        + ".join(parts).replace("+ -", "- ")


def cpp_products(all_terms, variables):
    """Declarations of the products of two or more variables that the sums use, each one multiplication from a
    shorter product (or a variable)."""
    needed = set()
    for exponents, _ in all_terms:
        e = list(exponents)
        while sum(e) >= 2:
            needed.add(tuple(e))
            last = max(i for i, x in enumerate(e) if x)
            e[last] -= 1
    lines = []
    for exponents in sorted(needed, key=lambda x: (sum(x), tuple(-v for v in x))):
        e = list(exponents)
        last = max(i for i, x in enumerate(e) if x)
        e[last] -= 1
        lines.append("    const double %s = %s * %s;" % (monomial_name(variables, exponents),
                                                       monomial_name(variables, e), variables[last]))
    return lines


def evaluate(coeffs, values):
    return [float(c.subs(values)) for c in coeffs]


def normalised(values):
    return [v / values[0] for v in values]


def check_reference(name, num, den, values, expected_a, expected_b):
    den_values = evaluate(den, values)
    a = normalised(den_values)
    b = [v / den_values[0] for v in evaluate(num, values)]
    got = a[1:] + b[1:]
    want = list(expected_a) + list(expected_b)
    if len(got) != len(want):
        raise RuntimeError("%s: %d coefficients, expected %d" % (name, len(got), len(want)))
    if abs(b[0]) > 1e-30:
        raise RuntimeError("%s: b0 = %g, expected 0" % (name, b[0]))
    for g, w in zip(got, want):
        if float("%.6g" % g) != float("%.6g" % w):
            raise RuntimeError("%s: %s does not match the reference %s" % (name, got, want))


# ---- tapers, single precision as the C++ code computes them -----------------------------------------------

import struct


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def clamp(x):
    return f32(max(min(f32(x), f32(0.995)), f32(0.005)))


def linear(p):
    return clamp(p)


def audio(p):
    p = f32(p)
    return clamp(f32(p / f32(f32(5.5) - f32(f32(4.5) * p))))


def logt(p):
    p = f32(p)
    g = f32((p + p) * f32(0.1)) if p <= 0.5 else f32(f32(f32(p - f32(0.5)) * f32(1.8)) + f32(0.1))
    return clamp(g)


def parallel(a, b):
    return a * b / (a + b)


# ---- networks ----------------------------------------------------------------------------------------------

Rs, Tu, Tl, Bl, Ml, Vu, Vl, Xs = sp.symbols("Rs Tu Tl Bl Ml Vu Vl Xs", positive=True)
Sa, Sb = sp.symbols("Sa Sb", positive=True)


def three_knob_core(cap_treble, slope, pot_treble, cap_bass, cap_mid):
    """The treble/bass/middle core with a slope resistor; legs Tu, Tl (treble), Bl (bass leg b-m), Ml (m-gnd)."""
    del pot_treble
    return [
        R("src", "in", Rs),
        C("in", "t", cap_treble),
        R("in", "s", slope),
        R("t", "w", Tu),
        R("w", "b", Tl),
        C("s", "b", cap_bass),
        R("b", "m", Bl),
        C("s", "m", cap_mid),
        R("m", "gnd", Ml),
    ]


def jtm45():
    return three_knob_core("270e-12", "56000.01", 250e3, "22e-9", "22e-9") + [R("w", "gnd", "2000000.1")], "w"


def sl100():
    return three_knob_core("500e-12", "33000", 250e3, "22e-9", "22e-9") + [R("w", "gnd", "2000000.1")], "w"


def rockerverb_clean():
    return three_knob_core("56e-12", "100000.01", 250e3, "22e-9", "22e-9") + [
        R("w", "out", "220000.01"),
        R("out", "gnd", "320000.01"),
    ], "out"


def rockerverb_dirty():
    return three_knob_core("560e-12", "39000.01", 250e3, "22e-9", "22e-9") + [
        R("w", "v", Vu),
        R("v", "gnd", Vl),
        R("v", "out", "470000.01"),
        R("out", "gnd", "180000.01"),
    ], "out"


def dual_rectifier_red():
    return three_knob_core("680e-12", "47000.1", 220e3, "20e-9", "20e-9") + [
        R("w", "out", Vu),
        R("out", "gnd", Vl),
        R("w", "x", Xs),
        C("x", "gnd", "3e-9"),
    ], "out"


def dual_rectifier_orange():
    return three_knob_core("500e-12", "47000.1", 220e3, "20e-9", "20e-9") + [
        R("w", "out", Vu),
        R("out", "gnd", Vl),
        R("w", "out", Sa),
        R("w", "x", Sb),
        C("x", "gnd", "3e-9"),
    ], "out"


def soldano():
    return three_knob_core("470e-12", "47000.01", 250e3, "22e-9", "22e-9") + [
        R("w", "gnd", "1000000.01"),
        R("w", "out", Vu),
        R("out", "gnd", Vl),
        R("out", "gnd", "2255572.348827"),
        R("out", "x1", "62259.98142702"),
        C("x1", "gnd", "48.23739134022e-12"),
        R("out", "x2", "18719.43774417"),
        C("x2", "gnd", "3.955887172047e-12"),
    ], "out"


PVb, PVm, PVn, PVt, PVu, PVv, PVw = sp.symbols("Rb Rm Rn Rt Ru Rv Rw", positive=True)


def pv():
    return [
        R("src", "in", "470000"),
        R("in", "gnd", "33000.01"),
        R("in", "y", "47000.01"),
        C("y", "gnd", "10e-9"),
        C("in", "t", "470e-12"),
        R("in", "s", "47000.01"),
        R("t", "w", PVu),
        R("w", "b", PVt),
        C("s", "b", "22e-9"),
        R("b", "k", PVb),
        R("k", "m", PVn),
        C("s", "m", "22e-9"),
        R("m", "gnd", PVm),
        R("k", "gnd", "47000.01"),
        R("w", "out", PVw),
        R("out", "gnd", PVv),
    ], "out"


# FMV and Baxandall keep their component values as variables (the FMV stack switches between component sets).
F = dict(zip("Rsrc Rin Cin Rslope Rsh Ct Cb Cm".split(), sp.symbols("Rsrc Rin Cin Rslope Rsh Ct Cb Cm", positive=True)))
Fu, Fl = sp.symbols("Ru Rl", positive=True)


def fmv():
    return [
        R("src", "n", F["Rsrc"]),
        R("n", "i", F["Rin"]),
        C("i", "gnd", F["Cin"]),
        C("n", "d", F["Ct"]),
        R("d", "t", Tu),
        R("t", "b", Tl),
        R("t", "b", F["Rsh"]),
        R("n", "a", F["Rslope"]),
        C("a", "b", F["Cb"]),
        C("a", "m", F["Cm"]),
        R("b", "m", Fu),
        R("m", "gnd", Fl),
        R("t", "out", Vu),
        R("out", "gnd", Vl),
    ], "out"


Xbu, Xbl, Xm = sp.symbols("Bu Bl Mleg", positive=True)


def baxandall():
    """Variant 0, the only component set: 0 ohm source, 220 kOhm / 22 kOhm bass leg resistors, 1 nF and 10 nF
    across the bass pot's legs, 120 kOhm centre resistor, 47 pF and 470 pF treble capacitors."""
    return [
        R("src", "bt", "220e3"),
        R("bt", "x", Xbu),
        R("x", "bb", Xbl),
        C("bt", "x", "1e-9"),
        C("x", "bb", "10e-9"),
        R("bb", "m", "22e3"),
        R("m", "gnd", Xm),
        R("x", "u", "120e3"),
        C("src", "tt", "47e-12"),
        R("tt", "u", Tu),
        R("u", "tb", Tl),
        C("tb", "m", "470e-12"),
        R("u", "out", Vu),
        R("out", "gnd", Vl),
    ], "out"


# ---- stacks: network, order, variables of the emitted function, reference checks ----------------------------


def core_legs(b, m, t, bass_pot, treble_pot, mid_pot=25e3, bass_plus_mid=True):
    legs = {Tu: (1 - t) * treble_pot, Tl: t * treble_pot, Ml: m * mid_pot}
    legs[Bl] = b * bass_pot + ((1 - m) * mid_pot if bass_plus_mid else 0)
    return legs


def half(n):
    return [0.5] * n


def ref_jtm45_like(pot):
    legs = core_legs(audio(pot[0]), linear(pot[1]), linear(pot[2]), 1e6, 250e3)
    legs[Rs] = 0
    return legs


def ref_rockerverb_clean(pot):
    b = audio(pot[0])
    legs = {Tu: (1 - linear(pot[1])) * 250e3, Tl: linear(pot[1]) * 250e3, Bl: b * 250e3,
            Ml: parallel((1 - b) * 250e3, 6800.0), Rs: 0}
    return legs


def ref_rockerverb_dirty(pot):
    legs = core_legs(audio(pot[0]), linear(pot[1]), linear(pot[2]), 500e3, 250e3)
    v = audio(pot[3])
    legs.update({Vu: (1 - v) * 500e3, Vl: v * 500e3, Rs: 0})
    return legs


def ref_dual_rectifier_red(pot):
    legs = core_legs(logt(pot[0]), linear(pot[1]), linear(pot[2]), 1e6, 220e3)
    v = audio(pot[4])
    legs.update({Vu: (1 - v) * 1e6, Vl: v * 1e6, Xs: 22000 + logt(pot[3]) * 100e3, Rs: 0})
    return legs


def ref_dual_rectifier_orange(pot):
    legs = core_legs(logt(pot[0]), linear(pot[1]), linear(pot[2]), 1e6, 220e3)
    v = logt(pot[3])
    legs.update({Vu: (1 - v) * 1e6, Vl: v * 1e6, Rs: 0})
    if pot[5] >= 0.5:
        legs.update({Sa: 1.0, Sb: 22000.0})
    else:
        legs.update({Sa: 9.99e8, Sb: 122000.0 if pot[4] >= 0.5 else 22000.0})
    return legs


def ref_soldano(pot):
    m = linear(pot[1])
    t = linear(pot[2])
    v = logt(pot[4]) if pot[5] >= 0.5 else logt(pot[3])
    return {Bl: 25000 * (1 - m) + 1e6 * logt(pot[0]), Ml: 25000 * m, Tl: 250000 * t, Tu: 250000 * (1 - t),
            Vl: 1e6 * v, Vu: 1e6 * (1 - v), Rs: 0}


def ref_pv(pot):
    h = 1e6 * audio(pot[3])
    m = linear(pot[1])
    t = linear(pot[2])
    return {PVb: 1e6 * audio(pot[0]), PVm: 51000 * m, PVn: 51000 * (1 - m), PVt: 240000 * t,
            PVu: 240000 * (1 - t), PVv: parallel(h, 2.2e6), PVw: 1e6 * (1 - audio(pot[3]))}


ORANGE_EXTRA_ZERO = 1 + sp.Rational("6.7240082e-6") * s

STACKS = [
    # function name, network, order, variables, extra common factor, reference rows (legs, a[1..], b[1..])
    ("marshallJTM45", jtm45, 3, [Rs, Tu, Tl, Bl, Ml], 1, [
        (ref_jtm45_like(half(3)), [0.00647165, 5.63579e-06, 3.47303e-10], [0.00372564, 1.30654e-06, 2.0428e-10])]),
    ("marshallSL100", sl100, 3, [Rs, Tu, Tl, Bl, Ml], 1, [
        (ref_jtm45_like(half(3)), [0.00554907, 4.16774e-06, 4.25256e-10], [0.00378631, 1.54182e-06, 2.67778e-10])]),
    ("orangeRockerverbClean", rockerverb_clean, 3, [Rs, Tu, Tl, Bl, Ml], 1, [
        (ref_rockerverb_clean(half(2)), [0.00548605, 1.95202e-06, 2.42142e-11],
         [0.000516272, 8.14632e-08, 6.95593e-12])]),
    ("orangeRockerverbDirty", rockerverb_dirty, 3, [Rs, Tu, Tl, Bl, Ml, Vu, Vl], 1, [
        (ref_rockerverb_dirty(half(4)), [0.00406753, 2.49521e-06, 2.50812e-10],
         [7.00757e-05, 2.98194e-08, 5.45137e-12])]),
    ("mesaDualRectifierRed", dual_rectifier_red, 4, [Rs, Tu, Tl, Bl, Ml, Vu, Vl, Xs], 1, [
        (ref_dual_rectifier_red(half(5)), [0.00524548, 5.53901e-06, 1.58367e-09, 9.2719e-14],
         [0.000362479, 1.95925e-07, 4.7898e-11, 3.11326e-15])]),
    ("mesaDualRectifierOrange", dual_rectifier_orange, 5, [Rs, Tu, Tl, Bl, Ml, Vu, Vl, Sa, Sb], ORANGE_EXTRA_ZERO, [
        (ref_dual_rectifier_orange(half(6)), [0.00406109, 3.05538e-06, 6.27379e-10, 2.94313e-14, 1.70452e-19],
         [0.000855968, 3.90596e-07, 8.13984e-11, 4.30115e-15, 2.53578e-20])]),
    ("soldanoSLO100", soldano, 5, [Rs, Tu, Tl, Bl, Ml, Vu, Vl], 1, [
        (ref_soldano(half(6)), [0.00477413, 3.3402e-06, 3.23151e-10, 2.27581e-15, 4.67093e-22],
         [0.000201318, 8.34912e-08, 1.59735e-11, 4.8389e-17, 3.49574e-24]),
        (ref_soldano([0.8, 0.3, 0.6, 0.5, 0.4, 0.7]), [0.00965917, 9.8809e-06, 9.5834e-10, 6.08653e-15, 1.18433e-21],
         [0.00044672, 1.47601e-07, 4.12905e-11, 1.25711e-16, 9.08279e-24])]),
    ("pv", pv, 4, [PVb, PVm, PVn, PVt, PVu, PVv, PVw], 1, [
        (ref_pv(half(5)), [0.00817397, 1.33548e-05, 6.30589e-09, 5.52287e-13],
         [3.17222e-05, 3.21903e-08, 1.12813e-11, 1.48485e-15]),
        (ref_pv([0.3, 0.7, 0.2, 0.9, 0.5]), [0.00678319, 8.85342e-06, 3.62338e-09, 3.1513e-13],
         [8.10632e-05, 8.11504e-08, 2.55244e-11, 2.48656e-15])]),
    ("fmv", fmv, 4, [F[k] for k in "Rsrc Rin Cin Rslope Rsh Ct Cb Cm".split()] + [Tu, Tl, Fu, Fl, Vu, Vl], 1, []),
    ("baxandall", baxandall, 4, [Xbu, Xbl, Xm, Tu, Tl, Vu, Vl], 1, []),
]


def emit_function(name, order, variables, num, den, fixed=()):
    """C++ of one stack. With fixed variables (component values that change only with a variant), the leg
    products' weights, polynomials in the fixed variables, come from a separate function that the stack runs
    once per variant; the coefficient function then sums weight x leg product only."""
    legs = [v for v in variables if v not in fixed]
    fixed = [v for v in variables if v in fixed]
    polys = [("A", k, den[k]) for k in range(order + 1)] + [("B", k, num[k]) for k in range(order + 1)]
    lines = []

    if fixed:
        weights = []  # (array, k, leg exponents, weight polynomial in the fixed variables)
        for array, k, c in polys:
            groups = {}
            for exponents, coefficient in polynomial_terms(c, variables):
                key = tuple(e for v, e in zip(variables, exponents) if v in legs)
                fixed_part = sp.Integer(1)
                for v, e in zip(variables, exponents):
                    if v in fixed:
                        fixed_part *= v ** e
                groups[key] = groups.get(key, 0) + coefficient * fixed_part
            for key in sorted(groups, key=lambda x: (sum(x), tuple(-e for e in x))):
                weights.append((array, k, key, groups[key]))
        weight_terms = [polynomial_terms(w, fixed) for _, _, _, w in weights]
        lines += [
            "/** Number of weights of %sWeights(). */" % name,
            "constexpr int %sWeightCount = %d;" % (name, len(weights)),
            "",
            "/** The weights of the %s network's leg products for one set of component values. */" % name,
            "inline void %sWeights(%s, double* w) noexcept" % (name, ", ".join("double %s" % v for v in fixed)),
            "{",
        ]
        lines += cpp_products([t for terms in weight_terms for t in terms], fixed)
        for i, terms in enumerate(weight_terms):
            lines.append("    w[%d] = %s;" % (i, cpp_sum(terms, fixed)))
        lines += [
            "}",
            "",
            "/** Analog coefficients of the %s network, ascending powers of s, into A (denominator) and B "
            "(numerator), from the weights of %sWeights(). */" % (name, name),
            "inline void %sCoefficients(const double* w, %s, double* A, double* B) noexcept"
            % (name, ", ".join("double %s" % v for v in legs)),
            "{",
        ]
        lines += cpp_products([(key, 1) for _, _, key, _ in weights], legs)
        for array, k, _ in polys:
            parts = []
            for i, (wa, wk, key, _) in enumerate(weights):
                if (wa, wk) == (array, k):
                    mono = monomial_name(legs, key)
                    parts.append("w[%d]" % i if not mono else "w[%d] * %s" % (i, mono))
            lines.append("    %s[%d] = %s;" % (array, k, "\n        + ".join(parts) if parts else "0.0"))
        lines.append("}")
        return "\n".join(lines)

    den_terms = [polynomial_terms(c, variables) for c in den]
    num_terms = [polynomial_terms(c, variables) for c in num]
    lines = [
        "/** Analog coefficients of the %s network, ascending powers of s, into A (denominator) and B "
        "(numerator). */" % name,
        "inline void %sCoefficients(%s, double* A, double* B) noexcept"
        % (name, ", ".join("double %s" % v for v in variables)),
        "{",
    ]
    lines += cpp_products([t for terms in den_terms + num_terms for t in terms], variables)
    for k in range(order + 1):
        lines.append("    A[%d] = %s;" % (k, cpp_sum(den_terms[k], variables)))
    for k in range(order + 1):
        lines.append("    B[%d] = %s;" % (k, cpp_sum(num_terms[k], variables)))
    lines.append("}")
    return "\n".join(lines)


# Component values of the stacks with variants: they change only when a variant is loaded.
FIXED_VARIABLES = {"fmv": tuple(F[k] for k in "Rsrc Rin Cin Rslope Rsh Ct Cb Cm".split())}


def derive(stack):
    """The emitted C++ function of one stack, after checking its reference rows.

    A stack with an extra common factor (the orange Dual Rectifier's pole-zero pair) is checked with the factor
    applied; the emitted function returns the network's own polynomials and the stack multiplies them by the
    factor, which costs a few operations instead of doubling the terms."""
    name, network, order, variables, extra, references = stack
    network_order = order - sp.degree(extra, s)
    elements, out = network()
    num, den = transfer(elements, out)
    # Scale both polynomials so that the largest constant of the denominator's s^0 term is 1.
    largest = max(abs(c) for c in sp.Poly(coefficients(den, network_order)[0], *variables).coeffs())
    num = sp.expand(num / largest)
    den = sp.expand(den / largest)
    numc = coefficients(num, network_order)
    denc = coefficients(den, network_order)
    if numc[0] != 0 and name != "baxandall":
        raise RuntimeError("%s passes DC" % name)
    full_num = coefficients(sp.expand(num * extra), order)
    full_den = coefficients(sp.expand(den * extra), order)
    for legs, want_a, want_b in references:
        check_reference(name, full_num, full_den, legs, want_a, want_b)
    fixed = FIXED_VARIABLES.get(name, ())
    return emit_function(name, network_order, variables, numc, denc, fixed)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out-dir", required=True)
    parser.add_argument("--only", default=None, help="generate one stack (for development)")
    args = parser.parse_args()

    stacks = [stack for stack in STACKS if not args.only or stack[0] == args.only]
    with multiprocessing.Pool(min(len(stacks), 6)) as pool:
        functions = pool.map(derive, stacks)

    header = [
        "// Generated by tools/tonestack_networks.py from the tone-stack networks listed there (component values",
        "// given; coefficients derived by symbolic nodal analysis). Do not edit: re-run the script.",
        "#pragma once",
        "",
        "namespace Ferrox::tonestackNetworks",
        "{",
        "",
        "\n\n".join(functions),
        "",
        "} // namespace Ferrox::tonestackNetworks",
        "",
    ]
    path = os.path.join(args.out_dir, OUTPUT)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", newline="\n") as f:
        f.write("\n".join(header))
    return 0


if __name__ == "__main__":
    sys.exit(main())
