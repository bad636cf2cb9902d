#pragma once
// The boundary of a job that adds a data object to the project before its long part.

#include "Data/AppData.h"
#include "Processing/Worker.h"
#include "Utils/Logger.h"

#include <QString>

#include <memory>
#include <stdexcept>
#include <string>

namespace Xol {

// A new entry of the kind (registered first when missing) with a fresh hash id, added to the
// open project; its hash id goes to objectId.
template <class Entry>
Entry* addJobEntry(int type, QString& objectId)
{
    if (!DataObjects::has_creator(type)) Entry::register_kind();
    DataObjects& objects = AppData::instance().data_objects;
    std::unique_ptr<DataObject> created = objects.createObject(type);
    auto* entry = dynamic_cast<Entry*>(created.get());
    if (!entry) throw std::runtime_error("no project entry of type " + std::to_string(type));
    objectId = entry->hash_id();
    objects.add(std::move(created));
    return entry;
}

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
