/*
 * Combines single operations into ordered lists, evaluates them for a point, and stores and loads
 * them as JSON. A SelectionOps runs its operations from front to back, and `normalize` keeps an
 * EmptySelection at the front that fixes the starting state. A SelectionOpsList joins several such
 * lists: a point is contained when one finished list selects it, and a timestamp of -1 marks a
 * list as unfinished. Its `modified` flag is raised by the changing methods and lowered after
 * loading. For stored entries that cover several scans, the right one is found by name first and
 * by hash where the name does not settle it.
 */
#include "Interaction/SelectionOps.h"

#include "Data/Timestamp.h"
#include "Utils/LogStream.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <iostream>
#include <sstream>

namespace Xol {

namespace {

// The value must be a string. A missing, differently typed or unparsable one gives -1, so the list
// counts as unfinished and `containsPoint` passes over it.
std::int64_t read_timestamp(const QJsonObject& object)
{
    const QJsonValue value = object.value(QLatin1String("timestamp"));
    if (!value.isString())
        return -1;
    std::int64_t t = -1;
    if (!parse_timestamp(value.toString().toStdString(), t))
        return -1;
    return t;
}

}  // namespace

// --- SelectionOps ----------------------------------------------------------------------------

SelectionOps::SelectionOps()
{
    reset();
}

// Operations are held by shared pointers, so each one is cloned; copying the pointers would let a
// change in one list show up in the other. Normalising gives the copy its leading EmptySelection
// even if `other` lacked one.
SelectionOps::SelectionOps(const SelectionOps& other) : timestamp(other.timestamp)
{
    for (const auto& op : other.operations)
        operations.push_back(op->clone());
    normalize();
}

SelectionOps& SelectionOps::operator=(const SelectionOps& other)
{
    if (this != &other) {
        // Cloning finishes before this object is touched, so an exception while copying leaves it
        // as it was. The std::move matters: assigning `copy` as an lvalue would call this operator
        // again without end.
        SelectionOps copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// The resulting list selects no point: it starts from false, and the empty shape adds nothing. The
// timestamp is left alone.
void SelectionOps::reset()
{
    operations.clear();
    operations.push_back(std::make_shared<EmptySelection>(true));
}

// Replaces the run of EmptySelections at the front by one, the last of the run. Without such a run
// it adds one that suits the first operation, so the list is never empty afterwards.
void SelectionOps::normalize()
{
    std::shared_ptr<SelectionBase> lastEmpty;
    while (!operations.empty() && operations.front()->type() == SelectionBase::EmptyType) {
        lastEmpty = operations.front();
        operations.pop_front();
    }
    if (lastEmpty) {
        // Works on a clone because the operation object may be shared with other holders of the
        // pointer.
        auto kept = lastEmpty->clone();
        kept->set_operator(SelectionBase::Union);
        operations.push_front(kept);
    } else if (!operations.empty() && operations.front()->selection_operator() != SelectionBase::Union) {
        // A leading intersection needs something to cut from, so the list starts with every point
        // selected. Example: a lone intersection with the inside of a sphere then selects the
        // sphere, where a start from nothing would select nothing.
        operations.push_front(std::make_shared<EmptySelection>(false));
    } else {
        operations.push_front(std::make_shared<EmptySelection>(true));
    }
}

// Uses De Morgan's rule: not (A or B) equals (not A) and (not B), so swapping each operator and
// flipping each side inverts the whole result. Example: "nothing, union inside S" becomes
// "everything, intersection outside S". The flipped operations are clones, so other holders of the
// old ones see no change.
void SelectionOps::invert()
{
    for (auto& op : operations) {
        auto flipped = op->clone();
        flipped->set_operator(op->selection_operator() == SelectionBase::Intersection ? SelectionBase::Union
                                                                                        : SelectionBase::Intersection);
        flipped->set_inside(!op->inside());
        op = flipped;
    }
    // The flip turned the leading union into an intersection; normalising makes it a union again
    // and keeps its flipped inside flag.
    normalize();
}

bool SelectionOps::evaluate(const SelectionDataInterfaceBase& point, bool earlyExit) const
{
    if (operations.empty())
        return false;
    // The start value comes from the front operation: an EmptySelection with inside true starts at
    // false, one with inside false at true. Example: "everything, intersection outside a sphere"
    // starts at true, stays true at the first union, and becomes false for a point in the sphere.
    bool r = !operations.front()->inside();
    for (const auto& op : operations) {
        // The shape test is skipped where it cannot change r (a union onto true, an
        // intersection onto false); the tests have no side effects.
        if (op->selection_operator() == SelectionBase::Union) {
            if (!r) {
                const bool b = op->isInside(point);
                r = op->inside() ? b : !b;
            }
            // Correct only when no intersection follows, because an intersection could still turn
            // r back to false. The caller vouches for that through `earlyExit`.
            if (earlyExit && r)
                return true;
        } else if (r) {
            const bool b = op->isInside(point);
            r = op->inside() ? b : !b;
        }
    }
    return r;
}

std::int64_t SelectionOps::countIntersections() const
{
    std::int64_t n = 0;
    // Every operator other than union counts, as evaluation treats it as an intersection; the
    // early exit must never be enabled for such a list.
    for (const auto& op : operations)
        if (op->selection_operator() != SelectionBase::Union)
            ++n;
    return n;
}

// --- SelectionOpsList ------------------------------------------------------------------------

SelectionOpsList::SelectionOpsList(const SelectionOpsList& other) : modified(true), lists(other.lists) {}

SelectionOpsList& SelectionOpsList::operator=(const SelectionOpsList& other)
{
    if (this != &other)
        lists = other.lists;
    // Set even on self-assignment, and not copied from `other`: the flag is about this object, not
    // the source.
    modified = true;
    return *this;
}

void SelectionOpsList::reset()
{
    lists.clear();
    modified = true;
}

SelectionOpsList::iterator SelectionOpsList::erase(iterator position)
{
    modified = true;
    return lists.erase(position);
}

// Hands out a writable reference, so the list counts as modified even if the caller merely reads.
// Changes made later through a kept reference do not raise the flag again. The list must not be
// empty.
SelectionOps& SelectionOpsList::back()
{
    modified = true;
    return lists.back();
}

void SelectionOpsList::append(const SelectionOps& ops)
{
    lists.push_back(ops);
    modified = true;
}

// The lists are joined as a union, so the first one that selects the point ends the search.
// `counts` is optional and merely speeds things up; it should come from `intersectionCounts` on
// the list in its present state, as an outdated 0 could allow a wrong early exit.
bool SelectionOpsList::containsPoint(const SelectionDataInterfaceBase& point,
                                     const std::vector<std::int64_t>* counts) const
{
    size_t k = 0;
    for (const SelectionOps& ops : lists) {
        // Advanced before unfinished lists are skipped, because `intersectionCounts` has an entry
        // for those as well.
        const size_t index = k++;
        if (ops.timestamp == -1)
            continue;
        // Without counts, or past their end, the list is evaluated in full, which is slower but
        // gives the right result.
        const bool earlyExit = counts && index < counts->size() && (*counts)[index] == 0;
        if (ops.evaluate(point, earlyExit))
            return true;
    }
    return false;
}

// One entry per list in list order, unfinished ones included; `containsPoint` relies on these
// positions. Computing it once spares a recount for every point.
std::vector<std::int64_t> SelectionOpsList::intersectionCounts() const
{
    std::vector<std::int64_t> counts;
    counts.reserve(lists.size());
    for (const SelectionOps& ops : lists)
        counts.push_back(ops.countIntersections());
    return counts;
}

// --- printing --------------------------------------------------------------------------------

void printSelectionOps(const SelectionOps& ops)
{
    std::ostringstream line;
    line << ops.operations.size() << " operations:";
    bool first = true;
    for (const auto& op : ops.operations) {
        const int o = op->selection_operator();
        const bool inside = op->inside();
        // The expected pairs are a union with an inside and an intersection with an outside, that
        // is, adding a shape or cutting one away. Other pairs get a "?". The first operation is
        // exempt, as it may be the EmptySelection that stands for every point.
        if (!first && ((o == SelectionBase::Union && !inside) || (o == SelectionBase::Intersection && inside) ||
                       (o != SelectionBase::Union && o != SelectionBase::Intersection)))
            line << "?";
        first = false;
        if (o == SelectionBase::Union)
            line << " \xE2\x88\xAA";
        else if (o == SelectionBase::Intersection)
            line << " \xE2\x88\xA9";
        else
            line << " [unknown]";
        if (op->type() == SelectionBase::EmptyType)
            line << "\xE2\x88\x85";
        else
            line << op->type();
        if (!inside)
            line << "^";
    }
    line << "\n";
    LOG_DEBUG_STREAM(line.str() << std::flush);
}

// --- JSON ------------------------------------------------------------------------------------

void readSelectionOps(SelectionOps& ops, const QJsonObject& object)
{
    // Dropping the old operations also removes the EmptySelection that a new SelectionOps starts
    // with; `normalize` at the end puts a fitting one back.
    ops.operations.clear();
    ops.timestamp = read_timestamp(object);
    // Elements under this key are read as lassos without looking at a "type". They go ahead of
    // those from "selection_ops", and that order matters because evaluation runs from front to
    // back.
    for (const QJsonValue& element : object.value(QLatin1String("lasso_selection_ops")).toArray()) {
        auto lasso = std::make_shared<ScreenLassoSelection>();
        lasso->read(element.toObject());
        ops.operations.push_back(lasso);
    }
    for (const QJsonValue& element : object.value(QLatin1String("selection_ops")).toArray()) {
        const QJsonObject o = element.toObject();
        // A missing "type" reads as 0, which no kind uses, so the element is reported and skipped
        // while the rest still load.
        auto op = create_selection(o.value(QLatin1String("type")).toInt(0));
        if (!op) {
            LOG_WARNING("unknown selection type. implement. ");
            continue;
        }
        op->read(o);
        ops.operations.push_back(op);
    }
    ops.normalize();
}

// Lassos go into "selection_ops" with the other kinds; their type code lets `create_selection`
// rebuild them.
void writeSelectionOps(const SelectionOps& ops, QJsonObject& object)
{
    QJsonArray array;
    for (const auto& op : ops.operations) {
        QJsonObject o;
        op->write(o);
        if (!o.isEmpty())
            array.append(o);
    }
    object.insert(QLatin1String("selection_ops"), array);
    // Written as a string because JSON numbers are handled as doubles, which are exact for
    // integers only up to 2^53. `read_timestamp` accepts nothing but a string.
    object.insert(QLatin1String("timestamp"), QString::number(static_cast<qint64>(ops.timestamp)));
}

void readSelectionOpsList(SelectionOpsList& list, const QJsonObject& object)
{
    list.reset();
    // Lists from both keys are appended, in this order, into one list.
    for (const char* key : {"lasso_selection_ops_list", "selection_ops_list"}) {
        for (const QJsonValue& element : object.value(QLatin1String(key)).toArray()) {
            SelectionOps ops;
            readSelectionOps(ops, element.toObject());
            list.append(ops);
        }
    }
    // Must come last: `reset` and `append` raise the flag, yet a list just loaded matches its
    // stored form.
    list.modified = false;
}

void writeSelectionOpsList(const SelectionOpsList& list, QJsonObject& object)
{
    QJsonArray array;
    for (const SelectionOps& ops : list.lists) {
        // Unfinished lists are left out, so the stored array can be shorter than the list in
        // memory.
        if (ops.timestamp == -1) {
            LOG_DEBUG_STREAM("Skipping unfinished: " << ops.timestamp << std::endl);
            continue;
        }
        QJsonObject o;
        writeSelectionOps(ops, o);
        array.append(o);
    }
    object.insert(QLatin1String("selection_ops_list"), array);
}

// --- matching cleanup entries to scans -------------------------------------------------------

bool loadSelectionOpsListForScan(const QJsonArray& entries, SelectionOpsList& target, const QString& scanName,
                                 const QString& scanHash)
{
    const QLatin1String nameKey("scanposName");
    const QLatin1String hashKey("scanposHash");
    // A missing key or a value that is not a string never matches, not even an empty search text.
    auto matches = [](const QJsonObject& o, QLatin1String key, const QString& text) {
        const QJsonValue v = o.value(key);
        return v.isString() && v.toString() == text;
    };

    std::vector<QJsonObject> candidates;
    for (const QJsonValue& element : entries) {
        const QJsonObject o = element.toObject();
        if (matches(o, nameKey, scanName))
            candidates.push_back(o);
    }
    // The hash decides between entries of the same name. A single name match is accepted as it is,
    // without comparing its hash.
    if (candidates.size() > 1) {
        LOG_DEBUG_STREAM("Duplicates detected for " << scanName.toStdString() << ": " << candidates.size());
        std::vector<QJsonObject> byHash;
        for (const QJsonObject& o : candidates)
            if (matches(o, hashKey, scanHash))
                byHash.push_back(o);
        candidates.swap(byHash);
        LOG_DEBUG_STREAM(" -> " << candidates.size());
        if (candidates.size() != 1)
            LOG_WARNING_STREAM(" WARNING cloud not resolve ambiguity!");
        LOG_DEBUG_STREAM(std::endl);
    }
    // Reached when no entry has the name, or when none of several namesakes has the right hash.
    // All entries are then searched by hash alone, which finds a scan stored under another name.
    // If several namesakes share the hash, this search is skipped and the load fails below.
    if (candidates.empty()) {
        for (const QJsonValue& element : entries) {
            const QJsonObject o = element.toObject();
            if (matches(o, hashKey, scanHash))
                candidates.push_back(o);
        }
        if (candidates.size() != 1) {
            LOG_WARNING_STREAM(" WARNING cloud not find hashed entry! Found " << candidates.size() << " entries: ");
            for (const QJsonObject& o : candidates) {
                if (o.contains(nameKey))
                    LOG_DEBUG_STREAM(o.value(nameKey).toString().toStdString());
                if (o.contains(hashKey))
                    LOG_DEBUG_STREAM("(" << o.value(hashKey).toString().toStdString() << ")");
                LOG_DEBUG_STREAM(" ");
            }
            LOG_DEBUG_STREAM(std::flush);
        }
    }
    // Done before the check, so a failed load leaves an empty target marked as modified rather
    // than its former content.
    target.reset();
    if (candidates.size() != 1)
        return false;
    readSelectionOpsList(target, candidates.front());
    return true;
}

}  // namespace Xol
