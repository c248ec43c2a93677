/*
 * Fills a pool of inactive copies at start and hands out the first inactive one; the caller must
 * activate it, or the next request returns it again.
 */
#include "gameplay/object_pooler.h"

engine::Object* ObjectPooler::MakeCopy() {
    engine::Object* copy = engine::Instantiate(pooledObject.get());
    if (!copy) return nullptr;
    copy->SetActive(false);
    pooledObjects.emplace_back(copy);
    return copy;
}

void ObjectPooler::OnStart() {
    // A negative amount would wrap to a huge size_t, so it counts as zero.
    pooledObjects.reserve(static_cast<std::size_t>(pooledAmount > 0 ? pooledAmount : 0) * 3);
    for (int i = 0; i < pooledAmount; ++i) MakeCopy();
}

engine::Object* ObjectPooler::GetPooledObject() {
    for (const auto& ref : pooledObjects)
        if (engine::Object* o = ref.get(); o && !o->activeSelf()) return o;
    return willGrow ? MakeCopy() : nullptr;
}
