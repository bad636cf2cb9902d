/*
 * Counts the live raises under one mutex, so that a change of the count and of the limit happen as
 * one step.
 */
#include "Image/ImageReaderLimit.h"

#include <QImageReader>

#include <mutex>

namespace Xol {

namespace {

std::mutex s_mutex;
int s_users = 0;
int s_saved = 0;

}  // namespace

AllocationLimitRaise::AllocationLimitRaise()
{
    std::lock_guard<std::mutex> lock(s_mutex);
    // A nested raise would otherwise save 1024.
    if (s_users++ == 0) {
        s_saved = QImageReader::allocationLimit();
        QImageReader::setAllocationLimit(limit_mb);
    }
}

AllocationLimitRaise::~AllocationLimitRaise()
{
    std::lock_guard<std::mutex> lock(s_mutex);
    if (--s_users == 0)
        QImageReader::setAllocationLimit(s_saved);
}

}  // namespace Xol
