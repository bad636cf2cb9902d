#pragma once
// The boundary of a job that adds a data object to the project before its long part.

#include "Data/AppData.h"
#include "Processing/Worker.h"
#include "Utils/Logger.h"

#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace Xol {

// Runs `call` on the window's thread (the application's), after everything the job handed
// over there before and before the job's later signals arrive; the job goes on at once. On
// the window's thread itself (or without an application) `call` runs here and now. The
// window reads the project's collection and its entries at any time: a job changes them only
// through this.
void onWindowThread(std::function<void()> call);

// Hands a new entry that the job made to the window's thread (onWindowThread), which adds it
// to the open project, makes it the active entry of its kind and saves the project; `then`
// runs afterwards on the thread of `job` with the save's outcome (queued there through the
// Worker's JobReturn, so neither thread waits for the other). The job goes on at once and
// leaves the project's collection and the entry alone until `then`. When the Worker is gone
// before the window's thread takes the entry (the window stopped the job), the entry is
// dropped and the project left as it is; when it goes after, `then` does not run. Without `job`
// `then` runs right after the hand-over, on the window's thread.
void joinActiveJobEntry(Worker* job, std::unique_ptr<DataObject> entry, std::function<void(bool saved)> then);

// A new entry of the kind (registered first when missing) with a fresh hash id, added to the
// open project on the window's thread (onWindowThread) before the job's result or error
// arrives there; its hash id goes to objectId. The job fills the entry's data, which the
// window does not read before the result.
template <class Entry>
Entry* addJobEntry(int type, QString& objectId)
{
    if (!DataObjects::has_creator(type)) Entry::register_kind();
    std::unique_ptr<DataObject> created = AppData::instance().data_objects.createObject(type);
    auto* entry = dynamic_cast<Entry*>(created.get());
    if (!entry) throw std::runtime_error("no project entry of type " + std::to_string(type));
    objectId = entry->hash_id();
    auto held = std::make_shared<std::unique_ptr<DataObject>>(std::move(created));
    onWindowThread([held] { AppData::instance().data_objects.add(std::move(*held)); });
    return entry;
}

// The end of a job's entry: its bounds follow the data the job made and it is marked for the
// next save, on the window's thread before the job's result arrives.
inline void finishJobEntry(DataObject* entry)
{
    onWindowThread([entry] {
        entry->reset_bounding_box();
        entry->modified = true;
    });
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
