#pragma once
// Selection lists and their JSON form.
//
// A SelectionOps is one cleanup step (or a cloud's current selection): an ordered list of
// selection operations with the time the step was finished (milliseconds since the epoch,
// -1 while unfinished). Every constructor, copy and read ends with `normalize`, so the
// first operation is the only leading EmptySelection and has operator union; its inside
// flag gives the start value (true: start from no point, false: from all points).
//
// A SelectionOpsList is the committed steps of one cloud (scan) with a modified flag that
// every change sets and reading clears; the document layer clears it after saving.
//
// JSON (the form every cleanup file stores per scan):
//   list:        {"timestamp": "<decimal ms>", "selection_ops": [operation, ...]}
//                legacy "lasso_selection_ops" (screen lassos without "type") is read first
//                and never written; a missing, non-string or unparsable timestamp reads as
//                -1 (unfinished: neither applied nor written back).
//   collection:  {"selection_ops_list": [list, ...]}; legacy "lasso_selection_ops_list" is
//                read first and never written; unfinished lists are skipped on writing
//                ("Skipping unfinished: " in the log).
//   cleanup file {"Version": 1, "selections": [collection + "scanposName", "scanposHash"]}
//                entries are matched to a scan by loadSelectionOpsListForScan.
//
// Copying a list clones its operations, so inverting a copy never changes the original.
// Nothing here is thread-safe except evaluation (const) while no list is changed.

#include "Interaction/SelectionBase.h"

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

class QJsonArray;
class QJsonObject;
class QString;

namespace Xol {

struct SelectionOps
{
    std::list<std::shared_ptr<SelectionBase>> operations;
    std::int64_t timestamp = -1;

    // One EmptySelection (inside true, union): selects no point.
    SelectionOps();
    // Clones every operation, keeps the timestamp, then normalises.
    SelectionOps(const SelectionOps& other);
    SelectionOps& operator=(const SelectionOps& other);
    SelectionOps(SelectionOps&&) noexcept = default;
    SelectionOps& operator=(SelectionOps&&) noexcept = default;

    // One EmptySelection (inside true, union); the timestamp is kept.
    void reset();
    // Keeps the last of the leading EmptySelections (as union) at the front; without one,
    // inserts one that starts from all points when the first operation is an intersection,
    // else from no point.
    void normalize();
    // Selects exactly the points the list did not select: every operation's inside flag and
    // operator are flipped (De Morgan), then the list is normalised. Operations are replaced
    // by flipped clones, so lists that share an operation object are not affected.
    void invert();
    // Whether the list selects the interface's current point. The early exit (return at the
    // first union that makes the result true) is sound only for lists without intersections.
    bool evaluate(const SelectionDataInterfaceBase& point, bool earlyExit) const;
    // The number of operations with operator intersection (any operator but union).
    std::int64_t countIntersections() const;
};

struct SelectionOpsList
{
    bool modified = false;
    std::list<SelectionOps> lists;

    SelectionOpsList() = default;
    // Deep copies of the source's lists; the target's modified flag is set.
    SelectionOpsList(const SelectionOpsList& other);
    SelectionOpsList& operator=(const SelectionOpsList& other);

    using iterator = std::list<SelectionOps>::iterator;

    // Removes all lists; sets modified.
    void reset();
    // Removes one list; returns the position after it; sets modified.
    iterator erase(iterator position);
    // The last list (the collection must not be empty); sets modified.
    SelectionOps& back();
    // Appends a deep copy; sets modified.
    void append(const SelectionOps& ops);

    // Whether a finished list selects the point (unfinished lists are skipped). `counts`,
    // when given, holds countIntersections() of every list in order and enables the early
    // exit for lists without intersections; without it no early exit is taken.
    bool containsPoint(const SelectionDataInterfaceBase& point, const std::vector<std::int64_t>* counts) const;
    // countIntersections() of every list, in order.
    std::vector<std::int64_t> intersectionCounts() const;
};

// One line in the log: "<n> operations:" and per operation "?" (not for the first
// when its inside flag and operator disagree), " \u222A" / " \u2229" / " [unknown]", the type
// code (or \u2205 for the empty kind) and "^" for inside false.
void printSelectionOps(const SelectionOps& ops);

// Replaces the list's operations and timestamp from the object, then normalises. Unknown
// operation types print "unknown selection type. implement. " in the log and are
// skipped.
void readSelectionOps(SelectionOps& ops, const QJsonObject& object);
void writeSelectionOps(const SelectionOps& ops, QJsonObject& object);

// Replaces the collection's lists from the object; the modified flag ends cleared.
void readSelectionOpsList(SelectionOpsList& list, const QJsonObject& object);
// Stores "selection_ops_list" (finished lists only); the modified flag is left alone.
void writeSelectionOpsList(const SelectionOpsList& list, QJsonObject& object);

// Finds the one element of a cleanup file's "selections" array that belongs to the scan (by
// "scanposName", duplicates resolved by "scanposHash"; without a name match by the hash
// alone), reports ambiguous and missing entries in the log, clears the target and
// reads the entry into it. True when exactly one entry was found.
bool loadSelectionOpsListForScan(const QJsonArray& entries, SelectionOpsList& target, const QString& scanName,
                                 const QString& scanHash);

}  // namespace Xol
