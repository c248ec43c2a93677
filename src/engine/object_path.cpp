/*
 * Turns a path of names into the screen point where a button can be pressed. The text is split
 * into names, FindPath() searches the scene's trees for them, and the object found must be active
 * and carry an interactable button and a RectTransform. Only that one object is tested, so a
 * failed check doesn't resume the search.
 */
#include "engine/object_path.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/button.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/rect_transform.h"

namespace engine {
namespace {

// The object at a path of names ("MainScreen/PlayButton"): the first segment anywhere in the
// scene, each later one a child of the one before. Live objects only; the active one first.
Object* FindPath(const std::vector<Object*>& objects, const std::vector<std::string>& path, std::size_t at) {
    Object* inactive = nullptr;
    for (Object* o : objects) {
        if (o->destroyed()) continue;
        if (o->name() == path[at]) {
            // A match whose remaining path leads nowhere gives null and the loop goes on, so a
            // later namesake can still succeed.
            Object* found = at + 1 == path.size() ? o : FindPath(o->children(), path, at + 1);
            if (found && found->activeInHierarchy()) return found;
            if (found && !inactive) inactive = found;
        }
        // Only the first name may sit at any depth; later ones must be direct children.
        if (at == 0)
            if (Object* deeper = FindPath(o->children(), path, 0)) {
                if (deeper->activeInHierarchy()) return deeper;
                if (!inactive) inactive = deeper;
            }
    }
    return inactive;
}

}  // namespace

bool PressableButtonCentre(Engine& e, std::string_view pathText, Vec2& centre) {
    std::vector<std::string> path;
    for (std::size_t from = 0; from <= pathText.size();) {
        // Clamping to the size ends the loop after the last name, and empty names are dropped:
        // "/A//B" gives A and B.
        const std::size_t slash = std::min(pathText.find('/', from), pathText.size());
        if (slash > from) path.emplace_back(pathText.substr(from, slash - from));
        from = slash + 1;
    }
    if (path.empty()) return false;
    Object* o = FindPath(e.roots(), path, 0);
    // FindPath() falls back to an inactive match, so activity is checked again.
    if (!o || !o->activeInHierarchy()) return false;
    const auto* button = o->GetComponent<Button>();
    const auto* rt = o->GetComponent<RectTransform>();
    if (!button || !rt || !button->IsInteractable()) return false;
    const Rect r = rt->ScreenRect();
    centre = {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    return true;
}

}  // namespace engine
