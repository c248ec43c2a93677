#pragma once
// Makes one component of type T the registered instance and keeps its object across scene loads.
#include "engine/engine.h"

template <class T>
class Singleton : public engine::Component {
public:
    static T* instance() { return sInstance.get(); }

    void OnCreated() override {
        if (T* current = sInstance.get(); current && current != static_cast<T*>(this)) {
            engine::Destroy(object());  // the first one stays registered
            mDuplicate = true;
            return;
        }
        sInstance = static_cast<T*>(this);
        object()->engine().MarkPersistent(object());
    }
    void OnDestroyed() override {
        if (sInstance.get() == static_cast<T*>(this)) sInstance = nullptr;
    }

protected:
    bool isDuplicate() const { return mDuplicate; }

private:
    static inline engine::Ref<T> sInstance;
    bool mDuplicate = false;
};
