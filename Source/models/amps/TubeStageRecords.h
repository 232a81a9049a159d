#pragma once

#include "models/amps/TriodeCurveStage.h"
#include "models/amps/TriodeStage.h"

/** The 40 tube stages of the preamp models, named after the model and their place in its signal chain (V1
    first). Triode stages carry a grid law, plate-current curve, cathode network, plate load and operating
    point; curve stages a transfer curve, output gain and rest value. */
namespace Ferrox::TubeStages
{
extern const TriodeStageParameters ac30V1, ac30V2;
extern const TriodeStageParameters bassmanV1;
extern const TriodeCurveStageParameters bassmanV2;
extern const TriodeStageParameters calvexV1, calvexV2, calvexV3, calvexV4, calvexV6;
extern const TriodeCurveStageParameters calvexV5;
extern const TriodeStageParameters evh5153V1, evh5153V2, evh5153V4;
extern const TriodeCurveStageParameters evh5153V3, evh5153V5;
extern const TriodeStageParameters pv5150V1, pv5150V2, pv5150V4;
extern const TriodeCurveStageParameters pv5150V3, pv5150V5, pv5150V6;
extern const TriodeCurveStageParameters svtV1, svtV2, svtV3;
extern const TriodeStageParameters tCrownV1, tCrownV2, tCrownV4;
extern const TriodeCurveStageParameters tCrownV3;
extern const TriodeStageParameters uberV1, uberV2, uberV3;
extern const TriodeCurveStageParameters uberV4, uberV5;
extern const TriodeStageParameters vh4V1, vh4V2, vh4V3;
extern const TriodeCurveStageParameters vh4V4;
extern const TriodeStageParameters wizardV1;
extern const TriodeCurveStageParameters wizardV2, wizardV3;
} // namespace Ferrox::TubeStages
