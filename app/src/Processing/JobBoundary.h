#pragma once
// The boundary of a job that adds a data object to the project before its long part.

#include "Processing/Worker.h"
#include "Utils/Logger.h"

#include <QString>

namespace Xol {

// Runs the body; an exception leaving it is logged and ends the job with
// error{errorType, text, objectId} and finished(), where objectId is read after the throw
// (the body sets it once its object exists, so the main window can drop the half-made
// object). The body must not have emitted finished() when it throws. False when it threw.
template <class Body>
bool runJobWithObject(Worker& worker, int errorType, const QString& objectId, Body&& body)
{
    QString message;
    try {
        body();
        return true;
    } catch (...) {
        message = currentExceptionText();
    }
    LOG_ERROR("{}", message.toStdString());
    worker.finishWithError(errorType, message, objectId);
    return false;
}

}  // namespace Xol
