/*
 * Maps an integration error code to its display text, taking a plain int so that values outside
 * the enumeration are accepted too.
 */
#include "FloorPlans/FPAreas.h"

#include <QCoreApplication>

namespace Xol {

QString fp_integration_error_text(int code)
{
    switch (code) {
    case kFPIntegrationOk:
        return QStringLiteral("Ok");
    case kFPOneNamePerFloorElement:
        // The lookup goes by context and exact source text, so rewording a literal here detaches
        // it from its existing translations; when no entry is found, the English text itself is
        // returned.
        return QCoreApplication::translate("FPIntegrationErrors", "Expecting one name for each floor element");
    case kFPInputModelWithHoles:
        return QCoreApplication::translate("FPIntegrationErrors", "Unable to handle input model with holes");
    case kFPDegeneratedAreaModel:
        return QCoreApplication::translate("FPIntegrationErrors", "Degenerated area model");
    case kFPRoomModelWithHoles:
        return QCoreApplication::translate("FPIntegrationErrors", "Unable to handle room model with holes");
    case kFPLivingSpaceModelWithHoles:
        return QCoreApplication::translate("FPIntegrationErrors", "Unable to handle living-space model with holes");
    case kFPRoomsDirectlyConnected:
        return QCoreApplication::translate("FPIntegrationErrors", "Rooms directly connected");
    default:
        return QString();
    }
}

}  // namespace Xol
