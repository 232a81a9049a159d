#!/usr/bin/env python3
"""Generates the piecewise-cubic tube curves of the preamp stages and the push-pull power stages.

What is given per curve: its range lo .. hi (knots 0.1 V apart), the knot multiplier, the straight lines
outside the range, a few sample values (and for most plate-current curves the position and value of the
maximum), and the operating point of the stage that reads it. What is generated: a smooth shape-preserving
law through those points (monotone cubic Hermite interpolation after Fritsch and Carlson, with the slopes of
the outside lines at the range ends so that the curve joins them with a continuous slope), sampled as value
and slope at every knot. The C++ side forms the cubic of a segment from the values and slopes at its two ends.

The operating points are made exact: the knots around each one are shifted until the curve, evaluated with
the same double arithmetic as the C++ code, gives the value that keeps the stage at rest (a cathode voltage
that does not move, a plate voltage that equals the stored one, a push-pull difference equal to the stage's
rest value).

Each maximum inside the range is made the sampled curve's maximum as well: the law peaks there, but the cubics
between knots do not, so the two knot values of the segment holding it are solved for zero slope and the stated
value at that point (the knot slopes stay as sampled). Maxima within 0.5 V of the upper end are where the curve
meets its outside line, and stay ordinary points.

Only plain float arithmetic is used, so the output is the same on every machine.

Usage: generate_tube_curves.py --out-dir DIR  (writes DIR/Source/models/amps/...)
"""

import argparse
import os
from fractions import Fraction

HEADER_PATH = "Source/models/amps/TubeCurveTables.h"
PREAMP_PATH = "Source/models/amps/TubeCurveTables.cpp"
POWER_PATH = "Source/models/amps/PushPullCurveTables.cpp"


class Curve:
    def __init__(self, name, lo, hi, low_line, high_line, points, knot_first=None, index_offset=None,
                 multiplier="10", extremum=None):
        self.name = name
        self.lo_text = lo
        self.hi_text = hi
        self.lo = float(lo)
        self.hi = float(hi)
        first = lo if knot_first is None else knot_first
        self.knot_base = int(round(Fraction(first) * 10))
        self.index_offset = -float(first) if index_offset is None else float(index_offset)
        self.multiplier = float(multiplier)
        self.num_segments = int(round((Fraction(hi) - Fraction(first)) * 10))
        self.low_line = low_line  # (slope, intercept)
        self.high_line = high_line
        self.points = list(points)  # (x, y)
        self.extremum = extremum  # (x, y) with zero slope
        self.exact = []  # (x, y) that must be hit exactly
        self.values = None
        self.slopes = None

    def knot(self, i):
        return (self.knot_base + i) / 10.0

    # ---- the smooth law -------------------------------------------------------------------------------------
    def build(self):
        ls, li = self.low_line
        hs, hi_ = self.high_line
        anchors = {self.lo: (ls * self.lo + li, ls), self.hi: (hs * self.hi + hi_, hs)}
        for x, y in self.points + self.exact:
            if self.lo < x < self.hi:
                anchors[x] = (y, None)
        if self.extremum is not None:
            anchors[self.extremum[0]] = (self.extremum[1], 0.0)
        xs = sorted(anchors)
        ys = [anchors[x][0] for x in xs]
        fixed = [anchors[x][1] for x in xs]
        n = len(xs)
        h = [xs[k + 1] - xs[k] for k in range(n - 1)]
        delta = [(ys[k + 1] - ys[k]) / h[k] for k in range(n - 1)]
        d = [0.0] * n
        for k in range(1, n - 1):
            if fixed[k] is not None:
                d[k] = fixed[k]
            elif delta[k - 1] * delta[k] <= 0.0:
                d[k] = 0.0
            else:
                w1 = 2.0 * h[k] + h[k - 1]
                w2 = h[k] + 2.0 * h[k - 1]
                d[k] = (w1 + w2) / (w1 / delta[k - 1] + w2 / delta[k])
        d[0] = fixed[0]
        d[n - 1] = fixed[n - 1]
        # An end slope against the neighbouring secant, or steeper than three secants, would overshoot.
        for end, k in ((0, 0), (n - 1, n - 2)):
            if delta[k] == 0.0 or d[end] * delta[k] < 0.0:
                pass
            elif abs(d[end]) > 3.0 * abs(delta[k]):
                d[end] = 3.0 * delta[k]
        self.xs, self.ys, self.ds = xs, ys, d

    def law(self, x):
        xs, ys, ds = self.xs, self.ys, self.ds
        lo, hi = 0, len(xs) - 1
        while hi - lo > 1:
            mid = (lo + hi) // 2
            if xs[mid] <= x:
                lo = mid
            else:
                hi = mid
        k = lo
        hk = xs[k + 1] - xs[k]
        t = (x - xs[k]) / hk
        t2 = t * t
        t3 = t2 * t
        return ((2 * t3 - 3 * t2 + 1) * ys[k] + (t3 - 2 * t2 + t) * hk * ds[k] + (-2 * t3 + 3 * t2) * ys[k + 1]
                + (t3 - t2) * hk * ds[k + 1]), \
            ((6 * t2 - 6 * t) * ys[k] / hk + (3 * t2 - 4 * t + 1) * ds[k] + (-6 * t2 + 6 * t) * ys[k + 1] / hk
             + (3 * t2 - 2 * t) * ds[k + 1])

    def sample(self):
        self.build()
        values, slopes = [], []
        for i in range(self.num_segments + 1):
            x = self.knot(i)
            if i == 0:
                x = self.lo
            if i == self.num_segments:
                x = self.hi
            v, s = self.law(min(max(x, self.lo), self.hi))
            values.append(v)
            slopes.append(s * 0.1)
        self.values, self.slopes = values, slopes
        if self.extremum is not None:
            self.make_peak(*self.extremum)
        for x, y in self.exact:
            self.make_exact(x, y)

    # ---- evaluation exactly as in CubicCurve::operator() ------------------------------------------------
    def segment(self, u):
        p = (u + self.index_offset) * self.multiplier
        if not p >= 0.0:
            p = 0.0
        i = int(p)
        if i > self.num_segments - 1:
            i = self.num_segments - 1
        return i

    def evaluate(self, u):
        if u <= self.lo:
            return self.low_line[0] * u + self.low_line[1]
        if u >= self.hi:
            return self.high_line[0] * u + self.high_line[1]
        i = self.segment(u)
        t = (u - self.knot(i)) * self.multiplier
        f0 = self.values[i]
        f1 = self.values[i + 1]
        d0 = self.slopes[i]
        d1 = self.slopes[i + 1]
        c2 = 3.0 * (f1 - f0) - 2.0 * d0 - d1
        c3 = 2.0 * (f0 - f1) + d0 + d1
        return f0 + t * (d0 + t * (c2 + t * c3))

    def make_peak(self, x, y):
        """Makes (x, y) the curve's maximum with zero slope there, touching only the knot values of the segment
        that holds x (or the knot at x): the smooth law peaks at x, but its cubics between knots do not."""
        i = self.segment(x)
        t = (x - self.knot(i)) * self.multiplier
        if t < 1e-9 or t > 1.0 - 1e-9:
            k = i if t < 0.5 else i + 1
            self.values[k] = y
            self.slopes[k] = 0.0
        else:
            # With the end slopes kept, p'(t) = 0 fixes f1 - f0 and p(t) = y then fixes f0.
            d0, d1 = self.slopes[i], self.slopes[i + 1]
            rise = -(d0 * (3 * t * t - 4 * t + 1) + d1 * (3 * t * t - 2 * t)) / (6 * t * (1 - t))
            f0 = y - rise * (3 * t * t - 2 * t * t * t) - d0 * (t * t * t - 2 * t * t + t) - d1 * (t * t * t - t * t)
            self.values[i] = f0
            self.values[i + 1] = f0 + rise
            # Shifting both ends keeps the slope at x and hits y in the C++ arithmetic.
            self.shift_segment_to(x, y)
        # Nothing near the peak may rise above it, and the peak must sit at x.
        step = 1e-4
        best_x, best_y = x, self.evaluate(x)
        for n in range(-3000, 3001):
            u = x + n * step
            if self.lo < u < self.hi:
                v = self.evaluate(u)
                if v > best_y:
                    best_x, best_y = u, v
        if abs(y - self.evaluate(x)) > 1e-13 * abs(y) or abs(best_x - x) > 1.5 * step or best_y > y * (1 + 1e-9):
            raise SystemExit("%s: maximum %r not made (largest %r at %r)" % (self.name, x, best_y, best_x))

    def shift_segment_to(self, x, y):
        i = self.segment(x)
        for _ in range(40):
            error = y - self.evaluate(x)
            if error == 0.0:
                return
            # The two ends of the segment move together, so the whole segment moves by the error.
            self.values[i] += error
            self.values[i + 1] += error

    def make_exact(self, x, y):
        self.shift_segment_to(x, y)
        if abs(y - self.evaluate(x)) > 1e-13 * abs(y):
            raise SystemExit("%s: operating point %r not reached" % (self.name, x))


# ---- preamp stages ------------------------------------------------------------------------------------------
# Triode stages: plate-current curve (mA samples at -2, -1, 0, +1 V), maximum, operating point.
MA = 0.001
CONST0 = (0.0, 0.0)

# name, lo, hi, low line, high line, samples {Vgk: mA}, maximum (mA, V), 1/Rk, m, Vk0. The Calvex
# cathode resistors are 1 k, 1.5 k and 3.3 kOhm exactly, as their operating points show.
PLATE_CURRENT = [
    ("ac30V1", "-3.7", "86.1", (0.0, -1.084202e-19), (0.0, -1.084202e-19), [0.5039, 0.8988, 1.312, 1.656],
     (1.721, 2.41), 0.000667, 1.0, 1.2161161099808748),
    ("ac30V2", "-3.3", "0.9", CONST0, (0.00054098703226895, 0.00187061604323024), [0.6032, 1.262, 1.841],
     (2.356, 0.898), 0.000667, 1.0, 1.4562720704958594),
    ("bassmanV1", "-4.2", "179.4", (0.0, 2.981556e-19), (0.0, 2.981556e-19), [0.9481, 1.545, 2.182, 2.823],
     (3.349, 3.69), 0.00122, 1.0, 1.1771854098363712),
    ("calvexV1", "-12.9", "59.1", (0.0, 8.673617e-19), (-1.108780804445e-5, 0.00406261667410279),
     [0.7084, 1.434, 2.242, 3.062], (3.909, 8.16), 0.001, 1.0, 1.2451787970195947),
    ("calvexV2", "-13.6", "59.1", (8.673617e-18, 1.18937e-16), (-1.505731716701e-5, 0.0039504845185897),
     [0.7911, 1.488, 2.254, 3.024], (3.749, 6.72), 1.0 / 1500.0, 1.0, 1.592876744167046),
    ("calvexV3", "-11.7", "59.1", (0.0, 1.626303e-19), (-1.509564530524e-5, 0.00154968992874217),
     [0.2999, 0.6757, 1.095, 1.344], (1.385, 3.06), 1.0 / 3300.0, 1.0, 1.5333861264055504),
    ("calvexV4", "-13.1", "6.38378e-16", (6.836179e-18, 9.128103e-17), (0.00060924165372699, 0.00201985603534823),
     [0.797, 1.416], (2.016, -0.00655), 1.0 / 1500.0, 1.0, 1.5995639629043092),
    ("calvexV6", "-13.1", "59.1", (0.0, 5.14996e-19), (-6.8865840198e-6, 0.00170438528975162),
     [0.4344, 0.8279, 1.256, 1.55], (1.62, 4.77), 1.0 / 1500.0, 1.0, 1.1486587021042645),
    ("evh5153V1", "-3.5", "67.1", CONST0, CONST0, [0.4213, 0.809, 1.217, 1.541], (1.59, 2.25), 0.000556, 1.0,
     1.264976008469588),
    ("evh5153V2", "-4", "77.5", (0.0, 9.486769e-20), (0.0, 9.486769e-20), [0.7988, 1.372, 1.985, 2.596],
     (2.997, 3.01), 0.000556, 1.0, 1.7179605687181323),
    ("evh5153V4", "-4.2", "83.1", (0.0, 1.355253e-19), (0.0, 1.355253e-19), [0.6039, 0.9563, 1.319, 1.613],
     (1.661, 2.3), 0.000556, 1.0, 1.4382526643104594),
    ("pv5150V1", "-4.3", "84.2", (0.0, -1.084202e-19), (0.0, -1.084202e-19), [0.9924, 1.592, 2.23, 2.871],
     (3.392, 3.18), 0.000549, 1.0, 1.9061721018080926),
    ("pv5150V2", "-4.5", "87.7", (0.0, -1.761829e-19), (0.0, -1.761829e-19), [1.057, 1.648, 2.273, 2.901],
     (3.414, 3.2), 0.000549, 1.0, 1.9633965038154808),
    ("pv5150V4", "-4.6", "91.4", (0.0, -8.131516e-20), (0.0, -8.131516e-20), [0.7415, 1.101, 1.469, 1.785],
     (1.853, 2.41), 0.000549, 1.0, 1.6053022238194299),
    ("tCrownV1", "-4.9", "99.5", (0.0, -1.626303e-19), (0.0, 1.626303e-19), [0.8579, 1.226, 1.604, 1.941],
     (2.032, 2.51), 0.000556, 1.0, 1.7234711808808798),
    ("tCrownV2", "-5.1", "102.3", (0.0, -2.168404e-19), (0.0, -2.168404e-19), [1.393, 2.005, 2.647, 3.296],
     (3.96, 3.44), 0.000556, 1.0, 2.2455525045502975),
    ("tCrownV4", "-4.5", "1", CONST0, (0.00020172194592296, 0.001671562965608), [0.9472, 1.267, 1.591],
     (1.873, 0.997), 0.000556, 1.0, 1.810910615439737),
    ("uberV1", "-3.8", "72.6", (0.0, -2.710505e-20), (0.0, -2.710505e-20), [0.5573, 0.9963, 1.459, 1.874],
     (1.984, 2.46), 0.000556, 1.0, 1.4382141979274548),
    ("uberV2", "-3.9", "58.1", (0.0, 3.523657e-19), (0.0, 3.523657e-19), [0.8758, 1.539, 2.257, 2.991],
     (3.663, 3.14), 0.000417, 1.0, 2.0401354341915616),
    ("uberV3", "-4", "48.5", (0.0, 2.710505e-19), (0.0, 2.710505e-19), [0.8827, 1.501, 2.164, 2.833],
     (3.352, 2.88), 0.000667, 2.0005, 2.236801365271433),
    ("vh4V1", "-4.6", "75.3", (0.0, 1.897354e-19), (0.0, 1.897354e-19), [1.1, 1.68, 2.292, 2.904],
     (3.393, 3.07), 0.000455, 1.0, 2.1882598036050642),
    ("vh4V2", "-4.4", "228.5", (0.0, -1.084202e-19), (0.0, -1.084202e-19), [1.028, 1.609, 2.224, 2.841],
     (3.348, 3.87), 0.001471, 1.0, 1.0667546572817173),
    ("vh4V3", "-4.2", "-0.1", CONST0, (0.0005342511383477, 0.00213346663875317), [1.087, 1.604],
     (2.079, -0.102), 0.001471, 1.0, 1.0667462528185565),
    ("wizardV1", "-4.4", "59.2", (0.0, -6.776264e-21), (0.0, -6.776264e-21), [1.023, 1.608, 2.227, 2.847],
     (3.319, 2.91), 0.00037, 1.0, 2.306758358714707),
]

# Plate-voltage curves: samples at u = -4, -3, -2, -1, -0.5 V; operating point (-Vk0, Vp0).
PLATE_VOLTAGE = [
    ("ac30V2", "-3.3", "0.9", 229.12011449837317, 60.03476484669706, [229.12, 227.35, 199.75, 155.67, 127.76],
     1.4562720704958594, 177.9441394587056),
    ("calvexV4", "-13.1", "6.383782e-16", 262.77986664209584, 125.473732555254,
     [261.63, 250.26, 218.51, 167.31, 138.3], 1.5995639629043092, 200.70154045865917),
    ("tCrownV4", "-4.5", "1", 338.553435168509, 134.21938562522928, [330.23, 290.24, 227.5, 159.14, 134.22],
     1.810910615439737, 214.68832922766148),
    ("vh4V3", "-4.2", "-0.1", 299.67062260581423, 130.85408102785993, [299.67, 276.82, 234.65, 175.87, 145.36],
     1.0667462528185565, 179.9110152670661),
]

# Transfer curves of the curve stages: samples at x = -4, -2, 0, 2, 10, 100 V (None where not given);
# the value at 0 is the stage's rest output.
X7 = [-4.0, -2.0, 0.0, 2.0, 10.0, 100.0]
TRANSFER = [
    ("bassmanV2", "-3.8", "1.9", (0.0, 275.35273331864664), (0.0, 113.7152399786324),
     [None, 245.17, 181.94438396581162, None, None, None], None, None, "10"),
    ("calvexV5", "-17", "308", (0.0, 0.06023990789824655), (0.07592064016675387, 2.2895276294361135),
     [0.12996, 0.59341, 1.2650380658632139, 1.9711, 3.2319, 10.007], None, None, "10"),
    ("evh5153V3", "-4", "297.1", (0.0, 292.75524527040005), (0.267943749863885, 41.90453689951894),
     [292.76, 286.2, 278.74755466272427, 271.19, 240.54, 74.592], None, None, "10"),
    ("evh5153V5", "-4.3", "341", (0.0, 320.17513799272706), (0.04115551234277378, 4.2100765437853145),
     [316.51, 251.07, 178.1874424885879, 102.71, 25.616, 8.9296], None, None, "10"),
    ("pv5150V3", "-4.5", "340", (0.0, 337.63118264945325), (0.39357438811967005, 69.95325104870291),
     [337.02, 333.45, 329.81408539264777, 326.15, 311.37, 156.76], None, None, "10"),
    ("pv5150V5", "-4.8", "380", (0.0, 362.14323072099336), (0.04123936288308045, 4.561524290446741),
     [344.28, 274.75, 199.80896454819327, 122.47, 31.883, 9.4372], None, None, "10"),
    ("pv5150V6", "-52.3", "380", (0.0, 361.9302455954624), (0.0, 52.260384111602384),
     [278.6, 275.09, 271.58147357277426, 268.07, 254.0, 119.19], None, None, "10"),
    ("svtV1", "-3.7", "5", (0.0, 260.10425414617634), (0.0, 67.82152162060835),
     [None, 243.45, 212.12263145169064, 155.65, None, None], None, None, "10"),
    ("svtV2", "-4.8", "367", (0.0, 360.74837242396956), (-0.1562829521517628, 134.5185248202746),
     [354.45, 326.13, 294.2416960832097, 260.62, 181.46, 134.5], None, None, "10"),
    ("svtV3", "-267.1", "267.1", (0.02796467668638311, 1.1535780670644378), (0.4124930578944003, 84.6863586811913),
     [1.0417, 1.7957, 3.6335899727980303, 5.5024, 13.076, 99.973], "-267.1", "267.099999999992", "9.999999999998"),
    ("tCrownV3", "-5.1", "394", (0.0, 391.29669859718797), (0.03199927196759927, 147.05814693330763),
     [389.62, 386.02, 382.375803967902, 378.71, 363.93, 201.92], None, None, "10"),
    ("uberV4", "-3.8", "1.6", (0.0, 268.9236332080711), (0.0, 124.68814045907794),
     [None, 241.74, 180.79780366566303, None, None, None], None, None, "10"),
    ("uberV5", "-383", "383", (0.01747348605736712, 0.7951553907876598), (0.4914076230123802, 86.8035174903146),
     [0.86991, 2.6054, 4.4093321757580055, 6.2364, 13.647, 98.258], "-383", "383.000000000019", "9.999999999998"),
    ("vh4V4", "-4.3", "16.2", (0.0, 316.7757138319132), (0.0, 94.52604124532492),
     [315.22, 263.01, 177.0000122318698, 109.94, 98.993, None], None, None, "10"),
    ("wizardV2", "-16.6", "334", (0.0, 330.72954620809907), (0.00747344048668993, 50.08900415213018),
     [325.52, 313.72, 299.9872805643078, 285.53, 225.09, 84.904], None, None, "10"),
    ("wizardV3", "-11.2", "3.5", (-6.282335e-9, 290.38093192046847), (-1.848264e-9, 130.51125656306272),
     [287.33, 254.86, 195.76688483478006, 132.16, None, None], None, None, "10"),
]

# ---- push-pull stages -----------------------------------------------------------------------------------
G9 = [-100.0, -60.0, -45.0, -30.0, -20.0, -10.0, 0.0, 10.0, 50.0]
LOW_405 = (-5.684342e-13, 404.9999999998775)
# tube, resting grid offset from -45 V, rest value, [(half, lo, hi, multiplier, low line, high line, samples)]
PUSH_PULL = [
    ("el34", 0.0, 9.89697807500579, [
        ("A", "-185", "248.99999999998388", "10.000000000001", LOW_405, (-0.00906882650014092, 5.874011826184976),
         [405, 404.24, 389.12, 240.88, 62.625, 21.657, 12.797, 11.153, 7.9737]),
        ("B", "-202", "212.99999999998496", "10.000000000001", LOW_405, (-0.01215390938329522, 6.571033373802867),
         [405, 403.27, 379.22, 217.75, 59.947, 22.638, 13.79, 12.01, 8.3972])]),
    ("sixL6", 0.0, 13.273595305252456, [
        ("A", "-228", "248.99999999998144", "10.000000000001", LOW_405, (-0.00874969714990176, 5.901178867970083),
         [404.99, 399.04, 354.91, 211.02, 78.106, 22.804, 12.608, 10.938, 7.848]),
        ("B", "-248", "212.99999999998235", "10.000000000001", LOW_405, (-0.01201401015986716, 6.688067879166891),
         [404.97, 394.82, 341.64, 204.66, 86.565, 26.952, 14.501, 12.417, 8.5269])]),
    ("kt88", -12.0, 18.130224153023335, [
        ("A", "-325", "248.9999999999955", "9.999999999998", (-5.684342e-13, 404.9999999996169),
         (-0.00548563682259338, 3.966404468700601),
         [404.45, 362.88, 241.44, 46.115, 17.37, 10.353, 7.2584, 6.5481, 5.0297]),
        ("B", "-356", "213.0000000000046", "9.999999999998", (-5.684342e-13, 404.9999999999079),
         (-0.00743048927103682, 4.423587193220125),
         [403.81, 347.31, 218.13, 43.922, 17.882, 10.982, 7.8566, 7.0829, 5.3356])]),
    ("kt77", 8.0, 11.200962328844923, [
        ("A", "-174", "248.9999999999845", "10.000000000001", LOW_405, (-0.0080118298185954, 5.056780696172897),
         [405, 404.79, 399.67, 322.86, 149.79, 29.111, 13.428, 11.234, 7.4361]),
        ("B", "-190", "212.99999999998565", "10.000000000001", LOW_405, (-0.01095210281799437, 5.690151147086095),
         [405, 404.47, 395.7, 305.54, 142.15, 31.153, 14.686, 12.226, 7.8324])]),
    ("el84", 0.0, 0.01419058948147267, [
        ("A", "-106", "248.99999999999", "10.000000000001", (-5.684342e-13, 404.99999999995026),
         (-0.00966647447796342, 5.631488637906479),
         [405, 405, 404.99, 403.77, 372.12, 168.24, 23.984, 17.146, 9.2883]),
        ("B", "-116", "212.99999999998985", "10.000000000001", (-5.684342e-13, 404.99999999995026),
         (-0.01268641153040556, 6.2304567172729),
         [405, 405, 404.98, 402.46, 359.16, 158.92, 25.754, 18.172, 9.4454])]),
]


def build_preamp_curves():
    curves = []
    for (name, lo, hi, low, high, samples, maximum, inv_rk, m, vk0) in PLATE_CURRENT:
        xs = [-2.0, -1.0, 0.0, 1.0][:len(samples)]
        points = [(x, y * MA) for x, y in zip(xs, samples)]
        curve = Curve(name + "PlateCurrent", lo, hi, low, high, points)
        mx, my = maximum[1], maximum[0] * MA
        if curve.hi - mx > 0.5:
            curve.extremum = (mx, my)
        else:
            curve.points.append((mx, my))
        # At rest (no input) the grid sits at 0 V, so Vgk = -Vk0, and the cathode voltage stays put when
        # m Ip = Vk0 / Rk.
        curve.exact.append((-vk0, vk0 * inv_rk / m))
        curve.points = [p for p in curve.points if abs(p[0] + vk0) > 0.005]
        curves.append(curve)
    for (name, lo, hi, low, high, samples, vk0, vp0) in PLATE_VOLTAGE:
        points = [(x, y) for x, y in zip([-4.0, -3.0, -2.0, -1.0, -0.5], samples)]
        curve = Curve(name + "PlateVoltage", lo, hi, (0.0, low), (0.0, high), points)
        curve.exact.append((-vk0, vp0))
        curve.points = [p for p in curve.points if abs(p[0] + vk0) > 0.005]
        curves.append(curve)
    for (name, lo, hi, low, high, samples, first, offset, multiplier) in TRANSFER:
        points = [(x, y) for x, y in zip(X7, samples) if y is not None and x != 0.0]
        curve = Curve(name + "Transfer", lo, hi, low, high, points, knot_first=first, index_offset=offset,
                      multiplier=multiplier)
        curve.exact.append((0.0, samples[2]))
        curves.append(curve)
    for curve in curves:
        curve.sample()
    return curves


def build_push_pull_curves():
    curves = []
    for tube, offset, rest, halves in PUSH_PULL:
        # The EL84 rests at 0 V in the amp, but its stored rest value is the difference at -45 V.
        g0 = -45.0 + offset
        made = []
        for half, lo, hi, multiplier, low, high, samples in halves:
            points = [(g, y) for g, y in zip(G9, samples) if abs(g - g0) > 1e-9]
            made.append(Curve("%s%s" % (tube, half), lo, hi, low, high, points, multiplier=multiplier))
        a, b = made
        # The rest value is the difference of the halves at the resting grid voltage; half A keeps its own
        # shape there and half B is placed below it by the rest value.
        sample_at_g0 = dict(zip(G9, halves[0][6])).get(g0)
        if sample_at_g0 is None:
            a.sample()
            sample_at_g0 = a.law(g0)[0]
        a.exact = [(g0, float(sample_at_g0))]
        a.sample()
        b.exact = [(g0, a.evaluate(g0) - rest)]
        b.sample()
        curves += [a, b]
    return curves


def fmt(value):
    text = repr(float(value))
    return text if ("e" in text or "." in text or "inf" in text or "nan" in text) else text + ".0"


def array_text(name, values):
    lines = ["const double %s[%d] = {" % (name, len(values))]
    for k in range(0, len(values), 6):
        lines.append("    " + ", ".join(fmt(v) for v in values[k:k + 6]) + ",")
    lines.append("};")
    return "\n".join(lines)


def curve_definition(curve):
    return ("const CubicCurve %s { %s, %s, %s, %s, %d, %d, %sValues, %sSlopes, %s, %s, %s, %s };" % (
        curve.name, fmt(curve.lo), fmt(curve.hi), fmt(curve.index_offset), fmt(curve.multiplier),
        curve.knot_base, curve.num_segments, curve.name, curve.name, fmt(curve.low_line[0]),
        fmt(curve.low_line[1]), fmt(curve.high_line[0]), fmt(curve.high_line[1])))


BANNER = """// Generated by tools/generate_tube_curves.py; do not edit. Re-run the script and commit its output.
//
// Given: each curve's range and knot multiplier, its straight lines outside the range, its sample values
// (and maximum), and the operating point of the stage that reads it. Generated: the value and the slope (per
// unit of the segment parameter t) at every knot of a monotone cubic Hermite law through those points, with
// the knots around each operating point shifted so that the curve holds the stage at rest exactly.
"""


def source_text(curves, title):
    parts = [BANNER, "// %s\n" % title, '#include "models/amps/TubeCurveTables.h"\n', "namespace Ferrox::TubeCurves",
             "{", "namespace", "{"]
    for curve in curves:
        parts.append(array_text(curve.name + "Values", curve.values))
        parts.append(array_text(curve.name + "Slopes", curve.slopes))
    parts += ["} // namespace", ""]
    for curve in curves:
        parts.append(curve_definition(curve))
    parts += ["", "} // namespace Ferrox::TubeCurves", ""]
    return "\n".join(parts)


def header_text(preamp, power):
    lines = [BANNER, "#pragma once", "", '#include "models/amps/CubicCurve.h"', "",
             "/** The tube curves of the preamp stages (plate current and plate voltage of the triode stages, the",
             "    transfer curves of the curve stages) and of the push-pull power stages (halves A and B). */",
             "namespace Ferrox::TubeCurves", "{"]
    lines += ["extern const CubicCurve %s;" % c.name for c in preamp]
    lines.append("")
    lines += ["extern const CubicCurve %s;" % c.name for c in power]
    lines += ["} // namespace Ferrox::TubeCurves", ""]
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out-dir", required=True)
    args = parser.parse_args()
    preamp = build_preamp_curves()
    power = build_push_pull_curves()
    outputs = {
        HEADER_PATH: header_text(preamp, power),
        PREAMP_PATH: source_text(preamp, "Preamp stage curves."),
        POWER_PATH: source_text(power, "Push-pull power stage curves."),
    }
    for path, text in outputs.items():
        full = os.path.join(args.out_dir, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", newline="\n") as stream:
            stream.write(text)


if __name__ == "__main__":
    main()
