#pragma once
// Reusable copies of one effect; a copy is free while it is inactive.
#include <vector>

#include "engine/engine.h"

class ObjectPooler : public engine::Component {
    ENGINE_COMPONENT(ObjectPooler)
public:
    engine::Ref<engine::Object> pooledObject;
    int pooledAmount = 20;
    bool willGrow = true;
    std::vector<engine::Ref<engine::Object>> pooledObjects;

    void OnCreated() override { pooledObjects.clear(); }
    void OnStart() override;
    // The first free copy; a new one when all are busy and the pool may grow; else none.
    engine::Object* GetPooledObject();

    ENGINE_REFS(pooledObject, pooledObjects)

private:
    engine::Object* MakeCopy();
};
