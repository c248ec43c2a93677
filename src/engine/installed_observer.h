#pragma once
// An observer the launcher installs for the length of a run, and the code it watches reports
// to if there is one. Sink derives from InstalledObserver<Sink>; ScopedObserver<Sink> installs
// one until the end of its scope and then puts back the one before (null: nobody watches).
namespace engine {

template <class Sink>
class ScopedObserver;

template <class Sink>
class InstalledObserver {
public:
    // The observer of this run; null when nobody records.
    static Sink* installed() { return sInstalled; }

protected:
    InstalledObserver() = default;
    ~InstalledObserver() = default;

private:
    friend class ScopedObserver<Sink>;
    static inline Sink* sInstalled = nullptr;
};

template <class Sink>
class ScopedObserver {
public:
    explicit ScopedObserver(Sink* sink) : mPrevious(InstalledObserver<Sink>::sInstalled) {
        InstalledObserver<Sink>::sInstalled = sink;
    }
    ~ScopedObserver() { InstalledObserver<Sink>::sInstalled = mPrevious; }
    ScopedObserver(const ScopedObserver&) = delete;
    ScopedObserver& operator=(const ScopedObserver&) = delete;

private:
    Sink* mPrevious;
};

}  // namespace engine
