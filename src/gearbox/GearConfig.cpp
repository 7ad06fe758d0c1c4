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
    if (CVT.Enable != other.CVT.Enable)
        return false;
    for (const SCvtField& field : kCvtFields) {
        if (CVT.*field.member != other.CVT.*field.member)
            return false;
    }
    return true;
}

ELoadType LoadTypeFromPlate(std::string_view plate) {
    if (plate == kPlateAutoloadModel)
        return ELoadType::Model;
    if (plate == kPlateUndefined)
        return ELoadType::None;
    return ELoadType::ModelPlate;
}
