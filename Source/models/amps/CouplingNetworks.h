#pragma once

#include "models/amps/FixedNetworkFilter.h"

namespace Ferrox::CouplingNetworks
{

// The preamps' fixed coupling networks, by circuit and place in signal order (Filter2 of each circuit is its gain
// pot, a parametric filter of its own): the denominator, then the numerator, in ascending powers of s.

/** Input network of the AC30 preamp (39 kOhm source). */
inline constexpr NetworkCoefficients<2> ac30Filter1 { { 382348433878.571, 8389319028.283766, 55709.228941557085 },
                                                      { 367996567874.966, 8072996119.28531, 859.375158593754 } };

/** Input network of the Bassman preamp (73 kOhm source). */
inline constexpr NetworkCoefficients<2> bassmanFilter1 { { 225497419508.67355, 26700235687.94226, 205900.3615256505 },
                                                         { 211070327939.995, 24991035767.1168, 1696.06485881314 } };

/** Coupling networks of the Calvex preamp, numbered in signal order (Filter2 is the gain pot). */
inline constexpr NetworkCoefficients<2> calvexFilter1 { { 234227851141.275, 2903226183.640979, 27574.99510451504 },
                                                        { 233062538460.625, 2887527580.44603, 226.875071568756 } };

inline constexpr NetworkCoefficients<5> calvexFilter3 {
    { 547149.4758600325, 66188.8840095232, 803.28055156387, 0.50063996160239, 4.57749651364107e-05,
      1.00040548446336e-09 },
    { 0, 0, 12.446556276864019, 0.16189934939372658, 7.118019215522516e-06, 0 }
};

inline constexpr NetworkCoefficients<4> calvexFilter4 {
    { 364228401159.88403, 11932761354.9418, 98010457.4567586, 6803.29941593842, 0.0969910876581634 },
    { 0, 3259938387.381262, 55672191.11519148, 5.138724627537245, 0 }
};

/** Coupling networks of the EVH 5150 III preamp, numbered in signal order (Filter2 is the gain pot). */
inline constexpr NetworkCoefficients<4> evh5153Filter1 {
    { 5.46861473097797e+17, 646974236261926, 66969774199.53923, 803238.7937218489, 0.7692943424014368 },
    { 5.1983029762148e+17, 607595246205975, 50705858338.0336, 3352.53653640576, 0 }
};

inline constexpr NetworkCoefficients<3> evh5153Filter3 { { 847903879146.2, 1197312763.4747791, 87580.7465120168,
                                                           0.0625799296699929 },
                                                         { 0, 695281180.899884, 51405.1676447057, 0 } };

inline constexpr NetworkCoefficients<4> evh5153Filter4 {
    { 2078458.63034, 6589.93648600419, 5.1544456936514385, 0.0005683149295637567, 1.2235246692734903e-08 },
    { 0, 1508.96096562684, 3.21315546593493, 3.59370050965199e-07, 0 }
};

inline constexpr NetworkCoefficients<2> evh5153Filter5 { { 484686.763611161, 12789.080076086771, 0.17357003085861988 },
                                                         { 0, 1599.46642654792, 0.000449709649596917 } };

/** Coupling networks of the Peavey 5150 preamp, numbered in signal order (Filter2 is the gain pot). */
inline constexpr NetworkCoefficients<4> pv5150Filter1 {
    { 400577.587481761, 41572.14397678417, 40.730778479472576, 0.0007064777850053501, 4.92847708780197e-10 },
    { 0, 40057.7591487537, 39.1898594427617, 4.17085701971258e-06, 0 }
};

inline constexpr NetworkCoefficients<3> pv5150Filter3 { { 4109933.34719516, 6538.375254331766, 0.48322486487258004,
                                                          3.777143279913726e-07 },
                                                        { 0, 4109.9333882945, 0.310266695292358, 0 } };

inline constexpr NetworkCoefficients<4> pv5150Filter4 {
    { 429096.887159161, 570.4858705582701, 0.04694061110613647, 7.725805897770075e-07, 1.2607458288720981e-12 },
    { 0, 311.524349517683, 0.000399763514847622, 3.59372058355544e-11, 0 }
};

inline constexpr NetworkCoefficients<2> pv5150Filter5 { { 484686.763611161, 12253.468663963631, 0.11676135246114615 },
                                                        { 0, 1066.31098657564, 0.000299806443058159 } };

inline constexpr NetworkCoefficients<3> pv5150Filter6 { { 966221445622.561, 157561831338.22458, 3095038204.525153,
                                                          6878.869648183895 },
                                                        { 0, 12754123226.7645, 114331579.828203, 16.6392581040321 } };

/** Input network of the SVT preamp (5 kOhm source). */
inline constexpr NetworkCoefficients<2> svtFilter1 { { 3495662193333.7183, 17284636.16121529, 0.12742916942130403 },
                                                     { 3463501111583.302, 1341017.1631484241, 0.055376932712488405 } };

/** Coupling networks of the Triple Crown preamp, numbered in signal order (Filter2 is the gain pot). */
inline constexpr NetworkCoefficients<2> tCrownFilter1 { { 426609396189.8268, 439727616.3370772, 5833.4369184974 },
                                                        { 424486961404.031, 434309971.453676, 48.2555942885497 } };

inline constexpr NetworkCoefficients<3> tCrownFilter3 { { 4109933.34719516, 124332.22803391011, 9.65038301043511,
                                                          7.554286559827453e-06 },
                                                        { 0, 82198.6677658899, 6.20533390584716, 0 } };

inline constexpr NetworkCoefficients<4> tCrownFilter4 {
    { 465763.567159161, 4564.189221142669, 4.8886828501510475, 0.0005847327841454641, 1.3745963139287561e-08 },
    { 0, 3074.03963640318, 3.35697542121076, 3.92042270426919e-07, 0 }
};

/** Coupling networks of the Uberschall preamp, numbered in signal order (Filter2 is the gain pot). */
inline constexpr NetworkCoefficients<3> uberFilter1 { { 378536205882.3529, 1681849576.5992708, 205036.91420029415, 0 },
                                                      { 376652941176.4706, 1649244827.647059, 1707.5514705882356, 0 } };

inline constexpr NetworkCoefficients<4> uberFilter3 {
    { 2.8852855e+17, 2.83803690128646e+15, 4985389164063.87, 342076270.004691, 118.242504598619 },
    { 0, 958379495700000, 2157667481251.1284, 124880259.62301122, 0 }
};

inline constexpr NetworkCoefficients<3> uberFilter4 { { 244329.900990099, 2922.88515857652, 0.321690349950853,
                                                        7.89035487187816e-06 },
                                                      { 0, 2526.371176237624, 0.00035705555643564355, 0 } };

/** Coupling networks of the VH4 preamp, numbered in signal order (Filter2 is the gain pot). */
inline constexpr NetworkCoefficients<2> vh4Filter1 { { 385179071211.8448, 16551752614.36062, 22046.01636432841 },
                                                     { 383262757443.789, 16469093842.8418, 1500.97476464606 } };

inline constexpr NetworkCoefficients<3> vh4Filter3 { { 250310.619093561, 935.922194812693, 0.7691521356892455,
                                                       5.6354640204993215e-05 },
                                                     { 0, 588.229966634468, 0.636692092085592, 6.25313681880998e-08 } };

/** Coupling networks of the Wizard preamp, numbered in signal order (Filter2 is the gain pot). */
inline constexpr NetworkCoefficients<2> wizardFilter1 { { 426609396189.8268, 439727616.3370772, 5833.4369184974 },
                                                        { 424486961404.031, 434309971.453676, 48.2555942885497 } };

inline constexpr NetworkCoefficients<3> wizardFilter3 {
    { 245987.301351761, 5645.60259851093, 0.817821932855937, 5.24825865213315e-06 },
    { 0, 2543.50875009442, 0.562223376956503, 8.0028118952336e-08 }
};

} // namespace Ferrox::CouplingNetworks
