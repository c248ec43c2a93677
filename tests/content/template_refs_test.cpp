// Every template the content builds is copied, and no copy keeps a reference into its template:
// neither one its components list (it must be remapped) nor one they forgot (the engine's check).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "content/board_sizes.h"
#include "content/game_scene.h"
#include "engine/engine.h"
#include "engine/object.h"

namespace {

using engine::Engine;
using engine::Entity;
using engine::Object;

// Reads the declared references of a component without changing them.
class Collector final : public engine::RefRemapper {
public:
    // Keeps a reference to the caller's list, which must outlive the collector.
    explicit Collector(std::vector<engine::Handle>& out) : mOut(out) {}
    // Only reads the handle, although the interface passes the reference for changing. Unset
    // references are skipped.
    void Remap(engine::RefBase& ref) const override {
        if (ref.handle) mOut.push_back(ref.handle);
    }

private:
    std::vector<engine::Handle>& mOut;
};

void TreeHandles(const Object& obj, std::set<std::uint64_t>& out) {
    // Index in the high half, generation in the low: index 3, generation 2 gives 12884901890. With
    // the generation included, a reused slot does not look like its former owner. The check on the
    // copies must pack handles the same way.
    auto key = [](engine::Handle h) { return (std::uint64_t{h.index} << 32) | h.generation; };
    out.insert(key(obj.handle()));
    for (const auto& c : obj.components()) out.insert(key(c->handle()));
    for (const Object* child : obj.children()) TreeHandles(*child, out);
}

// Lists a parent before its children and takes inactive objects too, which the search for
// templates relies on.
void AllObjects(Object* obj, std::vector<Object*>& out) {
    out.push_back(obj);
    for (Object* child : obj->children()) AllObjects(child, out);
}

std::vector<engine::Handle> DeclaredRefs(const Object& tree) {
    std::vector<engine::Handle> refs;
    const Collector collect(refs);
    std::vector<Object*> objects;
    // The const is cast away because RemapRefs is made for changing components. With the collector
    // as remapper the tree stays as it was.
    AllObjects(const_cast<Object*>(&tree), objects);
    for (Object* o : objects)
        for (const auto& c : o->components()) c->RemapRefs(collect);
    return refs;
}

// A reference may name an object or one of its components, and both lead to the owning object.
// Anything else, null included, gives null, which the caller's filter drops.
Object* ObjectOf(Entity* e) {
    if (auto* o = dynamic_cast<Object*>(e)) return o;
    if (auto* c = dynamic_cast<engine::Component*>(e)) return c->object();
    return nullptr;
}

// Templates are the objects kept inactive under the scene's "Templates" node, and any inactive
// object a component refers to (a dialog or effect waiting to be copied).
std::vector<Object*> TemplatesOf(Engine& engine) {
    std::vector<Object*> all;
    for (Object* root : engine.roots()) AllObjects(root, all);
    std::vector<Object*> found;
    auto add = [&](Object* o) {
        if (o && !o->activeInHierarchy() && std::find(found.begin(), found.end(), o) == found.end()) found.push_back(o);
    };
    if (Object* holder = engine.FindObject("Templates"))
        for (Object* t : holder->children()) add(t);
    // DeclaredRefs walks the whole subtree of each object, so nested references come up several
    // times. The filter in add keeps one entry for each template.
    for (Object* o : all)
        for (engine::Handle h : DeclaredRefs(*o)) add(ObjectOf(engine.Resolve(h)));
    return found;
}

TEST(TemplateRefsTest, NoCopyPointsBackIntoItsTemplate) {
    // Guards against an empty success: if the search found no templates, the loop over them would
    // check nothing and pass. Further templates are allowed and checked as well.
    const std::set<std::string> expected = {"Block_O", "Block_I", "Block_Z", "Block_S", "Block_T", "Block_L", "Block_J",
                                            "TestBlock", "RowEffect", "GameOverDialog", "QuitToMainMenuDialog"};
    for (int board = 0; board < content::kBoardTypes; ++board) {
        SCOPED_TRACE("board type " + std::to_string(board));
        Engine engine;
        engine.SetAssetsRoot(BLOCKFALL_ASSETS_DIR);
        std::vector<std::string> faults;
        // Set before the scene is built, so faults raised while building are caught too and show
        // up at the first template's check.
        engine.SetFaultHook([&](const std::string& m) { faults.push_back(m); });
        content::BuildGameScene(engine, board);

        const std::vector<Object*> templates = TemplatesOf(engine);
        std::set<std::string> names;
        for (Object* t : templates) names.insert(t->name());
        for (const std::string& name : expected) EXPECT_TRUE(names.contains(name)) << name << " was not found";

        for (Object* t : templates) {
            SCOPED_TRACE(t->name());
            std::set<std::uint64_t> inTemplate;
            // Gathered from the template itself, so a copy may still refer to objects outside it,
            // but not to anything within.
            TreeHandles(*t, inTemplate);
            Object* copy = engine.Instantiate(t);
            ASSERT_NE(copy, nullptr);
            for (engine::Handle h : DeclaredRefs(*copy))
                EXPECT_FALSE(inTemplate.contains((std::uint64_t{h.index} << 32) | h.generation));
            EXPECT_EQ(faults, std::vector<std::string>{});
            // Emptied so that one template's fault is not reported again under the next one's
            // name.
            faults.clear();
            engine.Destroy(copy);
        }
    }
}

}  // namespace
