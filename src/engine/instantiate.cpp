// Instantiate: a deep copy of a template's tree whose references into the template point into the copy.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cxxabi.h>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/object.h"

namespace engine {

// Lists the references noted while a tree is being copied, so that Instantiate can check
// afterwards which of them still point into the template.
struct Engine::RefCopies final : detail::RefCopyLog {
    struct Entry {
        const RefBase* ref;
        const Component* from;
    };
    std::vector<Entry> entries;
    // The template's component, not its clone; fault messages take the type and object name from
    // it.
    const Component* cloning = nullptr;
    void Note(const RefBase* ref) override { entries.push_back({ref, cloning}); }
    // Without this, entries would hold pointers to references that no longer exist, and the check
    // in Instantiate would read them.
    void Forget(const RefBase* ref) override {
        // Temporaries of a copy constructor go soon after they came: look from the back.
        for (std::size_t i = entries.size(); i-- > 0;) {
            if (entries[i].ref == ref) {
                entries.erase(entries.begin() + static_cast<long>(i));
                return;
            }
        }
    }
};

// Copies parents before children and adds one pair per object and per component, from the
// template's handle to the new entity. References inside the clones are not corrected here,
// because their targets may not have been copied yet.
Object* Engine::CopyTree(const Object* src, Object* parent, std::vector<std::pair<Handle, Entity*>>& map, RefCopies* log) {
    Object* copy = NewObject(src->mName, parent);
    copy->mLocalPosition = src->mLocalPosition;
    copy->mLocalRotation = src->mLocalRotation;
    copy->mLocalScale = src->mLocalScale;
    copy->mActiveSelf = src->mActiveSelf;
    map.emplace_back(src->handle(), copy);
    for (const auto& c : src->mComponents) {
        // A component being destroyed gets no clone and no pair, so a reference to it is not
        // remapped.
        if (c->mDestroying) continue;
        // Set before Clone, as the references are noted while it runs.
        if (log) log->cloning = c.get();
        std::unique_ptr<Component> clone = c->Clone();
        Component* raw = clone.get();
        copy->Attach(std::move(clone));
        map.emplace_back(c->handle(), raw);
    }
    for (const Object* child : src->mChildren)
        if (!child->mDestroyed) CopyTree(child, copy, map, log);
    return copy;
}

namespace {
// From template handles to the copy's entities, sorted by handle: no hashing, and nothing allocated
// beyond the one vector.
using HandleMap = std::vector<std::pair<std::uint64_t, Entity*>>;

// Index in the high half, generation in the low: index 3 with generation 2 gives 3 * 2^32 + 2 =
// 12884901890. A stale handle to a reused slot therefore has a different key.
std::uint64_t HandleKey(Handle h) { return (std::uint64_t{h.index} << 32) | h.generation; }

// Binary search, so the map must be sorted by key. Returns null for an entity outside the
// template's tree.
Entity* Find(const HandleMap& map, Handle h) {
    const std::uint64_t key = HandleKey(h);
    auto it = std::lower_bound(map.begin(), map.end(), key, [](const auto& entry, std::uint64_t k) { return entry.first < k; });
    return it != map.end() && it->first == key ? it->second : nullptr;
}

// Redirects a reference only if its target was copied; one to something outside the template keeps
// its handle. It holds the map by reference, so the map must outlive it.
class MapRemapper final : public RefRemapper {
public:
    explicit MapRemapper(const HandleMap& m) : mMap(m) {}
    void Remap(RefBase& ref) const override {
        if (Entity* to = Find(mMap, ref.handle)) ref.handle = to->handle();
    }

private:
    const HandleMap& mMap;
};

void CollectComponents(Object* obj, std::vector<Component*>& out) {
    for (const auto& c : obj->components()) out.push_back(c.get());
    for (Object* child : obj->children()) CollectComponents(child, out);
}

std::string TypeName(const Component& c) {
    const char* raw = typeid(c).name();
    int status = 0;
    // The demangled name is allocated with malloc and has to be freed here; on failure the raw
    // name is used, and freeing null does nothing.
    char* readable = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
    std::string name = status == 0 && readable ? readable : raw;
    std::free(readable);
    return name;
}
}  // namespace

Object* Engine::Instantiate(const Object* tmpl, Object* parent) {
    if (!tmpl || tmpl->mEngine != this || !Resolve(tmpl->handle())) {
        Warn("Instantiate: the template is missing or already destroyed; nothing was made");
        return nullptr;
    }
    if (tmpl->mDestroyed) {
        Warn("Instantiate: the template '" + tmpl->mName + "' is destroyed; nothing was made");
        return nullptr;
    }
    if (parent && parent->mDestroyed) {
        Warn("Instantiate: the parent of '" + tmpl->mName + "' is destroyed; made at the root instead");
        parent = nullptr;
    }
    std::vector<std::pair<Handle, Entity*>> pairs;
    pairs.reserve(32);
    // Saved and restored rather than set to false, so a copy made during another copy does not end
    // the outer one's building state. The reference log below is nested in the same way.
    const bool wasBuilding = mBuilding;
    mBuilding = true;
    // Made at the root and hung under the parent afterwards: the parent may lie in the template's tree.
    RefCopies copies;
    copies.entries.reserve(32);
    detail::RefCopyLog* const outerLog = detail::gRefCopyLog;
    detail::gRefCopyLog = &copies;
    Object* root = CopyTree(tmpl, nullptr, pairs, &copies);
    detail::gRefCopyLog = outerLog;
    mBuilding = wasBuilding;
    if (parent) {
        // The copy's root is the last entry in mRoots, as its descendants were created with
        // parents. It has to leave that list when it becomes a child.
        mRoots.pop_back();
        root->mParent = parent;
        parent->mChildren.push_back(root);
        root->ForgetWorld();
    }
    // Overrides the flag copied from the template, which is usually inactive; children keep their
    // own flags. This only sets the flag, and UpdateActive below applies it.
    root->mActiveSelf = true;

    HandleMap map;
    map.reserve(pairs.size());
    for (auto& [from, to] : pairs) map.emplace_back(HandleKey(from), to);
    std::sort(map.begin(), map.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const MapRemapper remapper(map);
    std::vector<Component*> made;
    CollectComponents(root, made);
    // Runs once the whole tree exists, so references between siblings, or from child to parent,
    // all find their targets.
    for (Component* c : made) c->RemapRefs(remapper);
    // Whatever still points into the template was left out of a component's ENGINE_REFS. The messages
    // are made first: a fault hook may do anything, even copy again.
    std::vector<std::string> faults;
    for (const RefCopies::Entry& e : copies.entries) {
        // The map is keyed by template handles, so a hit means the reference was not redirected.
        // If template {5, 1} was copied to {9, 1}, a remapped reference holds {9, 1} and is not
        // found, while a forgotten one still holds {5, 1}.
        if (!Find(map, e.ref->handle)) continue;
        faults.push_back("Instantiate: a copy of '" + tmpl->mName + "' keeps a reference into the template in " +
                         (e.from ? TypeName(*e.from) + " on '" + e.from->object()->mName + "'" : std::string("a component")) +
                         "; list the field in ENGINE_REFS");
    }
    for (const std::string& f : faults) Fault(f);

    // Left out while an outer copy is still being built. Under an inactive parent the copy stays
    // inactive in the hierarchy, although its own flag is on.
    if (!mBuilding) UpdateActive(root, parent ? parent->mActiveInHierarchy : true);
    return root;
}

// Uses the current engine, so a template belonging to another engine is refused with a warning and
// null is returned.
Object* Instantiate(const Object* tmpl, Object* parent) { return Engine::Current()->Instantiate(tmpl, parent); }

}  // namespace engine
