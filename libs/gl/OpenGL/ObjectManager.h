#pragma once
// A named collection of shared render objects: a map from name to object (visited in name
// order) and the names in the order they were first added.

#include <QString>

#include <map>
#include <memory>
#include <vector>

namespace Xol {

template <class T>
class ObjectManagerT {
public:
    using Ptr = std::shared_ptr<T>;

    // Replaces the object of an existing name; a new name is appended to the name list.
    void add(const QString& name, const Ptr& object)
    {
        if (m_objects.find(name) == m_objects.end())
            m_names.push_back(name);
        m_objects[name] = object;
    }
    // Forgets every object and name.
    void clear()
    {
        m_objects.clear();
        m_names.clear();
    }
    bool empty() const { return m_objects.empty(); }
    std::size_t size() const { return m_objects.size(); }
    const std::map<QString, Ptr>& objects() const { return m_objects; }
    const std::vector<QString>& names() const { return m_names; }
    Ptr get(const QString& name) const
    {
        auto it = m_objects.find(name);
        return it == m_objects.end() ? Ptr() : it->second;
    }

private:
    std::map<QString, Ptr> m_objects;
    std::vector<QString> m_names;
};

}  // namespace Xol
