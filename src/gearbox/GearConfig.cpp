#include "gearbox/GearConfig.h"

bool CGearConfig::operator==(const CGearConfig& other) const {
    if (TopGear != other.TopGear || DriveMaxVel != other.DriveMaxVel)
        return false;
    if (Ratios.size() != other.Ratios.size())
        return false;
    for (std::size_t i = 0; i < Ratios.size(); ++i) {
        if (Ratios[i] != other.Ratios[i])
            return false;
    }
    return CVT.Enable == other.CVT.Enable && CVT.LowRatio == other.CVT.LowRatio &&
           CVT.HighRatio == other.CVT.HighRatio && CVT.RPMTarget == other.CVT.RPMTarget &&
           CVT.ShiftUpSpeed == other.CVT.ShiftUpSpeed && CVT.ShiftDownSpeed == other.CVT.ShiftDownSpeed &&
           CVT.LoadResponseRate == other.CVT.LoadResponseRate;
}

ELoadType LoadTypeFromPlate(std::string_view plate) {
    if (plate == kPlateAutoloadModel)
        return ELoadType::Model;
    if (plate == kPlateUndefined)
        return ELoadType::None;
    return ELoadType::ModelPlate;
}
